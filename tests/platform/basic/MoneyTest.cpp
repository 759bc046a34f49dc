/*
 * Tests Money, a fixed-point amount held as a qint64 count of ten-thousandths, together with Rate
 * and MoneySum. It covers canonical point-decimal text both ways, conversion from double, rounding
 * to cents by either tie rule, exact quotients and percentages, RuntimeError on overflow, and sums
 * that hold through an intermediate overflow. The helper m parses canonical text and fails the
 * current test on refusal.
 */
#include "platform/basic/Money.h"
#include "platform/basic/MoneySum.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <gtest/gtest.h>

#include <limits>

using basic::Money;
using basic::Rounding;

namespace {

// Returns a zero Money on failure, so the test goes on to report the remaining mismatches.
Money m(const char *canonical)
{
    const auto money = Money::parse(QString::fromLatin1(canonical));
    EXPECT_TRUE(money.has_value()) << canonical;
    return money.value_or(Money());
}

} // namespace

TEST(Money, parsesCanonicalTextAndRoundsHalvesToEvenAtFourPlaces)
{
    // Halves at the fifth decimal go to the even fourth digit. 0.00005 is half a unit and goes to
    // 0, 0.00015 goes to 2, and any digit past the half, as in 0.000051, rounds up.
    struct Case { const char *name; const char *text; qint64 raw; };
    const Case cases[] = {
        {"whole", "12", 120000},
        {"two decimals", "12.50", 125000},
        {"negative", "-0.5", -5000},
        {"leading point", ".25", 2500},
        {"blanks around", "  7.1 ", 71000},
        {"half rounds down to even", "0.00005", 0},
        {"half rounds up to even", "0.00015", 2},
        {"above half", "0.000051", 1},
        {"negative half to even", "-2.00025", -20002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m(c.text).raw(), c.raw);
    }
}

TEST(Money, refusesTextThatIsNotCanonical)
{
    // Only plain point decimals are canonical: no grouping, currency sign, exponent or second
    // point. 99999999999999999 times 10000 exceeds the qint64 range.
    for (const char *text : {"", "-", ".", "1,5", "1,234.50", "$5", "1e3", "12a", "1.2.3", "99999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Money::parse(QString::fromLatin1(text)).has_value());
    }
}

TEST(Money, canonicalTextDropsTrailingZerosAndRoundTrips)
{
    struct Case { const char *name; qint64 raw; const char *text; };
    // A raw value of -1 is one ten-thousandth. The qint64 limits print with four decimals,
    // 922337203685477.5807 being the maximum over 10000.
    const Case cases[] = {
        {"zero", 0, "0"},
        {"twelve and a half", 125000, "12.5"},
        {"whole", 30000, "3"},
        {"smallest unit", -1, "-0.0001"},
        {"largest", std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {"smallest", std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Money value = Money::fromRaw(c.raw);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.text));
        if (c.raw != std::numeric_limits<qint64>::min()) {  // its magnitude has no positive twin
            EXPECT_EQ(Money::parse(value.toString()), value);
        }
    }
    EXPECT_EQ(Money::fromRaw(125000).toText(basic::Language::French), u"12,5");
}

TEST(Money, fromDoubleRoundsHalvesToEvenLikeCCur)
{
    struct Case { const char *name; double value; qint64 raw; };
    // Ties are decided by the double's decimal value. 1.03125 is exact in binary, 10312.5 units,
    // so it goes to the even 10312.
    const Case cases[] = {
        {"exact", 19.99, 199900},
        {"half down to even", 1.03125, 10312},  // exactly 10312.5 units
        {"half up to even", 1.09375, 10938},    // exactly 10937.5 units
        {"negative half", -1.09375, -10938},
        {"line tax, rate times gross times 0.01", 7 * 59.97 * 0.01, 41979},
        // Ties at the fifth decimal are decided by the decimal value, not by the error of
        // scaling the double.
        {"0.37575 up to even", 7.5 * 5.01 * 0.01, 3758},
        {"0.78645 down to even", 8.025 * 9.80 * 0.01, 7864},
        {"negative tie", -(7.5 * 5.01 * 0.01), -3758},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw);
    }
    // tryFromDouble returns nullopt for out-of-range or NaN input, where fromDouble throws.
    EXPECT_FALSE(Money::tryFromDouble(1e300).has_value());
    EXPECT_FALSE(Money::tryFromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_THROW(Money::fromDouble(1e300), basic::RuntimeError);
}

TEST(Money, roundsToCentsByTheChosenTieRule)
{
    struct Case { const char *name; const char *value; const char *awayFromZero; const char *halfEven; };
    // 5.985 shows where the rules part: away from zero gives 5.99, while half-even keeps the even
    // 8 and gives 5.98. 12.5 prints without a trailing zero.
    const Case cases[] = {
        {"below half", "5.9949", "5.99", "5.99"},
        {"half to even up", "5.995", "6", "6"},
        {"half to even down", "5.985", "5.99", "5.98"},
        {"negative half", "-0.125", "-0.13", "-0.12"},
        {"already cents", "12.5", "12.5", "12.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m(c.value).roundedToCents(Rounding::HalfAwayFromZero).toString(), QString::fromLatin1(c.awayFromZero));
        EXPECT_EQ(m(c.value).roundedToCents(Rounding::HalfEven).toString(), QString::fromLatin1(c.halfEven));
    }
}

// An average: the amount over a count, exact at every magnitude money holds, rounded once to cents
// with its halves as asked.
TEST(Money, aQuotientIsExactAndRoundedOnceToCents)
{
    // 161 over 8 is 20.125 exactly, a tie at the third decimal: 20.13 away from zero and 20.12 to
    // even. The large rows check that no digits are lost that a double would drop.
    struct Case { const char *name; const char *amount; qint64 divisor; const char *awayFromZero; const char *halfEven; };
    const Case cases[] = {
        {"a third", "100", 3, "33.33", "33.33"},
        {"half a cent", "0.05", 2, "0.03", "0.02"},
        {"a credit's half cent", "-0.05", 2, "-0.03", "-0.02"},
        {"161.00 over 8", "161", 8, "20.13", "20.12"},
        {"160.04 over 8", "160.04", 8, "20.01", "20.00"},
        {"a credit of 161.00 over 8", "-161", 8, "-20.13", "-20.12"},
        {"beyond a double's 15 digits", "13106799998689.32", 1, "13106799998689.32", "13106799998689.32"},
        {"the largest amount", "922337203685477.5807", 1, "922337203685477.58", "922337203685477.58"},
        {"the largest credit", "-922337203685477.5807", 1, "-922337203685477.58", "-922337203685477.58"},
        {"the largest amount over three", "922337203685477.58", 3, "307445734561825.86", "307445734561825.86"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m(c.amount).tryCentsOfQuotient(c.divisor, Rounding::HalfAwayFromZero), m(c.awayFromZero));
        EXPECT_EQ(m(c.amount).tryCentsOfQuotient(c.divisor, Rounding::HalfEven), m(c.halfEven));
    }
    // A zero or negative divisor yields nullopt rather than a quotient.
    EXPECT_EQ(m("12").tryCentsOfQuotient(0, Rounding::HalfAwayFromZero), std::nullopt);
    EXPECT_EQ(m("12").tryCentsOfQuotient(-2, Rounding::HalfAwayFromZero), std::nullopt);
}

TEST(Money, arithmeticIsExactWhereDoublesDrift)
{
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += m("0.1");
    EXPECT_EQ(sum, m("1"));  // ten times 0.1 as doubles is 0.9999999999999999

    EXPECT_EQ(m("19.99") * 3, m("59.97"));
    EXPECT_EQ(m("59.97") - m("6"), m("53.97"));
    // percent multiplies by the rate over 100 and keeps four places: 59.97 at 7 % is 4.1979
    // exactly. At 10 % it is 5.997, which rounds to 6.00 at cents.
    EXPECT_EQ(m("59.97").percent(m("7")), m("4.1979"));
    EXPECT_EQ(m("59.97").percent(m("10")).roundedToCents(Rounding::HalfAwayFromZero), m("6"));
    EXPECT_EQ(m("0.5").times(m("3")), m("1.5"));
    EXPECT_EQ(m("0.0001").times(m("0.5")), m("0"));      // half a unit, to even
    EXPECT_EQ(m("0.0003").times(m("0.5")), m("0.0002"));  // 1.5 units, to even
    EXPECT_LT(m("-1"), m("0.0001"));
    EXPECT_EQ(-m("2.5"), m("-2.5"));
}

TEST(Money, overflowThrowsRuntimeErrorSix)
{
    // Adding one unit to the largest raw value overflows with the Overflow number. Multiplying,
    // negating the minimum and fromInteger of a value too large once scaled all throw as well.
    const Money largest = Money::fromRaw(std::numeric_limits<qint64>::max());
    try {
        (void)(largest + Money::fromRaw(1));
        FAIL() << "no overflow";
    } catch (const basic::RuntimeError &e) {
        EXPECT_EQ(e.number(), basic::RuntimeError::Overflow);
    }
    EXPECT_THROW((void)(largest * 2), basic::RuntimeError);
    EXPECT_THROW((void)(-Money::fromRaw(std::numeric_limits<qint64>::min())), basic::RuntimeError);
    EXPECT_THROW((void)Money::fromInteger(std::numeric_limits<qint64>::max() / 1000), basic::RuntimeError);
}

TEST(Rate, keepsEveryDecimalAndTaxesExactly)
{
    struct Case {
        const char *name;
        const char *text;
        basic::Language language;
        const char *canonical;
        const char *taxOf1049;  // 1049.00 times the rate / 100, four places, ties to even
    };
    // Rate keeps every decimal it reads, whichever language's decimal mark is used. 1049 times
    // 8.025 over 100 is 84.18225, a tie whose even neighbour at four places is 84.1822.
    const Case cases[] = {
        {"five decimals", "10.47375", basic::Language::English, "10.47375", "109.8696"},
        {"French comma", "10,47375", basic::Language::French, "10.47375", "109.8696"},
        {"trailing zeros go", "9.9750", basic::Language::English, "9.975", "104.6378"},
        {"whole", "5", basic::Language::English, "5", "52.45"},
        {"negative", "-0.5", basic::Language::English, "-0.5", "-5.245"},
        {"tie down to even", "8.025", basic::Language::English, "8.025", "84.1822"},
        {"more decimals than kept round half to even", "1.0000000000000000005", basic::Language::English, "1",
         "10.49"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const basic::Rate rate = basic::Rate::read(QString::fromLatin1(c.text), c.language);
        EXPECT_EQ(rate.toString(), QLatin1String(c.canonical));
        EXPECT_EQ(Money::fromInteger(1049).percent(rate).toString(), QLatin1String(c.taxOf1049));
    }
    EXPECT_EQ(basic::Rate::read(u"10.47375", basic::Language::English).toText(basic::Language::French),
              QStringLiteral("10,47375"));
    // 0.00005 stays exact as a rate, though Money text rounds it to zero.
    EXPECT_EQ(basic::Rate::read(u"0.00005", basic::Language::English).toString(), QStringLiteral("0.00005"));
    EXPECT_THROW(basic::Rate::read(u"abc", basic::Language::English), basic::RuntimeError);
    // An exponent beyond double range is refused: read throws and tryRead returns nullopt.
    EXPECT_THROW(basic::Rate::read(u"1e999", basic::Language::English), basic::RuntimeError);
    EXPECT_FALSE(basic::Rate::tryRead(u"1e999", basic::Language::English).has_value());
}

// A tax of an amount at a rate, taken back from a rate it was compounded on, plus amounts of four
// places: worked out exactly and rounded once to cents by the rule asked for, whatever the digits
// (a product of up to 192 bits included); nothing beyond what money holds.
TEST(Money, centsOfAPercentPlusAmountsAreExactAndRoundedOnce)
{
    using basic::Rate;
    const auto rate = [](const char *text) { return Rate::read(QString::fromLatin1(text), basic::Language::English); };
    struct Case {
        const char *name;
        const char *amount;
        const char *percent;
        const char *compoundedOn;
        const char *plus;
        const char *awayFromZero;  // nullptr: nothing
        const char *halfEven;
    };
    // The result is amount times percent over (100 + compoundedOn), plus the added amount, rounded
    // once to cents. For example, 1000 at 7.875 over 105 is 75, and the added 0.0049 stays below
    // half a cent. 0.10 at 5 % is 0.005, a tie: 0.01 away from zero, 0 to even.
    const Case cases[] = {
        {"a tie", "0.10", "5", "0", "0", "0.01", "0"},
        {"a negative tie", "-0.10", "5", "0", "0", "-0.01", "0"},
        {"a tie with the amounts added", "0.10", "5", "0", "0.0150", "0.02", "0.02"},
        {"just above a tie", "0.10", "5.0000001", "0", "0", "0.01", "0.01"},
        {"taken back from 5 %: 7.875 % is 7.5 %", "1000", "7.875", "5", "0.0049", "75", "75"},
        {"a third of a cent", "0.10", "10", "200", "0", "0", "0"},
        {"no percent: the amounts alone", "5", "0", "-100", "2.675", "2.68", "2.68"},
        {"a product beyond 128 bits", "922337203685477.5807", "99.999999999999999", "0.000000000000000001", "0",
         "922337203685477.57", "922337203685477.57"},
        {"the same negative", "-922337203685477.5807", "99.999999999999999", "0.000000000000000001", "-0.0042",
         "-922337203685477.58", "-922337203685477.58"},
        {"a sum beyond money", "922337203685477.58", "1", "0", "922337203685477", nullptr, nullptr},
        {"a rate taken back from -100 %", "10", "5", "-100", "0", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Money amount = m(c.amount);
        for (const Rounding rounding : {Rounding::HalfAwayFromZero, Rounding::HalfEven}) {
            const char *expected = rounding == Rounding::HalfEven ? c.halfEven : c.awayFromZero;
            const std::optional<Money> cents =
                amount.tryCentsOfPercentPlus(rate(c.percent), rate(c.compoundedOn), m(c.plus), rounding);
            // A null expectation means nullopt, as when 100 + compoundedOn is zero or the total
            // leaves the Money range.
            EXPECT_EQ(cents, expected ? std::optional<Money>(m(expected)) : std::nullopt);
        }
    }
    // tryPercent rounds to four places: 5.01 at 7.5 % is 0.37575, a tie that goes to the even
    // 0.3758. 100.01 % of 922337203685477.58 leaves the range.
    EXPECT_EQ(m("5.01").tryPercent(rate("7.5")), m("0.3758"));
    EXPECT_EQ(m("922337203685477.58").tryPercent(rate("100")), m("922337203685477.58"));
    EXPECT_EQ(m("922337203685477.58").tryPercent(rate("100.01")), std::nullopt);
}

// A sum of amounts is the sum whatever their order: a sale near the limit and a credit that brings
// it back hold, whichever comes first; only a sum beyond what money holds is none.
TEST(Money, aSumHoldsWheneverItsTotalDoes)
{
    // 900000000000000 is below the Money limit, but twice it is not. The sum must still reach the
    // right total when the credit arrives last, and gives nullopt when the final total is out of
    // range.
    const Money near = m("900000000000000");
    for (const bool creditFirst : {false, true}) {
        basic::MoneySum sum;
        if (creditFirst)
            sum += -near;
        sum += near;
        sum += near;
        if (!creditFirst)
            sum += -near;
        EXPECT_EQ(sum.value(), near);
    }
    basic::MoneySum beyond;
    beyond += near;
    beyond += near;
    EXPECT_EQ(beyond.value(), std::nullopt);
}
