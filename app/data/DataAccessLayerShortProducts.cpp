// Short products: a product out of stock moves, in every order of its campaign that holds it on a
// regular line, to the same customer's order of the next campaign, with notices on both orders.

#include "app/data/DataAccessLayer.h"

#include "app/common/StoredCell.h"

#include "app/data/BackOrder.h"
#include "app/data/CampaignId.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/OrderWrites.h"
#include "app/data/ProductObject.h"
#include "app/data/ReceivingOrder.h"
#include "app/data/RecordColumns.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"

#include <QLoggingCategory>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcShortProducts, "dorvanta.data.shortproducts", QtWarningMsg)

// Only regular lines move; a credit line stays where it is, and so does a line a back order moved
// already (it is ordered in the next campaign). Order 0 is a placeholder.
constexpr char SelectShortOrders[] =
    "SELECT DISTINCT orders.order_no, customer.language_id, orders.order_invoice_message FROM order_item "
    "JOIN orders ON order_item.order_no = orders.order_no "
    "LEFT JOIN customer ON customer.customer_id = orders.customer_id "
    "WHERE orders.campaign_id = ? AND order_item.item_credit_flag = 'n' AND order_item.product_key = ? "
    "AND order_item.item_inventory_flag IS NOT ? "
    "AND orders.order_no <> 0 ORDER BY orders.order_no";
constexpr char SelectOldHeader[] =
    "SELECT customer_id, campaign_id, location_id, order_tax_compound, order_tax1, order_tax2, order_desc, "
    "order_tax1_enabled, order_tax2_enabled FROM orders WHERE order_no = ?";
constexpr char SelectRegularLine[] =
    "SELECT discount_type_id, item_discount_amt, tax1_rate, tax2_rate, item_quantity, item_price, "
    "item_credit_flag, item_inventory_flag, item_page, item_tax_compound FROM order_item "
    "WHERE order_no = ? AND product_key = ? AND item_credit_flag = 'n' AND item_inventory_flag IS NOT ?";
constexpr char DeleteShortLine[] = "DELETE FROM order_item WHERE order_no = ? AND product_key = ?";

/// One order that holds the short product on a regular line.
struct ShortOrderRow {
    QString orderNo;   // order_no
    QString language;  // the customer's language_id: "0" English, anything else French
    QString message;   // order_invoice_message; the back-order notice is appended to it
};
using ShortOrderList = std::vector<ShortOrderRow>;

/// What the run needs of the short product.
struct ShortProduct {
    qint64 key = 0;
    QString number;  // six digits: "001234"
    QString campaign;
    QString descriptionEnglish;
    QString descriptionFrench;
};

ShortProduct shortProduct(AccessFrame &f, const ProductObject &p)
{
    return {f.step([&] { return RecordColumns::requireNumber(p.Key); }),
            basic::sixDigitProductNumber(p.Id.trimmed()), p.CampaignNumber.trimmed(), p.Desc_E, p.Desc_F};
}

/// language_id "0" is English; an unknown customer reads English too.
bool isEnglish(const QString &language)
{
    const QString trimmed = language.trimmed();
    return trimmed.isEmpty() || trimmed == u"0";
}

QString backOrderNotice(const ShortProduct &p, bool english)
{
    if (english)
        return QStringLiteral("  Product: ") + p.descriptionEnglish + QStringLiteral(" #") + p.number +
               QStringLiteral(" is on backorder. ");
    return QStringLiteral("  Produit: ") + p.descriptionFrench + QStringLiteral(" #") + p.number +
           QStringLiteral(" est sur la commande en attente. ");
}

QString movedFromNotice(const ShortProduct &p, const QString &oldCampaign, bool english)
{
    if (english)
        return QStringLiteral(" Product# ") + p.number + QStringLiteral(" is on backorder from Campaign# ") + oldCampaign;
    return QStringLiteral(" Produit# ") + p.number + QStringLiteral(" est sur la commande en attente de campagne: ") +
           oldCampaign;
}

QString orderReference(const QString &oldOrder, bool english)
{
    return (english ? QStringLiteral(" - Order# ") : QStringLiteral(" - No de commander: ")) + oldOrder +
           QStringLiteral(".");
}

ShortOrderList listShortOrders(AccessFrame &f, const ShortProduct &p)
{
    db::ResultSet rs = f.query(SelectShortOrders, {p.campaign, p.key, movedLineFlag()});
    ShortOrderList list;
    for (; !rs.eof(); rs.moveNext()) {
        list.push_back({rs.text(QStringLiteral("order_no")), rs.text(QStringLiteral("language_id")),
                        rs.text(QStringLiteral("order_invoice_message"))});
    }
    return list;
}

/// Appends the back-order notice in the customer's language to the listed order's message.
void appendNotice(AccessFrame &f, const ShortOrderRow &row, const ShortProduct &p)
{
    const qint64 order = f.step([&] { return RecordColumns::requireNumber(row.orderNo); });
    OrderWrites::setMessage(f, order, (row.message + backOrderNotice(p, isEnglish(row.language))).trimmed());
}

/// The stored line's values in OrderWrites::lineValues's order; its quantity in the whole units it
/// is read as, which a back order writes ("2.7" moves as 2 units).
db::Params lineValues(const db::ResultSet &line)
{
    db::Params values;
    for (const char *column : {"discount_type_id", "item_discount_amt", "tax1_rate", "tax2_rate", "item_quantity",
                               "item_price", "item_credit_flag", "item_inventory_flag", "item_page", "item_tax_compound"})
        values.append(line.value(QString::fromLatin1(column)));
    values[OrderWrites::LineQuantity] = StoredCell::quantity(line.text(QStringLiteral("item_quantity")));
    return values;
}

/// Why the customer's order of `campaign` may not take `line` (reason None when it may, or there
/// is none), with that order's number and, for other terms, what differs.
ShortLineKept refusal(AccessFrame &f, const db::ResultSet &old, const QString &campaign, const db::ResultSet &line,
                      qint64 product, MergeRule merges)
{
    ShortLineKept kept;
    const std::optional<ReceivingOrder::Found> next =
        ReceivingOrder::find(f, old.value(QStringLiteral("customer_id")), campaign);
    if (!next)
        return kept;
    kept.receivingOrder = QString::number(next->number);
    const bool movedIsCredit = InvoiceWorkTable::isCreditFlag(line.text(QStringLiteral("item_credit_flag")));
    if (ReceivingOrder::holdsOtherKind(f, next->number, product, movedIsCredit)) {
        kept.reason = ReceivingOrder::holdsMovedLine(f, next->number, product) ? ShortLineKeptReason::MovedOnHeld
                                                                                : ShortLineKeptReason::CreditHeld;
        return kept;
    }
    kept.differs = ReceivingOrder::differences(f, next->number, product, lineValues(line), merges);
    if (kept.differs.any())
        kept.reason = ShortLineKeptReason::OtherTerms;
    return kept;
}

/// The customer's first order of `campaign`, made from the old order's header when there is none.
/// Returns its number; `message` receives the message it must end up with.
qint64 receivingOrder(AccessFrame &f, const db::ResultSet &old, const QString &campaign, const QString &opening,
                      const QString &notice, const QString &reference, QString &message)
{
    const QVariant customer = old.value(QStringLiteral("customer_id"));
    if (const std::optional<ReceivingOrder::Found> next = ReceivingOrder::find(f, customer, campaign)) {
        message = next->message + notice + reference;
        OrderWrites::setMessage(f, next->number, message);
        return next->number;
    }
    // Same customer, location, taxes and flags. The stored second rate is kept as it is: the
    // order amounts compound it with the first when the order's flag says so.
    message = opening + notice;
    return OrderWrites::insertHeader(
        f, {old.value(QStringLiteral("location_id")), campaign, customer,
            old.value(QStringLiteral("order_tax_compound")), old.text(QStringLiteral("order_tax1")).trimmed(),
            old.text(QStringLiteral("order_tax2")).trimmed(),
            QStringLiteral("0.00"), basic::todayText(), message, old.value(QStringLiteral("order_desc")),
            old.value(QStringLiteral("order_tax1_enabled")), old.value(QStringLiteral("order_tax2_enabled"))});
}

/// Puts the moved line into `order` (ReceivingOrder::placeLine).
void placeLine(AccessFrame &f, const db::ResultSet &line, qint64 order, qint64 product)
{
    ReceivingOrder::placeLine(f, order, product, lineValues(line));
}

/// The product's regular line in one listed order, with that order's header and the campaign the
/// line moves to.
struct LineSource {
    qint64 oldOrder;
    db::ResultSet old;
    db::ResultSet line;
    QString oldCampaign;
    QString campaign;
};

/// Nothing when that order no longer holds such a line (moved already, or deleted since the
/// list was made).
std::optional<LineSource> lineSource(AccessFrame &f, const ShortOrderRow &row, const ShortProduct &p)
{
    const qint64 oldOrder = f.step([&] { return RecordColumns::requireNumber(row.orderNo); });
    db::ResultSet old = f.query(SelectOldHeader, {oldOrder});
    db::ResultSet line = f.query(SelectRegularLine, {oldOrder, p.key, movedLineFlag()});
    if (old.eof() || line.eof())
        return std::nullopt;
    const QString oldCampaign = old.text(QStringLiteral("campaign_id")).trimmed();
    const QString campaign = f.step([&] { return nextCampaign(oldCampaign); });
    return LineSource{oldOrder, std::move(old), std::move(line), oldCampaign, campaign};
}

/// Why the line's units may not move, as the item screen's back order refuses them (None: they
/// may): no unit or fewer would put nothing or a credit on the next campaign's order, more than a
/// line may hold a line there that the item screen never saves. A quantity that is no number
/// reads as 0.
ShortLineKeptReason unitsRefusal(const db::ResultSet &line)
{
    const qint64 units = StoredCell::quantity(line.text(QStringLiteral("item_quantity")));
    if (units <= 0)
        return ShortLineKeptReason::NoUnits;
    if (units > LargestLineQuantity)
        return ShortLineKeptReason::BeyondLargestQuantity;
    return ShortLineKeptReason::None;
}

/// What became of one listed order's line.
struct LineMove {
    enum class Done : std::uint8_t { Moved = 0, Gone, Kept } done = Done::Gone;
    ShortLineKept kept;  // for Kept: why, and the order that could not take it
    QString campaign;    // for Moved: where it went
};

/// Moves the product's regular line of one listed order, its order's message given the
/// back-order notice first. Gone when that order no longer holds one; Kept, with nothing
/// written, when the receiving order may not take it (see refusal).
LineMove moveLine(AccessFrame &f, ShortOrderRow row, const ShortProduct &p, const QString &opening, MergeRule merges)
{
    LineMove result;
    const std::optional<LineSource> source = lineSource(f, row, p);
    if (!source)
        return result;
    const auto &[oldOrder, old, line, oldCampaign, campaign] = *source;
    if (const ShortLineKeptReason units = unitsRefusal(line); units != ShortLineKeptReason::None) {
        const QString why = units == ShortLineKeptReason::NoUnits
                                ? QStringLiteral("is no unit a back order moves")
                                : QStringLiteral("is beyond the largest quantity a line holds (%1)").arg(LargestLineQuantity);
        qCWarning(lcShortProducts).noquote()
            << QStringLiteral("Order %1, line of product %2: its quantity \"%3\" %4; the line stays in its order.")
                   .arg(row.orderNo.trimmed(), p.number, line.text(QStringLiteral("item_quantity")), why);
        result.done = LineMove::Done::Kept;
        result.kept.orderNo = row.orderNo.trimmed();
        result.kept.reason = units;
        return result;
    }
    if (ShortLineKept kept = refusal(f, old, campaign, line, p.key, merges); kept.reason != ShortLineKeptReason::None) {
        kept.orderNo = row.orderNo.trimmed();
        result.done = LineMove::Done::Kept;
        result.kept = kept;
        return result;
    }
    appendNotice(f, row, p);
    const bool english = isEnglish(row.language);
    const QString notice = movedFromNotice(p, oldCampaign, english);
    // The line is deleted by the very key it was read with, before it lands in its new order.
    f.execute(DeleteShortLine, {oldOrder, p.key});
    QString message;
    const qint64 order = receivingOrder(f, old, campaign, opening, notice,
                                        orderReference(row.orderNo.trimmed(), english), message);
    placeLine(f, line, order, p.key);
    result.done = LineMove::Done::Moved;
    result.campaign = campaign;
    return result;
}

/// Moves the line of every listed order, each decided when its turn comes (an earlier move may
/// have made or filled the receiving order); the lines that stay go into `run.kept`.
void moveLines(AccessFrame &f, const ShortOrderList &list, const ShortProduct &p, const QString &opening,
               MergeRule merges, ShortProductRun &run)
{
    run = {};
    for (const ShortOrderRow &row : list) {
        const LineMove done = moveLine(f, row, p, opening, merges);
        if (done.done == LineMove::Done::Moved) {
            ++run.moved;
            run.campaign = done.campaign;
        } else if (done.done == LineMove::Done::Kept) {
            run.kept.push_back(done.kept);
        }
    }
}

} // namespace

AccessResult<ShortProductRun> DataAccessLayer::dbMoveShortProduct(const ProductObject &aProduct,
                                                                  const QString &InvoiceMessage, MergeRule merges)
{
    AccessResult<ShortProductRun> result;
    result.status = runDataAccess(u"dbMoveShortProduct", [&](AccessFrame &f) {
        const ShortProduct p = shortProduct(f, aProduct);
        // A line that has to stay gets no back-order notice either: its order still bills it.
        moveLines(f, listShortOrders(f, p), p, InvoiceMessage, merges, result.value);
    });
    if (result.status == AccessStatus::Cancelled)
        result.value = {};
    return result;
}
