#pragma once

#include <QDate>
#include <QString>

#include "app/data/CampaignObjectives.h"
#include "app/shell/CampaignActuals.h"
#include "platform/basic/Language.h"

// The texts of the dashboard's figures block, computed apart from the screen so that the rules
// can be checked without one. Amounts are shown "$##,##0.00" in the working language's symbols,
// rounded half to even to the cent. Goals are read as every stored number is (StoredCell, in either
// decimal form, so "1,234" is 1.234): the customers in the working language's
// decimal symbol, the average order as an amount. None of these ever fails: goals that are not numbers count as 0 (and show as stored),
// and a missing or unreadable end date leaves the days blank.
namespace shell {

/// The texts the dashboard puts into its figure labels.
struct DashboardFigures {
    QString goalCustomers;    // lblGoalCustomers
    QString goalAvgOrder;     // lblGoalAvgOrder
    QString goalSales;        // lblGoalSales: average order x customers
    QString daysLeft;         // lblDaysLeftNumber: end date - today, negative once past
    QString actualCustomers;  // lblActualCustomers: the number of orders
    QString actualAvgOrder;   // lblActualAvgOrder
    QString actualSales;      // lblActualSales: the real total of the orders
};

/// The goal texts and the days left from the stored objectives.
void setGoalFigures(DashboardFigures &figures, const CampaignObjectives &goals, const QDate &today,
                    basic::Language language);

/// The actual texts from the campaign's figures.
void setActualFigures(DashboardFigures &figures, const CampaignActuals &actuals, basic::Language language);

/// An amount as the dashboard shows it.
QString dashboardAmount(const basic::Money &amount, basic::Language language);

} // namespace shell
