// The field checks of the order item screen: each numeric box is checked when the user leaves
// it, and the boxes the line reads as numbers again before OK commits.

#include "app/orders/OrderItemDetail.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

#include "app/orders/WorkingLanguage.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"

namespace orders {

namespace {

/// A quantity the line can hold: its 16-bit count, once rounded.
bool fitsQuantity(const QString &text)
{
    const double value = basic::tryCDbl(text, workingLanguage()).value_or(0);
    return std::abs(std::nearbyint(value)) <= 32767;
}

} // namespace

bool OrderItemDetail::checkNumber(QLineEdit &box, const char *fill, const char *english, const char *french)
{
    if (fill && box.text().trimmed().isEmpty())
        box.setText(QLatin1String(fill));
    const bool valid = shell::gValidateNumber(box.text()) && (&box != m_qty || fitsQuantity(box.text()));
    if (valid) {
        shell::markField(box, true);
        return true;
    }
    basic::MessageRequest request;
    request.text = QString::fromUtf8(englishMessages() ? english : french);
    request.icon = basic::MessageIcon::Critical;
    basic::uiService().message(request);
    // The box the focus was going to is not being left by the user: no check of its own.
    m_refocusing = true;
    box.setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
    shell::markField(box, false);
    return false;
}

bool OrderItemDetail::txtDiscount_LostFocus()
{
    return checkNumber(*m_discount, "0", "Please enter a valid discount amount.",
                       "S'il vous plaît entrer un rabais valide.");
}

bool OrderItemDetail::txtGST_LostFocus()
{
    return checkNumber(*m_gst, "0", "Please enter a valid GST/HST amount",
                       "S'il vous plaît entrer un montant valide de TPS/TVH.");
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
    return checkNumber(*m_pst, "0", "Please enter a valid PST amount",
                       "S'il vous plaît entrer un montant valide de TVQ.");
}

bool OrderItemDetail::txtQty_LostFocus()
{
    return checkNumber(*m_qty, "1", "Please enter a valid quantity.", "Veuillez entrer une quantité valide.");
}

bool OrderItemDetail::checkDetailFields()
{
    // The page is kept as text and needs no number.
    return txtPrice_LostFocus() && txtQty_LostFocus() && txtDiscount_LostFocus() && txtGST_LostFocus() &&
           txtPST_LostFocus();
}

bool OrderItemDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_productId || watched == m_desc)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdProduct_Click();
            return true;
        }
    }
    // A popup list or another window taking the focus is not the user leaving the box.
    const auto leaves = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    };
    if (event->type() == QEvent::FocusOut && !m_refocusing && leaves()) {
        if (watched == m_discount)
            txtDiscount_LostFocus();
        else if (watched == m_gst)
            txtGST_LostFocus();
        else if (watched == m_page)
            txtPage_LostFocus();
        else if (watched == m_price)
            txtPrice_LostFocus();
        else if (watched == m_pst)
            txtPST_LostFocus();
        else if (watched == m_qty)
            txtQty_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
