#include "app/shell/DashboardFigures.h"

#include <optional>

#include "app/common/StoredCell.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"

namespace shell {

namespace {

using basic::Money;
using basic::Rounding;

// A stored goal in the working language's decimal symbol; unreadable text as it is stored.
QString goalText(const QString &stored, basic::Language language)
{
    const std::optional<Money> value = StoredCell::numberAsMoney(stored);
    return value ? value->toText(language) : stored;
}

} // namespace

QString dashboardAmount(const Money &amount, basic::Language language)
{
    return basic::Format(amount.roundedToCents(Rounding::HalfEven), u"$##,##0.00", language);
}

void setGoalFigures(DashboardFigures &figures, const CampaignObjectives &goals, const QDate &today,
                    basic::Language language)
{
    figures.goalCustomers = goalText(goals.CampaignCustomersServed, language);
    // The average is money, shown as the actual average beside it is.
    const std::optional<Money> average = StoredCell::numberAsMoney(goals.CampaignAvgOrder);
    figures.goalAvgOrder = average ? dashboardAmount(*average, language) : goals.CampaignAvgOrder;
    // The product worked out from the digits, so a goal money holds shows whatever its size; an
    // empty or unreadable goal counts as 0, a product beyond what money holds shows nothing.
    const std::optional<Money> customers = StoredCell::numberAsMoney(goals.CampaignCustomersServed);
    const std::optional<basic::Rate> factor = customers ? StoredCell::number(goals.CampaignCustomersServed) : std::nullopt;
    const std::optional<Money> goal =
        average.value_or(Money()).tryCentsOfProduct(factor.value_or(basic::Rate()), Rounding::HalfEven);
    figures.goalSales = goal ? dashboardAmount(*goal, language) : QString();
    const std::optional<QDate> end = basic::parseDate(goals.CampaignEndDate);
    figures.daysLeft = end ? QString::number(today.daysTo(*end)) : QString();
}

void setActualFigures(DashboardFigures &figures, const CampaignActuals &actuals, basic::Language language)
{
    figures.actualCustomers = actuals.record.CampaignCustomersServed;
    // A total beyond what money holds is none, and so is its average.
    figures.actualAvgOrder = actuals.held ? dashboardAmount(averageOrder(actuals), language) : QString();
    // The sum of the orders themselves: the rounded average times the count lost cents.
    figures.actualSales = actuals.held ? dashboardAmount(actuals.total, language) : QString();
}

} // namespace shell
