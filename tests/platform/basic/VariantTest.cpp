/*
 * Tests for the variant value: Empty and Null are kept apart, each type reads as text in English
 * and French, and the typed accessors and number and money conversions are checked. Empty and Null
 * both read as empty text, but Empty converts to zero where Null converts to no value. Conversions
 * that cannot succeed return an empty optional rather than a default.
 */
#include "platform/basic/Variant.h"

#include <gtest/gtest.h>

using basic::Language;
using basic::Money;
using basic::Variant;

TEST(Variant, keepsEmptyAndNullApart)
{
    const Variant empty;
    const Variant null = Variant::null();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isEmpty());
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(null == Variant::null());
    EXPECT_TRUE(empty.isMissing() && null.isMissing());
    EXPECT_FALSE(Variant(QString()).isMissing());  // an empty text is a value
    // Both read as the empty text.
    EXPECT_EQ(empty.toText(), QString());
    EXPECT_EQ(null.toText(), QString());
    // As a number Empty is 0 while Null is no number at all.
    EXPECT_EQ(empty.toNumber(), 0.0);
    EXPECT_FALSE(null.toNumber().has_value());
}

TEST(Variant, textOfEachType)
{
    struct Case { const char *name; Variant value; const char *english; const char *french; };
    // Money counts in raw units of 1/10000: raw 30000 reads "3" and 41979 reads "4.1979"; a date
    // reads day/month/year in both languages.
    const Case cases[] = {
        {"text kept as is", Variant("12,50"), "12,50", "12,50"},
        {"integer", Variant(qint64(-42)), "-42", "-42"},
        {"double without trailing zeros", Variant(12.5), "12.5", "12,5"},
        {"money", Variant(Money::fromRaw(30000)), "3", "3"},
        {"money with decimals", Variant(Money::fromRaw(41979)), "4.1979", "4,1979"},
        {"true", Variant(true), "True", "True"},
        {"date", Variant(QDate(2001, 2, 3)), "03/02/2001", "03/02/2001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toText(Language::English), QString::fromLatin1(c.english));
        EXPECT_EQ(c.value.toText(Language::French), QString::fromLatin1(c.french));
    }
}

TEST(Variant, typedAccessAndEquality)
{
    EXPECT_EQ(Variant(7).integer(), 7);
    // integer() answers only for a stored integer; it does not parse the text "7".
    EXPECT_FALSE(Variant("7").integer().has_value());
    EXPECT_FALSE(Variant(7) == Variant("7"));  // a number and a text differ
    EXPECT_EQ(Variant("7").text(), u"7");
    EXPECT_EQ(Variant(Money::fromRaw(5)).money(), Money::fromRaw(5));
    EXPECT_EQ(Variant(QDate(2001, 1, 1)).date(), QDate(2001, 1, 1));
    // French reading takes a space as thousands separator and a comma as decimal point: "1 234,5"
    // gives 1234.5.
    EXPECT_EQ(Variant("1 234,5").toNumber(Language::French), 1234.5);
    EXPECT_FALSE(Variant("abc").toNumber().has_value());
    EXPECT_EQ(Variant(true).toNumber(), -1.0);  // VB's True
    EXPECT_EQ(Variant(2.5).type(), Variant::Type::Double);
    // "12,50" in French is 12.5, which is raw 125000 at four decimals.
    EXPECT_EQ(Variant("12,50").toMoney(Language::French), Money::fromRaw(125000));
    EXPECT_EQ(Variant(qint64(3)).toMoney(), Money::fromRaw(30000));
    // Empty converts to zero money while Null converts to no value, as with numbers.
    EXPECT_EQ(Variant().toMoney(), Money());
    EXPECT_FALSE(Variant::null().toMoney().has_value());
    // An integer of 2^62 is out of Money's range, so toMoney gives no value.
    EXPECT_FALSE(Variant(qint64(1) << 62).toMoney().has_value());
}
