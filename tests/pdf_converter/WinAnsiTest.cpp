/*
 * Checks the WinAnsi (Windows-1252) conversions in both directions. Single code points are tested
 * against their byte, then whole UTF-8 and UTF-16 strings are converted, where each character with
 * no byte comes out as a question mark.
 */
#include "pdf_converter/WinAnsi.h"

#include <gtest/gtest.h>

using namespace pdfconv;

TEST(WinAnsi, mapsWindows1252BothWays)
{
    struct Case { const char *name; char32_t unicode; int code; };
    const Case cases[] = {
        {"ASCII", U'A', 0x41},
        {"e acute", U'é', 0xE9},
        {"a grave", U'à', 0xE0},
        {"c cedilla", U'ç', 0xE7},
        {"e circumflex", U'ê', 0xEA},
        {"euro sign in the 0x80 row", U'€', 0x80},
        {"right single quote", U'\u2019', 0x92},
        {"oe ligature", U'œ', 0x9C},
        {"Y diaeresis", U'Ÿ', 0x9F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(unicodeToWinAnsi(c.unicode), std::optional<std::uint8_t>(c.code));
        EXPECT_EQ(winAnsiToUnicode(static_cast<std::uint8_t>(c.code)), c.unicode);
    }
    EXPECT_EQ(unicodeToWinAnsi(U'\u0080'), std::nullopt); // the Latin-1 control is not WinAnsi
    EXPECT_EQ(winAnsiToUnicode(0x81), U'\u0081');         // undefined codes stand for themselves
}

TEST(WinAnsi, convertsTextAndReplacesWhatItCannotEncode)
{
    EXPECT_EQ(utf8ToWinAnsi("Élève à côté, 5 €"), "\xC9l\xE8ve \xE0 c\xF4t\xE9, 5 \x80");
    // A three-byte UTF-8 sequence cut after two bytes gives one question mark per byte, so two in
    // all.
    EXPECT_EQ(utf8ToWinAnsi("\xE2\x82"), "??"); // cut-off sequence
    // The CJK ideograph and the emoji each become a single '?', though the emoji takes two UTF-16
    // units.
    EXPECT_EQ(toWinAnsi(u"ça \u4E2D \U0001F600"), "\xE7" "a ? ?");
}
