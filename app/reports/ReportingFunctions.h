#pragma once

#include "app/reports/InvoicePrintRun.h"

#include <QString>

#include <functional>

class ReportObject;

namespace reports {

/// The header of the delivery-tracking report: the program-wide one the delivery builder and the
/// dashboard figures share (shell::gTrackReportHeader()).
ReportObject &gTrackReportHeader();

/// How one delivery-tracking report is printed.
struct DeliveryReportOptions {
    /// Preview window, the printer chosen in the print dialog, or a PDF file (the e-mail path writes a PDF).
    InvoiceOutput output = InvoiceOutput::Screen;
    /// The PDF to write when `output` is Pdf; ignored otherwise.
    QString pdfFile{};
    /// Sort the orders by the customers' filed-as names (true) or by territory (false).
    bool byFileAs = true;
    /// The definition file; empty means "dvreport3.pgd" in the program folder.
    QString definitionFile{};
    /// Asked between detail sections beside the processing dialog's Cancel: true abandons the
    /// run and nothing is delivered (tests stand in for the dialog with it).
    std::function<bool()> cancelRequest{};
};

/// The delivery-tracking definition file: "dvreport3.pgd" in the program folder.
QString deliveryDefinitionFile();

/// Prints the delivery-tracking report of the campaign `header.Campaign_ID` names (the caller
/// calls `header.Create()` and sets `Campaign_ID`, trimmed). The procedure runs the delivery
/// builder itself (dbLoadTrackReport on shell::gDataAccess() with `header`), so a builder that
/// fails or is cancelled stops the run before anything is printed and no stale work table is
/// ever read. Then one line per order (order 0 left out) is printed in the chosen order, each
/// with its amount taxed by that order's own tax flags, and the campaign total. The column
/// headings and the page number are printed on every page; labels are set in the working
/// language.
///
/// Returns Printed when the report was delivered (shown, printed or written), and Cancelled when
/// the user cancelled, the builder failed or an error stopped the run (its error box was shown);
/// then nothing is printed or written. A campaign without orders still prints its header and a
/// total of $0.00. User-interface thread only.
InvoiceRunResult PrintDeliveryReport(ReportObject &header, const DeliveryReportOptions &options);

} // namespace reports
