#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class ReportObject;

namespace reports {

/// Where the invoices of one print run go; the numbers are the engine's OutputTo values.
enum class InvoiceOutput : std::uint8_t { Screen = 1, Printer = 2, Pdf = 3 };

/// How a print run ended.
enum class InvoiceRunResult : std::uint8_t {
    Printed = 0,  // every listed order was printed and the report delivered
    NoOrders,     // the list was empty: only the message was shown
    Cancelled,    // the user cancelled (processing dialog or an error box): nothing was delivered
};

/// The header of the invoice being printed, renewed by each print run; it keeps the last
/// invoice's header afterwards.
ReportObject &gReportHeader();

/// The invoice definition file: "dvreport1.pgd" in the program folder.
QString invoiceDefinitionFile();

/// One print run of customer invoices over the invoice definition file: for each order, the
/// invoice builder fills the work table, then the report header, the page header, one detail per
/// line and the totals are printed. Every invoice starts on a page of its own and numbers its
/// pages from 1; the page header is printed once at the top of every page.
///
/// Labels are set in the working language; money is read from the work table in that language's
/// form and printed "$##,##0.00"; rates are read with "." and order dates month-first.
///
/// A builder the user cancelled, the processing dialog's Cancel, or an error the user cancels in
/// the error box (location "prjReport.frmReport.cmdSelect_Click"; Retry starts the run again)
/// abandons the run: nothing is printed or written. User-interface thread only.
class InvoicePrintRun {
public:
    /// Asked before each invoice, beside the processing dialog's Cancel: true cancels the run
    /// (tests stand in for the dialog with it).
    using CancelRequest = std::function<bool()>;

    InvoicePrintRun(InvoiceOutput output, QString pdfFile);

    /// Prints the invoices of `orderNumbers` in this order.
    InvoiceRunResult print(const QStringList &orderNumbers);

    void setCancelRequest(CancelRequest request) { m_cancelRequest = std::move(request); }

private:
    InvoiceOutput m_output;
    QString m_pdfFile;
    CancelRequest m_cancelRequest;
};

/// What the order screen's Print Invoice does after the build: that one order's invoice in the
/// preview, through the same print run.
InvoiceRunResult printInvoiceForOrder(const QString &orderNo);

} // namespace reports
