/*
 * Searches orders by one criterion: an order number, a customer typed into a type-ahead box
 * (resolved to a customer number in a hidden box), or a product number, optionally limited to one
 * campaign. Find sends a single type/text pair to busOrder_Search and fills a FlexGrid sorted by
 * the column the sort box names. Select either opens the order screen and searches again once it
 * closes (preserve mode), or copies the selected orders into gOrderPickList and accepts the
 * dialog. Commands go through LeaveChecks, so the box being left is validated first. formLoad
 * fills the lists, grid headings and sort choices that the search relies on.
 */
#include "app/orders/OrderSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/customers/CustomerFunctions.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/AboutDorvanta.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenMenus.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/SearchScreenRows.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/EditCommands.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/TypeAheadComboBox.h"

namespace orders {

namespace admin = shell::admin;
using shell::gOrder;

namespace {

// One grid column: its width in twips, passed to setColWidth, and its heading in each language.
struct SearchColumn {
    int width;  // twips
    const char *english;
    const char *french;
};
// The order must match cell(): 0 order number, 1 campaign, 2 customer filed by, 3 date.
constexpr SearchColumn GridColumns[] = {
    {850, "Number", "Numéro"},
    {1500, "Campaign", "Campagne"},
    {4000, "Customer filed by", "Client - Classé sous"},
    {1800, "Date", "Date"},
};
// Loops index GridColumns up to this count, so it must equal the number of entries there.
constexpr int Columns = 4;

// The chosen index doubles as the grid column to sort, so entry i must name column i. Date has no
// entry and is never the sort column.
constexpr const char *SearchSortEnglish[] = {"Number", "Campaign", "Customer Filed By"};
constexpr const char *SearchSortFrench[] = {"Numéro", "Campagne", "Client - Classé sous"};

// Each step runs inside runService under the name "prjOrder.OrderSearch.<name>".
void runStep(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjOrder.OrderSearch.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

// Only a key press of Return or the keypad's Enter counts.
bool isEnter(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Every index other than 0, 1 or 2 yields the date.
QString cell(const OrderListRow &row, int col)
{
    switch (col) {
    case 0:
        return row.orderNo.trimmed();
    case 1:
        return row.campaign.toText();
    case 2:
        return row.fileBy.toText();
    default:
        return row.orderDate.toText();
    }
}

// The order number sorts by its value, the other columns as text ignoring case.
ui::FlexGrid::SortMode sortMode(int column)
{
    return column == 0 ? ui::FlexGrid::SortMode::NumericAscending : ui::FlexGrid::SortMode::TextAscendingNoCase;
}

// The search mode is compared to "preserve" without regard to case.
bool isPreserveMode()
{
    return gOrderSearchMode().toLower() == u"preserve";
}

} // namespace

// The widgets must exist before LeaveChecks can watch them, so buildLayout comes first.
OrderSearch::OrderSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderSearch"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    // Find, Sort, View (or a double-click on an order), Find customer and Verify product settle
    // the box the user was in first; Clear, Close and Help are no commands.
    m_checks = new ui::LeaveChecks(*this);
    // A watch callback that returns false keeps the user in the box. The customer box never
    // refuses; leaving it only resolves the typed name to a number.
    m_checks->watch(*m_orderCode, [this] { return txtOrderCode_LostFocus(); });
    m_checks->watch(*m_productNumber, [this] { return txtProductNumber_LostFocus(); });
    m_checks->watch(*m_customer, [this] {
        cboCustomer_LostFocus();
        return true;
    });
    m_checks->addCommand(*m_menu[0], [this] { cmdMenu_Click(0); });
    // Clear is connected straight to the click rather than through m_checks.
    connect(m_menu[1], &QPushButton::clicked, this, [this] { cmdMenu_Click(1); });
    m_checks->addCommand(*m_sortButton, [this] { cmdSort_Click(); });
    m_checks->addCommand(*m_view, [this] { cmdView_Click(); });
    m_checks->addCommand(*m_grid, &ui::FlexGrid::rowDoubleClicked, [this] { cmdView_Click(); });
    connect(m_close, &QPushButton::clicked, this, &OrderSearch::cmdClose_Click);
    connect(m_help, &QPushButton::clicked, this, &OrderSearch::cmdHelp_Click);
    m_checks->addCommand(*m_findCustomer, [this] { cmdCustomer_Click(); });
    // The row picked from the type-ahead list is remembered and passed to entryNamedBy when the
    // box is left.
    connect(m_customer, &ui::TypeAheadComboBox::entryPicked, this, [this](int row) { m_chosenCustomerRow = row; });
    m_checks->addCommand(*m_verifyProduct, [this] { cmdProduct_Click(); });
    for (QWidget *box : std::initializer_list<QWidget *>{m_orderCode, m_productNumber, m_customer})
        box->installEventFilter(this);  // Enter searches (verifies, in the product number)
}

OrderSearch::~OrderSearch() = default;

void OrderSearch::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));
    page->addWidget(admin::label(this, "Label8", QStringLiteral("Search for orders that contain:"), 255));
    page->addLayout(buildCriteria());

    m_sortButton = admin::button(this, "cmdSort", QStringLiteral("Sort Results by"), 270);
    m_sort = admin::named(new QComboBox(this), "cboSort");
    admin::addSortRow(*page, m_sortButton, m_sort);

    m_grid = admin::named(new ui::FlexGrid(this), "gridOrders");
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);  // several orders for a report
    m_grid->setMinimumSize(560, 240);
    page->addWidget(m_grid, 1);

    m_rows = admin::label(this, "lblRows", QStringLiteral("0"));
    m_view = admin::button(this, "cmdView", QStringLiteral("&Select"), 15);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    QLabel *rowCount = admin::label(this, "lblRowCount", QStringLiteral("Order(s):"), 121);
    admin::addCountRow(*page, rowCount, m_rows, {m_view, m_close, m_help});
    // The layout fixes the dialog at its size hint, so the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);
}

QLayout *OrderSearch::buildCriteria()
{
    m_orderCode = admin::textBox(this, "txtOrderCode", 6);
    m_customer = admin::named(new ui::TypeAheadComboBox(this), "cboCustomer");
    m_customer->setMinimumWidth(240);
    // A hidden list whose items carry each customer's number in Qt::UserRole.
    // cboCustomer_LostFocus reads it by the combo's row, so both must list customers in the same
    // order.
    m_customerList = admin::named(new QListWidget(this), "listCustomers");
    m_customerList->hide();
    // A hidden box holding the resolved customer number. It is empty for no customer and "0" for a
    // typed name that matches no entry.
    m_customerNumber = admin::textBox(this, "txtCustomerNumber");
    m_customerNumber->hide();
    m_findCustomer = admin::button(this, "cmdCustomer", QStringLiteral("Find c&ustomer"), 84);
    m_productNumber = admin::textBox(this, "txtProductNumber", 6);
    m_product = admin::textBox(this, "txtProduct");
    m_product->setReadOnly(true);
    m_verifyProduct = admin::button(this, "cmdProduct", QStringLiteral("&Verify product"), 119);
    m_campaign = admin::named(new QComboBox(this), "cboCampaign");
    m_menu[0] = admin::button(this, "", QStringLiteral("&Find"), 8);
    m_menu[1] = admin::button(this, "", QStringLiteral("C&lear"), 17);
    // The two buttons are named as the elements 0 and 1 of the cmdMenu control array.
    for (int index : {0, 1})
        m_menu[index]->setObjectName(ui::controlArrayName(u"cmdMenu", index));

    auto *grid = new QGridLayout;
    const auto mark = [this](const char *name, const char *text) { return admin::label(this, name, QLatin1String(text)); };
    grid->addWidget(mark("Label9", "A."), 0, 0);
    grid->addWidget(admin::label(this, "lblOrderNumber", QStringLiteral("This order number:"), 256), 0, 1);
    grid->addWidget(m_orderCode, 0, 2);
    grid->addWidget(admin::label(this, "Label5", QStringLiteral("Or"), 261), 1, 1);
    grid->addWidget(mark("Label6", "B."), 2, 0);
    grid->addWidget(admin::label(this, "lblCustomer", QStringLiteral("This customer:"), 257), 2, 1);
    grid->addWidget(m_customer, 2, 2);
    grid->addWidget(m_findCustomer, 2, 3);
    grid->addWidget(admin::label(this, "Label3", QStringLiteral("Or"), 261), 3, 1);
    grid->addWidget(mark("Label4", "C."), 4, 0);
    grid->addWidget(admin::label(this, "Label1", QStringLiteral("This product:"), 258), 4, 1);
    grid->addWidget(m_productNumber, 4, 2);
    grid->addWidget(m_verifyProduct, 4, 3);
    grid->addWidget(m_product, 5, 2, 1, 2);
    grid->addWidget(admin::label(this, "Label7", QStringLiteral("...And"), 260), 6, 1);
    grid->addWidget(admin::label(this, "Label2", QStringLiteral("Is from this campaign:"), 259), 7, 1);
    grid->addWidget(m_campaign, 7, 2);
    grid->addWidget(m_menu[0], 0, 4);
    grid->addWidget(m_menu[1], 2, 4);
    grid->setColumnStretch(2, 1);
    return grid;
}

void OrderSearch::buildMenus(QMenuBar &bar)
{
    // The Find button has the caption's access key (Alt+F, Alt+T): the menu of the same caption
    // takes its next letter ("F&ind", "T&rouver"), so that the key searches.
    QMenu *find = admin::menu(bar, "mnuFind", QStringLiteral("F&ind"), 8);
    shell::ScreenTranslator::setAccessLetters(*find, u'i', u'r');
    // The two items run the buttons cmdMenu(0) and cmdMenu(1), made after the menu bar.
    connect(admin::menuItem(*find, "mnuFindOrders", QStringLiteral("&Find"), 8), &QAction::triggered, this,
            [this] { m_menu[0]->click(); });
    connect(admin::menuItem(*find, "mnuFindClear", QStringLiteral("C&lear"), 17), &QAction::triggered, this,
            [this] { m_menu[1]->click(); });
    QMenu *edit = admin::menu(bar, "mnuEdit", QStringLiteral("Edit"), 3);
    const auto editItem = [&](const char *name, const char *caption, int id, QKeySequence key, ui::EditCommand c) {
        connect(admin::menuItem(*edit, name, QLatin1String(caption), id, key), &QAction::triggered, this,
                [c] { ui::runEditCommand(c); });
    };
    editItem("mnuEditUndo", "Undo", 160, QKeySequence(Qt::CTRL | Qt::Key_Z), ui::EditCommand::Undo);
    editItem("mnuEditCut", "Cut", 158, QKeySequence(Qt::CTRL | Qt::Key_X), ui::EditCommand::Cut);
    editItem("mnuEditCopy", "Copy", 157, QKeySequence(Qt::CTRL | Qt::Key_C), ui::EditCommand::Copy);
    editItem("mnuEditPaste", "Paste", 159, QKeySequence(Qt::CTRL | Qt::Key_V), ui::EditCommand::Paste);
    QMenu *help = admin::menu(bar, "mnuHelp", QStringLiteral("Hel&p"), 5);
    shell::setHelpMenuLetters(*help);
    connect(admin::menuItem(*help, "mnuHelpContents", QStringLiteral("Contents"), 162), &QAction::triggered, this,
            &shell::showHelpContents);
    connect(admin::menuItem(*help, "mnuHelpQZV", QStringLiteral("About Dorvanta"), 161), &QAction::triggered, this,
            [] { shell::showAboutBox(); });
}

// "All" goes both before and after the campaigns. campaignLimit treats either one as no limit, but
// the empty-criteria check in Order_Search looks only at index 0.
void OrderSearch::formLoad()
{
    runStep("Form_Load", [this] {
        const bool french = isFrench();
        const QString all = french ? QStringLiteral("Tous") : QStringLiteral("All");
        shell::LoadCustomerList(*m_customerList, *m_customer);
        // Index -1 leaves no customer chosen, so the search starts without a customer criterion.
        m_customer->setCurrentIndex(-1);
        m_campaign->addItem(all);
        shell::LoadCampaignList(*m_campaign);
        m_campaign->addItem(all);
        shell::ScreenTranslator::translateScreen(*this);
        OrderGrid_Initialize();
        shell::setHelpFileForLanguage(gPreference().Language);
        if (french) {
            setWindowTitle(QStringLiteral("Trouver une commande"));
            // Only the first three headings are translated, since the date heading reads the same
            // in both languages.
            for (int c = 0; c < 3; ++c)
                m_grid->setTextMatrix(0, c, QString::fromUtf8(GridColumns[c].french));
            m_grid->setCol(1);
        }
        m_sort->clear();
        for (const char *entry : french ? SearchSortFrench : SearchSortEnglish)
            m_sort->addItem(QString::fromUtf8(entry));
        m_sort->setCurrentIndex(0);
        // The campaign list has to be filled before the preference's campaign can be selected in
        // it.
        selectCurrentCampaign();
        // Picks from an earlier use are dropped, so a dialog closed without Select hands back
        // none.
        gOrderPickList().clear();
    });
}

// Unloading is never refused; only the help file is reset to the preferred language.
bool OrderSearch::formQueryUnload()
{
    shell::setHelpFileForLanguage(gPreference().Language);
    return true;
}

void OrderSearch::selectCurrentCampaign()
{
    QString campaign = gPreference().Campaign_ID;
    m_campaign->setCurrentIndex(shell::gFindCampaignIndex(*m_campaign, campaign));
}

void OrderSearch::OrderGrid_Initialize()
{
    // Two rows: the heading in row 0 and one data row in row 1.
    m_grid->setRows(2);
    m_grid->setCols(Columns);
    for (int c = 0; c < Columns; ++c) {
        m_grid->setColWidth(c, GridColumns[c].width);
        m_grid->setTextMatrix(0, c, QLatin1String(GridColumns[c].english));
    }
    m_grid->setRow(1);
}

void OrderSearch::OrdersGrid_Clear()
{
    // The grid shrinks back to the heading and one blank data row.
    m_grid->setRows(2);
    for (int c = 0; c < Columns; ++c)
        m_grid->setTextMatrix(1, c, QString());
    m_grid->setRow(1);
    m_grid->setCol(1);
}

// With the list [All, C1, C2, All], indexes 0 and 3 give an empty limit (every campaign) and index
// 2 gives "C2".
QString OrderSearch::campaignLimit() const
{
    const int position = m_campaign->currentIndex();
    return position > 0 && position < m_campaign->count() - 1 ? m_campaign->currentText() : QString();
}

// The criteria are checked in turn, each one overwriting type and text, so order beats product and
// product beats customer. With customer 125 and order 42 both filled in, the search is by order
// 42. A non-numeric order or product number is searched as "0".
void OrderSearch::Order_Search()
{
    runStep("Order_Search", [this] {
        const basic::Language language = workingLanguage();
        QString type;
        QString text;
        if (!m_customer->currentText().trimmed().isEmpty() && m_customerNumber->text().isEmpty())
            cboCustomer_LostFocus();  // typed, but the box was not left yet
        const QString customer = m_customerNumber->text();
        if (!customer.isEmpty() && customer != u"0") {
            type = QStringLiteral("customer");
            text = customer;
        }
        if (!m_productNumber->text().isEmpty()) {
            type = QStringLiteral("product");
            text = basic::IsNumeric(m_productNumber->text(), language) ? m_productNumber->text() : QStringLiteral("0");
        }
        if (!m_orderCode->text().isEmpty()) {
            type = QStringLiteral("order");
            text = basic::IsNumeric(m_orderCode->text(), language) ? m_orderCode->text() : QStringLiteral("0");
        }
        // A name with no matching customer is reported only when no other criterion was given, and
        // the grid is emptied first.
        if (type.isEmpty() && unknownCustomerTyped()) {
            OrdersGrid_Populate({});
            const QString typed = m_customer->currentText().trimmed();
            basic::uiService().message(
                englishMessages()
                    ? QStringLiteral("No customer matches \"%1\", so no order was found. Choose a customer "
                                     "from the list.")
                          .arg(typed)
                    : QStringLiteral("Aucun client ne correspond à « %1 » ; aucune commande n'a été trouvée. "
                                     "Choisissez un client dans la liste.")
                          .arg(typed),
                basic::MessageIcon::Information);
            return;
        }
        // No text and the leading "All" campaign means nothing to search by.
        if (text.trimmed().isEmpty() && m_campaign->currentIndex() == 0) {
            basic::uiService().message(
                englishMessages() ? QStringLiteral("Please enter valid search criteria to execute an order search")
                                  : QStringLiteral("S'il vous plaît entrer un critère de recherche valide afin "
                                                   "d'exécuter une recherche de commande."),
                basic::MessageIcon::Critical);
            return;
        }
        const QString campaign = campaignLimit();
        const OrderList found = gBusiness().busOrder_Search(type, text, campaign);
        OrdersGrid_Populate(found);
        // The not-found message is given only for an order-number search. The campaign text names
        // the limit that was applied.
        if (found.empty() && type == u"order")
            tellOrderNotFound(m_orderCode->text().trimmed(), campaign);
    });
}

bool OrderSearch::unknownCustomerTyped() const
{
    // The "0" comes from cboCustomer_LostFocus when no entry matches the typed name.
    return !m_customer->currentText().trimmed().isEmpty() && m_customerNumber->text() == u"0";
}

void OrderSearch::tellOrderNotFound(const QString &number, const QString &campaign) const
{
    QString text;
    // An empty campaign means every campaign was searched, so there is no campaign to name.
    if (campaign.isEmpty()) {
        text = englishMessages() ? QStringLiteral("Order number %1 was not found.").arg(number)
                                 : QStringLiteral("La commande numéro %1 est introuvable.").arg(number);
    } else {
        // The first entry of the campaign list is "All" in the working language.
        text = englishMessages()
                   ? QStringLiteral("Order number %1 was not found in campaign %2. Choose \"%3\" as the "
                                    "campaign to search every campaign.")
                   : QStringLiteral("La commande numéro %1 est introuvable dans la campagne %2. Choisissez "
                                    "« %3 » comme campagne pour chercher dans toutes les campagnes.");
        text = text.arg(number, campaign, m_campaign->itemText(0));
    }
    basic::uiService().message(text, basic::MessageIcon::Information);
}

// Cells are laid out row by row, Columns per order, so 3 orders give 12 cells and 3 data rows. An
// empty result gets one blank row of 4 cells, so the grid always keeps row 1.
void OrderSearch::OrdersGrid_Populate(const OrderList &orders)
{
    std::vector<QString> cells;
    cells.reserve(std::max<std::size_t>(orders.size(), 1) * Columns);
    for (const OrderListRow &order : orders) {
        for (int c = 0; c < Columns; ++c)
            cells.push_back(cell(order, c));
    }
    if (cells.empty())
        cells.resize(Columns);  // the one empty data row of an empty result
    // Updates stay off through the fill and the sort, so the grid repaints once.
    m_grid->setUpdatesEnabled(false);
    m_grid->setDataRows(std::move(cells));
    // An empty sort box (index -1) sorts by column 0.
    const int column = std::max(m_sort->currentIndex(), 0);
    m_grid->sort(column, sortMode(column));
    m_grid->setUpdatesEnabled(true);
    m_grid->setRow(1);
    m_grid->setCol(0);
    // A blank campaign in row 1 marks the one blank row of an empty result, so the count shows 0.
    // Otherwise the count is the rows minus the heading.
    const bool nothing = m_grid->textMatrix(1, 1).trimmed().isEmpty();
    m_rows->setText(nothing ? QStringLiteral("0") : QString::number(m_grid->rows() - 1));
}

void OrderSearch::sortByChoice()
{
    // The sort box's index is also the grid column sorted and made current.
    const int column = m_sort->currentIndex();
    m_grid->setCol(std::max(column, 0));
    m_grid->sort(column, sortMode(column));
}

void OrderSearch::cmdSort_Click()
{
    sortByChoice();
}

void OrderSearch::Order_Clear()
{
    m_grid->setUpdatesEnabled(false);
    // The campaign goes back to the preference's campaign, not to "All".
    selectCurrentCampaign();
    m_customer->setCurrentIndex(-1);
    m_customer->clearEditText();
    m_chosenCustomerRow = -1;
    // Clearing the hidden customer number as well makes the next search run without a customer.
    for (QLineEdit *box : {m_customerNumber, m_orderCode, m_product, m_productNumber})
        box->clear();
    m_rows->setText(QStringLiteral("0"));
    OrdersGrid_Clear();
    m_grid->setUpdatesEnabled(true);
}

void OrderSearch::cmdMenu_Click(int index)
{
    // Indexes other than 0 and 1 only show and then restore the pointer.
    ui::setBusyPointer();
    if (index == 0)
        Order_Search();
    else if (index == 1)
        Order_Clear();
    ui::setDefaultPointer();
}

void OrderSearch::cboCustomer_LostFocus()
{
    // The remembered row is passed along with the text, and the row found replaces it. No match
    // gives -1 and the number "0".
    const int found = m_customer->entryNamedBy(m_customer->currentText(), m_chosenCustomerRow);
    m_chosenCustomerRow = found;
    m_customerNumber->setText(found < 0 ? QStringLiteral("0")
                                        : QString::number(m_customerList->item(found)->data(Qt::UserRole).toInt()));
}

// The customer search opens in "FindOnly" mode. Its callback runs after it closes, and the
// QPointer drops the screen update if this dialog was destroyed meanwhile.
void OrderSearch::cmdCustomer_Click()
{
    runStep("cmdCustomer_Click", [this] {
        // The customer chosen is shown once the customer search has closed, before the next key.
        customers::cCustomer_LoadThen(
            QStringLiteral("FindOnly"), QString(),
            [search = QPointer<OrderSearch>(this)](const std::optional<CustomerObject> &found) {
                // gCustomer is set even when this dialog is gone. A search closed without a choice
                // leaves a default CustomerObject there.
                shell::gCustomer() = found.value_or(CustomerObject());
                if (!search)
                    return;
                runStep("cmdCustomer_Click", [&search] {
                    ui::setDefaultPointer();
                    search->m_customer->setEditText(shell::gCustomer().FileBy);
                    search->m_customerNumber->setText(shell::gCustomer().Id.trimmed());
                    // Her row: she stays when the box is left under her name.
                    search->m_chosenCustomerRow = -1;
                    // The list row whose number matches the chosen customer is found, so that
                    // leaving the box under that name keeps the same row.
                    for (int row = 0; row < search->m_customerList->count() && search->m_chosenCustomerRow < 0;
                         ++row) {
                        if (QString::number(search->m_customerList->item(row)->data(Qt::UserRole).toInt())
                            == search->m_customerNumber->text())
                            search->m_chosenCustomerRow = row;
                    }
                });
            });
    });
}

void OrderSearch::cmdProduct_Click()
{
    runStep("cmdProduct_Click", [this] {
        ui::setBusyPointer();
        ProductObject &product = shell::gProduct();
        const QString number = m_productNumber->text().trimmed();
        if (!number.isEmpty()) {
            // The product is looked up within the campaign limit, empty meaning every campaign,
            // and a non-numeric number as "0". A key of "na" after busGetItem means no product was
            // found.
            product.CampaignNumber = campaignLimit();
            product.Id = basic::IsNumeric(number, workingLanguage()) ? number : QStringLiteral("0");
            BusinessServicesLayer().busGetItem(product, QStringLiteral("ID"));
            if (product.Key == u"na") {
                basic::uiService().message(
                    englishMessages()
                        ? QStringLiteral("Product Number: %1 was not found. Please verify the product number and "
                                         "try again.")
                              .arg(number)
                        : QStringLiteral("Numéro de produit : %1 introuvable. Veuillez vérifier le numéro de "
                                         "produit et réessayer.")
                              .arg(number),
                    basic::MessageIcon::Information);
            }
        }
        // The description and number come from gProduct whether or not a lookup ran just now. A
        // number that formats to "000000" leaves the box empty.
        m_product->setText(isFrench() ? product.Desc_F : product.Desc_E);
        const QString shown = basic::sixDigitProductNumber(product.Id.trimmed());
        m_productNumber->setText(shown == u"000000" ? QString() : shown);
        ui::setDefaultPointer();
    });
}

// row() counts the heading as row 0, while selection ranges start at 0 on the grid's table. With
// current row 3 inside a selected range 1..3, this returns {2, 3, 4}. A current row outside every
// range is returned alone.
std::vector<int> OrderSearch::selectedRows() const
{
    const int current = m_grid->row();
    for (const QTableWidgetSelectionRange &range : m_grid->selectedRanges()) {
        if (current - 1 >= range.topRow() && current - 1 <= range.bottomRow()) {
            std::vector<int> rows;
            for (int r = range.topRow(); r <= range.bottomRow(); ++r)
                rows.push_back(r + 1);
            return rows;
        }
    }
    return {current};
}

void OrderSearch::cmdView_Click()
{
    runStep("cmdView_Click", [this] {
        ui::setBusyPointer();
        const int current = m_grid->row();
        const QString number = m_grid->textMatrix(current, 0).trimmed();
        // Row 0 is the heading and a blank row has no number, so neither one is opened.
        if (current < 1 || basic::Val(number) <= 0) {
            ui::setDefaultPointer();
            return;  // the heading or the empty row of an empty result
        }
        // mOrder_Load and the pick list both work from the order number and customer filed by of
        // the current row.
        gOrder().Id = number;
        gOrder().Customer_Filed_By = m_grid->textMatrix(current, 2);
        if (isPreserveMode()) {
            const bool loaded = mOrder_Load(gOrder());
            ui::setDefaultPointer();
            if (!loaded)
                return;  // the user cancelled the load: no order to show
            // The search is refreshed once the order screen has closed, before the next key.
            ui::ScreenHost::instance().openModal(orderDetail(), [search = QPointer<OrderSearch>(this)](int) {
                if (search)
                    runStep("cmdView_Click", [&search] { search->Order_Search(); });
            });
            return;
        }
        std::vector<OrderPick> &picks = gOrderPickList();
        picks.clear();
        for (int row : selectedRows()) {
            const QString order = m_grid->textMatrix(row, 0).trimmed();
            // Rows without a positive order number, such as the blank row, are skipped.
            if (basic::Val(order) > 0)
                picks.push_back({order, m_grid->textMatrix(row, 2)});
        }
        // The dialog is accepted with the orders in gOrderPickList.
        done(QDialog::Accepted);
    });
}

void OrderSearch::cmdClose_Click()
{
    close();
}

void OrderSearch::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("OrderSearch.html"));
}

// The message comes first, then the refocus and the bad-field mark. The result is always false, so
// the watch callbacks can return it to keep the user in the box.
bool OrderSearch::refuseNumber(QLineEdit &box, const char *english, const char *french)
{
    basic::uiService().message(QString::fromUtf8(englishMessages() ? english : french), basic::MessageIcon::Critical);
    m_checks->refocus(box);
    shell::markField(box, false);
    return false;
}

// The watch callback for the order number box: true lets the command run, false holds the user
// here.
bool OrderSearch::txtOrderCode_LostFocus()
{
    if (!shell::gValidateNumber(m_orderCode->text()))
        return refuseNumber(*m_orderCode, "Please enter a valid order number",
                            "S'il vous plaît entrer une numéro de commande valide");
    shell::markField(*m_orderCode, true);
    return true;
}

bool OrderSearch::txtProductNumber_LostFocus()
{
    if (!shell::gValidateNumber(m_productNumber->text()))
        return refuseNumber(*m_productNumber, "Please enter a valid product number.",
                            "S'il vous plaît entrer un numéro de produit valide.");
    shell::markField(*m_productNumber, true);
    return true;
}

// Enter in the product box validates the number and then verifies the product, instead of
// searching.
void OrderSearch::productNumberEntered()
{
    if (!shell::gValidateNumber(m_productNumber->text())) {
        refuseNumber(*m_productNumber, "Please enter a valid product number",
                     "S'il vous plaît entrer un numéro de produit valide ");
        return;
    }
    shell::markField(*m_productNumber, true);
    cmdProduct_Click();
}

// Enter is consumed here (true) once it has been handled, so it reaches neither the box nor the
// dialog.
bool OrderSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(*event)) {
        // The box the user is in is settled first, as by the command's button.
        if (watched == m_productNumber)
            m_checks->run([this] { productNumberEntered(); });
        else
            m_checks->run([this] { cmdMenu_Click(0); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
