#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "app/reports/InvoicePrintRun.h"

namespace reports {

/// The purchase-order definition file: "dvreport2.pgd" in the program folder.
QString purchaseOrderDefinitionFile();

/// The lines of the purchase order in the work table, read before printing so that the database
/// is free while the preview is open: one line per product number, description, catalogue source,
/// page and campaign (the five compared as their columns' collation FOLD compares them), in that
/// order, each with the sum of its rows' quantities; each line shows the texts of its last row
/// (by rowid), and a line whose rows have no quantity an empty one. As book, page, campaign,
/// product number, quantity and description. Exactly what the engine's GROUP BY and ORDER BY of
/// those five columns give, without holding every row in memory as its sort does: the rows are
/// read as written and summed into their lines as they come, so only the lines are held.
std::vector<std::vector<QString>> purchaseOrderLines();

/// How one purchase order is printed.
struct PurchaseOrderOptions {
    /// Preview window, the printer chosen in the print dialog, or a PDF file (the e-mail path writes a PDF).
    InvoiceOutput output = InvoiceOutput::Screen;
    /// The PDF to write when `output` is Pdf; ignored otherwise.
    QString pdfFile;
    /// The definition file; empty means purchaseOrderDefinitionFile().
    QString definitionFile;
    /// Asked between detail sections beside the processing dialog's Cancel: true abandons the
    /// run and nothing is delivered (tests stand in for the dialog with it).
    std::function<bool()> cancelRequest;
};

/// The purchase order of one campaign: everything the representative orders from the supplier.
/// The purchase-order builder renews gReportHeader() and refills the work table with the
/// campaign's order lines (credit lines left out); then the representative's header, the column
/// headings, and one line per product, description, catalogue source, page and campaign with the
/// summed quantity are printed. Every page gets the column headings and a page number; labels
/// follow the working language.
///
/// A builder whose error the user cancelled, the processing dialog's Cancel, or an error the
/// user cancels in the print error box (Retry prints again) abandons the run: nothing is printed
/// or written. User-interface thread only.
class PurchaseOrderPrintRun {
public:
    explicit PurchaseOrderPrintRun(PurchaseOrderOptions options);

    /// Builds and prints the purchase order of `campaign` (trimmed before use).
    InvoiceRunResult print(const QString &campaign);

private:
    PurchaseOrderOptions m_options;
};

} // namespace reports
