// The campaign figures of the dashboard: line amounts, order totals and the texts shown.

#include "app/shell/CampaignActuals.h"
#include "app/shell/DashboardFigures.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "ShellTestBase.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/ReportObject.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/app/data/OrderFixture.h"

using basic::Language;
using basic::Money;
using shell::ActualsLine;

namespace {

// Every caller passes a canonical text that parses, such as "24.46", so the result is dereferenced
// without a check.
Money amount(const char *canonical)
{
    return *Money::parse(QString::fromLatin1(canonical));
}

// With the defaults, line(1, "9.99") is one unit at 9.99 with discount type 3 and a blank discount
// amount.
ActualsLine line(qint64 order, const char *price, qint64 quantity = 1, QVariant type = 3, const char *discount = "")
{
    return {order, QLatin1String(price), quantity, std::move(type), QLatin1String(discount)};
}

// Traced on 3 x 9.99 = 29.97: type 1 takes 10% (2.997, rounded to 3.00), type 2 takes 0.50 per
// unit (1.50), type 0 takes a flat 2. Type 3 and no type at all take nothing, and so does a blank
// amount. A price of -12.5 on 2 units gives -25.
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
        {"gross rounds as the order screen does, half away from zero", line(1, "0.125", 1), "0.13"},
        {"quantity stored as text", {1, QStringLiteral("2"), QStringLiteral("3"), 3, QString()}, "6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases read amounts in English, so a point is the decimal mark.
        EXPECT_EQ(shell::lineNetAmount(c.line, Language::English), amount(c.net));
    }
}

TEST(CampaignActuals, readsAmountsInTheWorkingLanguage)
{
    // In French the comma is the decimal mark: 12,50 x 2 = 25.00, less the amount 1,5, gives 23.5.
    EXPECT_EQ(shell::lineNetAmount(line(1, "12,50", 2, 0, "1,5"), Language::French), amount("23.5"));
    // A price that is no number bills nothing, as on the order screen, the invoice and the report.
    EXPECT_EQ(shell::lineNetAmount(line(1, "", 1), Language::English), amount("0"));
    EXPECT_EQ(shell::lineNetAmount(line(1, "abc", 1), Language::English), amount("0"));
}

// Nets at the edge of what money holds: an order whose nets money cannot hold reads as no amount
// (counted, adding nothing) and the others count as ever; a campaign total beyond what money holds
// shows as none. Nothing throws.
TEST(CampaignActuals, anOrderOrATotalBeyondWhatMoneyHoldsIsNoAmount)
{
    // Two such lines in one order, or one line of 2 units, make 1,000,000,000,000,000.00, which
    // these cases treat as more than money holds.
    const char *const large = "500000000000000.00";
    struct Case {
        const char *name;
        std::vector<ActualsLine> lines;
        int orders;
        const char *total;  // nullptr: none
    };
    // Traced for the discount case: 2 x 20.00 = 40.00, less 922337203685477.5807, gives
    // -922337203685437.5807, which rounds to -922337203685437.58.
    const Case cases[] = {
        {"one order's two lines beyond the limit, another of 12.34", {line(1, large), line(1, large), line(2, "12.34")},
         2, "12.34"},
        {"a line beyond the limit by its units", {line(1, large, 2), line(2, "12.34")}, 2, "12.34"},
        {"an amount discount at the limit on 2 x 20.00", {line(1, "20.00", 2, 0, "922337203685477.5807")}, 1,
         "-922337203685437.58"},
        {"a price of 17 digits", {line(1, "922337203685477.58")}, 1, "922337203685477.58"},
        {"two orders whose sum money cannot hold", {line(1, large), line(2, large)}, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::CampaignActuals actuals = shell::actualsFromLines(c.lines, Language::English);
        EXPECT_EQ(actuals.orders, c.orders);
        // `held` is false only when the campaign total itself cannot be held; orders that cannot
        // be held still count in `orders`.
        EXPECT_EQ(actuals.held, c.total != nullptr);
        EXPECT_EQ(actuals.total, c.total ? amount(c.total) : Money());
        shell::DashboardFigures figures;
        shell::setActualFigures(figures, actuals, Language::English);
        // A total that cannot be held leaves both the sales figure and the average blank rather
        // than showing a wrong amount.
        if (!c.total) {
            EXPECT_EQ(figures.actualSales, QString());
            EXPECT_EQ(figures.actualAvgOrder, QString());
        }
    }
}

// Order 7 is 33.33, order 8 is 3 x 11.11 = 33.33, and order 9 is 30 + 3.34 = 33.34, for a total of
// 100.00. The 500 of order 0 is left out.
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
    // 100.00 / 3 = 33.333..., rounded to cents once.
    EXPECT_EQ(actuals.record.CampaignAvgOrder, QStringLiteral("33.33"));  // exact, rounded once to cents
    // actualsFromLines leaves the campaign id unset; it only counts and totals.
    EXPECT_TRUE(actuals.record.Campaign_ID.isEmpty());
    // The same lines in French differ only in the decimal mark.
    EXPECT_EQ(shell::actualsFromLines(lines, Language::French).record.CampaignAvgOrder, QStringLiteral("33,33"));
}

TEST(CampaignActuals, theAverageOfOneOrderIsItsAmountToTheCent)
{
    // 6553399999344.66 x 2 = 13106799998689.32. Order 0 is skipped, so there is one order and the
    // average equals its amount.
    const shell::CampaignActuals actuals =
        shell::actualsFromLines({line(4, "6553399999344.66", 2), line(0, "5")}, Language::English);
    EXPECT_EQ(actuals.record.CampaignAvgOrder, QStringLiteral("13106799998689.32"));
    shell::DashboardFigures figures;
    shell::setActualFigures(figures, actuals, Language::English);
    EXPECT_EQ(figures.actualSales, QStringLiteral("$13,106,799,998,689.32"));
    EXPECT_EQ(figures.actualAvgOrder, QStringLiteral("$13,106,799,998,689.32"));
}

TEST(CampaignActuals, aCampaignWithoutOrdersGivesZeros)
{
    // With only order 0 there are no orders, and the average is "0" rather than a division by
    // zero.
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
    // -5 + 20 = 15, and the credit-only order still counts as an order.
    const shell::CampaignActuals actuals =
        shell::actualsFromLines({line(4, "-5"), line(5, "20")}, Language::English);
    EXPECT_EQ(actuals.orders, 2);
    EXPECT_EQ(actuals.total, amount("15"));
}

// The average is worked out from the digits and rounded once to cents, halves to even as every
// figure of the dashboard (20.125 shows 20.12, 20.005 shows 20.00, a credit's the same with a minus):
// at every magnitude money holds, where a double's 15 digits lost cents. The sales figure is the
// sum of the orders.
TEST(DashboardFigures, showsTheRealTotalAndTheAverageExactRoundedOnce)
{
    struct Case {
        const char *name;
        int orders;
        const char *total;
        Language language;
        const char *average;
        const char *sales;
    };
    // Traced: 60.375 / 3 = 20.125 gives 20.12 (to even), while the total 60.375 gives 60.38; 161 /
    // 8 = 20.125 gives 20.12; 160.04 / 8 = 20.005 gives 20.00; 0.05 / 2 = 0.025 gives 0.02. French
    // groups with spaces and marks decimals with a comma.
    const Case cases[] = {
        // The count times the rounded average would show $99.99 here.
        {"100.00 over three orders", 3, "100", Language::English, "$33.33", "$100.00"},
        {"orders of 10.00, 10.00 and 13.33", 3, "33.33", Language::English, "$11.11", "$33.33"},
        {"average 20.125", 3, "60.375", Language::English, "$20.12", "$60.38"},
        {"161.00 over 8 orders", 8, "161", Language::English, "$20.12", "$161.00"},
        {"160.04 over 8 orders", 8, "160.04", Language::English, "$20.00", "$160.04"},
        {"161.00 over 8 orders, French", 8, "161", Language::French, "$20,12", "$161,00"},
        {"160.04 over 8 orders, French", 8, "160.04", Language::French, "$20,00", "$160,04"},
        {"credits of 161.00 over 8 orders", 8, "-161", Language::English, "-$20.12", "-$161.00"},
        {"credits of 160.04 over 8 orders", 8, "-160.04", Language::English, "-$20.00", "-$160.04"},
        {"credits of 161.00 over 8 orders, French", 8, "-161", Language::French, "-$20,12", "-$161,00"},
        {"credits of 160.04 over 8 orders, French", 8, "-160.04", Language::French, "-$20,00", "-$160,04"},
        {"French symbols", 3, "100", Language::French, "$33,33", "$100,00"},
        {"grouping", 2, "2469", Language::English, "$1,234.50", "$2,469.00"},
        {"a half cent", 2, "0.05", Language::English, "$0.02", "$0.05"},
        {"one order of 13,106,799,998,689.32", 1, "13106799998689.32", Language::English, "$13,106,799,998,689.32",
         "$13,106,799,998,689.32"},
        {"a half cent beyond 15 digits", 2, "18000000000000.01", Language::English, "$9,000,000,000,000.00",
         "$18,000,000,000,000.01"},
        {"one order at the limit", 1, "922337203685477.58", Language::English, "$922,337,203,685,477.58",
         "$922,337,203,685,477.58"},
        {"three orders at the limit, French", 3, "922337203685477.58", Language::French, "$307 445 734 561 825,86",
         "$922 337 203 685 477,58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell::CampaignActuals actuals;
        actuals.orders = c.orders;
        actuals.total = amount(c.total);
        // actualCustomers is checked against this text, so it is filled as actualsFromLines would
        // fill it.
        actuals.record.CampaignCustomersServed = QString::number(c.orders);
        shell::DashboardFigures figures;
        shell::setActualFigures(figures, actuals, c.language);
        EXPECT_EQ(figures.actualCustomers, QString::number(c.orders));
        EXPECT_EQ(figures.actualAvgOrder, QString::fromUtf8(c.average));
        EXPECT_EQ(figures.actualSales, QLatin1String(c.sales));
    }
}

TEST(DashboardFigures, goalsAndDaysLeftNeverFail)
{
    // With today 5 April 2005, an end date of 15/04/2005 (day first) leaves 10 days, and
    // 04/04/2005 leaves -1.
    const QDate today(2005, 4, 5);
    struct Case {
        const char *name;
        CampaignObjectives goals;
        Language language;
        const char *sales;
        const char *days;
        const char *average;  // an amount with two decimals; as stored when it is none
    };
    // Goal sales are customers times average: 500 x 30 = 15,000.00 and 10 x 7,5 = 75,00. A count
    // or average that is no number gives $0.00, an impossible or unreadable end date gives no
    // days, and an average that is no number is shown as stored.
    const Case cases[] = {
        {"500 customers at 30", {"2005-07", "15/04/2005", "500", "30"}, Language::English, "$15,000.00", "10",
         "$30.00"},
        {"French average 7,5", {"2005-07", "05/04/2005", "10", "7,5"}, Language::French, "$75,00", "0", "$7,50"},
        {"end date yesterday", {"2005-07", "04/04/2005", "1", "1"}, Language::English, "$1.00", "-1", "$1.00"},
        {"goals never set", {"", "", "", ""}, Language::English, "$0.00", "", ""},
        {"goals that are not numbers", {"", "31/02/2005", "many", "lots"}, Language::English, "$0.00", "", "lots"},
        {"end date that is no date", {"", "soon", "2", "x"}, Language::English, "$0.00", "", "x"},
        // The product from the digits, rounded once as every dashboard figure is (halves to even).
        {"12.345 customers at 25", {"", "", "12.345", "25"}, Language::English, "$308.62", "", "$25.00"},
        {"an average at the limit", {"", "", "1", "922337203685477.5807"}, Language::English,
         "$922,337,203,685,477.58", "", "$922,337,203,685,477.58"},
        {"an average at the limit for 2 customers", {"", "", "2", "922337203685477.5807"}, Language::English, "", "",
         "$922,337,203,685,477.58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell::DashboardFigures figures;
        shell::setGoalFigures(figures, c.goals, today, c.language);
        EXPECT_EQ(figures.goalSales, QLatin1String(c.sales));
        EXPECT_EQ(figures.daysLeft, QLatin1String(c.days));
        // The goal customer count is copied as stored, never parsed.
        EXPECT_EQ(figures.goalCustomers, c.goals.CampaignCustomersServed);  // as stored
        EXPECT_EQ(figures.goalAvgOrder, QString::fromUtf8(c.average));
    }
}

} // namespace

namespace {

// Each test starts from a fresh database, plus one stale row for order 5 in the invoice work table
// that the tests must neither count nor remove.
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

    /// Campaign 2005-07: discounts of every type, a credit line, a line without price or credit
    /// flag, an order of credit lines only, order 0, a line whose product is gone, and an order
    /// of another campaign.
    static void writeCampaign()
    {
        using namespace OrderFixture;
        addCustomer(2, QStringLiteral("Roy, Ann"));
        // The second customer has language 1, so the campaign holds customers of both languages.
        addCustomer(3, QStringLiteral("Côté, Luc"), 1);
        for (qint64 key : {10, 11, 12})
            addProduct({.key = key, .number = key, .campaign = QStringLiteral("2005-07")});
        for (const auto &[number, customer, campaign] :
             {std::tuple{5, 2, "2005-07"}, {6, 3, "2005-07"}, {7, 2, "2005-07"}, {8, 3, "2005-08"}})
            addOrder({.number = number, .customer = customer, .campaign = QLatin1String(campaign)});
        // Order 0 is moved into the campaign, so its 900 line would show in the total if order 0
        // were not skipped.
        exec("UPDATE orders SET campaign_id = '2005-07' WHERE order_no = 0");
        addLine({.order = 5, .product = 10, .quantity = 3, .price = QStringLiteral("9.99")});
        // A credit flag with spaces around it still marks a credit: 2 x 4.25 = 8.50 off order 5.
        addLine({.order = 5, .product = 11, .quantity = 2, .price = QStringLiteral("4.25"), .credit = QStringLiteral(" y ")});
        addLine({.order = 5, .product = 12, .quantity = 1, .price = QStringLiteral("1.10")});
        addLine({.order = 6, .product = 10, .quantity = 1, .price = QStringLiteral("33.33")});
        addLine({.order = 6, .product = 11, .quantity = 4, .price = QStringLiteral("2.50")});
        addLine({.order = 7, .product = 10, .quantity = 2, .price = QStringLiteral("16.67"), .credit = QStringLiteral("y")});
        addLine({.order = 0, .product = 10, .quantity = 1, .price = QStringLiteral("900")});
        addLine({.order = 8, .product = 10, .quantity = 1, .price = QStringLiteral("50")});
        // Type 1 at 10% on 29.97 takes 3.00, leaving 26.97.
        exec("UPDATE order_item SET discount_type_id = 1, item_discount_amt = '10' WHERE order_no = 5 AND product_key = 10");
        // Type 2 at 0.50 per unit on 4 x 2.50 = 10.00 takes 2.00, leaving 8.00.
        exec("UPDATE order_item SET discount_type_id = 2, item_discount_amt = '0.5' WHERE order_no = 6 AND product_key = 11");
        // Type 0 takes a flat 2 from 33.33, leaving 31.33.
        exec("UPDATE order_item SET discount_type_id = 0, item_discount_amt = '2' WHERE order_no = 6 AND product_key = 10");
        // With no price the line bills 0, and with no credit flag it is not a credit.
        exec("UPDATE order_item SET item_price = NULL, item_credit_flag = NULL WHERE order_no = 5 AND product_key = 12");
        exec("INSERT INTO order_item (order_no, product_key, item_quantity, item_price, item_credit_flag) "
             "VALUES (6, 99, 1, '1000', 'n')");  // its product is gone: the delivery report leaves it out
    }

    /// The figures as read back from the work table that the delivery build filled.
    static shell::CampaignActuals fromTheWorkTable(const QString &campaign, Language language)
    {
        // dbLoadTrackReport fills the invoice work table for the header's campaign. Its lines,
        // without order 0, are then totalled the same way as the other paths.
        ReportObject header;
        header.Create();
        header.Campaign_ID = campaign;
        EXPECT_EQ(shell::gDataAccess().dbLoadTrackReport(header), AccessStatus::Done);
        std::vector<ActualsLine> lines;
        DatabaseLease lease;
        for (db::ResultSet rs = lease.connection().query(
                 "SELECT order_no, product_price, item_quantity, discount_type_id, item_discount_amt FROM invoice "
                 "WHERE order_no <> 0");
             !rs.eof(); rs.moveNext())
            lines.push_back({rs.value(QStringLiteral("order_no")).toLongLong(), rs.text(QStringLiteral("product_price")),
                             rs.value(QStringLiteral("item_quantity")), rs.value(QStringLiteral("discount_type_id")),
                             rs.text(QStringLiteral("item_discount_amt"))});
        return shell::actualsFromLines(lines, language);
    }
};

TEST_F(CampaignActualsFromTheDatabase, countTheLinesTheDeliveryReportListsInBothLanguages)
{
    writeCampaign();
    // The settings row's language changes together with the language passed, so every reader sees
    // the same one.
    for (const auto &[language, text] : {std::pair{Language::English, "english"}, {Language::French, "french"}}) {
        SCOPED_TRACE(text);
        OrderFixture::setLanguage(QLatin1String(text));
        // The spaces around the campaign id do not stop it from matching 2005-07.
        const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(QStringLiteral(" 2005-07 "), language);
        // 5: 26.97 - 8.50 + 0 = 18.47; 6: 31.33 + 8.00 = 39.33; 7: -33.34.
        EXPECT_EQ(actuals.orders, 3);
        EXPECT_EQ(actuals.total, amount("24.46"));
        // Three paths must agree: the single pass, the work table the delivery build fills, and
        // the lines read and then totalled.
        const shell::CampaignActuals built = fromTheWorkTable(QStringLiteral("2005-07"), language);
        EXPECT_EQ(actuals.orders, built.orders);
        EXPECT_EQ(actuals.total, built.total);
        EXPECT_EQ(actuals.record.CampaignAvgOrder, built.record.CampaignAvgOrder);
        EXPECT_EQ(actuals.record.CampaignCustomersServed, built.record.CampaignCustomersServed);
        // The one pass over the statement gives what the lines read first and then totalled give.
        const shell::CampaignActuals listed =
            shell::actualsFromLines(shell::readActualsLines(QStringLiteral("2005-07"), language), language);
        EXPECT_EQ(actuals.total, listed.total);
        EXPECT_EQ(actuals.record.CampaignAvgOrder, listed.record.CampaignAvgOrder);
    }
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CampaignActualsFromTheDatabase, anOrderWhoseEveryLineMovedToTheNextCampaignServesNoCustomerHere)
{
    struct StoredLine {
        const char *price;
        const char *inventoryFlag;  // nullptr: none stored
    };
    struct Case {
        const char *name;
        std::vector<StoredLine> lines;
        const char *charge;
        bool served;
        const char *amount;
    };
    const Case cases[] = {
        {"every line moved", {{"0", "m"}, {"0", "m"}}, "0", false, "0"},
        {"every line moved, a processing charge left", {{"0", "m"}}, "2.50", false, "0"},
        {"the flag in capitals", {{"0", "M"}}, "0", false, "0"},
        {"one line moved, one billed", {{"0", "m"}, {"4.25", "n"}}, "0", true, "4.25"},
        {"a moved line priced again on this order", {{"3", "m"}}, "0", true, "3"},
        {"a free line that stays", {{"0", "n"}}, "0", true, "0"},
        {"a line without a flag", {{"5", nullptr}}, "0", true, "5"},
    };
    using namespace OrderFixture;
    addCustomer(2, QStringLiteral("Roy, Ann"));
    addProduct({.key = 10, .number = 10, .campaign = QStringLiteral("2005-07")});
    addProduct({.key = 11, .number = 11, .campaign = QStringLiteral("2005-07")});
    // Each case takes two order numbers, one for the 10.00 order that stays and one for the tried
    // order, and a campaign named after the first.
    qint64 number = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a campaign of its own, beside an order of 10.00 that stays.
        const QString campaign = QStringLiteral("2006-%1").arg(number);
        const qint64 kept = number++;
        const qint64 tried = number++;
        addOrder({.number = kept, .customer = 2, .campaign = campaign});
        addLine({.order = kept, .product = 10, .quantity = 1, .price = QStringLiteral("10")});
        addOrder({.number = tried, .customer = 2, .campaign = campaign});
        // The processing charge does not count: a moved order that carries 2.50 still serves no
        // customer.
        exec("UPDATE orders SET order_processing_charge = ? WHERE order_no = ?",
             {QLatin1String(c.charge), tried});
        // Lines use products 10 and 11 in turn, the only two products seeded, so a case holds at
        // most two lines.
        qint64 product = 10;
        for (const StoredLine &l : c.lines) {
            addLine({.order = tried, .product = product, .quantity = 2, .price = QLatin1String(l.price)});
            exec("UPDATE order_item SET item_inventory_flag = ? WHERE order_no = ? AND product_key = ?",
                 {l.inventoryFlag ? QVariant(QLatin1String(l.inventoryFlag)) : QVariant(), tried, product});
            ++product;
        }
        const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaign, Language::English);
        // The order of 10.00 always counts, so one customer is served, or two when the tried order
        // counts too.
        const int served = c.served ? 2 : 1;
        EXPECT_EQ(actuals.orders, served);
        EXPECT_EQ(actuals.record.CampaignCustomersServed, QString::number(served));
        // Each tried line has 2 units. For example, one moved line plus one billed at 4.25 gives
        // 10 + 4.25 x 2 = 18.50.
        const Money total = amount("10") + amount(c.amount) * 2;
        EXPECT_EQ(actuals.total, total);
        const shell::CampaignActuals listed =
            shell::actualsFromLines(shell::readActualsLines(campaign, Language::English), Language::English);
        EXPECT_EQ(listed.orders, actuals.orders);
        EXPECT_EQ(listed.total, actuals.total);
        EXPECT_EQ(listed.record.CampaignAvgOrder, actuals.record.CampaignAvgOrder);
    }
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

// The line's cells as stored in every form the one pass reads apart from the usual one (plain
// text, whole numbers): each case, in both languages, comes to what the lines read as values
// come to, and to what the delivery build lists.
TEST_F(CampaignActualsFromTheDatabase, cellsInEveryStoredFormComeToWhatTheDeliveryReportLists)
{
    struct Case {
        const char *name;
        QVariant product;
        QVariant price;
        QVariant credit;
        QVariant quantity;
        QVariant type;
        QVariant discount;
        const char *total;  // with the line of 10.00 beside it; nullptr: as the delivery build makes it
    };
    // A null QVariant stores NULL in its column.
    const QVariant none;
    const auto text = [](const char16_t *t) { return QVariant(QString::fromUtf16(t)); };
    // Traced with the 10.00 line beside each: 12,50 x 2 + 10 = 35; a no-break space before y still
    // makes a credit (10 - 8.50 = 1.5), but Y or 1 does not (10 + 8.50 = 18.5). A quantity of 2.5
    // bills 2 units less 0.5 each (19 + 10 = 29), a type of 1.5 takes nothing, and 12,5% of 30
    // takes 3.75.
    const Case cases[] = {
        {"a price with a comma", 10, text(u"12,50"), text(u"n"), 2, none, none, "35"},
        {"a price with grouping and a point", 10, text(u"1,234.50"), text(u"n"), 1, none, none, "1244.5"},
        {"a price with grouping and a comma", 10, text(u"1.234,50"), text(u"n"), 1, none, none, "1244.5"},
        {"a price that is no number", 10, text(u"9,9x"), text(u"n"), 1, none, none, "10"},
        {"a price that is not ASCII", 10, text(u"\u00a012.5"), text(u"n"), 1, none, none, nullptr},
        {"a credit after a no-break space", 10, text(u"4.25"), text(u"\u00a0y"), 2, none, none, "1.5"},
        {"a credit before a tab", 10, text(u"4,25"), text(u"y\t"), 2, none, none, nullptr},
        {"a credit flag in capitals", 10, text(u"4.25"), text(u"Y"), 2, none, none, "18.5"},
        {"a credit flag that is a number", 10, text(u"4.25"), 1, 2, none, none, "18.5"},
        {"a fractional quantity", 10, text(u"10"), text(u"n"), 2.5, 2, text(u"0.5"), "29"},  // 2 whole units
        {"a discount type with a fraction", 10, text(u"10"), text(u"n"), 1, 1.5, text(u"3"), "20"},
        {"a percentage with a comma", 10, text(u"10"), text(u"n"), 3, 1, text(u"12,5"), "36.25"},
        {"an amount with grouping", 10, text(u"2000"), text(u"n"), 1, 0, text(u"1,000.5"), "1009.5"},
        {"a product key that is text", text(u"x10"), text(u"10"), text(u"n"), 1, none, none, "10"},
        {"a product that is gone", 99, text(u"10"), text(u"n"), 1, none, none, "10"},
    };
    using namespace OrderFixture;
    addCustomer(2, QStringLiteral("Roy, Ann"));
    addProduct({.key = 10, .number = 10, .campaign = QStringLiteral("2005-07")});
    addProduct({.key = 11, .number = 11, .campaign = QStringLiteral("2005-07")});
    qint64 number = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a campaign of its own, beside a line of 10.00.
        const QString campaign = QStringLiteral("2006-%1").arg(number);
        const qint64 order = number++;
        addOrder({.number = order, .customer = 2, .campaign = campaign});
        // The line of 10.00 uses product 11, so a case's own line on product 10 stays apart from
        // it.
        addLine({.order = order, .product = 11, .quantity = 1, .price = QStringLiteral("10")});
        // The raw QVariants are bound as they are, so each cell keeps the stored type the case
        // gives it.
        exec("INSERT INTO order_item (order_no, product_key, item_price, item_credit_flag, item_quantity, "
             "discount_type_id, item_discount_amt) VALUES (?, ?, ?, ?, ?, ?, ?)",
             {order, c.product, c.price, c.credit, c.quantity, c.type, c.discount});
        for (const auto &[language, name] : {std::pair{Language::English, "english"}, {Language::French, "french"}}) {
            SCOPED_TRACE(name);
            setLanguage(QLatin1String(name));
            const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaign, language);
            const shell::CampaignActuals listed =
                shell::actualsFromLines(shell::readActualsLines(campaign, language), language);
            const shell::CampaignActuals built = fromTheWorkTable(campaign, language);
            EXPECT_EQ(actuals.orders, 1);
            // Cases without a total are left to whatever the delivery build makes, but all three
            // paths must still agree.
            if (c.total) {
                EXPECT_EQ(actuals.total, amount(c.total));
            }
            EXPECT_EQ(actuals.total, listed.total);
            EXPECT_EQ(actuals.total, built.total);
            EXPECT_EQ(actuals.record.CampaignAvgOrder, built.record.CampaignAvgOrder);
        }
    }
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CampaignActualsFromTheDatabase, neverTakeAnotherReportsRowsNorDisturbThem)
{
    // Even with the settings row's province gone (the delivery build cannot read its header).
    OrderFixture::exec("UPDATE system_information SET rep_prov_state = 999");
    const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(QStringLiteral("2005-07"), Language::English);
    EXPECT_EQ(actuals.orders, 0);
    EXPECT_EQ(actuals.record.CampaignAvgOrder, QStringLiteral("0"));
    // The stale work-table row for order 5 is still there, and it was not counted either.
    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM invoice WHERE order_no = 5"), 1);
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CampaignActualsFromTheDatabase, aQuantityOrDiscountKindThatIsNoNumberReadsAsTheScreenReadsIt)
{
    writeCampaign();
    // The line read as the order screen reads it: no quantity bills nothing, no kind takes nothing off.
    OrderFixture::exec("UPDATE order_item SET item_quantity = 0, discount_type_id = 3 WHERE order_no = 6 AND "
                       "product_key = 10");
    const shell::CampaignActuals expected = shell::CalculateCampaignActuals(QStringLiteral("2005-07"), Language::English);
    OrderFixture::exec("UPDATE order_item SET item_quantity = 'many', discount_type_id = 'x' WHERE order_no = 6 AND "
                       "product_key = 10");
    const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(QStringLiteral("2005-07"), Language::English);
    EXPECT_EQ(actuals.total, expected.total);
    EXPECT_EQ(actuals.orders, expected.orders);
    const shell::CampaignActuals read =
        shell::actualsFromLines(shell::readActualsLines(QStringLiteral("2005-07"), Language::English), Language::English);
    EXPECT_EQ(read.total, expected.total);
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 0);
}

} // namespace
