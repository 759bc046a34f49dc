#include "app/shell/DashboardFigures.h"

#include <optional>

#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"

namespace shell {

namespace {

using basic::Money;
using basic::Rounding;

// A goal typed on the objectives screen; an empty or non-numeric one counts as 0.
double goalNumber(const QString &text, basic::Language language)
{
    return basic::tryCDbl(text, language).value_or(0.0);
}

} // namespace

QString dashboardAmount(const Money &amount, basic::Language language)
{
    return basic::Format(amount.roundedToCents(Rounding::HalfEven), u"$##,##0.00", language);
}

void setGoalFigures(DashboardFigures &figures, const CampaignObjectives &goals, const QDate &today,
                    basic::Language language)
{
    figures.goalCustomers = goals.CampaignCustomersServed;
    figures.goalAvgOrder = goals.CampaignAvgOrder;
    const double sales =
        goalNumber(goals.CampaignAvgOrder, language) * goalNumber(goals.CampaignCustomersServed, language);
    const std::optional<Money> goal = Money::tryFromDouble(sales);
    figures.goalSales = goal ? dashboardAmount(*goal, language) : QString();
    const std::optional<QDate> end = basic::parseDate(goals.CampaignEndDate);
    figures.daysLeft = end ? QString::number(today.daysTo(*end)) : QString();
}

void setActualFigures(DashboardFigures &figures, const CampaignActuals &actuals, basic::Language language)
{
    figures.actualCustomers = actuals.record.CampaignCustomersServed;
    const std::optional<Money> average =
        actuals.orders == 0 ? Money() : Money::tryFromDouble(actuals.total.toDouble() / actuals.orders);
    figures.actualAvgOrder = average ? dashboardAmount(*average, language) : QString();
    // The sum of the orders themselves: the rounded average times the count lost cents.
    figures.actualSales = dashboardAmount(actuals.total, language);
}

} // namespace shell
