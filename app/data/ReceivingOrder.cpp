#include "app/data/ReceivingOrder.h"

#include "app/data/BackOrder.h"
#include "app/data/OrderWrites.h"
#include "platform/basic/Money.h"
#include "platform/basic/Rate.h"

#include <array>
#include <stdexcept>

namespace ReceivingOrder {

namespace {

constexpr char SelectNextOrder[] =
    "SELECT order_no, order_invoice_message FROM orders WHERE campaign_id = ? AND customer_id = ? "
    "AND order_no <> 0 ORDER BY order_no LIMIT 1";
constexpr char SelectHeldLine[] =
    "SELECT item_credit_flag, item_inventory_flag FROM order_item WHERE order_no = ? AND product_key = ?";
constexpr char SelectHeldTerms[] =
    "SELECT discount_type_id, item_discount_amt, tax1_rate, tax2_rate, item_quantity, item_price FROM order_item "
    "WHERE order_no = ? AND product_key = ?";
constexpr char MergeQuantity[] = "UPDATE order_item SET item_quantity = ? WHERE order_no = ? AND product_key = ?";
constexpr char MergeAmount[] =
    "UPDATE order_item SET item_quantity = ?, item_discount_amt = ? WHERE order_no = ? AND product_key = ?";
constexpr qint64 LargestQuantity = 32767;  // a line's 16-bit count

using basic::Money;
using basic::Rounding;

/// What a line bills besides its quantity, read from its stored (canonical) values.
struct Terms {
    int discountType = 3;  // 0 amount, 1 percentage, 2 per item, anything else none
    Money discount;
    basic::Rate tax1;
    basic::Rate tax2;
    Money price;
    qint64 quantity = 0;
};

std::optional<Money> storedMoney(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? std::optional<Money>(Money()) : Money::parse(text);
}

std::optional<basic::Rate> storedRate(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return basic::Rate::tryRead(text.isEmpty() ? QStringLiteral("0") : text, basic::Language::English);
}

/// Nothing when a value is no number.
std::optional<Terms> readTerms(const QVariant &type, const QVariant &discount, const QVariant &tax1,
                               const QVariant &tax2, const QVariant &quantity, const QVariant &price)
{
    const std::optional<Money> d = storedMoney(discount);
    const std::optional<basic::Rate> r1 = storedRate(tax1);
    const std::optional<basic::Rate> r2 = storedRate(tax2);
    const std::optional<Money> p = storedMoney(price);
    bool counted = false;
    const qint64 q = quantity.toLongLong(&counted);
    if (!d || !r1 || !r2 || !p || !counted)
        return std::nullopt;
    bool typed = false;
    int t = type.toString().trimmed().toInt(&typed);
    if (!typed || t < 0 || t > 2)
        t = 3;
    return Terms{t, *d, *r1, *r2, *p, q};
}

std::optional<Terms> movedTerms(const db::Params &v)
{
    using namespace OrderWrites;
    return readTerms(v.at(LineDiscountType), v.at(LineDiscount), v.at(LineTax1), v.at(LineTax2), v.at(LineQuantity),
                     v.at(LinePrice));
}

Money gross(const Terms &t, qint64 quantity)
{
    return (t.price * quantity).roundedToCents(Rounding::HalfAwayFromZero);
}

/// The discount in money of `quantity` units; an amount discount is the line's own.
Money discountOf(const Terms &t, qint64 quantity)
{
    switch (t.discountType) {
    case 0:
        return t.discount.roundedToCents(Rounding::HalfAwayFromZero);
    case 1:
        return gross(t, quantity).percent(t.discount, Rounding::HalfAwayFromZero).roundedToCents(Rounding::HalfAwayFromZero);
    case 2:
        return (t.discount * quantity).roundedToCents(Rounding::HalfAwayFromZero);
    default:
        return Money();
    }
}

/// The amounts a line bills: gross, discount and both taxes.
std::array<Money, 4> billed(const Terms &t, qint64 quantity, const Money &discount)
{
    const Money g = gross(t, quantity);
    return {g, discount, g.percent(t.tax1), g.percent(t.tax2)};
}

bool mergesExactly(const Terms &held, const Terms &moved)
{
    if (held.discountType != moved.discountType || held.price != moved.price || !(held.tax1 == moved.tax1) ||
        !(held.tax2 == moved.tax2))
        return false;
    if (held.discountType != 0 && held.discountType != 3 && held.discount != moved.discount)
        return false;
    const qint64 quantity = held.quantity + moved.quantity;
    if (held.quantity < 0 || moved.quantity < 0 || quantity > LargestQuantity)
        return false;
    const std::array<Money, 4> a = billed(held, held.quantity, discountOf(held, held.quantity));
    const std::array<Money, 4> b = billed(moved, moved.quantity, discountOf(moved, moved.quantity));
    Terms merged = held;
    merged.discount = held.discountType == 0 ? held.discount + moved.discount : held.discount;
    const std::array<Money, 4> m = billed(merged, quantity, discountOf(merged, quantity));
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (a[i] + b[i] != m[i])
            return false;
    }
    return true;
}

std::optional<Terms> heldTerms(AccessFrame &f, qint64 order, qint64 product, bool &held)
{
    const db::ResultSet rs = f.query(SelectHeldTerms, {order, product});
    held = !rs.eof();
    if (!held)
        return std::nullopt;
    const auto v = [&rs](const char *column) { return rs.value(QString::fromLatin1(column)); };
    return readTerms(v("discount_type_id"), v("item_discount_amt"), v("tax1_rate"), v("tax2_rate"),
                     v("item_quantity"), v("item_price"));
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

bool takesExactly(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    bool held = false;
    const std::optional<Terms> there = heldTerms(f, order, product, held);
    if (!held)
        return true;
    const std::optional<Terms> moved = movedTerms(values);
    return there && moved && mergesExactly(*there, *moved);
}

void placeLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    bool held = false;
    const std::optional<Terms> there = heldTerms(f, order, product, held);
    if (!held) {
        OrderWrites::insertLine(f, order, product, values);
        return;
    }
    const std::optional<Terms> moved = movedTerms(values);
    if (!there || !moved)
        throw std::logic_error("a line that does not merge exactly was placed");  // callers check takesExactly
    const qint64 quantity = there->quantity + moved->quantity;
    if (there->discountType == 0)
        f.execute(MergeAmount, {quantity, (there->discount + moved->discount).toString(), order, product});
    else
        f.execute(MergeQuantity, {quantity, order, product});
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
