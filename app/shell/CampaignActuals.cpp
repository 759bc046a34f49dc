#include "app/shell/CampaignActuals.h"

#include <map>

#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/ReportObject.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace shell {

namespace {

using basic::Money;
using basic::Rounding;

// The orders are summed apart whatever the order of their lines, so no sort is asked for.
constexpr char SelectLines[] =
    "SELECT order_no, product_price, item_quantity, discount_type_id, item_discount_amt "
    "FROM invoice WHERE order_no <> 0";

QString textOf(const QVariant &value)
{
    if (!value.isValid())
        return {};
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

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

} // namespace

Money lineNetAmount(const ActualsLine &line, basic::Language language)
{
    const Money price = basic::CCur(line.price, language);
    const Money quantity = Money::fromDouble(number(line.quantity, language));
    const Money extended = price.times(quantity);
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

std::vector<ActualsLine> readActualsLines()
{
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectLines);
    std::vector<ActualsLine> lines;
    while (q.step())
        lines.push_back({q.value(0).toLongLong(), textOf(q.value(1)), q.value(2), q.value(3), textOf(q.value(4))});
    return lines;
}

std::optional<CampaignActuals> CalculateCampaignActuals(const QString &campaign, basic::Language language)
{
    ReportObject &header = gTrackReportHeader();
    header = ReportObject();
    header.Create();
    header.Campaign_ID = campaign.trimmed();
    if (gDataAccess().dbLoadTrackReport(header) != AccessStatus::Done)
        return std::nullopt;
    return actualsFromLines(readActualsLines(), language);
}

} // namespace shell
