#include "app/data/ReceivingOrder.h"

#include "app/data/BackOrder.h"
#include "app/data/OrderWrites.h"

namespace ReceivingOrder {

namespace {

constexpr char SelectNextOrder[] =
    "SELECT order_no, order_invoice_message FROM orders WHERE campaign_id = ? AND customer_id = ? "
    "AND order_no <> 0 ORDER BY order_no LIMIT 1";
constexpr char SelectHeldLine[] =
    "SELECT item_credit_flag, item_inventory_flag FROM order_item WHERE order_no = ? AND product_key = ?";
constexpr char AddQuantity[] =
    "UPDATE order_item SET item_quantity = item_quantity + ? WHERE order_no = ? AND product_key = ?";

} // namespace

std::optional<Found> find(AccessFrame &f, const QVariant &customer, const QString &campaign)
{
    const db::ResultSet next = f.query(SelectNextOrder, {campaign, customer});
    if (next.eof())
        return std::nullopt;
    return Found{next.value(QStringLiteral("order_no")).toLongLong(),
                 next.text(QStringLiteral("order_invoice_message"))};
}

bool isCreditLine(const QString &flag)
{
    return flag.trimmed() == u"y";
}

bool holdsOtherKind(AccessFrame &f, qint64 order, qint64 product, bool movedIsCredit)
{
    db::ResultSet held = f.query(SelectHeldLine, {order, product});
    for (; !held.eof(); held.moveNext()) {
        if (isCreditLine(held.text(QStringLiteral("item_credit_flag"))) != movedIsCredit ||
            isMovedLineFlag(held.text(QStringLiteral("item_inventory_flag"))))
            return true;
    }
    return false;
}

bool holdsMovedLine(AccessFrame &f, qint64 order, qint64 product)
{
    db::ResultSet held = f.query(SelectHeldLine, {order, product});
    for (; !held.eof(); held.moveNext()) {
        if (isMovedLineFlag(held.text(QStringLiteral("item_inventory_flag"))))
            return true;
    }
    return false;
}

void placeLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    if (!f.query(SelectHeldLine, {order, product}).eof()) {
        f.execute(AddQuantity, {values.at(OrderWrites::LineQuantity), order, product});
        return;
    }
    OrderWrites::insertLine(f, order, product, values);
}

QString withNotice(const QString &message, const QString &notice)
{
    if (message.contains(notice))
        return message;
    if (message.isEmpty() || message.back().isSpace())
        return message + notice;
    return message + u' ' + notice;
}

} // namespace ReceivingOrder
