#include "app/services/OrderAmounts.h"

#include "app/common/StoredCell.h"

#include <gtest/gtest.h>

#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "tests/support/OrderLineCase.h"

#include <iterator>
#include <optional>

using basic::Language;

TEST(OrderAmounts, ordersOfEveryShape)
{
    struct Case {
        const char *name;
        Language language;
        OrderAmounts::Header header;
        std::vector<OrderLineCase> lines;
        const char *expected[6];  // totalPrice, adjPrice, tax1, tax2, grandTotal, grandAdj
    };
    const auto header = [](const char *charge, const char *tax1, const char *tax2, const char *flag1 = "y",
                           const char *flag2 = "y", const char *compound = "n") {
        return OrderAmounts::Header{QString::fromUtf8(charge), QString::fromUtf8(tax1), QString::fromUtf8(tax2),
                                    QString::fromUtf8(flag1), QString::fromUtf8(flag2), QString::fromUtf8(compound)};
    };
    const Case cases[] = {
        {"lines at different stored rates, each taxed at its own", Language::English, header("0", "5", "9.975"),
         {{"10.00", "1", "3", "", "5", "7.5"}, {"20.00", "1", "3", "", "5", "9.975"}},
         {"30.00", "30.00", "1.50", "2.75", "34.25", "34.25"}},  // 0.75 + 1.995 rounded once
        {"three 1.10 at 7 %: the taxes summed before rounding", Language::English, header("0", "7", "0"),
         {{"1.10", "1", "3", "", "7", "0"}, {"1.10", "1", "3", "", "7", "0"}, {"1.10", "1", "3", "", "7", "0"}},
         {"3.30", "3.30", "0.23", "0.00", "3.53", "3.53"}},
        {"compound 5 and 7.5 on 1,000.00", Language::English, header("0", "5", "7.875"),
         {{"1000.00", "1", "3", "", "5", "7.875"}}, {"1000.00", "1000.00", "50.00", "78.75", "1128.75", "1128.75"}},
        {"9.975 % with every decimal, on the lines and on the charge", Language::English, header("2.00", "5", "9.975"),
         {{"100.00", "1", "3", "", "5", "9.975"}}, {"102.00", "102.00", "5.10", "10.17", "117.27", "117.27"}},
        {"no lines: the charge, its taxes and its total", Language::English, header("3.00", "5", "9.975"), {},
         {"3.00", "3.00", "0.15", "0.30", "3.45", "3.45"}},
        {"credit lines with each discount kind", Language::English, header("0", "5", "0"),
         {{"-10.00", "2", "0", "-1", "5", "0"}, {"-10.00", "2", "1", "10", "5", "0"},
          {"-10.00", "2", "2", "-0.5", "5", "0"}},
         {"-60.00", "-56.00", "-3.00", "0.00", "-63.00", "-59.00"}},
        {"a half-cent tax tie rounds away from zero", Language::English, header("0", "7", "0"),
         {{"0.50", "1", "3", "", "7", "0"}}, {"0.50", "0.50", "0.04", "0.00", "0.54", "0.54"}},
        {"a half-cent discount tie rounds away from zero", Language::English, header("0", "0", "0"),
         {{"0.25", "1", "1", "10", "0", "0"}}, {"0.25", "0.22", "0.00", "0.00", "0.25", "0.22"}},
        {"a credit's half-cent ties round away from zero too", Language::English, header("0", "7", "0"),
         {{"-0.50", "1", "3", "", "7", "0"}, {"-0.25", "1", "1", "10", "0", "0"}},
         {"-0.75", "-0.72", "-0.04", "0.00", "-0.79", "-0.76"}},
        {"French decimal commas", Language::French, header("2,00", "5", "7,875"),
         {{"10,5", "2", "3", "", "5", "7,875"}}, {"23.00", "23.00", "1.15", "1.81", "25.96", "25.96"}},
        {"a blank order rate counts as 0", Language::English, header("2.00", " ", "7.5"), {},
         {"2.00", "2.00", "0.00", "0.15", "2.15", "2.15"}},
        {"a tax the order does not charge counts nowhere", Language::English, header("2.00", "5", "7.5", "y", "n"),
         {{"10.00", "1", "3", "", "5", "7.5"}}, {"12.00", "12.00", "0.60", "0.00", "12.60", "12.60"}},
        {"compounding: the charge's tax 2 compounded on its tax 1", Language::English,
         header("2.50", "5", "7.875", "y", "y", "Y"), {}, {"2.50", "2.50", "0.13", "0.20", "2.83", "2.83"}},
        // 2.50 x 7.5 % = 0.1875 and 10.00 x 7.5 % = 0.75: 0.94, where 7.875 % on the charge gave 0.95.
        {"compounding, tax 1 not charged: it compounds nothing", Language::English,
         header("2.50", "5", "7.875", "n", "y", "y"), {{"10.00", "1", "3", "", "0", "7.5"}},
         {"12.50", "12.50", "0.00", "0.94", "13.44", "13.44"}},
        {"the same in French, the charge alone", Language::French, header("2,50", "5", "7,875", "n", "y", "y"), {},
         {"2.50", "2.50", "0.00", "0.19", "2.69", "2.69"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderItemList lines;
        for (const OrderLineCase &l : c.lines)
            lines.push_back(storedLine(l));
        const OrderAmounts::Amounts a = OrderAmounts::computeOrderAmounts(c.header, lines, c.language);
        const OrderAmounts::Totals &t = a.totals;
        EXPECT_EQ(money(t.totalPrice), QString::fromUtf8(c.expected[0]));
        EXPECT_EQ(money(t.adjPrice), QString::fromUtf8(c.expected[1]));
        EXPECT_EQ(money(t.tax1Total), QString::fromUtf8(c.expected[2]));
        EXPECT_EQ(money(t.tax2Total), QString::fromUtf8(c.expected[3]));
        EXPECT_EQ(money(t.grandTotal), QString::fromUtf8(c.expected[4]));
        EXPECT_EQ(money(t.grandAdj), QString::fromUtf8(c.expected[5]));
        ASSERT_EQ(a.lines.size(), lines.size());
        basic::Money nets;
        for (const OrderAmounts::LineAmounts &line : a.lines) {
            EXPECT_EQ(line.total, line.net + line.tax1 + line.tax2);
            nets += line.net;
        }
        EXPECT_EQ(t.adjPrice, t.charge + nets);
    }
}

TEST(OrderAmounts, lineFiguresAndTheUnchargedTaxOfALine)
{
    const OrderAmounts::Header header{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("7.5"),
                                      QStringLiteral("Y"), QStringLiteral("n"), QStringLiteral("n")};
    const OrderAmounts::Amounts a =
        OrderAmounts::computeOrderAmounts(header, {storedLine({"19.99", "3", "1", "10", "7", "7.5"})}, Language::English);
    ASSERT_EQ(a.lines.size(), 1u);
    const OrderAmounts::LineAmounts &line = a.lines[0];
    EXPECT_EQ(money(line.gross), u"59.97");
    EXPECT_EQ(money(line.discount), u"6.00");  // 5.997 to cents
    EXPECT_EQ(money(line.net), u"53.97");
    EXPECT_EQ(line.tax1.toString(), u"4.1979");  // 7 % of the gross, four decimals
    EXPECT_TRUE(line.tax2.isZero()) << "tax 2 is not charged by the order";
    EXPECT_EQ(line.total.toString(), u"58.1679");
    EXPECT_EQ(line.quantity, 3);
    EXPECT_EQ(a.totals.quantity, 3);
}

namespace {

/// The text passes the order screen once priced its lines with, each step written as text and
/// read back: the reference the one numeric calculation must give to the cent. They read every
/// cell strictly (a cell that is no number throws).
namespace passes {

using basic::Money;

constexpr QStringView Amount = u"#,##0.00";

Money toCents(double value, Language language)
{
    return basic::CCur(basic::Format(value, Amount, language), language);
}

QString discountInput(const OrderItemRow &row)
{
    return row.discountAmount.trimmed().isEmpty() ? QStringLiteral("0") : row.discountAmount;
}

OrderAmounts::LineAmounts price(OrderItemRow row, Language language)
{
    const auto number = [language](const QString &cell) { return basic::CDbl(cell, language); };
    row.grossAmount = toCents(number(row.price) * number(row.quantity), language).toText(language);
    const QString type = row.discountType.trimmed();
    const double gross = number(row.grossAmount);
    if (type == u"0") {
        row.discountAmount = basic::Format(discountInput(row), Amount, language);
    } else if (type == u"1") {
        row.discountAmount = toCents(number(discountInput(row)) / 100 * gross, language).toText(language);
    } else if (type == u"2") {
        row.discountAmount = toCents(number(discountInput(row)) * number(row.quantity), language).toText(language);
    }
    row.netAmount = type == u"0" || type == u"1" || type == u"2"
                        ? toCents(gross - number(row.discountAmount), language).toText(language)
                        : basic::Format(gross, Amount, language);
    const Money grossMoney = basic::CCur(row.grossAmount, language);
    row.tax1Amount = grossMoney.percent(basic::Rate::read(row.tax1Rate, language)).toText(language);
    row.tax2Amount = grossMoney.percent(basic::Rate::read(row.tax2Rate, language)).toText(language);
    return OrderAmounts::pricedLineAmounts(row, language);
}

/// The line with every cell that is no number (blank included) given as 0, as the calculation
/// reads it; the quantity in whole units and the discount amount read as every stored cell is
/// (StoredCell: either decimal symbol).
OrderItemRow readable(OrderItemRow row, Language language)
{
    if (!basic::tryCDbl(row.price, language))
        row.price = QStringLiteral("0");
    row.quantity = QString::number(StoredCell::quantity(row.quantity));
    row.discountAmount = StoredCell::discountAmount(row.discountAmount).toText(language);
    for (QString *rate : {&row.tax1Rate, &row.tax2Rate})
        if (!basic::Rate::tryRead(*rate, language))
            *rate = QStringLiteral("0");
    return row;
}

} // namespace passes

} // namespace

// The line amounts are computed in numbers; the text passes above are the reference, with every
// cell that is no number given as 0. Every kind of cell, in both languages: prices with up to four
// decimals and credits, fractional quantities, each discount type with amounts that round on a
// half cent, percentages with many decimals, blanks, text that is no number, rates of five
// decimals.
TEST(OrderAmounts, numericLinePricingGivesThePassesFiguresToTheCent)
{
    const char *prices[] = {"9.99", "-12.5", "0.005", "2.675", "1234.5678", "-0.015", "0", "33.333", "1e3", "abc",
                            "99999999.99"};
    const char *quantities[] = {"1", "3", "0.5", "7", "2.25", "0", "12"};
    const char *types[] = {"0", "1", "2", "3", " 1 ", "", "10"};
    const char *discounts[] = {"", "10", "0.125", "33.3333", "1.005", "-2", "15,5", "x", "100"};
    const char *rates[] = {"5", "9.975", "7.875", "0", "14.97501", "", "y"};
    int compared = 0;
    for (const Language language : {Language::English, Language::French}) {
        // The cells in the working language's decimal symbol, as the loads deliver them.
        const auto local = [language](const char *text) {
            QString cell = QString::fromUtf8(text);
            return language == Language::French ? cell.replace(u'.', u',') : cell;
        };
        std::size_t n = 0;
        for (const char *price : prices) {
            for (const char *quantity : quantities) {
                for (const char *type : types) {
                    // A sample of the discounts and rates for each line, different from line to line.
                    const char *discount = discounts[n % std::size(discounts)];
                    const char *rate1 = rates[n % std::size(rates)];
                    const char *rate2 = rates[(n / 3) % std::size(rates)];
                    ++n;
                    OrderItemRow row;
                    row.price = local(price);
                    row.quantity = local(quantity);
                    row.discountType = QString::fromUtf8(type);
                    row.discountAmount = local(discount);
                    row.tax1Rate = local(rate1);
                    row.tax2Rate = local(rate2);
                    SCOPED_TRACE(QStringLiteral("%1 x %2, discount %3 '%4', rates %5 %6")
                                     .arg(row.price, row.quantity, row.discountType, row.discountAmount,
                                          row.tax1Rate, row.tax2Rate)
                                     .toStdString());
                    std::optional<OrderAmounts::LineAmounts> expected;
                    try {
                        expected = passes::price(passes::readable(row, language), language);
                    } catch (const basic::RuntimeError &e) {
                        // Beyond what money holds: the calculation counts it as 0.
                        EXPECT_EQ(e.number(), basic::RuntimeError::Overflow);
                        continue;
                    }
                    const OrderAmounts::LineAmounts line = OrderAmounts::lineAmounts(row, language);
                    EXPECT_EQ(money(line.gross), money(expected->gross));
                    EXPECT_EQ(line.gross, expected->gross);
                    EXPECT_EQ(line.discount, expected->discount);
                    EXPECT_EQ(line.net, expected->net);
                    EXPECT_EQ(line.tax1, expected->tax1);
                    EXPECT_EQ(line.tax2, expected->tax2);
                    EXPECT_EQ(line.total, expected->total);
                    EXPECT_EQ(line.quantity, expected->quantity);
                    EXPECT_EQ(OrderAmounts::lineNet(row, language), expected->net);
                    ++compared;
                }
            }
        }
    }
    EXPECT_GT(compared, 300);
}
