#include "app/shell/CampaignActuals.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "app/data/BackOrder.h"
#include "app/data/DatabaseFunctions.h"
#include "app/common/TextFunctions.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace shell {

namespace {

using basic::Money;
using basic::Rounding;

// The lines the delivery build writes into the work table (dbLoadTrackReport): every line of every
// order of the campaign whose product exists. Only the columns the figures use, and the inventory
// flag that tells a line moved to the next campaign; order 0 left out. The orders are summed apart
// whatever the order of their lines, so no sort is asked for.
constexpr char SelectCampaignLines[] =
    "SELECT orders.order_no, order_item.item_price, order_item.item_credit_flag, order_item.item_quantity, "
    "order_item.discount_type_id, order_item.item_discount_amt, order_item.item_inventory_flag "
    "FROM order_item "
    "JOIN product ON product.product_key = order_item.product_key "
    "JOIN orders ON orders.order_no = order_item.order_no "
    "WHERE orders.campaign_id = ? AND orders.order_no <> 0";

enum Column : int {
    OrderNo = 0, ItemPrice, ItemCreditFlag, ItemQuantity, DiscountTypeId, ItemDiscountAmt, InventoryFlag
};

/// An order's sum of net amounts, and whether it served its customer in this campaign: a line
/// that stays on it, or a moved line that still carries an amount. An order whose every line went
/// to the next campaign at 0 is served there, by the order that took them; its processing charge
/// does not enter the figures, so counting it here would only lower the average.
struct OrderSum {
    Money net;
    bool served = false;

    /// Adds a line; `isMoved` tells whether it was moved, asked only while the order is not yet
    /// known to be served and the line carries no amount.
    template <class IsMoved>
    void add(const Money &lineNet, const IsMoved &isMoved)
    {
        net += lineNet;
        if (!served)
            served = !lineNet.isZero() || !isMoved();
    }
};

Money cents(const Money &amount)
{
    return amount.roundedToCents(Rounding::HalfEven);
}

/// A number cell of the line as text in the working language; Null is no number.
QString numberText(const QVariant &value, basic::Language language)
{
    if (!value.isValid())
        throw basic::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QString::number(value.toLongLong());
    return basic::generalNumber(value.toDouble(), language);
}

/// The line's amounts as the order screen computes them (its taxes do not enter the figures).
OrderAmounts::LineAmounts amountsOf(const ActualsLine &line, basic::Language language)
{
    OrderItemRow row;
    row.price = line.price;
    row.quantity = numberText(line.quantity, language);
    row.discountType = line.discountType.isValid() ? numberText(line.discountType, language) : QString();
    row.discountAmount = line.discountAmount;
    row.tax1Rate = row.tax2Rate = QStringLiteral("0");
    return OrderAmounts::lineAmounts(row, language);
}

/// The figures from each order's sum of net amounts.
template <class Sums>
CampaignActuals actualsFromSums(const Sums &orderSums, basic::Language language)
{
    CampaignActuals actuals;
    for (const auto &[order, sum] : orderSums) {
        if (!sum.served)
            continue;
        actuals.total += cents(sum.net);
        ++actuals.orders;
    }
    actuals.record.CampaignCustomersServed = QString::number(actuals.orders);
    actuals.record.CampaignAvgOrder =
        actuals.orders == 0 ? QStringLiteral("0")
                            : basic::generalNumber(actuals.total.toDouble() / actuals.orders, language);
    return actuals;
}

// The cells of a line read straight from the statement, in the forms readActualsLines gives them,
// without a QVariant for the usual storage types.

/// The cell's text as stored (asStored).
QString storedText(const db::Statement &q, int column)
{
    switch (q.cellType(column)) {
    case db::Statement::CellType::Null:
        return QString();
    case db::Statement::CellType::Text:
        return q.text(column);
    case db::Statement::CellType::Integer:
        return QString::number(q.integer(column));
    default:
        return q.value(column).toString();
    }
}

// Each cell goes into the reused row's text, whose buffer then serves line after line.

/// A number cell as bareNumber then numberText give it.
void numberCell(QString &into, const db::Statement &q, int column, basic::Language language)
{
    if (q.cellType(column) == db::Statement::CellType::Integer)
        into.setNum(q.integer(column));
    else
        into = numberText(InvoiceWorkTable::bareNumber(q.value(column)), language);
}

/// A text cell localized as LocalizeDecimalSeparator gives it. Plain ASCII without the other
/// decimal symbol comes back unchanged from it, so it is copied into the row's buffer as it is.
void localizedCell(QString &into, const db::Statement &q, int column, const QString &languageText,
                   basic::Language language)
{
    if (q.cellType(column) == db::Statement::CellType::Text) {
        const QByteArrayView bytes = q.textBytes(column);
        const char otherDecimal = language == basic::Language::English ? ',' : '.';
        if (!bytes.contains(otherDecimal) && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; })) {
            into.resize(bytes.size());
            std::copy(bytes.begin(), bytes.end(), into.begin());
            return;
        }
    }
    into = LocalizeDecimalSeparator(storedText(q, column), languageText);
}

/// True when the line's inventory flag marks it moved to the next campaign, as isMovedLineFlag
/// reads it, from the stored bytes: the flag is checked on every line.
bool movedCell(const db::Statement &q)
{
    if (q.cellType(InventoryFlag) != db::Statement::CellType::Text)
        return false;
    static const QByteArray moved = movedLineFlag().toLatin1();
    return q.textBytes(InventoryFlag).trimmed().compare(moved, Qt::CaseInsensitive) == 0;
}

/// The line's price as linePrice gives it: negative on a credit line.
void priceCell(QString &into, const db::Statement &q, const QString &languageText, basic::Language language)
{
    if (q.cellType(ItemPrice) == db::Statement::CellType::Null)
        into = QStringLiteral("0");
    else if (storedText(q, ItemCreditFlag).trimmed() == u"y")
        into = InvoiceWorkTable::linePrice(q.value(ItemPrice), q.value(ItemCreditFlag), languageText);
    else
        localizedCell(into, q, ItemPrice, languageText, language);
}

} // namespace

Money lineGrossAmount(const ActualsLine &line, basic::Language language)
{
    return amountsOf(line, language).gross;
}

Money lineNetAmount(const ActualsLine &line, basic::Language language)
{
    return amountsOf(line, language).net;
}

CampaignActuals actualsFromLines(const std::vector<ActualsLine> &lines, basic::Language language)
{
    std::map<qint64, OrderSum> orderSums;
    for (const ActualsLine &line : lines) {
        if (line.order != 0)
            orderSums[line.order].add(lineNetAmount(line, language), [&] { return line.moved; });
    }
    return actualsFromSums(orderSums, language);
}

std::vector<ActualsLine> readActualsLines(const QString &campaign, basic::Language language)
{
    using namespace InvoiceWorkTable;
    const QString text = basic::languageText(language);
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectCampaignLines);
    q.bind(1, campaign.trimmed());
    std::vector<ActualsLine> lines;
    while (q.step()) {
        // Each cell in the form the delivery build gives it in the work table.
        lines.push_back({q.value(OrderNo).toLongLong(), linePrice(q.value(ItemPrice), q.value(ItemCreditFlag), text),
                         bareNumber(q.value(ItemQuantity)), bareNumber(q.value(DiscountTypeId)),
                         localized(q.value(ItemDiscountAmt), text), movedCell(q)});
    }
    return lines;
}

CampaignActuals CalculateCampaignActuals(const QString &campaign, basic::Language language)
{
    // readActualsLines and actualsFromLines in one pass over the statement: each line priced as
    // it is read, into one row whose texts are reused, and added to its order's sum.
    const QString text = basic::languageText(language);
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectCampaignLines);
    q.bind(1, campaign.trimmed());
    std::unordered_map<qint64, OrderSum> orderSums;
    // An order's lines mostly come one after another: its sum is looked up once for them (the
    // map's elements stay where they are as it grows).
    qint64 lastOrder = 0;
    OrderSum *lastSum = nullptr;
    OrderItemRow row;
    row.tax1Rate = row.tax2Rate = QStringLiteral("0");
    while (q.step()) {
        const qint64 order = q.cellType(OrderNo) == db::Statement::CellType::Integer ? q.integer(OrderNo)
                                                                                      : q.value(OrderNo).toLongLong();
        priceCell(row.price, q, text, language);
        numberCell(row.quantity, q, ItemQuantity, language);
        if (q.cellType(DiscountTypeId) == db::Statement::CellType::Null)
            row.discountType.clear();
        else
            numberCell(row.discountType, q, DiscountTypeId, language);
        localizedCell(row.discountAmount, q, ItemDiscountAmt, text, language);
        const Money net = OrderAmounts::lineNet(row, language);
        if (order == 0)
            continue;
        if (!lastSum || order != lastOrder) {
            lastOrder = order;
            lastSum = &orderSums[order];
        }
        lastSum->add(net, [&] { return movedCell(q); });
    }
    return actualsFromSums(orderSums, language);
}

} // namespace shell
