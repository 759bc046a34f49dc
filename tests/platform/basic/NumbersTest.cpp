/*
 * Tests the text-to-number readers. Val reads a leading point-decimal number and skips blanks;
 * IsNumeric, CDbl and CCur follow the English or French decimal and grouping marks. Bad text
 * throws VB error numbers, and CInt and CLng round and check their range. A sweep checks that the
 * plain-decimal shortcut agrees with the full reader.
 */
#include "platform/basic/Numbers.h"
#include "platform/basic/DecimalNumber.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Rate.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using basic::Language;

TEST(Numbers, valReadsTheLeadingNumberWithAPointOnly)
{
    struct Case { const char *name; const char *text; double value; };
    // Val stops at the first character that cannot continue the number and gives 0 when no digits
    // start it. Blanks, tabs and line feeds are skipped even between digits, and an exponent
    // without digits is ignored.
    const Case cases[] = {
        {"trailing letters", "12.50abc", 12.5},
        {"comma stops the number", "12,50", 12},
        {"empty", "", 0},
        {"no digits", "abc", 0},
        {"blanks skipped anywhere", " 1 2 3 ", 123},
        {"tab and line feed skipped", "\t4\n5", 45},
        {"negative", "-3.25", -3.25},
        {"sign then blank", "- 5", -5},
        {"leading point", ".5", 0.5},
        {"exponent", "1.5E2", 150},
        {"exponent without digits", "12e", 12},
        {"second point stops", "1.2.3", 1.2},
        {"sign-padded key", " 12", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(basic::Val(QString::fromLatin1(c.text)), c.value);
    }
    // An exponent beyond double range throws rather than giving infinity.
    EXPECT_THROW(basic::Val(u"1e999"), basic::RuntimeError);
}

TEST(Numbers, isNumericFollowsTheWorkingLanguage)
{
    struct Case { const char *name; const char *text; bool english; bool french; };
    // English takes comma groups of three. French takes blank groups and either a comma or a point
    // decimal, plus a trailing dollar sign. A group of two such as 12,50 is not grouping, so only
    // French accepts it, as a decimal comma.
    const Case cases[] = {
        {"plain", "12", true, true},
        {"point decimal accepted by both", "12.5", true, true},
        {"comma decimal", "12,5", false, true},
        {"english grouping", "1,234.50", true, false},
        {"french grouping", "1 234,50", false, true},
        {"french grouping with point", "1 234.50", false, true},
        {"group of two is not grouping", "12,50", false, true},
        {"dollar and sign", "-$5.00", true, true},
        {"french trailing dollar", "12,50 $", false, true},
        {"blanks around", "  7 ", true, true},
        {"exponent", "1E3", true, true},
        {"empty", "", false, false},
        {"blanks only", "   ", false, false},
        {"lone sign", "-", false, false},
        {"lone point", ".", false, false},
        {"letters after", "1a", false, false},
        {"two decimals", "1.2.3", false, false},
        {"grouping at the start", ",123", false, true},  // a French decimal comma
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(basic::IsNumeric(QString::fromUtf8(c.text), Language::English), c.english);
        EXPECT_EQ(basic::IsNumeric(QString::fromUtf8(c.text), Language::French), c.french);
    }
    // No-break spaces pasted from other programs group French amounts too.
    EXPECT_TRUE(basic::IsNumeric(QString::fromUtf8("1\u00a0234,50"), Language::French));
}

TEST(Numbers, cdblAndCcurReadLocalisedText)
{
    EXPECT_DOUBLE_EQ(basic::CDbl(u"1,234.50", Language::English), 1234.5);
    EXPECT_DOUBLE_EQ(basic::CDbl(u"1 234,50", Language::French), 1234.5);
    EXPECT_DOUBLE_EQ(basic::CDbl(u"-0,5", Language::French), -0.5);
    // 1 234,50 is 1234.5, held as 12345000 ten-thousandths.
    EXPECT_EQ(basic::CCur(u"1 234,50", Language::French).raw(), 12345000);
    // Read in decimal, so the half is a true half and goes to even.
    EXPECT_EQ(basic::CCur(u"0.00005", Language::English).raw(), 0);
    EXPECT_EQ(basic::CCur(u"0.00015", Language::English).raw(), 2);
    EXPECT_EQ(basic::CCur(u"$12.00", Language::English).raw(), 120000);
}

TEST(Numbers, conversionsOfBadTextThrowTheVbErrorNumbers)
{
    struct Case { const char *name; const char *text; int number; };
    // Empty or non-numeric text raises TypeMismatch, and a value beyond currency raises Overflow.
    // tryCDbl gives nullopt for both kinds.
    const Case cases[] = {
        {"empty", "", basic::RuntimeError::TypeMismatch},
        {"letters", "abc", basic::RuntimeError::TypeMismatch},
        {"beyond currency", "1e20", basic::RuntimeError::Overflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)basic::CCur(QString::fromLatin1(c.text), Language::English);
            FAIL() << "no error";
        } catch (const basic::RuntimeError &e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
    EXPECT_FALSE(basic::tryCDbl(u"", Language::English).has_value());
    EXPECT_FALSE(basic::tryCDbl(u"1e999", Language::English).has_value());
    EXPECT_THROW(basic::CDbl(u"12,5", Language::English), basic::RuntimeError);
}

TEST(Numbers, cintRoundsHalvesToEvenAndChecksItsRange)
{
    struct Case { double value; qint16 result; };
    // Halves go to even, so 0.5 and 2.5 give 0 and 2. 32767.5 rounds to 32768, past qint16, so it
    // throws.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.51, 3}, {32767.4, 32767}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(basic::CInt(c.value), c.result);
    }
    EXPECT_THROW(basic::CInt(32767.5), basic::RuntimeError);
    EXPECT_THROW(basic::CInt(-32769), basic::RuntimeError);
    // The lowest 32-bit value is in range. It is written as -2147483647 - 1 because 2147483648
    // does not fit in an int.
    EXPECT_EQ(basic::CLng(-2147483648.0), -2147483647 - 1);
}

// Plain decimals are read by a shortcut (a short one by a single division; a rate's or Val's
// short digits as they are); every text reads as the full reader reads it.
TEST(Numbers, plainDecimalsReadAsTheFullReaderReadsThem)
{
    QStringList texts;
    // Fixed cases cover signed zeros, leading zeros, grouping, malformed shapes, numbers too large
    // for a double, and values around the fifteen digits the division reads.
    for (const char16_t *text :
         {u"9.99", u"-12.5", u"0", u"-0", u"-0.0", u"007", u"12,5", u"1,234.5", u"1 234,5", u"0.1", u"2.675",
          u"123456789012345678901234567890", u"0.000000000000000000001", u"12.", u".5", u"-", u"1e3", u" 4", u"4 ",
          u"$5", u"1.2.3", u"12,50", u"-,5",
          u"179769313486231570000000000000000000000000000000000000000000000000000000000",
          // Around the fifteen digits read by the division.
          u"999999999999999", u"9999999999999999", u"-999999999999.999", u"0.000000000000001",
          u"0.0000000000000001", u"9007199254740993", u"900719925474099.3", u"0.30000000000000004",
          u"000000000000000000001.5", u"-0.000"})
        texts << QString::fromUtf16(text);
    // Digits of every length up to seventeen, the point anywhere among them.
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed gives the same digits on every run. Each
    // length gets twenty texts per point position, each also with a minus sign.
    for (int digits = 1; digits <= 17; ++digits) {
        for (int decimals = 0; decimals < digits; ++decimals) {
            for (int n = 0; n < 20; ++n) {
                QString text;
                for (int d = 0; d < digits; ++d) {
                    seed = seed * 1103515245u + 12345u;
                    // The point goes before the last decimals digits, so 5 digits with 2 decimals
                    // look like 123.45.
                    if (d == digits - decimals && decimals > 0)
                        text += u'.';
                    text += QChar(u'0' + (seed >> 16) % 10);
                }
                texts << text << u'-' + text;
            }
        }
    }
    for (const Language language : {Language::English, Language::French}) {
        for (const QString &text : texts) {
            const QStringView view(text);
            SCOPED_TRACE(view.toString().toStdString());
            const auto full = basic::detail::readLocalized(view, language);
            std::optional<double> expected;
            // A full reading that overflows to infinity counts as no value, so tryCDbl must refuse
            // it too.
            if (full && !std::isinf(basic::detail::toDouble(*full)))
                expected = basic::detail::toDouble(*full);
            const std::optional<double> read = basic::tryCDbl(view, language);
            ASSERT_EQ(read.has_value(), expected.has_value());
            if (read) {
                EXPECT_EQ(*read, *expected);
                // Signs are compared apart because -0 equals 0 under ==.
                EXPECT_EQ(std::signbit(*read), std::signbit(*expected));
            }
            // A blank in front is no plain decimal: the rate and Val read it the full way.
            const QString blankFirst = u' ' + text;
            // Equality with the blank-first reading is what shows the shortcut and the full path
            // agree.
            EXPECT_EQ(basic::Rate::tryRead(view, language), basic::Rate::tryRead(blankFirst, language));
            // Val reads only a point decimal, so it is compared once, under English.
            if (language == Language::English) {
                const double val = basic::Val(view);
                EXPECT_EQ(val, basic::Val(blankFirst));
                EXPECT_EQ(std::signbit(val), std::signbit(basic::Val(blankFirst)));
            }
        }
    }
}
