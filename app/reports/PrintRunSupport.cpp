/*
 * Helpers shared by the report print runs: reading work-table cells, rounding money, formatting
 * phones and postal codes, bounding the database page cache for a run's lifetime, and the frame of
 * a run. printReport wraps each attempt in runWithRetry, loads a fresh Report, applies the output
 * through setReportOutput and passes it to a callback that usually ends in deliverReport. A
 * RunCancelled thrown from the layout abandons the run, while a std::exception leaving an attempt
 * goes to the error box, whose Retry runs the attempt again.
 */
#include "app/reports/PrintRunSupport.h"

#include <string>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/reports/ReportPageEvents.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace reports {

basic::Money cents(const basic::Money &amount)
{
    return amount.roundedToCents(basic::Rounding::HalfEven);
}

QString cellText(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

QString requiredCell(const QVariant &value)
{
    // Unlike cellText, an invalid variant is not turned into empty text but raises run-time error
    // 94.
    if (!value.isValid())
        throw basic::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

QString printedPhone(const QString &stored)
{
    QString number = stored.trimmed();
    QString area;
    if (number.startsWith(u'(')) {
        // Without a closing parenthesis the whole trimmed text is kept as the number; for example
        // "(418) 555-1234" gives area "418" and number "555-1234".
        if (const qsizetype close = number.indexOf(u')'); close > 0) {
            area = number.mid(1, close - 1).trimmed();
            number = number.mid(close + 1).trimmed();
        }
    }
    if (number.isEmpty())
        return {};
    // "(418)" alone leaves no number and prints nothing; "() 555" has no area and prints "555".
    return area.isEmpty() ? number : u'(' + area + QStringLiteral(") ") + number;
}

QString unbrokenPostalCode(const QString &postalCode)
{
    // The copy matters because QString::replace changes the string it is called on.
    return QString(postalCode).replace(QLatin1Char(' '), QChar(0x00A0));
}

BoundedPageCache::BoundedPageCache()
{
    try {
        m_lease = std::make_unique<DatabaseLease>();
        db::Connection &connection = m_lease->connection();
        // The current size is read before it is changed so that the destructor can restore it.
        m_size = connection.query("PRAGMA cache_size").value(QStringLiteral("cache_size")).toLongLong();
        // A negative SQLite cache_size is in KiB: 12288 KiB is 12 MB.
        connection.executeScript("PRAGMA cache_size=-12288;");  // 12 MB
    } catch (const db::DbError &) {
        // Without a lease the destructor restores nothing.
        m_lease.reset();  // the build says what the database cannot do
    }
}

BoundedPageCache::~BoundedPageCache()
{
    if (!m_lease)
        return;
    try {
        // Every exception is swallowed because a destructor must not throw.
        m_lease->connection().executeScript("PRAGMA cache_size=" + std::to_string(m_size) + ';');
    } catch (...) {
        // The connection keeps the smaller cache; nothing is lost by it.
    }
}

basic::Language printLanguage()
{
    // The preferences are read again first, so the language is current for each run.
    shell::GetSystemInfo(gPreference());
    return basic::languageFromText(gPreference().Language.trimmed().toLower());
}

void setReportOutput(pelrep::Report &report, InvoiceOutput output, const QString &pdfFile)
{
    report.setOutputTo(static_cast<std::int32_t>(output));
    // The engine speaks the working language whatever the output: the processing window of a long
    // run and the no-printer error as well as the preview's caption, buttons and messages.
    const bool french = printLanguage() == basic::Language::French;
    report.setPreviewerLanguage(french ? pelrep::cLanguageFrench : pelrep::cLanguageEnglish);
    if (output == InvoiceOutput::Screen) {
        report.setWindowState(pelrep::cMaximized);
        report.setPreviewerCaption(french ? QStringLiteral("Aperçu du rapport") : QStringLiteral("Report Display"));
    } else if (output == InvoiceOutput::Printer) {
        report.setPrinterName(QString());
        report.setShowPrintDialog(true);
    } else {
        // Any output other than Screen or Printer writes the file.
        report.setOutputFilename(pdfFile);
    }
}

InvoiceRunResult deliverReport(pelrep::Report &report, const std::function<void()> &layout)
{
    try {
        layout();
    } catch (const RunCancelled &) {
        // A cancelled layout is dropped with CancelReport and never reaches EndReport.
        report.CancelReport();
        ui::setDefaultPointer();
        return InvoiceRunResult::Cancelled;
    }
    // The pointer is reset before EndReport shows the preview or print dialog.
    ui::setDefaultPointer();
    report.EndReport();
    return report.PrintDialogCancelled() ? InvoiceRunResult::Cancelled : InvoiceRunResult::Printed;
}

InvoiceRunResult runWithRetry(const QString &location, const std::function<InvoiceRunResult()> &attempt)
{
    for (;;) {
        RunError error;
        try {
            return attempt();
        } catch (const std::exception &) {
            // currentRunError is called inside the handler, while the exception is still the
            // current one.
            error = currentRunError();
        }
        ui::setDefaultPointer();
        if (!retryAfterRunError(location, error))
            return InvoiceRunResult::Cancelled;
    }
}

InvoiceRunResult printReport(const ReportTarget &target, const std::function<InvoiceRunResult(pelrep::Report &)> &run)
{
    return runWithRetry(QLatin1String(PrintErrorLocation), [&] {
        // Each attempt, including a retry, starts from a freshly loaded Report rather than a
        // half-laid-out one.
        pelrep::Report report;
        report.LoadReport(target.definitionFile);
        setReportOutput(report, target.output, target.pdfFile);
        return run(report);
    });
}

} // namespace reports
