/*
 * Table-driven checks of the shared number rules for Money, Rate and Count fields in both
 * languages. The first table feeds each text to canonicalFieldNumber and isFieldNumber and expects
 * either the canonical form or a refusal from both. The second table confirms that each kind's
 * typing limit leaves room for the longest text the rule accepts.
 */
#include "app/shell/NumberRules.h"

#include <gtest/gtest.h>

using basic::Language;
using shell::NumberKind;

TEST(NumberRules, oneRulePerKindOfField)
{
    // An empty canonical means the text must be refused, so isFieldNumber is then expected to be
    // false and both functions give the same verdict.
    struct Case {
        const char *text;
        NumberKind kind;
        Language language;
        const char *canonical;  // empty: refused
    };
    // Money keeps at most two decimals below 100000000, Rate up to three decimals from 0 to 100,
    // Count whole numbers up to 1000000. French uses a comma decimal and space grouping, English a
    // point and comma grouping. Trailing zeros are dropped before decimals are counted, so
    // "12.500" becomes "12.5".
    const Case cases[] = {
        {"12.50", NumberKind::Money, Language::English, "12.5"},
        {"1,234.56", NumberKind::Money, Language::English, "1234.56"},
        {"1 234,56", NumberKind::Money, Language::French, "1234.56"},
        {"37,50", NumberKind::Money, Language::French, "37.5"},
        {"$3.25", NumberKind::Money, Language::English, "3.25"},
        {"12.500", NumberKind::Money, Language::English, "12.5"},          // trailing zeros are not decimals
        {"12.505", NumberKind::Money, Language::English, ""},              // three decimals
        {"99999999.99", NumberKind::Money, Language::English, "99999999.99"},
        {"100000000", NumberKind::Money, Language::English, ""},           // beyond the sane range
        {"1e300", NumberKind::Money, Language::English, ""},               // no exponents
        {"1e2", NumberKind::Money, Language::English, ""},
        {"-1", NumberKind::Money, Language::English, ""},
        {"9.975", NumberKind::Rate, Language::English, "9.975"},
        {"9,975", NumberKind::Rate, Language::French, "9.975"},
        {"9.9755", NumberKind::Rate, Language::English, ""},               // four decimals
        {"100", NumberKind::Rate, Language::English, "100"},
        {"100.001", NumberKind::Rate, Language::English, ""},
        {"-5", NumberKind::Rate, Language::English, ""},                   // negative tax rate
        {"0", NumberKind::Rate, Language::French, "0"},
        {"1,000", NumberKind::Count, Language::English, "1000"},
        {"1 000", NumberKind::Count, Language::French, "1000"},
        {"1000000", NumberKind::Count, Language::English, "1000000"},
        {"1000001", NumberKind::Count, Language::English, ""},
        {"99999999999999", NumberKind::Count, Language::English, ""},
        {"12.5", NumberKind::Count, Language::English, ""},
        {"abc", NumberKind::Count, Language::English, ""},
        {"", NumberKind::Money, Language::English, ""},                     // blank is each screen's call
    };
    for (const Case &c : cases) {
        // Naming the text and language in the trace points to the failing row of the table.
        SCOPED_TRACE(std::string(c.text) + (c.language == Language::French ? " (french)" : " (english)"));
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(shell::canonicalFieldNumber(text, c.kind, c.language), QLatin1String(c.canonical));
        // Testing the first character of canonical against the terminator turns an empty
        // expectation into false.
        EXPECT_EQ(shell::isFieldNumber(text, c.kind, c.language), *c.canonical != '\0');
    }
}

TEST(NumberRules, aTypingLimitNeverStopsAValueTheRuleAccepts)
{
    struct Case {
        const char *longest;
        NumberKind kind;
        Language language;
    };
    // Each text is the longest accepted form of its kind, with the currency sign and grouping
    // separators where allowed. For example, "$99,999,999.99" has 14 characters, so the Money
    // limit must be at least 14.
    const Case cases[] = {
        {"$99,999,999.99", NumberKind::Money, Language::English},
        {"$99 999 999,99", NumberKind::Money, Language::French},
        {"100.000", NumberKind::Rate, Language::English},
        {"100,000", NumberKind::Rate, Language::French},
        {"1,000,000", NumberKind::Count, Language::English},
        {"1 000 000", NumberKind::Count, Language::French},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.longest);
        const QString text = QString::fromUtf8(c.longest);
        EXPECT_TRUE(shell::isFieldNumber(text, c.kind, c.language));
        // A box whose maximum length is at least this size cannot cut off typing before a valid
        // value is complete.
        EXPECT_LE(text.size(), shell::fieldNumberTypingLimit(c.kind));
    }
}

