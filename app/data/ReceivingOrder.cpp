/*
 * Finds and fills the receiving order for a line moved out of another order, with every query run
 * through the caller's AccessFrame. Callers look up the order with find and rule out a clashing
 * line with holdsOtherKind. They then ask differences whether the two lines' terms allow a merge,
 * and only after that call placeLine, which either inserts the line or adds it to the one already
 * there. movedTerms and heldTerms build LineTerms in the same field order, so the MergeRule
 * compares like with like. withNotice appends a notice to the order's message once.
 */
#include "app/data/ReceivingOrder.h"

#include "app/common/StoredCell.h"
#include "app/data/BackOrder.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/OrderWrites.h"
#include "platform/basic/Money.h"

#include <stdexcept>

namespace ReceivingOrder {

namespace {

// Campaign binds first and customer second, matching the placeholders' order; the lowest order
// number wins, and the reserved order 0 is skipped.
constexpr char SelectNextOrder[] =
    "SELECT order_no, order_invoice_message FROM orders WHERE campaign_id = ? AND customer_id = ? "
    "AND order_no <> 0 ORDER BY order_no LIMIT 1";
constexpr char SelectHeldLine[] =
    "SELECT item_credit_flag, item_inventory_flag FROM order_item WHERE order_no = ? AND product_key = ?";
constexpr char SelectHeldTerms[] =
    "SELECT discount_type_id, item_discount_amt, tax1_rate, tax2_rate, item_quantity, item_price, item_tax_compound "
    "FROM order_item WHERE order_no = ? AND product_key = ?";
constexpr char MergeQuantity[] = "UPDATE order_item SET item_quantity = ? WHERE order_no = ? AND product_key = ?";
constexpr char MergeAmount[] =
    "UPDATE order_item SET item_quantity = ?, item_discount_amt = ? WHERE order_no = ? AND product_key = ?";

/// The moved line's terms from its values, in OrderWrites::lineValues's order.
LineTerms movedTerms(const db::Params &v)
{
    using namespace OrderWrites;
    // Every cell goes through asStored, as heldTerms does with the stored columns, so the
    // MergeRule gets both lines' terms in the same form.
    return {InvoiceWorkTable::asStored(v.at(LinePrice)),    InvoiceWorkTable::asStored(v.at(LineQuantity)), InvoiceWorkTable::asStored(v.at(LineDiscountType)),
            InvoiceWorkTable::asStored(v.at(LineDiscount)), InvoiceWorkTable::asStored(v.at(LineTax1)),     InvoiceWorkTable::asStored(v.at(LineTax2)),
            InvoiceWorkTable::asStored(v.at(LineCompound))};
}

/// The terms of `order`'s line of `product`; nothing when it holds none.
std::optional<LineTerms> heldTerms(AccessFrame &f, qint64 order, qint64 product)
{
    const db::ResultSet rs = f.query(SelectHeldTerms, {order, product});
    if (rs.eof())
        return std::nullopt;
    const auto v = [&rs](const char *column) { return InvoiceWorkTable::asStored(rs.value(QString::fromLatin1(column))); };
    return LineTerms{v("item_price"), v("item_quantity"), v("discount_type_id"), v("item_discount_amt"),
                     v("tax1_rate"), v("tax2_rate"), v("item_tax_compound")};
}

} // namespace

std::optional<Found> find(AccessFrame &f, const QVariant &customer, const QString &campaign)
{
    const db::ResultSet next = f.query(SelectNextOrder, {campaign, customer});
    if (next.eof())
        return std::nullopt;
    return Found{next.value(QStringLiteral("order_no")).toLongLong(),
                 next.text(QStringLiteral("order_invoice_message"))};
}

bool holdsOtherKind(AccessFrame &f, qint64 order, qint64 product, bool movedIsCredit)
{
    db::ResultSet held = f.query(SelectHeldLine, {order, product});
    // Returns at the first row whose credit flag differs from the moved line's or whose inventory
    // flag marks it as moved on; no row gives false, so an order without the product has no clash.
    for (; !held.eof(); held.moveNext()) {
        if (InvoiceWorkTable::isCreditFlag(held.text(QStringLiteral("item_credit_flag"))) != movedIsCredit ||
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

TermDifferences differences(AccessFrame &f, qint64 order, qint64 product, const db::Params &values, MergeRule merges)
{
    const std::optional<LineTerms> there = heldTerms(f, order, product);
    // No held line means nothing to merge into: the empty result lets the caller go on, and
    // placeLine will then insert the line.
    if (!there)
        return {};
    return merges(*there, movedTerms(values));
}

void placeLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    const std::optional<LineTerms> there = heldTerms(f, order, product);
    if (!there) {
        OrderWrites::insertLine(f, order, product, values);
        return;
    }
    const LineTerms moved = movedTerms(values);
    // Quantities add: a held 2 and a moved 3 make 5.
    const qint64 quantity = StoredCell::quantity(there->quantity) + StoredCell::quantity(moved.quantity);
    // A held line whose discount kind is not 0 keeps its own discount and takes only the quantity;
    // the moved line's discount is not written.
    if (StoredCell::discountKind(there->discountType) != 0) {
        f.execute(MergeQuantity, {quantity, order, product});
        return;
    }
    const std::optional<basic::Money> heldAmount = StoredCell::money(there->discountAmount);
    const std::optional<basic::Money> movedAmount = StoredCell::money(moved.discountAmount);
    // Kind 0 adds both discount amounts, e.g. 1.50 and 0.75 give 2.25, written with
    // Money::toString; an amount that does not read as money throws before anything is written.
    if (!heldAmount || !movedAmount)
        throw std::logic_error("a line that does not merge was placed");  // callers ask differences first
    f.execute(MergeAmount, {quantity, (*heldAmount + *movedAmount).toString(), order, product});
}

QString withNotice(const QString &message, const QString &notice)
{
    // The check is case-sensitive: a message holding the notice only in another case still gets it
    // appended.
    if (message.contains(notice))
        return message;
    // An empty message or one ending in whitespace takes the notice as is ("Paid " gives "Paid
    // Back order"); otherwise one blank goes between ("Paid" gives "Paid Back order").
    if (message.isEmpty() || message.back().isSpace())
        return message + notice;
    return message + u' ' + notice;
}

} // namespace ReceivingOrder
