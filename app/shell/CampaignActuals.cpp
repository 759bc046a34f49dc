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

namespace shell {

namespace {

using basic::Money;
using basic::Rounding;

constexpr char SelectLines[] =
    "SELECT order_no, customer_file_by, product_price, item_quantity, discount_type_id, item_discount_amt "
    "FROM invoice WHERE order_no <> 0 ORDER BY customer_file_by, order_no";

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
    db::ResultSet rs = lease.connection().query(SelectLines);
    std::vector<ActualsLine> lines;
    lines.reserve(rs.rowCount());
    for (; !rs.eof(); rs.moveNext()) {
        lines.push_back({rs.value(QStringLiteral("order_no")).toLongLong(), rs.text(QStringLiteral("product_price")),
                         rs.value(QStringLiteral("item_quantity")), rs.value(QStringLiteral("discount_type_id")),
                         rs.text(QStringLiteral("item_discount_amt"))});
    }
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
