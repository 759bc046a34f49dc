// The campaign figures of the dashboard: line amounts, order totals and the texts shown.

#include "app/shell/CampaignActuals.h"
#include "app/shell/DashboardFigures.h"

#include <gtest/gtest.h>

#include "ShellTestBase.h"
#include "app/data/ReportObject.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/RuntimeError.h"
#include "tests/app/data/OrderFixture.h"

using basic::Language;
using basic::Money;
using shell::ActualsLine;

namespace {

Money amount(const char *canonical)
{
    return *Money::parse(QString::fromLatin1(canonical));
}

ActualsLine line(qint64 order, const char *price, qint64 quantity = 1, QVariant type = 3, const char *discount = "")
{
    return {order, QLatin1String(price), quantity, std::move(type), QLatin1String(discount)};
}

TEST(CampaignActuals, lineNetAmountByDiscountType)
{
    struct Case {
        const char *name;
        ActualsLine line;
        const char *net;
    };
    const Case cases[] = {
        // 3 x 9.99 = 29.97
        {"percentage: 2.997 rounds to 3.00", line(1, "9.99", 3, 1, "10"), "26.97"},
        {"per item: 3 x 0.50", line(1, "9.99", 3, 2, "0.50"), "28.47"},
        {"amount", line(1, "9.99", 3, 0, "2"), "27.97"},
        {"the none type", line(1, "9.99", 3, 3, "2"), "29.97"},
        {"no discount type at all", line(1, "9.99", 3, QVariant(), "2"), "29.97"},
        {"blank amount is no discount", line(1, "9.99", 3, 0, ""), "29.97"},
        {"credit line", line(1, "-12.5", 2), "-25"},
        {"gross rounds half to even", line(1, "0.125", 1), "0.12"},
        {"quantity stored as text", {1, QStringLiteral("2"), QStringLiteral("3"), 3, QString()}, "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell::lineNetAmount(c.line, Language::English), amount(c.net));
    }
}

TEST(CampaignActuals, readsAmountsInTheWorkingLanguage)
{
    EXPECT_EQ(shell::lineNetAmount(line(1, "12,50", 2, 0, "1,5"), Language::French), amount("23.5"));
    EXPECT_THROW(shell::lineNetAmount(line(1, "", 1), Language::English), basic::RuntimeError);
    EXPECT_THROW(shell::lineNetAmount(line(1, "abc", 1), Language::English), basic::RuntimeError);
}

TEST(CampaignActuals, countsOrdersAndTotalsTheirRoundedAmounts)
{
    // Three orders of 33.33, 33.33 and 33.34; the lines of order 0 never count.
    const std::vector<ActualsLine> lines = {
        line(7, "33.33"), line(8, "11.11", 3), line(9, "30"), line(9, "3.34"), line(0, "500"),
    };
    const shell::CampaignActuals actuals = shell::actualsFromLines(lines, Language::English);
    EXPECT_EQ(actuals.orders, 3);
    EXPECT_EQ(actuals.total, amount("100"));
    EXPECT_EQ(actuals.record.CampaignCustomersServed, QStringLiteral("3"));
    EXPECT_EQ(actuals.record.CampaignAvgOrder, QStringLiteral("33.3333333333333"));  // unrounded
    EXPECT_TRUE(actuals.record.Campaign_ID.isEmpty());
    EXPECT_EQ(shell::actualsFromLines(lines, Language::French).record.CampaignAvgOrder,
              QStringLiteral("33,3333333333333"));
}

TEST(CampaignActuals, aCampaignWithoutOrdersGivesZeros)
{
    const shell::CampaignActuals actuals = shell::actualsFromLines({line(0, "5")}, Language::English);
    EXPECT_EQ(actuals.record.CampaignCustomersServed, QStringLiteral("0"));
    EXPECT_EQ(actuals.record.CampaignAvgOrder, QStringLiteral("0"));
    shell::DashboardFigures figures;
    shell::setActualFigures(figures, actuals, Language::English);
    EXPECT_EQ(figures.actualCustomers, QStringLiteral("0"));
    EXPECT_EQ(figures.actualAvgOrder, QStringLiteral("$0.00"));
    EXPECT_EQ(figures.actualSales, QStringLiteral("$0.00"));
}

TEST(CampaignActuals, anOrderOfCreditLinesOnlyCountsNegative)
{
    const shell::CampaignActuals actuals =
        shell::actualsFromLines({line(4, "-5"), line(5, "20")}, Language::English);
    EXPECT_EQ(actuals.orders, 2);
    EXPECT_EQ(actuals.total, amount("15"));
}

TEST(DashboardFigures, showsTheRealTotalAndTheAverageRoundedHalfToEven)
{
    struct Case {
        const char *name;
        int orders;
        const char *total;
        Language language;
        const char *average;
        const char *sales;
    };
    const Case cases[] = {
        // The count times the rounded average would show $99.99 here.
        {"100.00 over three orders", 3, "100", Language::English, "$33.33", "$100.00"},
        {"orders of 10.00, 10.00 and 13.33", 3, "33.33", Language::English, "$11.11", "$33.33"},
        {"average 20.125", 3, "60.375", Language::English, "$20.12", "$60.38"},
        {"French symbols", 3, "100", Language::French, "$33,33", "$100,00"},
        {"grouping", 2, "2469", Language::English, "$1,234.50", "$2,469.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell::CampaignActuals actuals;
        actuals.orders = c.orders;
        actuals.total = amount(c.total);
        actuals.record.CampaignCustomersServed = QString::number(c.orders);
        shell::DashboardFigures figures;
        shell::setActualFigures(figures, actuals, c.language);
        EXPECT_EQ(figures.actualCustomers, QString::number(c.orders));
        EXPECT_EQ(figures.actualAvgOrder, QLatin1String(c.average));
        EXPECT_EQ(figures.actualSales, QLatin1String(c.sales));
    }
}

TEST(DashboardFigures, goalsAndDaysLeftNeverFail)
{
    const QDate today(2005, 4, 5);
    struct Case {
        const char *name;
        CampaignObjectives goals;
        Language language;
        const char *sales;
        const char *days;
    };
    const Case cases[] = {
        {"500 customers at 30", {"2005-07", "15/04/2005", "500", "30"}, Language::English, "$15,000.00", "10"},
        {"French average 7,5", {"2005-07", "05/04/2005", "10", "7,5"}, Language::French, "$75,00", "0"},
        {"end date yesterday", {"2005-07", "04/04/2005", "1", "1"}, Language::English, "$1.00", "-1"},
        {"goals never set", {"", "", "", ""}, Language::English, "$0.00", ""},
        {"goals that are not numbers", {"", "31/02/2005", "many", "lots"}, Language::English, "$0.00", ""},
        {"end date that is no date", {"", "soon", "2", "x"}, Language::English, "$0.00", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell::DashboardFigures figures;
        shell::setGoalFigures(figures, c.goals, today, c.language);
        EXPECT_EQ(figures.goalSales, QLatin1String(c.sales));
        EXPECT_EQ(figures.daysLeft, QLatin1String(c.days));
        EXPECT_EQ(figures.goalCustomers, c.goals.CampaignCustomersServed);  // as stored
        EXPECT_EQ(figures.goalAvgOrder, c.goals.CampaignAvgOrder);
    }
}

} // namespace

namespace {

class CampaignActualsFromTheDatabase : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        prepareDatabase();
        // Rows another report left in the work table.
        OrderFixture::exec("INSERT INTO invoice (order_no, product_price, item_quantity, discount_type_id) "
                           "VALUES (5, '10', 1, 3)");
    }
};

TEST_F(CampaignActualsFromTheDatabase, aCancelledBuildGivesNoFiguresRatherThanAnotherReportsRows)
{
    OrderFixture::exec("UPDATE system_information SET rep_prov_state = 999");  // the build cannot read its header
    EXPECT_FALSE(shell::CalculateCampaignActuals(QStringLiteral("2005-07"), Language::English).has_value());
    EXPECT_GE(count(basic::ScriptedUiService::Kind::ErrorBox), 1);
}

TEST_F(CampaignActualsFromTheDatabase, aBuiltCampaignReplacesWhatTheTableHeld)
{
    const auto actuals = shell::CalculateCampaignActuals(QStringLiteral(" 2005-07 "), Language::English);
    ASSERT_TRUE(actuals.has_value());
    EXPECT_EQ(actuals->orders, 0);
    EXPECT_EQ(shell::gTrackReportHeader().Campaign_ID, QStringLiteral("2005-07"));
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

} // namespace
