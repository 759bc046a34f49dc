#include "app/orders/OrderDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>

#include <algorithm>

#include "app/common/StoredCell.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderTotals.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/CloseRule.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/ui/TypingLimit.h"

namespace orders {

using shell::gCustomer;
using shell::gOrder;

namespace {

QString dollars(const basic::Money &amount)
{
    return basic::Format(amount, u"$#,##0.00", workingLanguage());
}

/// A charge as the box shows it: to cents, or with every decimal when it is stored finer than
/// cents (it is billed so), so that nothing is taken off without a word.
QString chargeAsBilled(const QString &charge, QStringView pattern, basic::Language language)
{
    const std::optional<basic::Rate> amount = StoredCell::number(charge);
    return amount && amount->decimals() > 2 ? charge.trimmed() : basic::Format(charge, pattern, language);
}

// The rate boxes' messages, at leaving a box and at saving alike.
constexpr char Tax1English[] = "Please enter a valid GST/HST amount";
constexpr char Tax1French[] = "S'il vous plaît entrer un montant valide de TPS/TVH.";
constexpr char Tax2English[] = "Please enter a valid PST amount";
constexpr char Tax2French[] = "S'il vous plaît entrer un montant valide de TVQ.";

} // namespace

void OrderDetail::Order_ScreenToObject()
{
    runOrderDetailStep("Order_ScreenToObject", [this] { headerToObject(gOrder()); });
}

void OrderDetail::headerToObject(OrderObject &order) const
{
    const basic::Language language = workingLanguage();
    order.Campaign = m_campaign->currentText();
    order.Id = m_orderCode->text();
    order.Customer_ID = m_customerId->text();
    order.theDate = m_orderDate->text();
    // An order always has a location: the settings' province when none is chosen.
    const int location = m_province->currentIndex();
    order.Location = location >= 0 ? QString::number(location) : gPreference().Location;
    // A blank charge box means no charge, at saving as at leaving the box.
    const QString charge = m_charge->text().trimmed().isEmpty() ? QStringLiteral("0") : m_charge->text();
    order.ProcessingCharge = chargeAsBilled(charge, u"#,##0.00", language);
    order.Tax1 = m_tax1->text().trimmed();
    if (m_compound->isChecked()) {
        order.Tax2 = compoundedRate(m_tax1->text(), m_tax2->text(), language);
        order.Tax_Compound = QStringLiteral("y");
    } else {
        order.Tax2 = m_tax2->text().trimmed();
        order.Tax_Compound = QStringLiteral("n");
    }
    order.InvoiceMessage = m_message->toPlainText().trimmed();
}

QStringList OrderDetail::headerAsSaved() const
{
    OrderObject order;
    try {
        headerToObject(order);
    } catch (const basic::RuntimeError &) {
        return {};
    }
    return {order.Campaign, order.Customer_ID.trimmed(), order.theDate, order.Location,
            order.ProcessingCharge, order.Tax1, order.Tax2, order.Tax_Compound, order.InvoiceMessage,
            m_customer->currentText()};
}

void OrderDetail::selectCampaign(const QString &campaign)
{
    // A campaign that is not in the list leaves nothing selected rather than a wrong campaign.
    m_campaign->setCurrentIndex(m_campaign->findText(campaign.trimmed()));
}

void OrderDetail::Order_ObjectToScreen()
{
    runOrderDetailStep("Order_ObjectToScreen", [this] {
        const OrderObject &order = gOrder();
        const basic::Language language = workingLanguage();
        selectCampaign(order.Campaign);
        m_customerId->setText(order.Customer_ID);
        m_customer->setEditText(order.Customer_Filed_By);
        m_orderCode->setText(order.Id);
        m_orderDate->setText(order.theDate);
        m_province->setCurrentIndex(order.Location.toShort());
        m_tax1->setText(order.Tax1);
        showInvoiceMessage(order.InvoiceMessage);
        if (readsYes(order.Tax_Compound)) {
            m_tax2->setText(typedRate(order.Tax1, order.Tax2, language));
            m_compound->setChecked(true);
        } else {
            m_tax2->setText(order.Tax2);
            m_compound->setChecked(false);
        }
        showTaxControls();
        m_charge->setText(chargeAsBilled(order.ProcessingCharge, u"##,##0.00", language));
        showCustomer();
        m_storedCustomerId = order.Customer_ID.trimmed();
        rememberChosenCustomer(m_customerId->text().trimmed());  // the order keeps what it was taken with
        if (m_closeRule)
            m_closeRule->clear();  // what the screen shows now is stored
    });
}

void OrderDetail::showTaxControls()
{
    // Each order shows the controls of the taxes it uses, whatever the order before it used.
    const bool tax1 = !readsNo(gOrder().Tax1Enabled);
    const bool tax2 = !readsNo(gOrder().Tax2Enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{m_tax1, m_tax1Label, m_percent1, m_totalTax1Label, m_tax1Total})
        w->setVisible(tax1);
    for (QWidget *w : std::initializer_list<QWidget *>{m_tax2, m_tax2Label, m_percent2, m_totalTax2Label, m_tax2Total})
        w->setVisible(tax2);
    m_compound->setVisible(tax1 && tax2);
    m_taxFrame->setVisible(tax1 || tax2);
}

void OrderDetail::showCustomer()
{
    gCustomer().Id = gOrder().Customer_ID.trimmed();
    gBusiness().busGetCustomer(gCustomer(), QStringLiteral("ID"));
    if (gCustomer().Id.trimmed() == u"1") {
        // The placeholder: no customer is chosen yet, so none is shown.
        m_customer->setCurrentIndex(-1);
        m_customer->setEditText(QString());
    } else {
        selectCustomerRow(customerRow(gCustomer().Id.trimmed()));
        m_customer->setEditText(gCustomer().FileBy);
        if (gCustomer().FileBy.trimmed().isEmpty() && m_customer->count() > 0)
            m_customer->setCurrentIndex(0);
    }
    m_customerId->setText(gCustomer().Id);
    showInvoiceMessage(gOrder().InvoiceMessage);
    markCustomer(true);  // an order just shown has had no save refused yet
}

void OrderDetail::showInvoiceMessage(const QString &message)
{
    const QString shown = m_message->toPlainText();
    if (shown == message)
        return;
    const int caret = m_message->textCursor().position();
    m_message->setPlainText(message);
    if (shown.trimmed() != message)
        return;  // another order's message: the caret starts at its beginning
    QTextCursor cursor = m_message->textCursor();
    cursor.setPosition(std::min(caret, int(message.size())));
    m_message->setTextCursor(cursor);
}

void OrderDetail::SystemInfo_ToScreen()
{
    runOrderDetailStep("SystemInfo_ToScreen", [this] {
        const PreferenceObject &settings = gPreference();
        selectCampaign(settings.Campaign_ID);
        m_province->setCurrentIndex(settings.Location.toShort());
        m_charge->setText(basic::Format(settings.Processing_Charge, u"##,##0.00", workingLanguage()));
        m_tax1->setText(settings.Tax1_Amount);
        m_tax2->setText(settings.Tax2_Amount);
        m_compound->setChecked(readsYes(settings.Tax2_Compound));
        m_totalPrice->clear();
        m_tax1Label->setText(settings.Tax1_Name);
        m_totalTax1Label->setText(settings.Tax1_Name);
        m_tax2Label->setText(settings.Tax2_Name);
        m_totalTax2Label->setText(settings.Tax2_Name);
    });
}

void OrderDetail::CalculateAll()
{
    runOrderDetailStep("CalculateAll", [this] {
        const OrderItemList &all = gOrderItems();
        // The grid holds one row per line; after the lines were removed from it, none count.
        const std::size_t shown = std::min(all.size(), std::size_t(std::max(m_grid->rows() - 1, 0)));
        const OrderItemList lines(all.begin(), all.begin() + std::ptrdiff_t(shown));
        const OrderTotals totals = computeOrderTotals(gOrder(), lines, workingLanguage());
        m_totalPrice->setText(dollars(totals.totalPrice));
        m_adjPrice->setText(dollars(totals.adjPrice));
        m_tax1Total->setText(dollars(totals.tax1Total));
        m_tax2Total->setText(dollars(totals.tax2Total));
        m_grandAdj->setText(dollars(totals.grandAdj));
        m_grandTotal->setText(dollars(totals.grandTotal));
        gOrder().Qty = QString::number(totals.quantity);
    });
}

void OrderDetail::markCustomer(bool valid)
{
    shell::markField(*m_customer, valid);
}

bool OrderDetail::refuseField(QWidget &field, const QString &message, bool critical)
{
    basic::MessageRequest request;
    request.text = message;
    request.icon = critical ? basic::MessageIcon::Critical : basic::MessageIcon::None;
    basic::uiService().message(request);
    ++m_refusals;
    m_checks->refocus(field);
    shell::markField(field, false);
    return false;
}

bool OrderDetail::acceptAndRecompute(QWidget &field)
{
    takeTaxSettings();
    CalculateAll();
    shell::markField(field, true);
    return true;
}

bool OrderDetail::txtOrderDate_LostFocus()
{
    const QString date = m_orderDate->text().trimmed();
    // An order needs its date: the empty mask is refused too.
    if (date.isEmpty() || date == u"//" || !shell::isvaliddate(date)) {
        return refuseField(*m_orderDate,
                           englishMessages() ? QStringLiteral("Please enter a valid order date (dd/mm/yyyy)")
                                             : QStringLiteral("S'il vous plaît entrer une date de commande valide "
                                                              "(jj/mm/aaaa)"),
                           false);
    }
    shell::markField(*m_orderDate, true);
    return true;
}

bool OrderDetail::txtProcessingCharge_LostFocus()
{
    // Left blank, the box means no charge; anything else is an amount as typed, never a reading
    // of it ("1e5", "-5" and "12.505" are refused, not turned into money).
    if (m_charge->text().trimmed().isEmpty())
        m_charge->setText(basic::Format(basic::Money(), u"##,##0.00", workingLanguage()));
    if (!chargeIsAmount())
        return refuseCharge();
    return acceptAndRecompute(*m_charge);
}

bool OrderDetail::refuseCharge()
{
    return refuseField(*m_charge, shell::processingChargeMessage(workingLanguage()), true);
}

bool OrderDetail::rateRefused(QLineEdit &box, const char *english, const char *french)
{
    // Left blank, a rate box means no tax.
    if (box.text().trimmed().isEmpty())
        box.setText(QStringLiteral("0"));
    if (shell::isFieldNumber(box.text(), shell::NumberKind::Rate, workingLanguage()))
        return false;
    refuseField(box, QString::fromUtf8(isFrench() ? french : english), true);
    return true;
}

bool OrderDetail::checkRate(QLineEdit &box, const char *english, const char *french)
{
    return !rateRefused(box, english, french) && acceptAndRecompute(box);
}

bool OrderDetail::txtTax1_LostFocus()
{
    return checkRate(*m_tax1, Tax1English, Tax1French);
}

bool OrderDetail::txtTax2_LostFocus()
{
    return checkRate(*m_tax2, Tax2English, Tax2French);
}

bool OrderDetail::ratesPassForSave()
{
    // Only the boxes of the taxes the order charges are shown, so only they can be mended; a
    // box never left since it was typed in is checked here all the same.
    if (!readsNo(gOrder().Tax1Enabled) && rateRefused(*m_tax1, Tax1English, Tax1French))
        return false;
    return readsNo(gOrder().Tax2Enabled) || !rateRefused(*m_tax2, Tax2English, Tax2French);
}

} // namespace orders
