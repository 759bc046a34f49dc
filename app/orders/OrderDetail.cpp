/*
 * The order screen: a fixed-size dialog with command buttons and menus, the order header, the grid
 * of lines and read-only totals. The constructor builds the widgets, chains the tab order, then
 * wires them. Most buttons are registered with LeaveChecks, so a watched box's check runs before
 * the command. A CloseRule compares the header with its stored form to decide whether a close,
 * Find or New must save or ask. formLoad fills lists and the screen from gPreference() and
 * gOrder(). formQueryUnload decides each close, and erases an order without lines either silently,
 * when it never got a customer, or after a question.
 */
#include "app/orders/OrderDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/CloseRule.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/NumberRules.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenBackground.h"
#include "app/shell/ScreenMenus.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/UiService.h"
#include "platform/basic/UserAction.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/ui/TypingLimit.h"
#include "platform/basic/Language.h"

namespace orders {

namespace admin = shell::admin;
using shell::gOrder;

namespace {

// The command strip, left to right: index, caption id, English caption.
struct MenuButton {
    // This value is both the slot in m_menu and the number in the button's control-array name: 8
    // gives "cmdMenu(8)", the name buildMenus looks up.
    int index;
    int id;
    const char *caption;
};
// Save, New, Find and Delete as indexes 8, 1, 0 and 7. cmdMenu_Click switches on these indexes,
// and setOrderCommandsEnabled uses 0, 1 and 7.
constexpr MenuButton MenuButtons[] = {{8, 6, "Sa&ve"}, {1, 7, "&New"}, {0, 8, "&Find"}, {7, 13, "&Delete"}};

// The two lists line up entry for entry, so a sort index means the same column in either language.
// formLoad fills the box from one list, and formActivate selects entry 0.
constexpr const char *SortEnglish[] = {"#", "Campaign", "Page", "Product #", "Description"};
constexpr const char *SortFrench[] = {"#", "Campagne", "Page", "# de produit", "Description"};

// The box is read-only in look, right-aligned and 110 wide, for the totals panel.
QLineEdit *amountBox(QWidget *parent, const char *name)
{
    QLineEdit *box = admin::textBox(parent, name);
    shell::setReadOnlyLook(*box, true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(110);
    box->setFocusPolicy(Qt::ClickFocus);  // a total is read, never typed: Tab passes it by
    return box;
}

} // namespace

OrderDetail::OrderDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    shell::paintScreenBackground(*this);
    // Layout comes first, because orderTabStops and connectControls use the member widgets it
    // creates.
    buildLayout();
    orderTabStops();
    connectControls();
}

OrderDetail::~OrderDetail() = default;

void OrderDetail::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));
    page->addWidget(buildCommandStrip());
    page->addWidget(buildHeader());

    page->addWidget(buildLineCommands());
    // The grid is the only item added with stretch 1.
    m_grid = admin::named(new ui::FlexGrid(this), "gridItems");
    m_grid->setMinimumSize(800, 220);
    page->addWidget(m_grid, 1);
    page->addWidget(buildTotals());

    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_help);
    bottom->addWidget(m_close);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);  // not resizable, as the window always was
}

void OrderDetail::orderTabStops()
{
    // Tab follows an order as it is taken: the commands and the order's campaign and date, the
    // customer, the taxes, the charge, the message, then the lines and their commands.
    QWidget *const chain[] = {m_menu[8], m_menu[1], m_menu[0], m_menu[7], m_orderCode, m_campaign, m_orderDate,
                              m_customer, m_newCustomer, m_findCustomer, m_tax1, m_tax2, m_compound, m_charge,
                              m_message, m_addProduct, m_editProduct, m_deleteProduct, m_removeAll, m_sortButton,
                              m_sort, m_grid, m_help, m_close};
    // setTabOrder links each widget to the next, giving one chain from Save to Close. Every member
    // in the chain must already exist, which the constructor's order ensures.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget *OrderDetail::buildCommandStrip()
{
    auto *strip = admin::named(new QWidget(this), "picMenu");
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    // Only slots 0, 1, 7 and 8 of m_menu are filled here, and those are the only ones this file
    // uses.
    for (const MenuButton &b : MenuButtons) {
        QPushButton *button = admin::button(strip, "", QLatin1String(b.caption), b.id);
        // The button is made with an empty name, then renamed to its control-array name. The menu
        // items find it by that name when chosen.
        button->setObjectName(ui::controlArrayName(u"cmdMenu", b.index));
        button->setMinimumSize(90, 36);
        m_menu[b.index] = button;
        row->addWidget(button);
    }
    row->addStretch();
    return strip;
}

QWidget *OrderDetail::buildLineCommands()
{
    auto *strip = admin::named(new QWidget(this), "picLineCommands");
    m_addProduct = admin::button(strip, "cmdAddProduct", QStringLiteral("&Add item"), 98);
    m_editProduct = admin::button(strip, "cmdEditProduct", QStringLiteral("&Modify item"), 99);
    m_deleteProduct = admin::button(strip, "cmdDeleteProduct", QStringLiteral("D&elete item"), 100);
    m_removeAll = admin::button(strip, "cmdRemoveAllProducts", QStringLiteral("De&lete all"), 101);
    // In French the order's Delete and these two read "Effa&cer" and "Effa&cer tout": each has a
    // letter of its own, "Efface&r" and "Effacer t&out".
    shell::ScreenTranslator::setAccessLetters(*m_deleteProduct, QChar(), u'r');
    shell::ScreenTranslator::setAccessLetters(*m_removeAll, QChar(), u'o');
    m_sortButton = admin::button(strip, "cmdSort", QStringLiteral("Sort by"), 282);
    m_sort = admin::named(new QComboBox(strip), "cboSort");
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {m_addProduct, m_editProduct, m_deleteProduct, m_removeAll})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(m_sortButton);
    row->addWidget(m_sort);
    return strip;
}

QWidget *OrderDetail::buildHeader()
{
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    m_orderCode = admin::textBox(header, "txtOrderCode");
    // The number box is read-only, and its background takes the dialog's button colour.
    m_orderCode->setReadOnly(true);
    m_orderCode->setFixedWidth(90);
    QPalette grey = m_orderCode->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_orderCode->setPalette(grey);
    m_campaign = admin::named(new QComboBox(header), "cboCampaign");
    m_orderDate = admin::textBox(header, "txtOrderDate");
    // The mask takes digits only, with '_' for an empty place; the label beside it shows
    // DD/MM/YYYY.
    m_orderDate->setInputMask(QStringLiteral("99/99/9999;_"));
    m_orderDate->setFixedWidth(100);
    m_province = admin::named(new QComboBox(header), "cboProvinceState");
    // The province box is hidden from the user, but formLoad still fills it.
    m_province->hide();

    auto *numbers = new QHBoxLayout;
    numbers->addWidget(admin::label(header, "lblOrderNumber", QStringLiteral("Order number:"), 82));
    numbers->addWidget(m_orderCode);
    numbers->addSpacing(16);
    numbers->addWidget(admin::label(header, "lblCampaign", QStringLiteral("Campaign:"), 70));
    numbers->addWidget(m_campaign);
    numbers->addSpacing(16);
    numbers->addWidget(admin::label(header, "lblOrderDate", QStringLiteral("Order date:"), 83));
    numbers->addWidget(m_orderDate);
    numbers->addWidget(admin::label(header, "Label4", QStringLiteral("DD/MM/YYYY"), 60));
    numbers->addStretch();
    grid->addLayout(numbers, 0, 0, 1, 2);
    grid->addWidget(buildCustomerFrame(), 1, 0);
    grid->addWidget(buildTaxFrame(), 1, 1);

    // The charge box gets the typing limit for money fields.
    m_charge = admin::textBox(header, "txtProcessingCharge", shell::fieldNumberTypingLimit(shell::NumberKind::Money));
    m_charge->setFixedWidth(90);
    m_message = admin::named(new ui::LimitedTextEdit(250, header), "txtInvoiceMessage");
    m_message->setFixedHeight(48);
    auto *charge = new QHBoxLayout;
    charge->addWidget(admin::label(header, "lblProcessingCharge", QStringLiteral("Processing charge:"), 103));
    charge->addWidget(m_charge);
    charge->addStretch();
    grid->addLayout(charge, 2, 1);
    auto *message = new QVBoxLayout;
    message->addWidget(
        admin::label(header, "lblInvoiceMessage", QStringLiteral("Personal message for customer:"), 176));
    message->addWidget(m_message);
    grid->addLayout(message, 2, 0);
    // The header's two columns share extra width 3 to 2: customer and message on the left, taxes
    // and charge on the right.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    return header;
}

QGroupBox *OrderDetail::buildCustomerFrame()
{
    auto *frame = admin::named(new QGroupBox(QStringLiteral("Select a customer:"), this), "Frame1", 263);
    m_customer = admin::named(new ui::TypeAheadComboBox(frame), "cboCustomer");
    m_customer->setMinimumWidth(260);
    m_customerList = admin::named(new QListWidget(frame), "listCustomers");
    // The customer list and the id box are hidden. formLoad fills the list together with the
    // visible combo, and customerIdText reads the id box.
    m_customerList->hide();
    m_customerId = admin::textBox(frame, "txtCustomerID");
    m_customerId->hide();
    m_newCustomer = admin::button(frame, "cmdCustomer", QStringLiteral("Ne&w customer"), 85);
    m_findCustomer = admin::button(frame, "cmdFindCustomer", QStringLiteral("Find c&ustomer"), 84);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(admin::label(frame, "Label2", QStringLiteral("Customer name:"), 262), 0, 0);
    grid->addWidget(m_customer, 0, 1, 1, 2);
    grid->addWidget(m_newCustomer, 1, 1);
    grid->addWidget(m_findCustomer, 1, 2);
    grid->setColumnStretch(1, 1);
    return frame;
}

QGroupBox *OrderDetail::buildTaxFrame()
{
    m_taxFrame = admin::named(new QGroupBox(QStringLiteral("Taxes for this order:"), this), "frmTaxes", 86);
    // Both tax labels start empty; nothing in this file sets their text.
    m_tax1Label = admin::label(m_taxFrame, "lblTax1", QString());
    m_tax2Label = admin::label(m_taxFrame, "lblTax2", QString());
    m_tax1 = admin::textBox(m_taxFrame, "txtTax1");
    m_tax2 = admin::textBox(m_taxFrame, "txtTax2");
    for (QLineEdit *rate : {m_tax1, m_tax2})
        rate->setFixedWidth(70);
    m_percent1 = admin::label(m_taxFrame, "lblPercent1", QStringLiteral("%"));
    m_percent2 = admin::label(m_taxFrame, "lblPercent2", QStringLiteral("%"));
    m_compound = admin::checkBox(m_taxFrame, "chkCompound", QStringLiteral("Compound Tax"), 90);
    auto *grid = new QGridLayout(m_taxFrame);
    grid->addWidget(m_tax1Label, 0, 0);
    grid->addWidget(m_tax1, 0, 1);
    grid->addWidget(m_percent1, 0, 2);
    grid->addWidget(m_tax2Label, 1, 0);
    grid->addWidget(m_tax2, 1, 1);
    grid->addWidget(m_percent2, 1, 2);
    grid->addWidget(m_compound, 2, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    return m_taxFrame;
}

QWidget *OrderDetail::buildTotals()
{
    auto *panel = admin::named(new QWidget(this), "picTotals");
    // All six totals come from amountBox, so Tab passes every one of them by.
    m_totalPrice = amountBox(panel, "txtTotalPrice");
    m_adjPrice = amountBox(panel, "txtAdjPrice");
    m_tax1Total = amountBox(panel, "txtTax1Total");
    m_tax2Total = amountBox(panel, "txtTax2Total");
    m_grandTotal = amountBox(panel, "txtGrandTotal");
    m_grandAdj = amountBox(panel, "txtGrandAdj");
    m_totalTax1Label = admin::label(panel, "lblTotalTax1", QString());
    m_totalTax2Label = admin::label(panel, "lblTotalTax2", QString());
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->addWidget(admin::label(panel, "lblTotalHeading", QStringLiteral("Total"), 95), 0, 2);
    grid->addWidget(admin::label(panel, "lblAdjHeading", QStringLiteral("Your Price"), 278), 0, 3);
    grid->addWidget(admin::label(panel, "lblSubTotal", QStringLiteral("Sub Total:"), 104), 1, 1);
    grid->addWidget(m_totalPrice, 1, 2);
    grid->addWidget(m_adjPrice, 1, 3);
    grid->addWidget(m_totalTax1Label, 2, 1);
    grid->addWidget(m_tax1Total, 2, 2);
    grid->addWidget(m_totalTax2Label, 3, 1);
    grid->addWidget(m_tax2Total, 3, 2);
    grid->addWidget(admin::label(panel, "lblGrandTotal", QStringLiteral("Grand Total:"), 105), 4, 1);
    grid->addWidget(m_grandTotal, 4, 2);
    grid->addWidget(m_grandAdj, 4, 3);
    return panel;
}

void OrderDetail::buildMenus(QMenuBar &bar)
{
    // The buttons are made after the menu bar: find them when the item is chosen. A disabled
    // button ignores click(), so an item does its command only when the button may.
    const auto runs = [this](QAction *item, const char *button) {
        // The button is looked up by object name each time the item is chosen. If no button has
        // that name, the item does nothing.
        connect(item, &QAction::triggered, this, [this, button] {
            if (auto *target = findChild<QPushButton *>(QLatin1String(button)))
                target->click();
        });
    };
    QMenu *file = admin::menu(bar, "mnuFile", QStringLiteral("File"), 2);
    runs(admin::menuItem(*file, "mnuFileNew", QStringLiteral("&New"), 7), "cmdMenu(1)");
    admin::menuSeparator(*file, "mnuFileSep1");
    runs(admin::menuItem(*file, "mnuFileSave", QStringLiteral("Sa&ve"), 6, QKeySequence(Qt::CTRL | Qt::Key_S)),
         "cmdMenu(8)");
    QAction *saveAndNew = admin::menuItem(*file, "mnuFileSaveNew", QStringLiteral("&Save and New"), 156);
    shell::ScreenTranslator::setAccessLetters(*saveAndNew, u's', u'o');  // "Enregistrer et n&ouveau"
    connect(saveAndNew, &QAction::triggered, this,
            [this] {
                // Save and New does not go through click(), so it checks Save's enabled state
                // itself and does nothing while Save is disabled.
                if (!m_menu[8]->isEnabled())
                    return;
                m_checks->run([this] {
                    // Any result but SaveRefused counts as saved. New is clicked only then, so a
                    // refused save leaves the order shown with what was typed.
                    const bool saved = mOrder_Save() != QLatin1String(SaveRefused);
                    setOrderCommandsEnabled(true);  // as Save does, refused or not
                    if (saved)
                        m_menu[1]->click();
                });
            });
    admin::menuSeparator(*file, "mnuFileSep2");
    runs(admin::menuItem(*file, "mnuFileDelete", QStringLiteral("&Delete"), 13, QKeySequence(Qt::CTRL | Qt::Key_D)),
         "cmdMenu(7)");
    admin::menuSeparator(*file, "mnuFileSep3");
    // The printer is chosen from the invoice's preview, so Print Setup stays greyed here.
    admin::menuItem(*file, "mnuFilePrintSetup", QStringLiteral("Print Setup"), 173)->setEnabled(false);
    QAction *printInvoice = admin::menuItem(*file, "mnuFilePrintInvoice", QStringLiteral("Print Invoice"), 172,
                                            QKeySequence(Qt::CTRL | Qt::Key_P));
    // Print Invoice has no button, so it is run through m_checks directly.
    connect(printInvoice, &QAction::triggered, this, [this] { m_checks->run([this] { cmdPrintInvoice_Click(); }); });
    admin::menuSeparator(*file, "mnuFileSep4");
    runs(admin::menuItem(*file, "mnuFileClose", QStringLiteral("&Close"), 14), "cmdClose");

    QMenu *edit = admin::menu(bar, "mnuEdit", QStringLiteral("Edit"), 3);
    shell::addClipboardItems(*edit);
    admin::menuSeparator(*edit, "mnuEditSep2");
    runs(admin::menuItem(*edit, "mnuEditFind", QStringLiteral("&Find"), 8), "cmdMenu(0)");
    // Find Next gets no handler and does nothing when chosen.
    admin::menuItem(*edit, "mnuEditFindNext", QStringLiteral("Find Next"), 171);

    // Moving between orders is done through the order search; these items stay inert.
    QMenu *view = admin::menu(bar, "mnuView", QStringLiteral("View"), 4);
    QMenu *previous = admin::menu(*view, "mnuViewPrevious", QStringLiteral("Previous"), 164);
    admin::menuItem(*previous, "mnuViewPreviousOrder", QStringLiteral("Order Management"), 26);
    admin::menuItem(*previous, "mnuViewFirstOrder", QStringLiteral("First Order"), 174);
    QMenu *next = admin::menu(*view, "mnuViewNext", QStringLiteral("Next"), 10);
    admin::menuItem(*next, "mnuViewNextOrder", QStringLiteral("Order Management"), 26);
    admin::menuItem(*next, "mnuViewLastOrder", QStringLiteral("Last Order"), 175);

    shell::addHelpMenu(bar, "mnuHelpQZV", QStringLiteral("About Dorvanta"));
}

void OrderDetail::connectControls()
{
    // LeaveChecks must exist before watchBoxes and the addCommand calls below, which register with
    // it.
    m_checks = new ui::LeaveChecks(*this);
    watchBoxes();
    // Close and Help are no commands here: they never run a field check.
    for (const MenuButton &b : MenuButtons) {
        const int index = b.index;
        // The index is copied, so each button's lambda keeps its own value.
        m_checks->addCommand(*m_menu[index], [this, index] { cmdMenu_Click(index); });
    }
    connect(m_close, &QPushButton::clicked, this, &OrderDetail::cmdClose_Click);
    // When CloseRule asks for a save, it goes through mOrder_Save; the close goes on unless Save
    // returns SaveRefused.
    m_closeRule = new shell::CloseRule(*this, [] { return mOrder_Save() != QLatin1String(SaveRefused); });
    // Sorting the lines, printing, or a box left as it was shown changes nothing Save would store.
    m_closeRule->compareWithStored([this] { return headerAsSaved(); });
    shell::CloseRule::makeCloseButton(*m_close);
    connect(m_help, &QPushButton::clicked, this, &OrderDetail::cmdHelp_Click);
    m_checks->addCommand(*m_newCustomer, [this] { cmdCustomer_Click(); });
    m_checks->addCommand(*m_findCustomer, [this] { cmdFindCustomer_Click(); });
    connect(m_customer, &ui::TypeAheadComboBox::entryPicked, this,
            [this](int row) { m_pickedCustomerRow = row; });
    m_checks->addCommand(*m_addProduct, [this] { cmdAddProduct_Click(); });
    m_checks->addCommand(*m_editProduct, [this] { cmdEditProduct_Click(); });
    m_checks->addCommand(*m_deleteProduct, [this] { cmdDeleteProduct_Click(); });
    m_checks->addCommand(*m_removeAll, [this] { cmdRemoveAllProducts_Click(); });
    connect(m_compound, &QCheckBox::clicked, this, &OrderDetail::chkCompound_Click);
    // Sort runs its command through runOrderDetailStep under the step name "cmdSort_Click".
    m_checks->addCommand(*m_sortButton, [this] { runOrderDetailStep("cmdSort_Click", [this] { cmdSort_Click(); }); });
    // A double-click on a line is Modify item.
    m_checks->addCommand(*m_grid, &ui::FlexGrid::rowDoubleClicked, [this] { cmdEditProduct_Click(); });
    // The filter catches Enter on the grid; see eventFilter.
    m_grid->installEventFilter(this);
}

void OrderDetail::watchBoxes()
{
    m_checks->watch(*m_orderDate, [this] { return txtOrderDate_LostFocus(); });
    m_checks->watch(*m_charge, [this] { return txtProcessingCharge_LostFocus(); });
    m_checks->watch(*m_tax1, [this] { return txtTax1_LostFocus(); });
    m_checks->watch(*m_tax2, [this] { return txtTax2_LostFocus(); });
    m_checks->watch(*m_customer, [this] {
        // cboCustomer_LostFocus returns nothing, so a refusal is detected by a change in
        // m_refusals. For example, 2 before and 3 after fails the check.
        const int refused = m_refusals;
        cboCustomer_LostFocus();
        return m_refusals == refused;
    });
}

void OrderDetail::formLoad()
{
    runOrderDetailStep("Form_Load", [this] {
        // m_justLoaded lets formActivate set the starting focus once after this load.
        m_justLoaded = true;
        m_deleted = false;
        shell::LoadCampaignList(*m_campaign);
        shell::LoadCustomerList(*m_customerList, *m_customer);
        // No customer is selected until the user picks one.
        m_customer->setCurrentIndex(-1);
        shell::GetSystemInfo(gPreference());
        shell::LoadProvStateList(*m_province);
        m_sort->clear();
        // The sort captions follow the screen's language, French or English.
        for (const char *entry : isFrench() ? SortFrench : SortEnglish)
            m_sort->addItem(QString::fromUtf8(entry));
        SystemInfo_ToScreen();
        // For an order not yet saved (id "new", any case), Find, New and Delete are disabled; Save
        // stays enabled.
        if (gOrder().Id.compare(u"new", Qt::CaseInsensitive) == 0)
            setOrderCommandsEnabled(false);
        gridItem_Initialize();
        // gProduct() is reset to an empty product.
        shell::gProduct() = ProductObject();
        // The screen is translated after every list and caption is filled.
        shell::ScreenTranslator::translateScreen(*this);
        shell::setHelpFileForLanguage(gPreference().Language);
    });
}

void OrderDetail::formActivate()
{
    // Only the first activation after formLoad moves focus; later activations leave focus where
    // the user had it.
    if (!m_justLoaded)
        return;
    m_customer->setFocus(Qt::OtherFocusReason);
    m_sort->setCurrentIndex(0);
    m_justLoaded = false;
}

bool OrderDetail::dropsUnchosenOrder() const
{
    // All five conditions must hold: not deleted, no line (the grid has one row or fewer), stored
    // customer id "1", and an order number that is neither empty nor "new". This is the order
    // formQueryUnload treats as stored before any customer was chosen.
    return !m_deleted && m_grid->rows() <= 1 && m_storedCustomerId.trimmed() == u"1" &&
           gOrder().Id.compare(u"new", Qt::CaseInsensitive) != 0 && !gOrder().Id.trimmed().isEmpty();
}

namespace {

/// The question a Close of an order without lines asks.
basic::ConfirmRequest eraseEmptyOrderQuestion()
{
    basic::ConfirmRequest question;
    question.title = QStringLiteral("Dorvanta");
    question.noByDefault = true;  // a charge-only order is a real order: Enter keeps it
    // Any preference language other than English gets the French question and captions.
    if (basic::languageFromText(gPreference().Language) == basic::Language::English) {
        question.yesCaption = QStringLiteral("&Yes");
        question.noCaption = QStringLiteral("&No");
        question.question =
            QStringLiteral("There are no items entered on this Order. Would you like to erase this order?");
    } else {
        question.yesCaption = QStringLiteral("&Oui");
        question.noCaption = QStringLiteral("&Non");
        question.question = QStringLiteral("Vous n'avez pas entrer des items pour cette commande. Est-ce que "
                                           "vous voulez effacer cette commande?");
    }
    return question;
}

} // namespace

bool OrderDetail::formQueryUnload()
{
    if (m_emptyOrderAnswered)
        return true;  // the close the erase question's answer makes: all was decided before it
    // After a delete, the close rule is skipped, so no save question follows an erased order.
    if (!m_deleted && !m_closeRule->allowsClose())
        return false;
    bool closes = true;
    runOrderDetailStep("cmdClose_Click", [this, &closes] {
        // An order that was deleted, or that has lines, closes with no erase question.
        if (m_deleted || m_grid->rows() > 1)
            return;
        if (dropsUnchosenOrder()) {
            // Stored when the screen opened, before any customer was chosen: nobody ordered it.
            gBusiness().busOrder_Delete(gOrder().Id);
            return;
        }
        if (ui::ScreenHost::instance().closingForProgram()) {
            // The program's end goes on to the next screen once this one is closed.
            if (ui::askConfirmation(eraseEmptyOrderQuestion()))
                gBusiness().busOrder_Delete(gOrder().Id);
            return;
        }
        // Asked without waiting: the screen stays until the answer, which erases (Yes) and closes
        // it inside its own handling, so a key typed right after the answer reaches the screen
        // below. A service that answers before the call returns is taken at once.
        struct Asked {
            bool returned = false;
            std::optional<bool> erase;
        };
        const auto asked = std::make_shared<Asked>();
        // QPointer drops a late answer if the screen was destroyed meanwhile.
        ui::askConfirmationThen(eraseEmptyOrderQuestion(), [asked, screen = QPointer<OrderDetail>(this)](bool yes) {
            if (!asked->returned)
                asked->erase = yes;
            else if (screen)
                screen->closeWithEraseAnswer(yes);
        });
        asked->returned = true;
        // With no answer yet, this close is refused, and the screen waits for
        // closeWithEraseAnswer.
        if (!asked->erase) {
            closes = false;
            return;
        }
        if (*asked->erase)
            gBusiness().busOrder_Delete(gOrder().Id);
    });
    return closes;
}

void OrderDetail::closeWithEraseAnswer(bool erase)
{
    {
        // The answer goes on with the user's Close: an action of its own, the screen closing.
        const basic::UserAction action;
        // The action and the ScreenCloses guard end with this block, before close() runs.
        const ui::LeaveChecks::ScreenCloses closing(*this);
        if (erase)
            runOrderDetailStep("cmdClose_Click", [] { gBusiness().busOrder_Delete(gOrder().Id); });
    }
    // close() may destroy the screen, so the flag is reset only if it survived, and a later close
    // then runs the full checks again.
    const QPointer<OrderDetail> alive(this);
    // The flag makes formQueryUnload allow this close at once, without asking again.
    m_emptyOrderAnswered = true;
    close();
    if (alive)
        m_emptyOrderAnswered = false;
}

void OrderDetail::cmdClose_Click()
{
    close();  // formQueryUnload asks, as Esc and the close box do
}

void OrderDetail::unloadAfterDelete()
{
    // m_deleted makes formQueryUnload skip the close rule and the empty-order question.
    m_deleted = true;
    m_checks->closeScreen();
}

void OrderDetail::cmdPrintInvoice_Click()
{
    const InvoicePrinter &print = invoicePrinter();
    // With no invoice printer set, Print does nothing and saves nothing.
    if (!print)
        return;
    // The invoice is built from the stored order: what the screen shows is stored first, with
    // the same checks and messages as Save.
    if (mOrder_Save() == QLatin1String(SaveRefused))
        return;
    print(gOrder().Id.trimmed());
}

void OrderDetail::setOrderCommandsEnabled(bool enabled)
{
    // Save (slot 8) is never disabled here.
    for (int index : {0, 1, 7})
        m_menu[index]->setEnabled(enabled);
}

void OrderDetail::cmdMenu_Click(int index)
{
    runOrderDetailStep("cmdMenu_Click", [this, index] {
        switch (index) {
        case 0:
            // Find goes through the close rule's decision before searching.
            leaveOrderThen([this] { findAnotherOrder(); });
            break;
        case 1:
            leaveOrderThen([this] {
                // An order stored without a chosen customer is erased before a new one replaces it
                // on screen.
                if (dropsUnchosenOrder())
                    gBusiness().busOrder_Delete(gOrder().Id);
                if (!Order_New())
                    return;  // cancelled: the order shown stays, with what was typed
                setOrderCommandsEnabled(false);
                m_customer->setFocus(Qt::OtherFocusReason);
            });
            break;
        case 7:
            // Delete hands mOrder_Delete a runner that wraps its work in the same "cmdMenu_Click"
            // step.
            mOrder_Delete([](const std::function<void()> &work) { runOrderDetailStep("cmdMenu_Click", work); });
            break;
        case 8:
            // The result is not checked: after Save, Find, New and Delete are enabled even if Save
            // was refused.
            mOrder_Save();
            setOrderCommandsEnabled(true);
            break;
        default:
            break;
        }
    });
}

void OrderDetail::leaveOrderThen(std::function<void()> next)
{
    // Find and New leave the order as Close does: what was typed is saved, dropped or kept by the
    // user's answer, never lost unasked. The answer goes on with the command inside its own
    // handling, so a key typed right after Yes reaches what the command shows next, never the box
    // Yes saves.
    m_closeRule->decideThen([](const std::function<void()> &work) { runOrderDetailStep("cmdMenu_Click", work); },
                            [screen = QPointer<OrderDetail>(this), next = std::move(next)](shell::CloseRule::Decision decision) {
                                // `next` runs only on Go and only while the screen still exists.
                                if (screen && decision == shell::CloseRule::Decision::Go)
                                    next();
                            });
}

void OrderDetail::findAnotherOrder()
{
    // A new order whose customer was never chosen (its Save refused) is erased when the user
    // goes to another order, as New and Close do; it stays while the search leaves it shown.
    const QString shown = gOrder().Id;
    const bool dropShown = dropsUnchosenOrder();
    // In "preserve" search mode, the dialog returns to the search with Rejected instead of running
    // a search of its own.
    if (gOrderSearchMode() == u"preserve") {
        if (dropShown)
            gBusiness().busOrder_Delete(shown);
        done(QDialog::Rejected);  // back to the order search that opened this screen, no question
        return;
    }
    mOrder_Find([](const std::function<void()> &work) { runOrderDetailStep("cmdMenu_Click", work); },
                [shown, dropShown] {
                    // The unchosen order is erased only if another order is now shown; a search
                    // that leaves it on screen keeps it.
                    if (dropShown && gOrder().Id.trimmed() != shown.trimmed())
                        gBusiness().busOrder_Delete(shown);
                });
}

void OrderDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Order.html"));
}

QString OrderDetail::customerIdText() const
{
    return m_customerId->text();
}

QString OrderDetail::orderCodeText() const
{
    return m_orderCode->text();
}

QString OrderDetail::orderDateText() const
{
    return m_orderDate->text();
}

bool OrderDetail::chargeIsAmount() const
{
    const QString charge = m_charge->text();
    // An empty charge counts as an amount. Otherwise the text must be a money number in the
    // working language.
    return charge.trimmed().isEmpty() || shell::isFieldNumber(charge, shell::NumberKind::Money, workingLanguage());
}

bool OrderDetail::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter on the grid runs Modify item through the checks. Returning true keeps the
    // key from reaching the grid.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_checks->run([this] { cmdEditProduct_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
