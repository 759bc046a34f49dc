/*
 * Tests number formatting. Format applies patterns of 0, # and grouping commas, with a point and
 * comma groups in English or a comma and blank groups in French. generalNumber drops trailing
 * zeros, Str pads non-negatives with a blank, and product numbers keep six digits.
 * tryCentsAsFormatted must equal what formatting to cents and reading back with CCur gives.
 */
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using basic::Language;
using basic::Money;

TEST(Format, numericPatternsInBothLanguages)
{
    // Halves round away from zero by decimal value: 2.675 is stored just below as a double yet
    // gives 2.68. 999.995 carries into a fourth integer digit, so a group separator appears.
    struct Case { const char *name; double value; const char *pattern; const char *english; const char *french; };
    const Case cases[] = {
        {"money", 1234.5, "$#,##0.00", "$1,234.50", "$1 234,50"},
        {"negative money", -12, "$#,##0.00", "-$12.00", "-$12,00"},
        {"grouped", 1234567.891, "#,##0.00", "1,234,567.89", "1 234 567,89"},
        {"below a thousand", 5, "#,##0.00", "5.00", "5,00"},
        {"five hash pattern", 1234.5, "##,##0.00", "1,234.50", "1 234,50"},
        {"short hash pattern", 1234.5, "##,#0.00", "1,234.50", "1 234,50"},
        {"no grouping", 1234.5, "0.00", "1234.50", "1234,50"},
        {"zero", 0, "$#,##0.00", "$0.00", "$0,00"},
        {"six digits", 123, "000000", "000123", "000123"},
        {"one digit", 2.5, "0", "3", "3"},
        {"hash shows nothing for zero", 0, "#", "", ""},
        {"half away from zero", 0.125, "0.00", "0.13", "0,13"},
        {"negative half away from zero", -0.125, "0.00", "-0.13", "-0,13"},
        {"decimal half, binary below", 2.675, "0.00", "2.68", "2,68"},
        {"rounds to zero without a sign", -0.001, "0.00", "0.00", "0,00"},
        {"carry into a new group", 999.995, "#,##0.00", "1,000.00", "1 000,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basic::Format(c.value, QString::fromLatin1(c.pattern), Language::English), QString::fromUtf8(c.english));
        EXPECT_EQ(basic::Format(c.value, QString::fromLatin1(c.pattern), Language::French), QString::fromUtf8(c.french));
    }
}

TEST(Format, moneyAndTextAreFormattedFromTheirDecimalValue)
{
    // Rounding the fourth place carries through both decimals, and the pattern has no dollar sign,
    // so none is shown.
    EXPECT_EQ(basic::Format(Money::fromRaw(59975), u"#,##0.00", Language::English), u"6.00");  // 5.9975
    EXPECT_EQ(basic::Format(Money::fromRaw(-120000), u"$#,##0.00", Language::English), u"-$12.00");
    // Text is formatted when it reads as a number in the language, else returned unchanged.
    struct Case { const char *name; const char *text; Language language; const char *result; };
    // A comma in English is not a decimal mark, so "12,50" is not a number there and comes back
    // unchanged. "1.005" is read as decimal text, so its half rounds up to 1.01.
    const Case cases[] = {
        {"english text", "1234.5", Language::English, "1,234.50"},
        {"french text", "1234,5", Language::French, "1 234,50"},
        {"not a number", "abc", Language::English, "abc"},
        {"empty", "", Language::English, ""},
        {"comma in english", "12,50", Language::English, "12,50"},
        {"decimal half", "1.005", Language::English, "1.01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basic::Format(QString::fromUtf8(c.text), u"#,##0.00", c.language), QString::fromUtf8(c.result));
    }
}

TEST(Format, generalNumberHasNoTrailingZerosAndNoGrouping)
{
    struct Case { const char *name; double value; const char *english; const char *french; };
    // Fifteen significant digits are kept, so 0.1 + 0.2 loses its binary tail. As the cases show,
    // 0.0001 stays plain while 0.00001 and 1.5e16 take a two-digit exponent.
    const Case cases[] = {
        {"whole", 2469, "2469", "2469"},
        {"three places", 8.025, "8.025", "8,025"},
        {"negative", -5, "-5", "-5"},
        {"binary noise hidden", 0.1 + 0.2, "0.3", "0,3"},
        {"small", 0.0001, "0.0001", "0,0001"},
        {"tiny uses exponent", 0.00001, "1E-05", "1E-05"},
        {"huge uses exponent", 1.5e16, "1.5E+16", "1,5E+16"},
        {"fifteen digits", 123456789012345.0, "123456789012345", "123456789012345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basic::generalNumber(c.value, Language::English), QString::fromLatin1(c.english));
        EXPECT_EQ(basic::generalNumber(c.value, Language::French), QString::fromLatin1(c.french));
    }
}

TEST(Format, strPadsForTheSignAndProductNumbersKeepSixDigits)
{
    // A blank stands where a minus sign would be, so 12 gives " 12". The qint64 extremes check
    // that the sign handling does not overflow.
    EXPECT_EQ(basic::Str(qint64(12)), u" 12");
    EXPECT_EQ(basic::Str(qint64(-3)), u"-3");
    EXPECT_EQ(basic::Str(qint64(0)), u" 0");
    EXPECT_EQ(basic::Str(std::numeric_limits<qint64>::min()), u"-9223372036854775808");
    EXPECT_EQ(basic::Str(std::numeric_limits<qint64>::max()), u" 9223372036854775807");
    EXPECT_EQ(basic::Str(12.5), u" 12.5");
    EXPECT_EQ(basic::Str(-0.5), u"-0.5");
    EXPECT_EQ(basic::Str(Money::fromRaw(125000)), u" 12.5");
    // Column values: a Null key stays Null.
    EXPECT_TRUE(basic::Str(basic::Variant::null()).isNull());
    // A Variant holding a number is padded like the number. Numeric text is returned as it is, and
    // text that is not a number throws.
    EXPECT_EQ(basic::Str(basic::Variant(qint64(41))), basic::Variant(" 41"));
    EXPECT_EQ(basic::Str(basic::Variant("-7")), basic::Variant("-7"));
    EXPECT_THROW(basic::Str(basic::Variant("x")), basic::RuntimeError);

    // Shorter numbers are zero-padded to six digits and longer ones keep their last six. Blanks
    // are trimmed first, and empty text gives all zeros.
    struct Case { const char *name; const char *number; const char *shown; };
    const Case cases[] = {
        {"short", "123", "000123"},
        {"blanks trimmed", " 42 ", "000042"},
        {"six", "123456", "123456"},
        {"longer keeps the last six", "1234567", "234567"},
        {"empty", "", "000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basic::sixDigitProductNumber(QString::fromLatin1(c.number)), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(basic::sixDigitProductNumber(qint64(7)), u"000007");
    // A number is shown as its text is, at the edges of six digits too.
    for (const qint64 number : {qint64(0), qint64(10), qint64(999999), qint64(1000000), qint64(1234567), qint64(-5)})
        EXPECT_EQ(basic::sixDigitProductNumber(number), basic::sixDigitProductNumber(QString::number(number))) << number;
}

// The cents of a double or a text, computed without the texts, are those of the "#,##0.00" text
// read back as currency: halves away from zero after 15 significant digits, in both languages.
TEST(Format, centsAsFormattedAreTheFormattedTextReadBack)
{
    // Values chosen around half-cent ties, binary error (2.675, 1.005, 0.1 + 0.2), negative zero,
    // the fifteen-digit edge (9.2e14, 1e15, 1e16), beyond currency (1e300) and a denormal.
    const double values[] = {0.0, -0.0, 2.675, 1.005, 0.125, 0.115, -0.005, 0.004999, 1e-3, 5e-16, 9.99 * 3,
                             19.98 - 1.998, 123456789.125, 0.1 + 0.2, -1234.565, 33.333 * 0.5, 1e13 + 0.005,
                             9.2e14, 1e15, 1e16, 1e300, -1e300, 4.9e-324, 99999999.995, 1.0 / 3.0, -2.5e-3};
    for (const Language language : {Language::English, Language::French}) {
        for (const double value : values) {
            SCOPED_TRACE(value);
            std::optional<Money> expected;
            // CCur throws for a value beyond currency such as 1e300. expected then stays empty,
            // and tryCentsAsFormatted must return nullopt too.
            try {
                expected = basic::CCur(basic::Format(value, u"#,##0.00", language), language);
            } catch (const basic::RuntimeError &) {
            }
            EXPECT_EQ(basic::tryCentsAsFormatted(value), expected);
            // The text route reads generalNumber's own text, so the language-dependent parse is
            // compared against the same text read back by CCur.
            const QString text = basic::generalNumber(value, language);
            std::optional<Money> fromText;
            try {
                fromText = basic::CCur(basic::Format(text, u"#,##0.00", language), language);
            } catch (const basic::RuntimeError &) {
            }
            EXPECT_EQ(basic::tryCentsAsFormatted(text, language), fromText) << text.toStdString();
        }
        EXPECT_EQ(basic::tryCentsAsFormatted(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
        EXPECT_EQ(basic::tryCentsAsFormatted(u"abc", language), std::nullopt);
    }
}

// The same over the products a line's amounts make (prices, quantities, percentages, their
// differences) and over magnitudes from 1e-12 to 1e15, the digits of which are worked out without
// to_chars unless a value lies too close to a rounding boundary.
TEST(Format, centsAsFormattedHoldOverASweepOfAmounts)
{
    std::vector<double> values;
    // Prices step by 37 cents up to 999.99. Each is multiplied by quantities, rate fractions and
    // mixed products, so the values carry binary error near half-cent ties.
    for (int cents = 1; cents < 100000; cents += 37) {
        const double price = cents / 100.0;
        for (const double factor : {1.0, 2.0, 3.0, 7.0, 12.0, 0.15, 0.075, 0.05, 0.333})
            values.push_back(price * factor);
        values.push_back(price * 3 - price * 0.1);
        values.push_back(price / 100 * 12.5 * 3);
    }
    for (int exponent = -12; exponent <= 15; ++exponent) {
        // Mantissas just above and below 5 and 10 in the fifteenth or sixteenth digit put values
        // beside rounding boundaries at each power of ten.
        for (const double mantissa : {1.0, 1.25, 4.99999999999995, 5.0000000000005, 9.999999999999995, 9.9999999999999})
            values.push_back(mantissa * std::pow(10.0, exponent));
    }
    // Only the first five mismatching values are reported, to keep a broad failure readable; the
    // final count still covers all of them.
    int mismatches = 0;
    for (const double value : values) {
        for (const double signedValue : {value, -value}) {
            std::optional<Money> expected;
            try {
                expected = basic::CCur(basic::Format(signedValue, u"#,##0.00", Language::English), Language::English);
            } catch (const basic::RuntimeError &) {
            }
            if (basic::tryCentsAsFormatted(signedValue) != expected && ++mismatches <= 5)
                ADD_FAILURE() << "value " << signedValue;
        }
    }
    EXPECT_EQ(mismatches, 0);
}
