#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

#include "app/reports/InvoicePrintRun.h"
#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

class DatabaseLease;

namespace pelrep {
class Report;
}

// What the print runs of the report screens share: reading the work table's cells, money to
// cents, the output of a run, its delivery and its retry after an error (the error box itself:
// ReportPageEvents.h).
namespace reports {

/// The amount rounded to whole cents, a half going to the even cent.
basic::Money cents(const basic::Money &amount);

/// A work-table cell as text; Null is the empty text.
QString cellText(const QVariant &value);

/// A work-table cell that the arithmetic needs: Null throws basic::RuntimeError 94 (the run-time
/// error of a Null in a number).
QString requiredCell(const QVariant &value);

/// A customer's telephone as printed, from its work-table form "(area) number": nothing without
/// a number, only the number without an area code.
QString printedPhone(const QString &stored);

/// A postal code as an address prints it: its blanks are no-break spaces, so an address that
/// wraps at its blanks never leaves "G1R" at the end of a line and "4P5" on the next.
QString unbrokenPostalCode(const QString &postalCode);

/// Bounds the engine's page cache while a campaign report runs, and gives the connection its own
/// size back afterwards, whether the report was printed or not. The report reads the campaign's
/// pages and writes its work table once each, then reads the work table back; 12 MB holds the
/// work table of a large campaign (50,000 lines) while it is written and read back, so that its
/// pages are neither written out in the middle of the build nor read and decrypted again by the
/// print. The connection's large cache kept every page it took until the end of the run; the
/// pages it held for the searches are let go with it, and read again as they are needed.
class BoundedPageCache {
public:
    BoundedPageCache();
    ~BoundedPageCache();
    BoundedPageCache(const BoundedPageCache &) = delete;
    BoundedPageCache &operator=(const BoundedPageCache &) = delete;

private:
    std::unique_ptr<DatabaseLease> m_lease;
    qint64 m_size = 0;
};

/// Where the error box of a failed print run says the error happened.
inline constexpr char PrintErrorLocation[] = "prjReport.frmReport.cmdSelect_Click";

/// The working language of a print run, from the preferences read again.
basic::Language printLanguage();

/// Sends the report to `output`: the preview window maximized, the printer the user chooses in
/// the print dialog (the default one proposed), or the PDF file `pdfFile`. Throws the engine's
/// ReportError when the output cannot be prepared. The engine's own words (preview, processing
/// window, printer errors) are in the working language for every output.
void setReportOutput(pelrep::Report &report, InvoiceOutput output, const QString &pdfFile);

/// What one print run prints with and where it goes.
struct ReportTarget {
    InvoiceOutput output = InvoiceOutput::Screen;
    /// The PDF to write when `output` is Pdf.
    QString pdfFile{};
    QString definitionFile{};
};

/// Thrown from inside a print run's layout to leave it when the user cancelled it.
struct RunCancelled {};

/// Lays the report out with `layout` and delivers it (EndReport: preview, printer or file):
/// Printed. When `layout` throws RunCancelled, the run is abandoned and nothing is delivered:
/// Cancelled; so is a print dialog the user cancelled. The default mouse pointer is set before
/// anything is shown.
InvoiceRunResult deliverReport(pelrep::Report &report, const std::function<void()> &layout);

/// Runs one print run, `attempt`, until it returns. An error of the engine, the run time or the
/// database that leaves it is shown in the standard error box at `location` (the report screen's
/// Print, see retryAfterRunError): Retry runs `attempt` again from its start, Cancel returns
/// Cancelled. Any other exception passes. The default mouse pointer is set again after a failed attempt.
InvoiceRunResult runWithRetry(const QString &location, const std::function<InvoiceRunResult()> &attempt);

/// The frame of a report screen's print run: each attempt (see runWithRetry, at
/// PrintErrorLocation) loads a fresh Report from `target.definitionFile`, sends it to the
/// target's output and hands it to `run`, which lays it out and delivers it (deliverReport).
InvoiceRunResult printReport(const ReportTarget &target, const std::function<InvoiceRunResult(pelrep::Report &)> &run);

} // namespace reports
