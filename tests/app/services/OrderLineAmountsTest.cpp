/*
 * Exercises OrderLineAmounts::computeLine on its own, with no database. line() fills an
 * OrderItemRow with a price, a quantity, a discount type and amount, and two tax rates, all as
 * text. computeLine then fills the gross, discount, net, tax, total and shown-price cells in the
 * given language, and expectLine compares all seven cells. The cases pin down several rules: taxes
 * are figured on the gross, the total is the net plus both taxes, and a cell that is no number
 * counts as zero. Half cents round away from zero, while four-decimal taxes tie to even.
 */
#include "app/services/OrderLineAmounts.h"

#include <gtest/gtest.h>

#include "platform/basic/RuntimeError.h"

using basic::Language;

namespace {

// Tax rates default to "0", so discount-only cases need not name them.
OrderItemRow line(const QString &price, const QString &quantity, const QString &type, const QString &amount,
                  const QString &tax1 = QStringLiteral("0"), const QString &tax2 = QStringLiteral("0"))
{
    OrderItemRow row;
    row.price = price;
    row.quantity = quantity;
    row.discountType = type;
    row.discountAmount = amount;
    row.tax1Rate = tax1;
    row.tax2Rate = tax2;
    return row;
}

struct Expected {
    const char *gross;
    const char *discount;
    const char *net;
    const char *tax1;
    const char *tax2;
    const char *total;
    const char *price;
};

// discountAmount is both an input and an output, since computeLine rewrites it: an input of 10 %
// on 59.97 comes back as "6".
void expectLine(const OrderItemRow &row, const Expected &e)
{
    EXPECT_EQ(row.grossAmount, QString::fromUtf8(e.gross));
    EXPECT_EQ(row.discountAmount, QString::fromUtf8(e.discount));
    EXPECT_EQ(row.netAmount, QString::fromUtf8(e.net));
    EXPECT_EQ(row.tax1Amount, QString::fromUtf8(e.tax1));
    EXPECT_EQ(row.tax2Amount, QString::fromUtf8(e.tax2));
    EXPECT_EQ(row.lineTotal, QString::fromUtf8(e.total));
    EXPECT_EQ(row.price, QString::fromUtf8(e.price));
}

} // namespace

TEST(OrderLineAmounts, goldenLineTaxesTheGrossNotTheNet)
{
    // 3 at 19.99, 10 % off, taxes 7 % and 0 %: the discount 5.997 shows as 6, and the first tax
    // is 7 % of 59.97 (the gross), carried with four decimals.
    OrderItemRow row = line(QStringLiteral("19.99"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("10"),
                            QStringLiteral("7"), QStringLiteral("0"));
    OrderLineAmounts::computeLine(row, Language::English);
    // 3 × 19.99 = 59.97, and 10 % off is 5.997, shown as 6, leaving a net of 53.97. 7 % of the
    // gross 59.97 is 4.1979, so the total is 53.97 + 4.1979 = 58.1679.
    expectLine(row, {"59.97", "6", "53.97", "4.1979", "0", "58.1679", "19.99"});

    OrderItemRow french = line(QStringLiteral("19,99"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("10"),
                               QStringLiteral("7"), QStringLiteral("0"));
    OrderLineAmounts::computeLine(french, Language::French);
    expectLine(french, {"59,97", "6", "53,97", "4,1979", "0", "58,1679", "19,99"});
}

TEST(OrderLineAmounts, everyDiscountTypeInBothLanguages)
{
    struct Case {
        const char *name;
        Language language;
        const char *price;
        const char *quantity;
        const char *type;
        const char *amount;
        Expected expected;
    };
    // Type 0 takes off a fixed amount (30 − 2 = 28), type 1 a percentage (15 % of 30 = 4.5) and
    // type 2 an amount per item (3 × 0.50 = 1.5). Type 3 and an empty type take nothing off and
    // leave the discount cell empty. " 2 " is trimmed and read as per item, and a price of "10" is
    // shown as "10,00" in French.
    const Case cases[] = {
        {"amount, English", Language::English, "10.00", "3", "0", "2", {"30", "2.00", "28", "0", "0", "28", "10.00"}},
        {"amount, French", Language::French, "10,00", "3", "0", "2", {"30", "2,00", "28", "0", "0", "28", "10,00"}},
        {"percentage, English", Language::English, "10.00", "3", "1", "15", {"30", "4.5", "25.5", "0", "0", "25.5", "10.00"}},
        {"percentage, French", Language::French, "10", "3", "1", "12,5", {"30", "3,75", "26,25", "0", "0", "26,25", "10,00"}},
        {"per item, English", Language::English, "10.00", "3", "2", "0.50", {"30", "1.5", "28.5", "0", "0", "28.5", "10.00"}},
        {"per item, French", Language::French, "10,00", "3", "2", "0,50", {"30", "1,5", "28,5", "0", "0", "28,5", "10,00"}},
        // No discount: the net shows the gross with grouping and two decimals.
        {"none (3), English", Language::English, "1234.5", "1", "3", "7", {"1234.5", "", "1,234.50", "0", "0", "1234.5", "1,234.50"}},
        {"none (3), French", Language::French, "1234,5", "1", "3", "7", {"1234,5", "", "1 234,50", "0", "0", "1234,5", "1 234,50"}},
        {"empty type", Language::English, "5", "2", "", "", {"10", "", "10.00", "0", "0", "10", "5.00"}},
        {"type with blanks", Language::English, "5", "2", " 2 ", "1", {"10", "2", "8", "0", "0", "8", "5.00"}},
        // A line saved without a discount amount loads: the amount counts as 0.
        {"amount left empty", Language::English, "5", "2", "0", "", {"10", "0.00", "10", "0", "0", "10", "5.00"}},
        {"percentage left empty", Language::French, "5", "2", "1", " ", {"10", "0", "10", "0", "0", "10", "5,00"}},
        // A grouped amount keeps its grouping in the discount cell and still reads.
        {"large amount", Language::English, "2000", "1", "0", "1234.5", {"2000", "1,234.50", "765.5", "0", "0", "765.5", "2,000.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderItemRow row = line(QString::fromUtf8(c.price), QString::fromUtf8(c.quantity), QString::fromUtf8(c.type),
                                QString::fromUtf8(c.amount));
        OrderLineAmounts::computeLine(row, c.language);
        expectLine(row, c.expected);
    }
}

TEST(OrderLineAmounts, creditLineIsNegativeThroughout)
{
    // The price of a credit line comes negated; an amount discount makes the net more negative.
    OrderItemRow row = line(QStringLiteral("-12.5"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
                            QStringLiteral("5"), QStringLiteral("7.5"));
    OrderLineAmounts::computeLine(row, Language::English);
    // 2 × −12.5 = −25, and the amount 1 takes the net to −26. The taxes are 5 % and 7.5 % of −25,
    // which are −1.25 and −1.875. The total is −26 − 1.25 − 1.875 = −29.125.
    expectLine(row, {"-25", "1.00", "-26", "-1.25", "-1.875", "-29.125", "-12.50"});
}

TEST(OrderLineAmounts, halfCentsRoundAwayFromZeroAndTaxesKeepFourDecimals)
{
    struct Case {
        const char *name;
        const char *price;
        const char *quantity;
        const char *rate;
        const char *gross;
        const char *tax;
    };
    // The nearest double to 2.675 lies just below it, so the expected 2.68 shows that rounding
    // does not follow that double. 0.01 at 0.5 % is exactly 0.00005, which ties to even at four
    // places and shows as 0.
    const Case cases[] = {
        {"2.675 shows as 2.68, not the double's 2.67", "2.675", "1", "0", "2.68", "0"},
        {"a negative half goes away from zero", "-0.125", "1", "0", "-0.13", "0"},
        {"tax 0.00005 ties to even at four places", "0.01", "1", "0.5", "0.01", "0"},
        {"tax 14.975 % of 19.99", "19.99", "1", "14.975", "19.99", "2.9935"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderItemRow row = line(QString::fromUtf8(c.price), QString::fromUtf8(c.quantity), QStringLiteral("3"),
                                QString(), QString::fromUtf8(c.rate));
        OrderLineAmounts::computeLine(row, Language::English);
        EXPECT_EQ(row.grossAmount, QString::fromUtf8(c.gross));
        EXPECT_EQ(row.tax1Amount, QString::fromUtf8(c.tax));
    }
}

TEST(OrderLineAmounts, cellThatIsNoNumberCountsAsZero)
{
    // A price that is no number bills nothing and stays shown as stored; a rate that is no number
    // (or blank) taxes nothing; a discount that is no number takes nothing off.
    OrderItemRow row = line(QStringLiteral("abc"), QStringLiteral("1"), QStringLiteral("3"), QString(),
                            QStringLiteral("5"), QStringLiteral("7.5"));
    OrderLineAmounts::computeLine(row, Language::English);
    // The price "abc" bills 0 yet is shown unchanged. With type 3 the discount cell stays empty
    // and the net shows 0.00.
    expectLine(row, {"0", "", "0.00", "0", "0", "0", "abc"});
    OrderItemRow rates = line(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x"),
                              QStringLiteral("y"), QString());
    OrderLineAmounts::computeLine(rates, Language::English);
    // The discount "x" under type 0 takes 0 off and is shown as 0.00, and the rates "y" and blank
    // both give a tax of 0.
    expectLine(rates, {"10", "0.00", "10", "0", "0", "10", "10.00"});
}
