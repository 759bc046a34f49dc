// Back orders: one line of an open order moves to the same customer's order of the next campaign,
// with notices on both orders, and stays on the open order at price 0.

#include "app/data/DataAccessLayer.h"

#include "app/common/StoredCell.h"
#include "app/data/BackOrder.h"
#include "app/data/CampaignId.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/OrderWrites.h"
#include "app/data/ReceivingOrder.h"
#include "app/data/RecordColumns.h"

#include <optional>

namespace {

constexpr char SelectOpenLine[] = "SELECT item_credit_flag, item_inventory_flag, item_quantity FROM order_item "
                                  "WHERE order_no = ? AND product_key = ?";

constexpr char SelectOpenOrder[] = "SELECT customer_id, campaign_id FROM orders WHERE order_no = ?";
constexpr char SelectReceivingLine[] =
    "SELECT orders.order_no FROM orders JOIN order_item ON order_item.order_no = orders.order_no "
    "WHERE orders.campaign_id = ? AND orders.customer_id = ? AND order_item.product_key = ? AND orders.order_no <> 0 "
    "ORDER BY orders.order_no LIMIT 1";

/// Why a line of `units` may not move whatever is asked (None: it may): a line of no unit, or
/// fewer, would put nothing or a credit on the next campaign's order, and one of more units than
/// a line may hold would make a line there that the item screen never saves.
BackOrderOutcome unitsRefusal(qint64 units)
{
    if (units <= 0)
        return BackOrderOutcome::NoUnits;
    if (units > LargestLineQuantity)
        return BackOrderOutcome::BeyondLargestQuantity;
    return BackOrderOutcome::None;
}

/// Why the line may not move, from the request and from the open order's line as stored
/// (None: it may). A credit would turn into a charge on the receiving order; a line moved
/// before would be billed there twice; a line's units may not move at all (unitsRefusal), which
/// is said whatever quantity is asked; the line moves whole, so a part of it would leave the rest
/// on neither order. `lineQuantity` then says what the line holds.
BackOrderOutcome refusal(AccessFrame &f, const BackOrderRequest &request, qint64 openOrder, qint64 product,
                         qint64 &lineQuantity)
{
    if (InvoiceWorkTable::isCreditFlag(request.line.strCredit_flag))
        return BackOrderOutcome::CreditLine;
    const db::ResultSet stored = f.query(SelectOpenLine, {openOrder, product});
    if (stored.eof()) {
        lineQuantity = request.line.Qty;
        return unitsRefusal(lineQuantity);
    }
    if (InvoiceWorkTable::isCreditFlag(stored.text(QStringLiteral("item_credit_flag"))))
        return BackOrderOutcome::CreditLine;
    if (isMovedLineFlag(stored.text(QStringLiteral("item_inventory_flag"))))
        return BackOrderOutcome::AlreadyMoved;
    // Read as every reader reads it: the whole units the item screen shows.
    lineQuantity = StoredCell::quantity(stored.text(QStringLiteral("item_quantity")));
    if (const BackOrderOutcome units = unitsRefusal(lineQuantity); units != BackOrderOutcome::None)
        return units;
    return lineQuantity == request.line.Qty ? BackOrderOutcome::None : BackOrderOutcome::QuantityDiffers;
}

/// The line as the receiving order holds it: at its price, marked as taken from inventory.
OrderItemObject movedLine(const OrderItemObject &line)
{
    OrderItemObject moved = line;
    moved.strInventory_flag = QStringLiteral("y");
    return moved;
}

/// The line as it stays on the open order: billed at 0, marked as moved. An amount or per-item
/// discount would still take money off the open order at 0 while the moved line gives it again;
/// a percentage of 0 is 0.
OrderItemObject keptLine(const OrderItemObject &line)
{
    OrderItemObject kept = line;
    kept.Price = QStringLiteral("0");
    kept.strInventory_flag = movedLineFlag();
    const QString type = line.Discount_Type.trimmed();
    if (type == u"0" || type == u"2")
        kept.Discount_Amt = QStringLiteral("0");
    return kept;
}

/// The receiving order's number: the existing one, its message given the notice (its header
/// otherwise untouched), or a new one made from the request's header.
qint64 receivingOrder(AccessFrame &f, const BackOrderRequest &request,
                      const std::optional<ReceivingOrder::Found> &found, const QString &campaign)
{
    if (found) {
        const QString message = ReceivingOrder::withNotice(found->message, request.receivingNotice);
        if (message != found->message)
            OrderWrites::setMessage(f, found->number, message);
        return found->number;
    }
    OrderObject header = request.newOrder;
    header.Campaign = campaign;
    header.ProcessingCharge = QStringLiteral("0.00");
    return OrderWrites::insertOrder(f, header);
}

} // namespace

AccessResult<BackOrderResult> DataAccessLayer::dbBackOrderLine(const BackOrderRequest &request, MergeRule merges)
{
    AccessResult<BackOrderResult> result;
    result.status = runDataAccess(u"dbBackOrderLine", [&](AccessFrame &f) {
        result.value = {};
        const qint64 openOrder = f.step([&] { return RecordColumns::requireNumber(request.line.Order_ID); });
        const qint64 product = f.step([&] { return RecordColumns::requireNumber(request.line.Product_Key); });
        const qint64 customer = f.step([&] { return RecordColumns::requireNumber(request.newOrder.Customer_ID); });
        result.value.outcome = refusal(f, request, openOrder, product, result.value.lineQuantity);
        if (result.value.outcome != BackOrderOutcome::None)
            return;
        const QString campaign = f.step([&] { return nextCampaign(request.openCampaign); });
        const db::Params moved = OrderWrites::lineValues(f, movedLine(request.line));
        const db::Params kept = OrderWrites::lineValues(f, keptLine(request.line));

        const std::optional<ReceivingOrder::Found> found = ReceivingOrder::find(f, customer, campaign);
        result.value.campaign = campaign;
        if (found && ReceivingOrder::holdsOtherKind(f, found->number, product,
                                                    InvoiceWorkTable::isCreditFlag(request.line.strCredit_flag))) {
            result.value.outcome = ReceivingOrder::holdsMovedLine(f, found->number, product)
                                       ? BackOrderOutcome::MovedOnHeld
                                       : BackOrderOutcome::OtherKindHeld;
            result.value.orderNo = QString::number(found->number);
            return;
        }
        // One line must bill what the two would: other terms are not merged.
        if (found) {
            result.value.differs = ReceivingOrder::differences(f, found->number, product, moved, merges);
            if (result.value.differs.any()) {
                result.value.outcome = BackOrderOutcome::OtherTermsHeld;
                result.value.orderNo = QString::number(found->number);
                return;
            }
        }
        OrderWrites::setMessage(f, openOrder, request.openMessage);
        const qint64 order = receivingOrder(f, request, found, campaign);
        ReceivingOrder::placeLine(f, order, product, moved);
        OrderWrites::updateLine(f, openOrder, product, kept);
        result.value.outcome = found ? BackOrderOutcome::Added : BackOrderOutcome::Created;
        result.value.orderNo = QString::number(order);
    });
    if (result.status == AccessStatus::Cancelled)
        result.value = {};
    return result;
}

AccessResult<BackOrderResult> DataAccessLayer::dbFindReceivingLine(const QString &openOrder, const QString &productKey)
{
    AccessResult<BackOrderResult> result;
    result.status = runDataAccess(u"dbFindReceivingLine", [&](AccessFrame &f) {
        result.value = {};
        const qint64 order = f.step([&] { return RecordColumns::requireNumber(openOrder); });
        const qint64 product = f.step([&] { return RecordColumns::requireNumber(productKey); });
        const db::ResultSet open = f.query(SelectOpenOrder, {order});
        if (open.eof())
            return;
        const QString campaign = open.text(QStringLiteral("campaign_id")).trimmed();
        if (!CampaignId::isValid(campaign))
            return;  // no next campaign to look in
        const QString next = nextCampaign(campaign);
        const db::ResultSet held = f.query(SelectReceivingLine, {next, open.value(QStringLiteral("customer_id")), product});
        if (held.eof())
            return;
        result.value.outcome = BackOrderOutcome::Added;
        result.value.orderNo = held.text(QStringLiteral("order_no")).trimmed();
        result.value.campaign = next;
    });
    if (result.status == AccessStatus::Cancelled)
        result.value = {};
    return result;
}
