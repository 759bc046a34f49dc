/*
 * Checks the order pricing of OrderAmounts. lineAmounts and lineNet price one order line from its
 * text cells, and computeOrderAmounts prices every line of an order with its Header (a charge, two
 * order tax rates, whether each tax is charged and whether tax 2 compounds) into LineAmounts and
 * Totals. storedLine builds the lines from cells given in the order price, quantity, discount
 * type, discount amount, tax 1 rate and tax 2 rate. The tests fix worked order totals, compare the
 * numeric line pricing with a reference that prints and rereads each step as text over a grid of
 * cells in both languages, and check single exact rounding up to the limits of Money.
 */
#include "app/services/OrderAmounts.h"

#include "app/common/StoredCell.h"

#include <gtest/gtest.h>

#include "platform/basic/MoneySum.h"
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
    // The six expected totals are written as money() prints them, with a dot in either language.
    struct Case {
        const char *name;
        Language language;
        // Charge and rates are cells in the case's language; a blank rate counts as 0.
        OrderAmounts::Header header;
        // In the last case, the two sales sum to 1,800,000,000,000,000.00, beyond Money, before
        // the credit brings the total back within it, so only the final sums have to fit.
        std::vector<OrderLineCase> lines;
        const char *expected[6];  // totalPrice, adjPrice, tax1, tax2, grandTotal, grandAdj
    };
    // By default both taxes are charged ("y") and tax 2 does not compound ("n").
    const auto header = [](const char *charge, const char *tax1, const char *tax2, const char *flag1 = "y",
                           const char *flag2 = "y", const char *compound = "n") {
        return OrderAmounts::Header{QString::fromUtf8(charge), QString::fromUtf8(tax1), QString::fromUtf8(tax2),
                                    QString::fromUtf8(flag1), QString::fromUtf8(flag2), QString::fromUtf8(compound)};
    };
    // Taxes are taken on each line's gross, not its net. In the credit case the gross is 3 x
    // -20.00 = -60.00, and tax 1 is 5 % of it, -3.00; the discounts of -1.00, 10 % of -20.00 =
    // -2.00 and -0.5 x 2 = -1.00 only bring adjPrice to -56.00. grandTotal is -60.00 - 3.00 =
    // -63.00, and grandAdj is -56.00 - 3.00 = -59.00. In French, 10,5 x 2 plus the 2,00 charge is
    // 23.00, and 7.875 % of that is 1.81125, which rounds to 1.81.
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
        // The charge's tax and the lines' taxes together, exact, rounded once: 0.000485 on
        // 13,127,031,471.8245 is .824985, where a double's 15 digits made .8250 of it (.83).
        {"a charge finer than cents taxed with lines of eleven digits", Language::English,
         header("0.0097", "5", "0", "y", "n"), {{"262540629436.49", "1", "3", "", "5", "0"}},
         {"262540629436.50", "262540629436.50", "13127031471.82", "0.00", "275667660908.32", "275667660908.32"}},
        // 9.9013 x 7.875 / 105 = 0.7425975 on 15,016,922,790.1324: .874998, not .88.
        {"the charge's tax taken back from its compounding, exact", Language::English,
         header("9.9013", "5", "7.875", "n", "y", "y"), {{"190691083049.30", "1", "3", "", "5", "7.875"}},
         {"190691083059.20", "190691083059.20", "0.00", "15016922790.87", "205708005850.07", "205708005850.07"}},
        {"sales beyond money that a credit brings back: only the sums count", Language::English,
         header("0", "0", "0"),
         {{"900000000000000.00", "1", "3", "", "0", "0"}, {"900000000000000.00", "1", "3", "", "0", "0"},
          {"-900000000000000.00", "1", "3", "", "0", "0"}},
         {"900000000000000.00", "900000000000000.00", "0.00", "0.00", "900000000000000.00", "900000000000000.00"}},
    };
    // Besides the six totals, each line's total must be its net plus both taxes, and adjPrice must
    // be the charge plus every line's net, summed exactly in a MoneySum and rounded to cents with
    // halves away from zero.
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
        basic::MoneySum nets;
        nets += t.charge;
        for (const OrderAmounts::LineAmounts &line : a.lines) {
            EXPECT_EQ(line.total, line.net + line.tax1 + line.tax2);
            nets += line.net;
        }
        EXPECT_EQ(t.adjPrice, nets.value().value().roundedToCents(basic::Rounding::HalfAwayFromZero));
    }
}

// The order charges tax 1 ("Y") but not tax 2 ("n"), so the line's 7.5 % tax 2 comes out zero.
// Gross, discount and net are in cents, tax 1 keeps four places, and the total is 53.97 + 4.1979.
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
    // With a single line, the order's quantity is that line's 3 units.
    EXPECT_EQ(a.totals.quantity, 3);
}

namespace {

/// The text passes the order screen once priced its lines with, each step written as text and
/// read back: the reference the one numeric calculation must give to the cent. They read every
/// cell strictly (a cell that is no number throws).
namespace passes {

using basic::Money;

// Two decimals with thousands separators, so printing a double with this pattern is where each
// step of the reference rounds to cents.
constexpr QStringView Amount = u"#,##0.00";

Money toCents(double value, Language language)
{
    return basic::CCur(basic::Format(value, Amount, language), language);
}

// A blank discount cell is read as 0 instead of reaching the strict reader.
QString discountInput(const OrderItemRow &row)
{
    return row.discountAmount.trimmed().isEmpty() ? QStringLiteral("0") : row.discountAmount;
}

// Fills the row's computed cells step by step as text. Gross is price x quantity to cents.
// Discount type 0 keeps the amount to two decimals, type 1 takes that percent of the gross, and
// type 2 multiplies the amount by the quantity. Types 0 to 2 give net = gross - discount to cents;
// any other type gives the gross as the net. Both taxes are the gross as money at the line's
// rates. pricedLineAmounts then reads the filled cells into LineAmounts. The type is trimmed, so "
// 1 " acts as 1.
OrderAmounts::LineAmounts price(OrderItemRow row, Language language)
{
    // The reader is strict: a cell that is no number throws, so the row must go through readable
    // first.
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
    // The taxes start from the gross, not the net.
    row.tax1Amount = grossMoney.percent(basic::Rate::read(row.tax1Rate, language)).toText(language);
    row.tax2Amount = grossMoney.percent(basic::Rate::read(row.tax2Rate, language)).toText(language);
    return OrderAmounts::pricedLineAmounts(row, language);
}

/// The line with every cell that is no number (blank included) given as 0, as the calculation
/// reads it; the quantity in whole units and the discount amount read as every stored cell is
/// (StoredCell: either decimal symbol).
OrderItemRow readable(OrderItemRow row, Language language)
{
    // A price that the strict reader rejects becomes "0".
    if (!basic::tryCDbl(row.price, language))
        row.price = QStringLiteral("0");
    // "0.5" or "2.25" is replaced by what StoredCell::quantity makes of it before any pricing.
    row.quantity = QString::number(StoredCell::quantity(row.quantity));
    row.discountAmount = StoredCell::discountAmount(row.discountAmount).toText(language);
    // An unreadable or blank rate becomes "0", so Rate::read in price gets a number.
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
    // Every price is crossed with every quantity and every type, 11 x 7 x 7 = 539 lines per
    // language, 1,078 in all.
    const char *prices[] = {"9.99", "-12.5", "0.005", "2.675", "1234.5678", "-0.015", "0", "33.333", "1e3", "abc",
                            "99999999.99"};
    const char *quantities[] = {"1", "3", "0.5", "7", "2.25", "0", "12"};
    // Blank, padded and out-of-range types check that only a trimmed 0, 1 or 2 takes a discount
    // path.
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
                    // lineAmounts gets the raw row; only the reference gets the copy cleaned by
                    // readable.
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
                    // Stays empty when the reference overflows, in which case the line is skipped.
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
                    // Comparing as text first makes a failure print readable amounts; the exact
                    // values are compared next.
                    EXPECT_EQ(line.gross, expected->gross);
                    EXPECT_EQ(line.discount, expected->discount);
                    EXPECT_EQ(line.net, expected->net);
                    EXPECT_EQ(line.tax1, expected->tax1);
                    EXPECT_EQ(line.tax2, expected->tax2);
                    EXPECT_EQ(line.total, expected->total);
                    EXPECT_EQ(line.quantity, expected->quantity);
                    // lineNet alone must give the same net as the full pricing.
                    EXPECT_EQ(OrderAmounts::lineNet(row, language), expected->net);
                    ++compared;
                }
            }
        }
    }
    // Requires that overflowing lines skipped by the loop leave at least 300 of the lines actually
    // compared.
    EXPECT_GT(compared, 300);
}

// Every amount of a line worked out exactly from the digits and rounded once, by the rule of its
// figure (the gross, the discount and the net to cents with halves away from zero, each tax to four
// places with halves to even), at every magnitude from a cent to the limit of money; the figures by
// an independent decimal calculation. A line one of whose amounts money cannot hold is no amount.
TEST(OrderAmounts, everyLineAmountIsExactAndRoundedOnceAtEveryMagnitude)
{
    // A case ending in {} leaves gross null and expects a line that is not held.
    struct Figures {
        const char *gross = nullptr;  // nullptr: no amount
        const char *discount;
        const char *net;
        const char *tax1;
        const char *tax2;
        const char *total;
    };
    struct Case {
        const char *name;
        const char *price;
        const char *quantity;
        // Written into the discount type cell: 0 an amount, 1 a percent of the gross, 2 an amount
        // per item, 3 none.
        int discountKind;
        const char *discount;
        const char *rate1;
        const char *rate2;
        Figures expected;
    };
    // Worked example: 0.125 x 3 = 0.375 rounds away from zero to 0.38, and tax 1 is 7 % of that
    // rounded gross, 0.0266. The last four cases go beyond Money inside the line. Twice the
    // largest price, 922,337,203,685,477.58, is too large a gross. A per-item discount of
    // 922,337,203,685,477 on 10 items is too large a discount.
    const Case cases[] = {
        {"a cent", "0.01", "1", 3, "", "5", "0", {"0.01", "0", "0.01", "0.0005", "0", "0.0105"}},
        {"half a cent up, away from zero", "0.005", "1", 3, "", "0", "0", {"0.01", "0", "0.01", "0", "0", "0.01"}},
        {"a credit's half cent, away from zero", "-0.005", "1", 3, "", "0", "0", {"-0.01", "0", "-0.01", "0", "0", "-0.01"}},
        {"0.125 x 3: 0.375 to 0.38", "0.125", "3", 3, "", "7", "0", {"0.38", "0", "0.38", "0.0266", "0", "0.4066"}},
        {"10 % of 0.25: 0.025 to 0.03", "0.25", "1", 1, "10", "0", "0", {"0.25", "0.03", "0.22", "0", "0", "0.22"}},
        {"0.005 per item on 3: 0.015 to 0.02", "10.00", "3", 2, "0.005", "0", "0", {"30", "0.02", "29.98", "0", "0", "29.98"}},
        {"an amount of 1.005 to 1.01", "10.00", "1", 0, "1.005", "0", "0", {"10", "1.01", "8.99", "0", "0", "8.99"}},
        {"5.01 at 7.5 %: tax 0.37575 to even 0.3758", "5.01", "1", 3, "", "7.5", "8.025",
         {"5.01", "0", "5.01", "0.3758", "0.4021", "5.7879"}},
        {"9.80 at 8.025 %: tax 0.78645 to even 0.7864", "9.80", "1", 3, "", "8.025", "9.975",
         {"9.8", "0", "9.8", "0.7864", "0.9776", "11.564"}},
        {"3 x 19.99 at 10 %", "19.99", "3", 1, "10", "7", "0", {"59.97", "6", "53.97", "4.1979", "0", "58.1679"}},
        {"1,049.00 at 10.47375 %", "1049.00", "1", 3, "", "5", "10.47375",
         {"1049", "0", "1049", "52.45", "109.8696", "1211.3196"}},
        // Below 10^12 a double's 15 digits round these a first time (.274999... to .275) and the cents a second.
        {"2,850,027,666.54 at 72.37 % off", "89801.42", "31737", 1, "72.37", "5", "9.975",
         {"2850027666.54", "2062565022.27", "787462644.27", "142501383.327", "284290259.7374", "1214254287.3344"}},
        {"162 x 30,924,217.98 at 44.71 % off", "30924217.98", "162", 1, "44.71", "5", "9.975",
         {"5009723312.76", "2239847293.13", "2769876019.63", "250486165.638", "499719900.4478", "3520082085.7158"}},
        {"15,771 x 7,306,422.1919", "7306422.1919", "15771", 3, "", "5", "0",
         {"115229584388.45", "0", "115229584388.45", "5761479219.4225", "0", "120991063607.8725"}},
        {"31,459 x 3,694,768.1772 less 92.9913 each", "3694768.1772", "31459", 2, "92.9913", "5", "0",
         {"116233712086.53", "2925413.31", "116230786673.22", "5811685604.3265", "0", "122042472277.5465"}},
        {"1,205,268,039,240.34 at 70.24 % off", "81037318.58", "14873", 1, "70.24", "5", "0",
         {"1205268039240.34", "846580270762.41", "358687768477.93", "60263401962.017", "0", "418951170439.947"}},
        {"17,249,764,797,625.35 at 5.58 % off", "731046143.3135", "23596", 1, "5.58", "5", "9.975",
         {"17249764797625.35", "962536875707.49", "16287227921917.86", "862488239881.2675", "1720664038563.1287",
          "18870380200362.2562"}},
        {"520,706,673,937,274.81 at 0.1 % off", "15918883336.511", "32710", 1, "0.1", "5", "0",
         {"520706673937274.81", "520706673937.27", "520185967263337.54", "26035333696863.7405", "0",
          "546221300960201.2805"}},
        {"the largest price", "922337203685477.58", "1", 3, "", "0", "0",
         {"922337203685477.58", "0", "922337203685477.58", "0", "0", "922337203685477.58"}},
        {"the largest credit", "-922337203685477.58", "1", 3, "", "0", "0",
         {"-922337203685477.58", "0", "-922337203685477.58", "0", "0", "-922337203685477.58"}},
        {"the largest price at 100 % off", "922337203685477.58", "1", 1, "100", "0", "0",
         {"922337203685477.58", "922337203685477.58", "0", "0", "0", "0"}},
        {"the largest quantity at a cent", "0.01", "922337203685477", 3, "", "5", "0",
         {"9223372036854.77", "0", "9223372036854.77", "461168601842.7385", "0", "9684540638697.5085"}},
        {"a price of 18 digits", "1.23456789012345678", "7", 1, "33.333333", "14.975", "0",
         {"8.64", "2.88", "5.76", "1.2938", "0", "7.0538"}},
        {"the largest price at 0.000001 %: with its tax beyond money", "922337203685477.58", "1", 3, "", "0.000001", "0", {}},
        {"the largest price twice", "922337203685477.58", "2", 3, "", "0", "0", {}},
        {"the largest price at 0.01 %", "922337203685477.58", "1", 3, "", "0.01", "0", {}},
        {"a per-item discount beyond money", "1.00", "10", 2, "922337203685477", "0", "0", {}},
    };
    // Each case runs in English and then in French, the French cells with a decimal comma.
    for (const Language language : {Language::English, Language::French}) {
        const auto local = [language](const char *text) {
            QString cell = QString::fromUtf8(text);
            return language == Language::French ? cell.replace(u'.', u',') : cell;
        };
        // The expected figures are parsed in their dot form whatever the language.
        const auto amount = [](const char *text) { return basic::Money::parse(QString::fromLatin1(text)).value(); };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == Language::French ? " (French)" : ""));
            // storedLine gets a blank discount type, which discountKind replaces below.
            const OrderItemRow row = storedLine({c.price, c.quantity, "", c.discount, c.rate1, c.rate2});
            OrderItemRow cells = row;
            // Only price, discount and rates carry a decimal point; every quantity here is whole,
            // so it stays as given.
            for (QString *cell : {&cells.price, &cells.discountAmount, &cells.tax1Rate, &cells.tax2Rate})
                *cell = local(cell->toUtf8().constData());
            cells.discountType = QString::number(c.discountKind);
            const OrderAmounts::LineAmounts line = OrderAmounts::lineAmounts(cells, language);
            const Figures &e = c.expected;
            // held is false when any amount of the line lies beyond Money.
            EXPECT_EQ(line.held, e.gross != nullptr);
            if (!e.gross) {
                // A line that is not held has a zero total.
                EXPECT_EQ(line.total, basic::Money());
                continue;
            }
            EXPECT_EQ(line.gross, amount(e.gross));
            EXPECT_EQ(line.discount, amount(e.discount));
            EXPECT_EQ(line.net, amount(e.net));
            EXPECT_EQ(line.tax1, amount(e.tax1));
            EXPECT_EQ(line.tax2, amount(e.tax2));
            EXPECT_EQ(line.total, amount(e.total));
            // lineNet must match the exact net even at these magnitudes.
            EXPECT_EQ(OrderAmounts::lineNet(cells, language), amount(e.net));
        }
    }
}
