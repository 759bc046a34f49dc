/*
 * Checks the text helpers shared across the app with table-driven cases. It covers character
 * substitutions on a single string, swapping decimal and grouping symbols for a named language,
 * and building the bracketed suffix for a phone kind. Each case carries a name passed to
 * SCOPED_TRACE, so a failure points to its row.
 */
#include "app/common/TextFunctions.h"

#include <gtest/gtest.h>

using basic::Variant;

TEST(TextFunctions, characterConversions)
{
    // The member is a plain pointer to a QString-to-QString function, so one table can drive
    // several different conversions.
    struct Case { const char *name; QString (*function)(const QString &); const char *in; const char *out; };
    const Case cases[] = {
        {"quotes become backquotes", gReplaceQuotes, "O'Neil \"Bob\"", "O`Neil `Bob`"},
        {"no quotes unchanged", gReplaceQuotes, "Smith", "Smith"},
        {"dashes to slashes", gDashesToSlashes, "31-12-2005", "31/12/2005"},
        {"remove dashes", gRemoveDashes, "31-12-2001", "31/12/2001"},
        {"dollar removed", gRemoveDollarSign, "$1,234.50", "1,234.50"},
        {"blank left by dollar trimmed", gRemoveDollarSign, "$ 5", "5"},
        {"dollar inside becomes blank", gRemoveDollarSign, "5$5", "5 5"},
        {"tabs are not trimmed", gRemoveDollarSign, "\t$5", "\t 5"},
        {"crlf becomes one blank", gFlattenLineBreaks, "a\r\nb", "a b"},
        {"lone line feed dropped", gFlattenLineBreaks, "a\nb", "ab"},
        {"lone carriage return", gFlattenLineBreaks, "a\rb", "a b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.function(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
        // Besides its own case, every conversion must turn a null QString into an empty one.
        EXPECT_EQ(c.function(QString()), QString());
    }
}

TEST(TextFunctions, localizeDecimalSeparator)
{
    struct Case { const char *name; const char *text; const char *language; const char *result; };
    // The language name is matched ignoring case and surrounding blanks. Anything other than
    // french, even an empty or unknown name, is taken as English. Grouped text swaps both symbols:
    // "1,234.50" in French becomes "1 234,50", the grouping comma turning into a blank.
    const Case cases[] = {
        {"comma to point, language in any case", "12,50", "English", "12.50"},
        {"point to comma", "12.50", "french", "12,50"},
        {"empty language counts as english", "12,50", "", "12.50"},
        {"unknown language counts as english", "12,50", "espanol", "12.50"},
        {"french in capitals with blanks", "12.50", " French ", "12,50"},
        {"empty text", "", "english", ""},
        {"grouped english stays readable", "1,234.50", "english", "1,234.50"},
        {"grouped english to french", "1,234.50", "french", "1 234,50"},
        {"grouped french-style to english", "1.234,50", "english", "1,234.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalizeDecimalSeparator(QString::fromLatin1(c.text), QString::fromLatin1(c.language)),
                  QString::fromLatin1(c.result));
    }
}

TEST(TextFunctions, convertPhoneCode)
{
    struct Case { const char *name; Variant language; Variant code; const char *suffix; };
    // Variant lets language and code arrive as text, number or null. The code "1" as text gives
    // the same suffix as 1. A non-numeric, null or unlisted code (7) gives an empty suffix. Only
    // kinds 0 and 1 depend on the language: home is (H) or (D), office (B) or (T).
    const Case cases[] = {
        {"english office", "english", 1, " (B)"},
        {"capitalised language is english", "English", 1, " (B)"},
        {"french with blanks and capitals", " FRENCH ", 1, " (T)"},
        {"french home", "french", 0, " (D)"},
        {"english home", "english", 0, " (H)"},
        {"fax", "french", 2, " (F)"},
        {"mobile", "english", 3, " (C)"},
        {"unknown kind", "english", 7, ""},
        {"kind as text", "english", "1", " (B)"},
        {"kind not a number", "english", "x", ""},
        {"null kind", "english", Variant::null(), ""},
        {"null language counts as english", Variant::null(), 1, " (B)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gConvertPhoneCode(c.language, c.code), QString::fromLatin1(c.suffix));
    }
}
