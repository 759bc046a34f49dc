#include "app/shell/CampaignActuals.h"

#include <map>

#include "app/data/DatabaseFunctions.h"
#include "app/data/InvoiceWorkTable.h"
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
// order of the campaign whose product exists. Only the columns the figures use; order 0 left out.
// The orders are summed apart whatever the order of their lines, so no sort is asked for.
constexpr char SelectCampaignLines[] =
    "SELECT orders.order_no, order_item.item_price, order_item.item_credit_flag, order_item.item_quantity, "
    "order_item.discount_type_id, order_item.item_discount_amt "
    "FROM order_item "
    "JOIN product ON product.product_key = order_item.product_key "
    "JOIN orders ON orders.order_no = order_item.order_no "
    "WHERE orders.campaign_id = ? AND orders.order_no <> 0";

enum Column : int { OrderNo = 0, ItemPrice, ItemCreditFlag, ItemQuantity, DiscountTypeId, ItemDiscountAmt };

Money cents(const Money &amount)
{
    return amount.roundedToCents(Rounding::HalfEven);
}

double number(const QVariant &value, basic::Language language)
{
    if (!value.isValid())
        throw basic::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    if (value.typeId() == QMetaType::QString)
        return basic::CDbl(value.toString(), language);
    return value.toDouble();
}

Money discountAmount(const ActualsLine &line, basic::Language language)
{
    return line.discountAmount.trimmed().isEmpty() ? Money() : basic::CCur(line.discountAmount, language);
}

/// Price x quantity, unrounded (a percentage discount is taken of it).
Money extendedAmount(const ActualsLine &line, basic::Language language)
{
    const Money price = basic::CCur(line.price, language);
    return price.times(Money::fromDouble(number(line.quantity, language)));
}

} // namespace

Money lineGrossAmount(const ActualsLine &line, basic::Language language)
{
    return cents(extendedAmount(line, language));
}

Money lineNetAmount(const ActualsLine &line, basic::Language language)
{
    const Money quantity = Money::fromDouble(number(line.quantity, language));
    const Money extended = extendedAmount(line, language);
    const Money gross = cents(extended);
    Money discount;
    const int type = line.discountType.isValid() ? int(number(line.discountType, language)) : -1;
    if (type == 0)
        discount = cents(discountAmount(line, language));
    else if (type == 1)
        discount = cents(extended.percent(discountAmount(line, language)));  // of the unrounded gross
    else if (type == 2)
        discount = cents(discountAmount(line, language).times(quantity));
    return cents(gross - discount);
}

CampaignActuals actualsFromLines(const std::vector<ActualsLine> &lines, basic::Language language)
{
    std::map<qint64, Money> orderSums;
    for (const ActualsLine &line : lines) {
        if (line.order != 0)
            orderSums[line.order] += lineNetAmount(line, language);
    }
    CampaignActuals actuals;
    for (const auto &[order, sum] : orderSums)
        actuals.total += cents(sum);
    actuals.orders = int(orderSums.size());
    actuals.record.CampaignCustomersServed = QString::number(actuals.orders);
    actuals.record.CampaignAvgOrder =
        actuals.orders == 0 ? QStringLiteral("0")
                            : basic::generalNumber(actuals.total.toDouble() / actuals.orders, language);
    return actuals;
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
                         localized(q.value(ItemDiscountAmt), text)});
    }
    return lines;
}

CampaignActuals CalculateCampaignActuals(const QString &campaign, basic::Language language)
{
    return actualsFromLines(readActualsLines(campaign, language), language);
}

} // namespace shell
