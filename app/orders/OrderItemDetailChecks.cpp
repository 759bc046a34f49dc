// The field checks of the order item screen: each numeric box is checked when the user leaves
// it, and the boxes the line reads as numbers again before OK commits.

#include "app/orders/OrderItemDetail.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

#include "app/common/StoredCell.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/OrderAmounts.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/NumberRules.h"
#include "platform/basic/UiService.h"
#include "platform/ui/LeaveChecks.h"

namespace orders {

namespace {

constexpr int PercentageDiscount = 1;  // the discount type list: 0 amount, 1 percentage, 2 per item, 3 none
constexpr int AmountPerItem = 2;

constexpr const char *ItemRate1English = "Please enter a valid GST/HST amount";
constexpr const char *ItemRate1French = "S'il vous plaît entrer un montant valide de TPS/TVH.";
constexpr const char *ItemRate2English = "Please enter a valid PST amount";
constexpr const char *ItemRate2French = "S'il vous plaît entrer un montant valide de TVQ.";

std::optional<basic::Money> typedNumber(const QLineEdit &box, shell::NumberKind kind)
{
    return shell::readFieldNumber(box.text(), kind, workingLanguage());
}

/// `text` trimmed, without the minus sign a credit line shows before its amounts.
QString withoutCreditSign(const QString &text, bool credit)
{
    QString unsignedText = text.trimmed();
    if (credit && unsignedText.startsWith(u'-'))
        unsignedText.remove(0, 1);
    return unsignedText;
}

} // namespace

bool OrderItemDetail::holdsItsNumber(const QLineEdit &box) const
{
    using shell::NumberKind;
    if (&box == m_price) {
        // The line's own price, untouched, is what the line bills: taken as it is.
        if (showsLinePrice())
            return true;
        // A credit line shows its price negative; the credit option, not the sign, makes the credit.
        const QString price = withoutCreditSign(box.text(), m_credit->isChecked());
        return price.isEmpty() || shell::isFieldNumber(price, NumberKind::Money, workingLanguage());
    }
    if (&box == m_qty) {
        if (box.text().trimmed().isEmpty())
            return true;  // left to the commit, which needs one: no quantity is taken unsaid
        const std::optional<basic::Money> quantity = typedNumber(box, NumberKind::Count);
        return quantity && *quantity <= basic::Money::fromInteger(OrderAmounts::LargestQuantity);
    }
    if (&box == m_gst || &box == m_pst) {
        // A blank rate is left to the commit, which needs one: an untaxed line is typed 0.
        return box.text().trimmed().isEmpty() || typedNumber(box, NumberKind::Rate).has_value();
    }
    if (&box == m_discount) {
        // The stored line's own discount, untouched, is what the line bills: taken as stored.
        if (showsLineDiscount())
            return true;
        if (m_discountType->currentIndex() == PercentageDiscount)
            return typedNumber(box, NumberKind::Rate).has_value();
        // A credit line shows its amount discounts negative, as its price; the sign is the credit's.
        return shell::readFieldNumber(withoutCreditSign(box.text(), m_credit->isChecked()), NumberKind::Money,
                                      workingLanguage())
            .has_value();
    }
    return shell::gValidateNumber(box.text());  // the page is kept as text
}

bool OrderItemDetail::showsLinePrice() const
{
    return !m_shownPrice.isEmpty() && m_price->text() == m_shownPrice && StoredCell::money(m_shownPrice).has_value();
}

bool OrderItemDetail::showsLineDiscount() const
{
    return m_shown.stored && m_discountType->currentIndex() == m_shown.discountRow &&
           m_discount->text() == m_shown.discountBox;
}

bool OrderItemDetail::keepsLineKind() const
{
    return m_credit->isChecked() == m_shown.credit;
}

bool OrderItemDetail::discountWithinGross() const
{
    const int type = m_discountType->currentIndex();
    if (type != 0 && type != AmountPerItem)
        return true;
    // The stored line as it bills, nothing of it typed: its discount against its own gross is not
    // the user's to answer for.
    if (showsLineDiscount() && showsLinePrice() && m_qty->text() == m_shown.quantity)
        return true;
    const std::optional<basic::Money> discount = shell::readFieldNumber(
        withoutCreditSign(m_discount->text(), m_credit->isChecked()), shell::NumberKind::Money, workingLanguage());
    // A credit line shows its price negative: the rule holds on the line's amount without its sign.
    QString unsignedPrice = m_price->text().trimmed();
    if (unsignedPrice.startsWith(u'-'))
        unsignedPrice.remove(0, 1);
    const std::optional<basic::Money> price =
        shell::readFieldNumber(unsignedPrice, shell::NumberKind::Money, workingLanguage());
    const std::optional<basic::Money> quantity = typedNumber(*m_qty, shell::NumberKind::Count);
    if (!discount || !price || !quantity)
        return true;
    // Per item, the discount is taken from each item's price.
    const basic::Money gross = type == AmountPerItem ? *price : *price * (quantity->raw() / basic::Money::Scale);
    return *discount <= gross;
}

bool OrderItemDetail::refuseBox(QLineEdit &box, const char *english, const char *french)
{
    basic::MessageRequest request;
    request.text = QString::fromUtf8(englishMessages() ? english : french);
    request.icon = basic::MessageIcon::Critical;
    basic::uiService().message(request);
    m_checks->refocus(box);
    shell::markField(box, false);
    return false;
}

bool OrderItemDetail::checkNumber(QLineEdit &box, const char *fill, const char *english, const char *french)
{
    if (fill && box.text().trimmed().isEmpty())
        box.setText(QLatin1String(fill));
    if (!holdsItsNumber(box))
        return refuseBox(box, english, french);
    shell::markField(box, true);
    return true;
}

bool OrderItemDetail::txtDiscount_LostFocus()
{
    if (m_discountType->currentIndex() == PercentageDiscount) {
        return checkNumber(*m_discount, "0", "Please enter a discount percentage from 0 to 100.",
                           "S'il vous plaît entrer un pourcentage de rabais de 0 à 100.");
    }
    if (!checkNumber(*m_discount, "0", "Please enter a valid discount amount.",
                     "S'il vous plaît entrer un rabais valide."))
        return false;
    if (!discountWithinGross()) {
        return refuseBox(*m_discount, "The discount cannot be larger than the amount of the line.",
                         "Le rabais ne peut pas dépasser le montant de la ligne.");
    }
    return true;
}

bool OrderItemDetail::txtGST_LostFocus()
{
    return checkNumber(*m_gst, nullptr, ItemRate1English, ItemRate1French);
}

bool OrderItemDetail::txtPage_LostFocus()
{
    return checkNumber(*m_page, "0", "Please enter a valid page number.",
                       "S'il vous plaît entrer un numéro de page valide.");
}

bool OrderItemDetail::txtPrice_LostFocus()
{
    return checkNumber(*m_price, nullptr, "Please enter a valid price.", "S'il vous plaît entrer un prix valide.");
}

bool OrderItemDetail::txtPST_LostFocus()
{
    return checkNumber(*m_pst, nullptr, ItemRate2English, ItemRate2French);
}

bool OrderItemDetail::txtQty_LostFocus()
{
    return checkNumber(*m_qty, nullptr, "Please enter a valid quantity.", "Veuillez entrer une quantité valide.");
}

bool OrderItemDetail::checkDetailFields()
{
    // The page is kept as text and needs no number.
    return txtPrice_LostFocus() && txtQty_LostFocus() && txtDiscount_LostFocus() && txtGST_LostFocus() &&
           txtPST_LostFocus();
}

bool OrderItemDetail::checkRequiredFields()
{
    const auto blank = [](const QLineEdit *box) { return box->text().trimmed().isEmpty(); };
    if (blank(m_productId)) {
        return refuseBox(*m_productId, "Please enter a valid product number (digits only).",
                         "S'il vous plaît entrer un numéro de produit valide (chiffres seulement).");
    }
    if (blank(m_price))
        return refuseBox(*m_price, "Please enter a valid price.", "S'il vous plaît entrer un prix valide.");
    if (blank(m_qty))
        return refuseBox(*m_qty, "Please enter a valid quantity.", "Veuillez entrer une quantité valide.");
    // A hidden rate (its tax off) holds 0; a shown one emptied is no rate at all.
    if (blank(m_gst))
        return refuseBox(*m_gst, ItemRate1English, ItemRate1French);
    if (blank(m_pst))
        return refuseBox(*m_pst, ItemRate2English, ItemRate2French);
    // The line shows the product's description in the working language; a product imported with
    // the other language's only has none to show.
    if (blank(m_product)) {
        return refuseBox(*m_product,
                         "This product has no English description. Enter one on the product screen first.",
                         "Ce produit n'a pas de description en français. Entrez-en une d'abord dans "
                         "l'écran des produits.");
    }
    return true;
}

bool OrderItemDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_productId || watched == m_desc)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_checks->run([this] { cmdProduct_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
