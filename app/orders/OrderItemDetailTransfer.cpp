#include "app/orders/OrderItemDetail.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "app/common/StoredCell.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/services/OrderAmounts.h"
#include "app/data/ProductObject.h"
#include "app/data/StoredAmount.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderTotals.h"
#include "app/orders/WorkingLanguage.h"
#include "app/shell/CloseRule.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/ui/TypingLimit.h"

namespace orders {

using shell::gOrder;
using shell::gOrderItem;
using shell::gProduct;

namespace {

QString shownAmount(const QString &text)
{
    return basic::Format(text, u"##,##0.00", workingLanguage());
}

/// An amount billed with every decimal it has (a price, an amount per item): one stored finer
/// than cents shows them all, so that OK never bills less without a word. One that is no number,
/// or beyond what money holds, bills nothing: it shows as stored, never as an amount.
QString shownExactAmount(const QString &text)
{
    const std::optional<basic::Rate> amount = StoredCell::number(text);
    return !amount || amount->decimals() > 2 ? text.trimmed() : shownAmount(text);
}

/// No special price: no count, or a count of 0 or 1.
bool hasNoQuantitySpecial(const QString &units)
{
    const QString n = units.trimmed();
    return n.isEmpty() || n == u"1" || n == u"0";
}

/// What OK would store of `line` (the screen read into it) for `action`, each value in the form
/// it is stored in; throws basic::RuntimeError when an amount or rate cannot be read.
QStringList lineAsStored(const QString &action, const OrderItemObject &line, basic::Language language)
{
    // A credit line shows its price negative; it is stored without the sign.
    QString price = line.Price.trimmed();
    if (price.startsWith(u'-'))
        price.remove(0, 1);
    const bool french = language == basic::Language::French;
    return {action,
            line.Product_ID,
            line.CampaignNumber,
            french ? line.Description_F : line.Description,
            french ? line.Size_F : line.Size,
            french ? line.Colour_F : line.Colour,
            line.Page.trimmed(),
            storedAmount(price, language),
            QString::number(line.Qty),
            line.Discount_Type,
            storedAmount(line.Discount_Amt, language),
            storedRate(line.Unit_Tax1, language),
            storedRate(line.Unit_Tax2, language)};
}

} // namespace

void OrderItemDetail::Item_ProductTOObject()
{
    runOrderItemStep("Item_ProductTOObject", [this] {
        OrderItemObject &line = gOrderItem();
        const ProductObject &product = gProduct();
        line.Id = product.Id;
        line.Product_ID = product.Id;
        line.Description = product.Desc_E;
        line.Product_Key = product.Key;
        // The discount already on the screen goes with the new product.
        line.Discount_Amt = m_discount->text();
        line.Discount_Type = QString::number(m_discountType->currentIndex());
        line.Qty = 1;
        line.Page = product.Page;
        line.Page_F = product.Page_French;
        line.Price = product.Price;
        line.CampaignNumber = product.CampaignNumber;
        line.Size = product.Size;
        line.Colour = product.Colour;
        line.Unit_Tax2 = gOrder().Tax2;
        line.Unit_Tax1 = gOrder().Tax1;
        line.Unit_Tax_compound = readsYes(gOrder().Tax_Compound) ? QStringLiteral("y") : QStringLiteral("n");
        line.Description_F = product.Desc_F;
        line.Size_F = product.Size_F;
        line.Colour_F = product.Colour_F;
        line.Units = product.Units;
        setLineStepsEnabled(true);
    });
}

void OrderItemDetail::selectLineCampaign(const QString &campaign)
{
    // A campaign that is not in the list shows the first one, which is then what the line keeps.
    const int index = m_campaign->findText(campaign.trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_campaign->setCurrentIndex(std::max(index, 0));
}

int OrderItemDetail::discountKindRow(const QString &type)
{
    const std::optional<qint64> kind = StoredCell::discountKind(type);
    return kind && *kind >= 0 && *kind <= 2 ? int(*kind) : 3;
}

void OrderItemDetail::showDiscount()
{
    const OrderItemObject &line = gOrderItem();
    const QString def = line.strDiscountDefault.trimmed();
    if (!def.isEmpty() && def != u"0") {
        // The customer's default discount is always offered as a percentage.
        m_discount->setText(line.strDiscountDefault);
        m_discountType->setCurrentIndex(1);
        return;
    }
    const int kind = discountKindRow(line.Discount_Type);
    m_discountType->setCurrentIndex(kind);
    if (kind == 0) {
        m_discount->setText(shownAmount(line.Discount_Amt));
    } else if (kind == 2) {
        // An amount per item is billed with every decimal it has (times the quantity).
        m_discount->setText(shownExactAmount(line.Discount_Amt));
    } else if (kind == 1) {
        const QString price = line.Price.trimmed();
        if (!price.isEmpty() && price != u"0")
            m_discount->setText(line.Discount_Amt.trimmed());
    } else {
        m_discount->setText(QStringLiteral("0"));
    }
}

void OrderItemDetail::showTaxes()
{
    const OrderItemObject &line = gOrderItem();
    const OrderObject &order = gOrder();
    const bool tax1 = readsYes(order.Tax1Enabled);
    m_gst->setText(tax1 ? line.Unit_Tax1 : QStringLiteral("0"));
    m_gst->setVisible(tax1);
    m_tax1Label->setVisible(tax1);
    const bool tax2 = readsYes(order.Tax2Enabled);
    // The line's own rates as typed: its second rate shown uncompounded only when the line itself
    // compounds, whatever the order does now.
    if (!tax2)
        m_pst->setText(QStringLiteral("0"));
    else if (lineCompounds(line))
        m_pst->setText(typedRate(line.Unit_Tax1, line.Unit_Tax2, workingLanguage()));  // the line's own first rate
    else
        m_pst->setText(line.Unit_Tax2);
    m_pst->setVisible(tax2);
    m_tax2Label->setVisible(tax2);
}

void OrderItemDetail::showProductTexts()
{
    const OrderItemObject &line = gOrderItem();
    const bool french = isFrench();
    const QString &description = french ? line.Description_F : line.Description;
    m_product->setText(description);
    m_desc->setText(description);
    m_colour->setText(french ? line.Colour_F : line.Colour);
    m_size->setText(french ? line.Size_F : line.Size);
    // A refused OK or a box left refused marked the line shown before; this line is shown afresh.
    unmarkLineBoxes();
}

void OrderItemDetail::showQuantitySpecial()
{
    const OrderItemObject &line = gOrderItem();
    const bool french = isFrench();
    m_page->setText(french ? line.Page_F : line.Page);
    if (hasNoQuantitySpecial(line.Units)) {
        showNoQuantitySpecial();
        return;
    }
    m_units->setText(line.Units.trimmed() + (french ? QStringLiteral(" pour 1") : QStringLiteral(" for 1")));
    basic::MessageRequest notice;
    notice.icon = basic::MessageIcon::Information;
    notice.text = french ? QStringLiteral(
                               "Note: Ce produit à un prix spécial dans cette campagne si une quantité spécifique est "
                               "command. S'il vous plait, consultez la brochure pour plus d'informations. Il vous "
                               "faudra peut-être ajuster le prix sur l'écran manuellement pour indiquer le prix à "
                               "l'unité desiré.")
                         : QStringLiteral(
                               "Notice: This product has a special price in this campaign if a specific quantity is "
                               "purchased. Please consult the brochure for more information. You may have to manually "
                               "adjust the price shown on the screen to represent the desired per unit price.");
    basic::uiService().message(notice);
}

void OrderItemDetail::showNoQuantitySpecial()
{
    m_units->setText(isFrench() ? QStringLiteral("Aucun") : QStringLiteral("None"));
}

void OrderItemDetail::Item_ObjectToScreen()
{
    runOrderItemStep("Item_ObjectToScreen", [this] {
        const OrderItemObject &line = gOrderItem();
        selectLineCampaign(line.CampaignNumber);
        m_productId->setText(line.Product_ID.isEmpty() ? QString() : basic::sixDigitProductNumber(line.Product_ID));
        showDiscount();
        m_shownPrice = shownExactAmount(line.Price);
        m_price->setText(m_shownPrice);
        m_qty->setText(QString::number(line.Qty));
        // A stored line (update mode): what OK takes as stored while the user leaves it untouched.
        m_shown = {};
        if (isUpdateMode()) {
            m_shown = {.stored = true,
                       .credit = readsYes(line.strCredit_flag),
                       .quantity = m_qty->text(),
                       .discountRow = m_discountType->currentIndex(),
                       .discountBox = m_discount->text(),
                       .discountAmount = line.Discount_Amt,
                       .discountType = line.Discount_Type};
        }
        m_key->setText(line.Product_Key);
        showTaxes();
        showProductTexts();
        if (readsYes(line.strCredit_flag))
            m_credit->setChecked(true);
        showQuantitySpecial();
        setLineStepsEnabled(true);
        ui::showTextsFromStart(*this);  // a long description shows its beginning, not its end
        m_closeRule->clear();  // the line as stored or retrieved
    });
}

bool OrderItemDetail::Product_To_Item(const QString &orderNumber)
{
    return runOrderItemStep("Product_To_Item",
                            [this, &orderNumber] { screenToLine(gOrderItem(), orderNumber); });
}

void OrderItemDetail::screenToLine(OrderItemObject &line, const QString &orderNumber) const
{
    const ProductObject &product = gProduct();
    const basic::Language language = workingLanguage();
    // Shown as typed, the second rate goes back compounded only on a line that compounds.
    const bool compounds = lineCompounds(line);
    line.Units = product.Units.trimmed().isEmpty() ? QStringLiteral("1") : product.Units;
    line.Product_Key = product.Key;
    line.Order_ID = orderNumber;
    line.Product_ID = m_productId->text().trimmed();
    discountForAction(line, language);
    const bool french = isFrench();
    (french ? line.Description_F : line.Description) = m_product->text();
    (french ? line.Size_F : line.Size) = m_size->text();
    (french ? line.Colour_F : line.Colour) = m_colour->text();
    // Read as the quantity rule reads it: "1,000" is a thousand, never 1 as Val would read it.
    const std::optional<basic::Money> quantity =
        shell::readFieldNumber(m_qty->text(), shell::NumberKind::Count, language);
    line.Qty = quantity && *quantity <= basic::Money::fromInteger(OrderAmounts::LargestQuantity)
                   ? quantity->raw() / basic::Money::Scale
                   : basic::CInt(basic::Val(m_qty->text()));
    line.Page = m_page->text();
    line.Price = priceForAction();
    line.Unit_Tax1 = m_gst->text();
    line.Unit_Tax2 = compounds ? compoundedRate(m_gst->text(), m_pst->text(), language) : m_pst->text();
    line.Unit_Total = basic::generalNumber(basic::CDbl(line.Price, language) * line.Qty, language);
    line.CampaignNumber = m_campaign->currentText();
}

QString OrderItemDetail::priceForAction() const
{
    // A credit's sign is its flag: the services store its price's magnitude.
    if (m_credit->isChecked())
        return m_price->text();
    // A sale stored at a negative price, left untouched, bills as stored; any other sale is billed
    // at the magnitude shown (a credit's price shows negative).
    if (m_shown.stored && !m_shown.credit && showsLinePrice())
        return m_price->text();
    QString price = m_price->text().trimmed();
    if (price.startsWith(u'-'))
        price.remove(0, 1);
    return price;
}

void OrderItemDetail::discountForAction(OrderItemObject &line, basic::Language language) const
{
    const int type = m_discountType->currentIndex();
    // A credit keeps a percentage as it is; its amounts are negative. A billed line's are not.
    const bool negativeAmount = m_credit->isChecked() && type != 1 && type != 3;
    if (showsLineDiscount()) {
        // Taken as stored, every decimal kept. A change of kind keeps the discount's magnitude,
        // signed as the new kind bills it.
        QString amount = m_shown.discountAmount.trimmed();
        if (!keepsLineKind()) {
            if (amount.startsWith(u'-'))
                amount.remove(0, 1);
            if (negativeAmount && !amount.isEmpty() && amount != u"0")
                amount.prepend(u'-');
        }
        line.Discount_Amt = amount;
        const QString storedType = m_shown.discountType.trimmed();
        line.Discount_Type = StoredCell::wholeNumber(storedType) ? storedType : QString::number(type);
        return;
    }
    const double discount = basic::CDbl(m_discount->text(), language);
    double signedDiscount = std::abs(discount);
    if (m_credit->isChecked())
        signedDiscount = negativeAmount ? -std::abs(discount) : discount;
    line.Discount_Amt = basic::generalNumber(signedDiscount, language);
    line.Discount_Type = QString::number(type);
}

QStringList OrderItemDetail::lineAsSaved() const
{
    // The action is stored too: a sale, a credit, or the line moved to the next campaign.
    const QString action = m_short->isChecked()    ? QStringLiteral("short")
                           : m_credit->isChecked() ? QStringLiteral("credit")
                                                   : QStringLiteral("add");
    // A new line that names no product yet (none retrieved, no number typed) holds nothing OK
    // could store, whatever campaign is chosen or description typed to search by.
    if (!isUpdateMode() && !m_detail->isEnabled() && m_productId->text().trimmed().isEmpty())
        return {QStringLiteral("no product")};
    // Each value in the form it is stored in: a price of 10 typed for 10.00, or a rate of 5.00
    // for 5, is no change.
    const basic::Language language = workingLanguage();
    OrderItemObject line = gOrderItem();
    try {
        screenToLine(line, QString());
        return lineAsStored(action, line, language);
    } catch (const basic::RuntimeError &) {
        // A box OK cannot read yet: what it holds is what there is to lose.
        QStringList shown{QStringLiteral("unread"), action, m_campaign->currentText(),
                          QString::number(m_discountType->currentIndex())};
        for (const QLineEdit *box : {m_productId, m_product, m_page, m_price, m_qty, m_discount, m_gst,
                                     m_pst})
            shown << box->text();
        return shown;
    }
}

void OrderItemDetail::SystemInfo_ToScreen()
{
    m_tax1Label->setText(gPreference().Tax1_Name);
    m_tax2Label->setText(gPreference().Tax2_Name);
}

} // namespace orders
