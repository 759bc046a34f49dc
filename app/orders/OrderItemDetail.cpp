/*
 * Builds and runs the item screen, where one line of the order on the order screen is picked,
 * confirmed and given an action. The constructor lays out three numbered step frames (select an
 * item, confirm or modify its details, choose an action) above OK, Help and Close, then sets the
 * tab order and wires the controls. The six editable detail boxes are checked through LeaveChecks
 * as focus leaves them, and a CloseRule compares the screen with lineAsSaved(). formLoad fills the
 * campaign and discount type lists; formActivate, guarded by m_built, clears the screen, shows the
 * line from gOrderItem() and applies the mode. The mode is read from the Add option's caption,
 * which prepareUpdate sets to Update.
 */
#include "app/orders/OrderItemDetail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/OrderTotals.h"
#include "app/orders/WorkingLanguage.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/CloseRule.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "app/shell/ScreenBackground.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/LeaveChecks.h"

namespace orders {

namespace admin = shell::admin;
using shell::gOrder;
using shell::gOrderItem;

namespace {

// The value is a row index, not a stored code: lockDiscountForType compares the combo's current
// row with it, so it must stay the position of the None entry in both lists below.
constexpr int NoDiscount = 3;  // the discount type list: 0 amount, 1 percentage, 2 per item, 3 none
// Both lists must keep the same order, since formLoad fills the combo from one or the other by
// language and a row means the same type in either.
constexpr const char *DiscountTypesEnglish[] = {"Amount", "Percentage", "Amount per Item", "None"};
constexpr const char *DiscountTypesFrench[] = {"Montant", "Pourcentage", "Montant par article", "Pas d'escompte"};

/// A locked box looks read-only and Tab passes it by; a click still reaches it, to copy its text.
void lockBox(QLineEdit &box, bool locked)
{
    shell::setReadOnlyLook(box, locked);
    // Unlocking gives back StrongFocus, so the box rejoins the Tab chain.
    box.setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

// For boxes that show product values and are never typed in.
QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    QLineEdit *box = admin::textBox(parent, name);
    lockBox(*box, true);
    return box;
}

// The number is set bold, four points above the label's own size (an 8-point font becomes 12), and
// top-aligned so it sits level with the top of its frame.
QLabel *stepNumber(QWidget *parent, const char *name, const char *number)
{
    QLabel *label = admin::label(parent, name, QLatin1String(number));
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    label->setFont(bold);
    label->setAlignment(Qt::AlignTop);
    return label;
}

} // namespace

// buildLayout must run first: orderTabStops and connectControls work on the widgets it creates.
OrderItemDetail::OrderItemDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrderItemDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    shell::paintScreenBackground(*this);
    buildLayout();
    orderTabStops();
    connectControls();
}

OrderItemDetail::~OrderItemDetail() = default;

void OrderItemDetail::buildLayout()
{
    auto *page = new QGridLayout(this);
    page->addWidget(stepNumber(this, "Label9", "1."), 0, 0);
    page->addWidget(buildSelectFrame(), 0, 1);
    page->addWidget(stepNumber(this, "Label10", "2."), 1, 0);
    page->addWidget(buildDetailFrame(), 1, 1);
    page->addWidget(stepNumber(this, "Label11", "3."), 2, 0);
    page->addWidget(buildActionFrame(), 2, 1);

    m_ok = admin::button(this, "cmdOK", QStringLiteral("&OK"));
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_cancel = admin::button(this, "cmdCancel", QStringLiteral("&Close"), 14);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {m_ok, m_help, m_cancel}) {
        b->setMinimumWidth(100);
        bottom->addWidget(b);
    }
    page->addLayout(bottom, 3, 0, 1, 2);
    // The dialog takes exactly the layout's size and cannot be resized.
    page->setSizeConstraint(QLayout::SetFixedSize);
}

QGroupBox *OrderItemDetail::buildSelectFrame()
{
    auto *frame = admin::named(new QGroupBox(QStringLiteral("Select an item"), this), "Frame3", 273);
    m_campaign = admin::named(new QComboBox(frame), "cboCampaignNumber");
    m_productId = admin::textBox(frame, "txtProductId", 6);
    m_productId->setFixedWidth(90);
    m_desc = admin::textBox(frame, "txtDesc");
    m_key = admin::textBox(frame, "txtKey");
    // Hidden but still cleared with the other boxes in ClearScreen.
    m_key->hide();
    m_retrieve = admin::button(frame, "cmdProduct", QStringLiteral("&Retrieve item details"), 107);
    m_newProduct = admin::button(frame, "cmdNewProduct", QStringLiteral("&New Product"), 109);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(admin::label(frame, "lblCampaign", QStringLiteral("Campaign:"), 70), 0, 0);
    grid->addWidget(m_campaign, 0, 1);
    grid->addWidget(admin::label(frame, "Label2", QStringLiteral("Product #:"), 92), 1, 0);
    grid->addWidget(m_productId, 1, 1);
    grid->addWidget(admin::label(frame, "Label8", QStringLiteral("Or"), 268), 1, 2);
    grid->addWidget(admin::label(frame, "Label5", QStringLiteral("Description:")), 1, 3);
    grid->addWidget(m_desc, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_retrieve);
    buttons->addWidget(m_newProduct);
    // The button row spans all five columns of the frame.
    grid->addLayout(buttons, 2, 0, 1, 5);
    // Only the description column takes extra width.
    grid->setColumnStretch(4, 1);
    return frame;
}

QGroupBox *OrderItemDetail::buildDetailFrame()
{
    m_detail = admin::named(new QGroupBox(QStringLiteral("Confirm/modify item details"), this), "frmDetail", 274);
    QGroupBox *f = m_detail;
    m_product = readOnlyBox(f, "txtProduct");
    m_product->setMinimumWidth(320);
    m_colour = readOnlyBox(f, "txtColour");
    m_size = readOnlyBox(f, "txtSize");
    m_tax1Label = admin::label(f, "lblTax1", QString());
    m_tax2Label = admin::label(f, "lblTax2", QString());
    m_gst = admin::textBox(f, "txtGST");
    m_pst = admin::textBox(f, "txtPST");
    // Typing limits long enough for any amount or quantity the rules allow.
    m_page = admin::textBox(f, "txtPage", 3);
    m_price = admin::textBox(f, "txtPrice", shell::fieldNumberTypingLimit(shell::NumberKind::Money));
    m_qty = admin::textBox(f, "txtQty", shell::fieldNumberTypingLimit(shell::NumberKind::Count));
    // Bold and centred below so the quantity discount stands out, though it cannot be typed in.
    m_units = readOnlyBox(f, "txtUnits");
    QFont bold = m_units->font();
    bold.setBold(true);
    m_units->setFont(bold);
    m_units->setAlignment(Qt::AlignCenter);
    m_discountType = admin::named(new QComboBox(f), "cboDiscountType");
    m_discount = admin::textBox(f, "txtDiscount", shell::fieldNumberTypingLimit(shell::NumberKind::Money));
    // The six typed boxes share one fixed width.
    for (QLineEdit *box : {m_gst, m_pst, m_page, m_price, m_qty, m_discount})
        box->setFixedWidth(90);

    auto *grid = new QGridLayout(f);
    grid->addWidget(admin::label(f, "Label3", QStringLiteral("Description:")), 0, 0);
    grid->addWidget(m_product, 0, 1, 1, 4);
    grid->addWidget(admin::label(f, "lblShadeColor", QStringLiteral("Colour:"), 77), 1, 0);
    grid->addWidget(m_colour, 1, 1);
    grid->addWidget(admin::label(f, "lblSize", QStringLiteral("Size:"), 78), 1, 2);
    grid->addWidget(m_size, 1, 3, 1, 2);
    grid->addWidget(admin::label(f, "lblPage", QStringLiteral("Page:"), 76), 2, 0);
    grid->addWidget(m_page, 2, 1);
    grid->addWidget(m_tax1Label, 2, 2);
    grid->addWidget(m_gst, 2, 3);
    grid->addWidget(admin::label(f, "lbPrice", QStringLiteral("Price:"), 72), 3, 0);
    auto *price = new QHBoxLayout;
    price->addWidget(admin::label(f, "Label12", QStringLiteral("$")));
    price->addWidget(m_price);
    price->addStretch();
    grid->addLayout(price, 3, 1);
    grid->addWidget(m_tax2Label, 3, 2);
    grid->addWidget(m_pst, 3, 3);
    grid->addWidget(admin::label(f, "lblQty", QStringLiteral("Qty:"), 93), 4, 0);
    grid->addWidget(m_qty, 4, 1);
    grid->addWidget(admin::label(f, "Label4", QStringLiteral("Qty discount:"), 272), 4, 2);
    grid->addWidget(m_units, 4, 3);
    grid->addWidget(admin::label(f, "Label1", QStringLiteral("Discount Type:"), 110), 5, 0);
    grid->addWidget(m_discountType, 5, 1);
    grid->addWidget(admin::label(f, "lblDiscount", QStringLiteral("Order discount:"), 111), 5, 2);
    grid->addWidget(m_discount, 5, 3);
    grid->setColumnStretch(4, 1);
    return f;
}

QGroupBox *OrderItemDetail::buildActionFrame()
{
    m_action = admin::named(new QGroupBox(QStringLiteral("Choose action"), this), "frmAction", 275);
    m_add = admin::optionButton(m_action, "optAdd", QStringLiteral("Add item to order"), 276);
    m_credit = admin::optionButton(m_action, "optCredit", QStringLiteral("Credit item to order"), 277);
    m_short = admin::optionButton(m_action, "optShort", QStringLiteral("Directly to Vellora"), 279);
    // Disabled for a new line; applyMode enables it in update mode or when the product is shorted,
    // and prepareNewLine disables it again.
    m_short->setEnabled(false);
    // Adding is the default action.
    m_add->setChecked(true);
    auto *row = new QHBoxLayout(m_action);
    for (QRadioButton *option : {m_add, m_credit, m_short})
        row->addWidget(option);
    row->addStretch();
    return m_action;
}

void OrderItemDetail::orderTabStops()
{
    // Tab follows the screen's three steps as a line is entered: the product; how many, its price
    // and discount, then the page and the rates; the action; then OK, Help and Close. The
    // read-only boxes are passed by.
    QWidget *const chain[] = {m_campaign, m_productId, m_desc, m_retrieve, m_newProduct, m_qty, m_price,
                              m_discountType, m_discount, m_page, m_gst, m_pst, m_add, m_credit, m_short,
                              m_ok, m_help, m_cancel, m_product, m_colour, m_size, m_units};
    // Links each widget to the next, so 22 widgets give 21 links ending at the read-only boxes.
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void OrderItemDetail::connectControls()
{
    // Close and Help are no commands: they never run a field check.
    m_checks = new ui::LeaveChecks(*this);
    // Retrieve, New Product and OK are commands, so a box being left is checked before each of
    // them runs.
    m_checks->addCommand(*m_retrieve, [this] { cmdProduct_Click(); });
    m_checks->addCommand(*m_newProduct, [this] { cmdNewProduct_Click(); });
    m_checks->addCommand(*m_ok, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &OrderItemDetail::cmdCancel_Click);
    // Runs on every type change, including the one formLoad causes when it fills the list.
    connect(m_discountType, &QComboBox::currentIndexChanged, this, &OrderItemDetail::lockDiscountForType);
    m_closeRule = new shell::CloseRule(*this, [this] { return commitLine(); });
    // A list entry chosen again, an option clicked back or a value typed back changes nothing OK
    // would store.
    m_closeRule->compareWithStored([this] { return lineAsSaved(); });
    shell::CloseRule::makeCloseButton(*m_cancel);
    connect(m_help, &QPushButton::clicked, this, &OrderItemDetail::cmdHelp_Click);
    for (QWidget *box : std::initializer_list<QWidget *>{m_productId, m_desc})
        box->installEventFilter(this);  // Enter retrieves the product
    // Each handler returns false to refuse the box and keep the user in it.
    m_checks->watch(*m_discount, [this] { return txtDiscount_LostFocus(); });
    m_checks->watch(*m_gst, [this] { return txtGST_LostFocus(); });
    m_checks->watch(*m_page, [this] { return txtPage_LostFocus(); });
    m_checks->watch(*m_price, [this] { return txtPrice_LostFocus(); });
    m_checks->watch(*m_pst, [this] { return txtPST_LostFocus(); });
    m_checks->watch(*m_qty, [this] { return txtQty_LostFocus(); });
}

void OrderItemDetail::formLoad()
{
    runOrderItemStep("Form_Load", [this] {
        // Reset so the next formActivate builds the screen from the line again.
        m_built = false;
        SystemInfo_ToScreen();
        // Cleared first, so loading the screen again does not append the campaigns a second time.
        m_campaign->clear();
        shell::LoadCampaignList(*m_campaign);
        // The line belongs to the order now on the order screen.
        gOrderItem().Order_ID = gOrder().Id;
        // Same reason as the campaign list: refilled, never appended to.
        m_discountType->clear();
        for (const char *entry : isFrench() ? DiscountTypesFrench : DiscountTypesEnglish)
            m_discountType->addItem(QString::fromUtf8(entry));
        setWindowTitle(isFrench() ? QStringLiteral("Article Commandé") : QStringLiteral("Dorvanta 2006"));
        // Translated after the lists are filled and the title is set.
        shell::ScreenTranslator::translateScreen(*this);
    });
}

void OrderItemDetail::formActivate()
{
    // Built from the line once. A product screen closing over this one activates it again; the
    // product the user just retrieved, and what was typed since, then stay as they are.
    if (m_built)
        return;
    // Set before the step runs, so even a failed step is not run again at the next activation;
    // only formLoad resets it.
    m_built = true;
    runOrderItemStep("Form_Activate", [this] {
        // The order screen's grid is sorted first, but only when that screen is loaded.
        if (isOrderDetailLoaded())
            orderDetail().cmdSort_Click();
        // ClearScreen empties the boxes and puts in the order's rates and the line's default
        // discount before the line itself is shown.
        ClearScreen();
        Item_ObjectToScreen();
        applyMode();
        m_closeRule->clear();  // the line as the screen opens on it, in its mode
    });
}

void OrderItemDetail::applyMode()
{
    const bool update = isUpdateMode();
    // Update mode only enables the option; it is never disabled here.
    if (update)
        m_short->setEnabled(true);
    // Also enabled in new-line mode when the product description contains "(Shorted)" in any case,
    // e.g. "Blush (SHORTED)".
    offerShortForShortedProduct();
    m_retrieve->setEnabled(!update);
    m_newProduct->setEnabled(!update);
    // In update mode the line's product cannot be changed: its number, description and campaign
    // are locked and Retrieve and New Product are disabled.
    lockBox(*m_productId, update);
    lockBox(*m_desc, update);
    m_campaign->setEnabled(!update);
    if (!update) {
        // A new line starts with only the first step usable; details, action and OK stay disabled.
        setLineStepsEnabled(false);
        m_productId->setFocus(Qt::OtherFocusReason);  // ready for the first product number
        return;
    }
    // The line's product is fixed: the quantity is what a modified line mostly changes.
    m_qty->setFocus(Qt::OtherFocusReason);
    m_qty->selectAll();
}

void OrderItemDetail::offerShortForShortedProduct()
{
    if (m_product->text().contains(u"(Shorted)", Qt::CaseInsensitive))
        m_short->setEnabled(true);
}

void OrderItemDetail::lockDiscountForType(int type)
{
    const bool none = type == NoDiscount;
    // Choosing None zeroes the discount so no earlier amount stays with the line; any other type
    // unlocks the box and leaves its text as it is.
    if (none)
        m_discount->setText(QStringLiteral("0"));
    lockBox(*m_discount, none);
}

void OrderItemDetail::setLineStepsEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
    m_detail->setEnabled(enabled);
    m_ok->setEnabled(enabled);
}

bool OrderItemDetail::formQueryUnload()
{
    // When the close rule refuses, the line in gOrderItem() is kept; it is cleared only on a close
    // that goes through.
    if (!m_closeRule->allowsClose())
        return false;
    gOrderItem().Clear();
    return true;
}

bool OrderItemDetail::isUpdateMode() const
{
    // The mode lives in the Add option's caption, checked in both languages; prepareUpdate writes
    // Update or Mettre à jour, whichever englishMessages() picks.
    const QString caption = m_add->text();
    return caption == u"Update" || caption == u"Mettre à jour";
}

void OrderItemDetail::prepareNewLine()
{
    m_short->setEnabled(false);
    m_add->setChecked(true);
}

void OrderItemDetail::prepareUpdate()
{
    m_add->setChecked(true);
    m_short->setEnabled(true);
    m_add->setText(englishMessages() ? QStringLiteral("Update") : QStringLiteral("Mettre à jour"));
}

void OrderItemDetail::ClearScreen()
{
    const OrderItemObject &line = gOrderItem();
    const OrderObject &order = gOrder();
    for (QLineEdit *box : {m_product, m_productId, m_desc})
        box->clear();
    // The discount box starts at the line's default, not blank.
    m_discount->setText(line.strDiscountDefault);
    for (QLineEdit *box : {m_price, m_qty, m_page})
        box->clear();
    m_shownPrice.clear();
    m_shown = {};
    // The line's discount type picks the combo row, which also locks or unlocks the discount box
    // through lockDiscountForType.
    m_discountType->setCurrentIndex(discountKindRow(line.Discount_Type));
    for (QLineEdit *box : {m_gst, m_pst, m_colour, m_size, m_key, m_units})
        box->clear();
    m_gst->setText(order.Tax1);
    // A compounded order stores its second rate already compounded, so typedRate turns it back
    // into the rate as typed, the same way the order screen shows it.
    m_pst->setText(readsYes(order.Tax_Compound) ? typedRate(order.Tax1, order.Tax2, workingLanguage()) : order.Tax2);
    // Clears marks left by an earlier refusal.
    unmarkLineBoxes();
    // What the cleared screen shows now counts as stored.
    if (m_closeRule)
        m_closeRule->clear();
}

void OrderItemDetail::unmarkLineBoxes()
{
    // Every box that a refusal can mark.
    for (QLineEdit *box : {m_productId, m_product, m_page, m_price, m_qty, m_discount, m_gst, m_pst})
        shell::markField(*box, true);
}

QString OrderItemDetail::productNumberText() const
{
    return m_productId->text();
}

QString OrderItemDetail::campaignText() const
{
    return m_campaign->currentText();
}

} // namespace orders
