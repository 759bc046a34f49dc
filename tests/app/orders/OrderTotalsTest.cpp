/*
 * Checks the order totals and the conversion between a typed second tax rate and its stored
 * compounded form. Each case builds an OrderObject from text fields, prices its lines the way the
 * order load does, and compares the totals, formatted by money(), with expected strings. The lines
 * must be priced in the same language that computeOrderTotals then reads the order's texts in.
 * Otherwise, for example, a French "10,5" line would be read against English numbers.
 */
#include "app/orders/OrderTotals.h"

#include <gtest/gtest.h>

#include "app/data/OrderObject.h"
#include "app/services/OrderLineAmounts.h"
#include "platform/basic/Format.h"
#include "tests/support/OrderLineCase.h"

using basic::Language;

namespace {

using Line = OrderLineCase;

/// The line priced as busOrder_Load prices it.
OrderItemRow pricedLine(const Line &l, Language language)
{
    OrderItemRow row = storedLine(l);
    // The totals read the amounts this step fills in, so a row left unpriced would add nothing to
    // them.
    OrderLineAmounts::computeLine(row, language);
    return row;
}

} // namespace

TEST(OrderTotals, tableOfOrders)
{
    struct Case {
        const char *name;
        const char *charge;
        const char *tax1;
        const char *tax2;  // as the order stores it (compounded already where it says so)
        const char *tax1Enabled;
        const char *tax2Enabled;
        std::vector<Line> lines;
        // totalPrice, adjPrice, tax1, tax2, grandTotal, grandAdj, quantity
        const char *expected[6];
        // Compared on its own as an integer. A credit line's quantity adds to it as a positive
        // count.
        int quantity;
    };
    // In the compound case the stored 7.875 is 7.5 plus 5% of 7.5. Tax 2 on 102 is then 102 ×
    // 0.07875 = 8.0325, which rounds to 8.03.
    const Case cases[] = {
        {"no lines: the totals come from the charge alone, taxed at the order's rates",
         "2.50", "5", "7.5", "y", "Y", {},
         {"2.50", "2.50", "0.13", "0.19", "2.82", "2.82"}, 0},  // 0.125 and 0.1875 round up
        {"a credit line lowers every total; its quantity counts positive",
         "0", "5", "7.5", "y", "y", {{"-10", "2", "3", "", "5", "7.5"}},
         {"-20.00", "-20.00", "-1.00", "-1.50", "-22.50", "-22.50"}, 2},
        {"an amount discount changes only the adjusted totals",
         "0", "5", "7.5", "y", "y", {{"20", "1", "0", "3", "5", "7.5"}},
         {"20.00", "17.00", "1.00", "1.50", "22.50", "19.50"}, 1},
        {"a percentage discount", "0", "5", "7.5", "y", "y", {{"15", "2", "1", "10", "5", "7.5"}},
         {"30.00", "27.00", "1.50", "2.25", "33.75", "30.75"}, 2},
        {"a discount per item", "0", "5", "7.5", "y", "y", {{"10", "3", "2", "1.25", "5", "7.5"}},
         {"30.00", "26.25", "1.50", "2.25", "33.75", "30.00"}, 3},
        {"compound on: 5 and 7.5 store 7.875 for the order and its lines",
         "2.00", "5", "7.875", "y", "y", {{"100", "1", "3", "", "5", "7.875"}},
         {"102.00", "102.00", "5.10", "8.03", "115.13", "115.13"}, 1},  // 7.875 + 0.1575
        {"compound off", "2.00", "5", "7.5", "y", "y", {{"100", "1", "3", "", "5", "7.5"}},
         {"102.00", "102.00", "5.10", "7.65", "114.75", "114.75"}, 1},
        {"tax 1 off: counted nowhere, neither on the charge nor on the lines' own rate",
         "10", "5", "7.5", "n", "y", {{"10", "1", "3", "", "5", "7.5"}},
         {"20.00", "20.00", "0.00", "1.50", "21.50", "21.50"}, 1},
        {"half a cent of charge tax rounds away from zero", "0.10", "5", "0", "y", "n", {},
         {"0.10", "0.10", "0.01", "0.00", "0.11", "0.11"}, 0},
        {"line taxes are summed before rounding: two 0.0025 make one cent",
         "0", "5", "0", "y", "y", {{"0.05", "1", "3", "", "5", "0"}, {"0.05", "1", "3", "", "5", "0"}},
         {"0.10", "0.10", "0.01", "0.00", "0.11", "0.11"}, 2},
        {"a credit's half cent rounds away from zero too", "0", "5", "0", "y", "y",
         {{"-0.05", "1", "3", "", "5", "0"}, {"-0.05", "1", "3", "", "5", "0"}},
         {"-0.10", "-0.10", "-0.01", "0.00", "-0.11", "-0.11"}, 2},
        {"an empty charge counts as 0", "", "5", "7.5", "y", "y", {},
         {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, 0},
    };
    // A fresh OrderObject and line list per case, so no field carries over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderObject order;
        order.ProcessingCharge = QString::fromUtf8(c.charge);
        order.Tax1 = QString::fromUtf8(c.tax1);
        order.Tax2 = QString::fromUtf8(c.tax2);
        order.Tax1Enabled = QString::fromUtf8(c.tax1Enabled);
        order.Tax2Enabled = QString::fromUtf8(c.tax2Enabled);
        OrderItemList lines;
        for (const Line &l : c.lines)
            lines.push_back(pricedLine(l, Language::English));
        const orders::OrderTotals t = orders::computeOrderTotals(order, lines, Language::English);
        EXPECT_EQ(money(t.totalPrice), QString::fromUtf8(c.expected[0]));
        EXPECT_EQ(money(t.adjPrice), QString::fromUtf8(c.expected[1]));
        EXPECT_EQ(money(t.tax1Total), QString::fromUtf8(c.expected[2]));
        EXPECT_EQ(money(t.tax2Total), QString::fromUtf8(c.expected[3]));
        EXPECT_EQ(money(t.grandTotal), QString::fromUtf8(c.expected[4]));
        EXPECT_EQ(money(t.grandAdj), QString::fromUtf8(c.expected[5]));
        EXPECT_EQ(t.quantity, c.quantity);
    }
}

TEST(OrderTotals, frenchTextsAreReadWithTheFrenchDecimalComma)
{
    OrderObject order;
    // A space groups the thousands and a comma marks the decimals, so this charge reads as 1000.
    order.ProcessingCharge = QStringLiteral("1 000,00");
    order.Tax1 = QStringLiteral("5");
    order.Tax2 = QStringLiteral("7,875");
    order.Tax1Enabled = order.Tax2Enabled = QStringLiteral("y");
    const OrderItemList lines{pricedLine({"10,5", "2", "3", "", "5", "7,875"}, Language::French)};
    const orders::OrderTotals t = orders::computeOrderTotals(order, lines, Language::French);
    EXPECT_EQ(money(t.totalPrice), u"1021.00");
    EXPECT_EQ(money(t.tax1Total), u"51.05");   // 50 + 1.05
    // 78.75 + 1.65375 = 80.40375 is summed before rounding, which gives 80.40.
    EXPECT_EQ(money(t.tax2Total), u"80.40");   // 78.75 + the line's 1.65375
}

// compoundedRate turns a typed second rate into the stored one, and typedRate turns it back, so
// each case is checked in both directions.
TEST(OrderTotals, compoundRateRoundTrips)
{
    struct Case {
        const char *tax1;
        const char *typed;
        const char *stored;
        Language language;
    };
    const Case cases[] = {
        {"5", "7.5", "7.875", Language::English},
        {"5", "7,5", "7,875", Language::French},
        {"0", "8", "8", Language::English},
        {"14.975", "0", "0", Language::English},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString tax1 = QString::fromUtf8(c.tax1);
        EXPECT_EQ(orders::compoundedRate(tax1, QString::fromUtf8(c.typed), c.language), QString::fromUtf8(c.stored));
        EXPECT_EQ(orders::typedRate(tax1, QString::fromUtf8(c.stored), c.language), QString::fromUtf8(c.typed));
    }
}
