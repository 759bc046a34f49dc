// Text recorded on a page in Windows-1252: letters the code page lacks print as their base letter.

#include <gtest/gtest.h>

#include "report_engine/Cp1252.h"

namespace {

TEST(Cp1252, lettersOutsideTheCodePageBecomeTheirBaseLetter)
{
    struct Case {
        const char *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Nguyễn", "Nguyen"},
        {"Łódź", "L\xF3" "dz"},             // ó is in the code page and stays
        {"Œuvre à 5 €, cœur", "\x8C" "uvre \xE0 5 \x80, c\x9C" "ur"},
        {"Đặng Thị Hương", "Dang Thi Huong"},
        {"e\u0301te\u0301", "\xE9t\xE9"},    // letter plus combining accent: the composed letter
        {"ǅ ﬁn", "Dz fin"},                 // compatibility forms: their letters
        {"雪 ✓ 😀 ?", "? ? ? ?"},            // nothing to fall back on: one '?' a character
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pelrep::toCp1252(QString::fromUtf8(c.text)), c.bytes);
    }
}

TEST(Cp1252, everyByteOfTheCodePageSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(pelrep::toCp1252(pelrep::fromCp1252(all)), all);
}

} // namespace
