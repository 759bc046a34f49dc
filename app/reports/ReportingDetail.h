#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "app/reports/InvoicePrintRun.h"
#include "app/reports/ReportingFunctions.h"
#include "platform/ui/ScreenEvents.h"

namespace orders {
struct OrderPick;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ui {
class FlexGrid;
class TypeAheadComboBox;
}

namespace reports {

/// The reports screen: the user picks the purchase order or the delivery tracking in
/// `gridReports`, a campaign in `cboCampaign`, for the delivery report the order of its lines
/// (`optFileBy` customer name, `optAddress` territory), and the output: `optScreen` the preview,
/// `optPrinter` the printer chosen in the print dialog, `optEMail` a PDF handed to the desktop mail client
/// (ReportMail). `cmdSelect` (also File > Select Report) prints. An empty campaign is asked for
/// instead of printing an empty report.
///
/// The customer, product and order-list panels (`picCustomer`, `picProduct`, `picInvoice`) are
/// built and kept hidden: neither report uses them. Each activation translates the screen,
/// selects the purchase order and the sort by customer name again. Modeless; controls carry
/// their names as objectName. User-interface thread only.
class ReportingDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    /// The rows of `gridReports`: the report numbers of the print run.
    enum ReportRow : int { PurchaseOrderRow = 1, DeliveryRow = 2 };

    /// Asked between detail sections beside the processing dialog's Cancel (tests).
    using CancelRequest = std::function<bool()>;
    static void setCancelRequest(CancelRequest request);
    /// Prints the delivery-tracking report; tests replace it, an empty function restores
    /// PrintDeliveryReport.
    using DeliveryPrinter = std::function<InvoiceRunResult(ReportObject &, const DeliveryReportOptions &)>;
    static void setDeliveryPrinter(DeliveryPrinter printer);

    explicit ReportingDetail(QWidget *parent = nullptr);
    ~ReportingDetail() override;

    void formLoad() override;
    void formActivate() override;

    void ReportGrid_Initialize();
    void OrderGrid_Initialize();
    void cmdSelect_Click();
    void cmdHelp_Click();
    void cmdClose_Click();
    void cmdFindOrder_Click();
    void cmdRemoveOrder_Click();
    void cmdRemoveAllOrders_Click();
    void cdmProduct_Click();

    /// How the last print ended (Cancelled before any print).
    InvoiceRunResult lastResult() const { return m_lastResult; }

private:
    /// Lists the orders the picker chose and says how many were added.
    void listPickedOrders(const std::vector<orders::OrderPick> &picks);
    void buildLayout();
    QWidget *buildReportList();
    QWidget *buildOptions();
    QWidget *buildOutput();
    void buildHiddenPanels(QWidget *area);
    void showReportChoice();
    void selectCustomerFromCombo();
    bool isFrench() const;
    InvoiceRunResult printReport(int row, const QString &campaign, InvoiceOutput output, const QString &pdfFile);

    ui::FlexGrid *m_reports = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_po = nullptr;
    QComboBox *m_campaign = nullptr;
    QLabel *m_sortLabel = nullptr;
    QRadioButton *m_fileBy = nullptr;
    QRadioButton *m_address = nullptr;
    QRadioButton *m_screen = nullptr;
    QRadioButton *m_printer = nullptr;
    QRadioButton *m_email = nullptr;
    QWidget *m_customerPanel = nullptr;
    ui::TypeAheadComboBox *m_customer = nullptr;
    QListWidget *m_customerList = nullptr;
    int m_pickedCustomerRow = -1;  // the entry picked in the box: namesakes differ only by their row
    QWidget *m_productPanel = nullptr;
    QLineEdit *m_productId = nullptr;
    QLineEdit *m_productName = nullptr;
    QComboBox *m_campaign2 = nullptr;
    QWidget *m_invoicePanel = nullptr;
    ui::FlexGrid *m_orders = nullptr;
    InvoiceRunResult m_lastResult = InvoiceRunResult::Cancelled;
};

} // namespace reports
