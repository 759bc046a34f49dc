// The reports screen's panels that neither listed report shows: customer, product and order list.
// They are built and work as the screen always had them, but stay hidden.

#include "app/reports/ReportingDetail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderFunctions.h"
#include "app/products/ProductFunctions.h"
#include "app/shell/AdminWidgets.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TypeAheadComboBox.h"

namespace reports {

namespace admin = shell::admin;

// Builds the customer, product and order-list panels inside area and wires their controls to this
// screen, then hides each one and appends it to area's layout. The layout must already be a
// QVBoxLayout, because the cast is not checked.
void ReportingDetail::buildHiddenPanels(QWidget *area)
{
    auto *areaLayout = static_cast<QVBoxLayout *>(area->layout());

    m_customerPanel = admin::named(new QWidget(area), "picCustomer");
    auto *customers = new QVBoxLayout(m_customerPanel);
    m_customer = admin::named(new ui::TypeAheadComboBox(m_customerPanel), "cboCustomer");
    m_customerList = admin::named(new QListWidget(m_customerPanel), "listcustomer");
    customers->addWidget(m_customer);
    customers->addWidget(m_customerList);
    customers->addWidget(admin::named(new QGroupBox(QStringLiteral("Frame1"), m_customerPanel), "frameNone"));
    // Every edit of the box's text selects the matching entry in the customer list again.
    connect(m_customer, &QComboBox::editTextChanged, this, [this] { selectCustomerFromCombo(); });
    // A pick records its row, and later text edits keep passing that row to the lookup until
    // another pick replaces it, so namesakes stay apart.
    connect(m_customer, &ui::TypeAheadComboBox::entryPicked, this, [this](int row) {
        m_pickedCustomerRow = row;
        selectCustomerFromCombo();
    });

    m_productPanel = admin::named(new QWidget(area), "picProduct");
    auto *product = new QGridLayout(m_productPanel);
    product->addWidget(admin::label(m_productPanel, "lblProductID", QStringLiteral("Number:"), 62), 0, 0);
    m_productId = admin::textBox(m_productPanel, "txtProductId");
    m_productName = admin::textBox(m_productPanel, "txtProductName");
    product->addWidget(m_productId, 0, 1);
    product->addWidget(m_productName, 1, 0, 1, 2);
    product->addWidget(admin::label(m_productPanel, "Label3", QStringLiteral("For campaign:"), 254), 2, 0);
    m_campaign2 = admin::named(new QComboBox(m_productPanel), "cboCampaign2");
    product->addWidget(m_campaign2, 2, 1);
    auto *verify = admin::button(m_productPanel, "cdmProduct", QStringLiteral("&Verify product"), 119);
    product->addWidget(verify, 3, 1);
    connect(verify, &QPushButton::clicked, this, [this] { cdmProduct_Click(); });

    m_invoicePanel = admin::named(new QWidget(area), "picInvoice");
    auto *invoice = new QGridLayout(m_invoicePanel);
    m_orders = admin::named(new ui::FlexGrid(m_invoicePanel), "GridOrder");
    invoice->addWidget(m_orders, 0, 0, 4, 1);
    // Adds a button in the panel's second column at the given grid row and calls the given member
    // function when it is clicked. The reference captures are used only while this method runs.
    const auto orderButton = [&](const char *name, const char *caption, int id, int row, void (ReportingDetail::*click)()) {
        auto *b = admin::button(m_invoicePanel, name, QLatin1String(caption), id);
        invoice->addWidget(b, row, 1);
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    };
    orderButton("cmdFindOrder", "Add an order", 196, 0, &ReportingDetail::cmdFindOrder_Click);
    orderButton("cmdRemoveOrder", "Remove an order", 197, 1, &ReportingDetail::cmdRemoveOrder_Click);
    orderButton("cmdRemoveAllOrders", "Remove all orders", 201, 2, &ReportingDetail::cmdRemoveAllOrders_Click);

    // Each panel is hidden before it joins the layout, so it is added without being shown.
    for (QWidget *panel : {m_customerPanel, m_productPanel, m_invoicePanel}) {
        panel->hide();
        areaLayout->addWidget(panel);
    }
}

void ReportingDetail::selectCustomerFromCombo()
{
    const int match = m_customer->entryNamedBy(m_customer->currentText(), m_pickedCustomerRow);
    m_customerList->setCurrentRow(match);
}

// Resets the grid to the heading row alone, two columns wide, with the headings in the working
// language, and makes the heading row current. Removing orders relies on this reset.
void ReportingDetail::OrderGrid_Initialize()
{
    const bool french = isFrench();
    m_orders->clearCells();
    m_orders->setCols(2);
    m_orders->setRows(1);
    m_orders->setColWidth(0, 900);
    m_orders->setTextMatrix(0, 0, french ? QStringLiteral("Commande") : QStringLiteral("Order #"));
    m_orders->setColWidth(1, 3500);
    m_orders->setTextMatrix(0, 1, french ? QStringLiteral("Client") : QStringLiteral("Customer"));
    m_orders->setRow(0);
}

void ReportingDetail::cmdFindOrder_Click()
{
    orders::gOrderSearchMode().clear();
    // The orders chosen are listed once the search has closed, before the next key is read.
    orders::cReport_Load([screen = QPointer<ReportingDetail>(this)](const std::vector<orders::OrderPick> &picks) {
        // The QPointer becomes null if this screen is destroyed before the search closes, and the
        // picks are then dropped.
        if (screen)
            screen->listPickedOrders(picks);
    });
}

void ReportingDetail::listPickedOrders(const std::vector<orders::OrderPick> &picks)
{
    // Appends one grid row per pick, stopping at the first blank order number: picks "105", "  ",
    // "107" add only 105, and the message reads " 1 order(s) added.". No message appears when
    // nothing was added, but the default pointer comes back either way.
    int added = 0;
    for (const orders::OrderPick &pick : picks) {
        if (pick.orderNo.trimmed().isEmpty())
            break;
        const int row = m_orders->rows();
        m_orders->setRows(row + 1);
        m_orders->setTextMatrix(row, 0, pick.orderNo.trimmed());
        m_orders->setTextMatrix(row, 1, pick.fileBy);
        ++added;
    }
    if (added > 0)
        basic::uiService().message(QStringLiteral(" %1").arg(added) +
                                   (isFrench() ? QStringLiteral(" commande(s) ajouté.") : QStringLiteral(" order(s) added.")));
    ui::setDefaultPointer();
}

void ReportingDetail::cmdRemoveOrder_Click()
{
    // Fewer than three rows means the heading and at most one order, so the grid is reset instead
    // of a single row being removed.
    if (m_orders->rows() < 3) {
        OrderGrid_Initialize();
        return;
    }
    // Otherwise the row just above the current one goes, provided the current row is not the
    // heading: with rows 0 to 3 and row 2 current, row 1 is removed.
    if (m_orders->row() >= 1)
        m_orders->removeRow(m_orders->row() - 1);
}

void ReportingDetail::cmdRemoveAllOrders_Click()
{
    OrderGrid_Initialize();
}

void ReportingDetail::cdmProduct_Click()
{
    // A blank number returns before the busy pointer is set, so no search starts.
    if (m_productId->text().trimmed().isEmpty())
        return;
    ui::setBusyPointer();
    ProductObject product;
    product.Clear();
    product.Id = m_productId->text();
    product.CampaignNumber = m_campaign2->currentText();
    // The product chosen is shown once the search has closed, before the next key.
    products::cProduct_FindThen(product, [panel = QPointer<ReportingDetail>(this)](const ProductObject &found) {
        if (panel) {
            panel->m_productId->setText(found.Id);
            panel->m_productName->setText(basic::languageFromText(gPreference().Language) == basic::Language::English
                                              ? found.Desc_E
                                              : found.Desc_F);
        }
        ui::setDefaultPointer();
    });
}

} // namespace reports
