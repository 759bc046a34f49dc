/*
 * Measures text through the gdi font functions on twips-mapped device contexts, for a printer-like
 * and a screen-like device. It checks character widths, text extents, TEXTMETRICA and
 * OUTLINETEXTMETRICA values. Windows face names must resolve to Liberation families, also when the
 * face name holds a comma-separated list. The Selected helper creates a font from a LOGFONTA,
 * selects it into a DC for one test, and releases the font and the DC at scope exit.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/FaceName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>

using namespace gdi;
using namespace gdi::test;

namespace {

// Owns both the DC and the font for one scope. Its members must stay in this order, because the
// initialisers run in declaration order and previous is taken from selecting font.
struct Selected {
    HDC dc;
    HFONT font;
    HGDIOBJ previous;

    Selected(HDC d, const LOGFONTA &lf) : dc(d), font(CreateFontIndirectA(&lf)), previous(SelectObject(d, font)) {}
    ~Selected()
    {
        // The font is deselected first because a font still selected in a DC refuses DeleteObject;
        // the DC is deleted last, so a DC passed in is always consumed.
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
    }
};

} // namespace

TEST(TextMetrics, arialTenPointInTwipsHasTheWidthsOfLiberationSans)
{
    // Arial's published widths of codes 32-47 in thousandths of an em (278 278 355 556 ...), at a
    // 200-twip em: 55.6 -> 56, 71, 111.2 -> 111, ...
    const int expected[16] = {56, 56, 71, 111, 111, 178, 133, 38, 67, 67, 78, 117, 56, 67, 56, 56};
    struct Case {
        const char *name;
        DeviceGeometry device;
    };
    // Both devices are in twips, so the same widths are expected whatever their resolution.
    const Case cases[] = {{"600 dpi printer", virtualLetterPrinter()}, {"96 dpi screen", virtualScreen()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Selected s(twipsContext(c.device), logFont("Arial", 200));
        int widths[16] = {};
        ASSERT_TRUE(GetCharWidthW(s.dc, 32, 47, widths));
        EXPECT_EQ(std::vector<int>(widths, widths + 16), std::vector<int>(expected, expected + 16));
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32A(s.dc, " !\"#", 4, &extent));
        // The extent of space, "!", quote and "#" is the sum of their widths: 56 + 56 + 71 + 111 =
        // 294.
        EXPECT_EQ(extent.cx, 56 + 56 + 71 + 111);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
        EXPECT_EQ(tm.tmAscent, 181); // 1854 / 2048 of 200
        EXPECT_EQ(tm.tmDescent, 42);
        // Height is ascent plus descent, 181 + 42 = 223, and internal leading is what lies beyond
        // the 200-twip em: 223 - 200 = 23.
        EXPECT_EQ(tm.tmHeight, 223);
        EXPECT_EQ(tm.tmInternalLeading, 23);
        EXPECT_EQ(extent.cy, tm.tmHeight);
        // A set TMPF_FIXED_PITCH bit marks a variable-pitch font, so a proportional TrueType face
        // like Arial carries both bits.
        EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_FIXED_PITCH), TMPF_TRUETYPE | TMPF_FIXED_PITCH);
        // The upper four bits of tmPitchAndFamily hold the family, which for Arial is FF_SWISS.
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
        // Arial's average width, 904 / 2048 em, from the same letter weights Windows fonts use.
        EXPECT_NEAR(tm.tmAveCharWidth, 88, 1);
    }
}

TEST(TextMetrics, aScreenInTwipsMeasuresLikeThePrinter)
{
    // How the report engine measures a field's font: the screen in MM_TWIPS, y upwards.
    HDC screen = GetDC(nullptr);
    // The mapping mode is set before Selected selects the font, and Selected then deletes this
    // screen DC at scope exit.
    SetMapMode(screen, MM_TWIPS);
    Selected onScreen(screen, logFont("Arial", 200));
    Selected onPrinter(twipsContext(virtualLetterPrinter()), logFont("Arial", 200));
    TEXTMETRICA a{};
    TEXTMETRICA b{};
    ASSERT_TRUE(GetTextMetricsA(onScreen.dc, &a));
    ASSERT_TRUE(GetTextMetricsA(onPrinter.dc, &b));
    EXPECT_EQ(a.tmHeight, b.tmHeight);
    // Only the sum of average width and external leading is required to match between the two
    // devices, not each term.
    EXPECT_EQ(a.tmAveCharWidth + a.tmExternalLeading, b.tmAveCharWidth + b.tmExternalLeading);
    SIZE sa{};
    SIZE sb{};
    GetTextExtentPoint32A(onScreen.dc, "Quantity 12", 11, &sa);
    GetTextExtentPoint32A(onPrinter.dc, "Quantity 12", 11, &sb);
    EXPECT_EQ(sa.cx, sb.cx);
}

TEST(TextMetrics, mapsTheWindowsFacesToLiberationAndReadsStyleFromPanose)
{
    struct Case {
        const char *face;
        const char *family;
        bool bold;
        bool italic;
    };
    std::vector<Case> cases;
    const std::pair<const char *, const char *> faces[] = {{"Arial", "Liberation Sans"},
                                                           {"Times New Roman", "Liberation Serif"},
                                                           {"Courier New", "Liberation Mono"},
                                                           {"Arial Narrow", "Liberation Sans Narrow"}};
    // Builds 16 cases, each of the four faces in every combination of bold and italic.
    for (const auto &[face, family] : faces)
        for (bool bold : {false, true})
            for (bool italic : {false, true})
                cases.push_back({face, family, bold, italic});
    for (const Case &c : cases) {
        const std::string name = std::string(c.face) + (c.bold ? " bold" : "") + (c.italic ? " italic" : "");
        SCOPED_TRACE(name);
        Selected s(twipsContext(virtualLetterPrinter()), logFont(c.face, 200, c.bold, c.italic));
        // With no buffer the call returns the size needed, which exceeds the struct because the
        // name strings follow it.
        const UINT size = GetOutlineTextMetricsA(s.dc, 0, nullptr);
        ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
        std::vector<char> buffer(size);
        auto *otm = reinterpret_cast<OUTLINETEXTMETRICA *>(buffer.data());
        ASSERT_EQ(GetOutlineTextMetricsA(s.dc, size, otm), size);
        // What the PDF side reads: bold when the weight is above 6, italic for letterforms 9-15.
        EXPECT_EQ(otm->otmPanoseNumber.bWeight > 6, c.bold);
        const BYTE letterform = otm->otmPanoseNumber.bLetterform;
        EXPECT_EQ(letterform >= 9 && letterform <= 15, c.italic);
        EXPECT_EQ(otm->otmTextMetrics.tmItalic != 0, c.italic);
        EXPECT_EQ(otm->otmTextMetrics.tmWeight >= 600, c.bold);
        // otmpFamilyName holds an offset from the start of the buffer rather than a pointer, so it
        // is added to buffer.data().
        EXPECT_STREQ(buffer.data() + reinterpret_cast<std::uintptr_t>(otm->otmpFamilyName), c.family);
        EXPECT_EQ(otm->otmEMSquare, 2048u);
        EXPECT_GT(otm->otmsStrikeoutSize, 0u);
        // A negative underscore position and font-box bottom lie below the baseline.
        EXPECT_LT(otm->otmsUnderscorePosition, 0);
        EXPECT_LT(otm->otmrcFontBox.bottom, 0);
        EXPECT_EQ((otm->otmTextMetrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0,
                  std::string(c.face) == "Courier New"); // the bit is set for variable pitch
        if (c.italic) {
            EXPECT_LT(otm->otmItalicAngle, 0);
        }
    }
}

TEST(TextMetrics, aListOfFamiliesIsMatchedByItsFirstFamily)
{
    // Vector editors write CSS-like lists into the face name.
    const auto familyOf = [](const char *face) {
        Selected s(twipsContext(virtualLetterPrinter()), logFont(face, 200, false, false));
        std::vector<char> buffer(GetOutlineTextMetricsA(s.dc, 0, nullptr));
        auto *otm = reinterpret_cast<OUTLINETEXTMETRICA *>(buffer.data());
        // A size query that returns less than the struct, or a failed second call, gives an empty
        // family and not a read past the buffer.
        if (buffer.size() < sizeof(OUTLINETEXTMETRICA) || GetOutlineTextMetricsA(s.dc, UINT(buffer.size()), otm) == 0)
            return std::string();
        return std::string(buffer.data() + reinterpret_cast<std::uintptr_t>(otm->otmpFamilyName));
    };
    EXPECT_EQ(familyOf("Arial, sans-serif"), "Liberation Sans");
    EXPECT_EQ(familyOf(" 'Times New Roman' , serif"), "Liberation Serif");
    EXPECT_EQ(familyOf("\"Courier New\",monospace"), "Liberation Mono");
    EXPECT_EQ(firstFaceName("Arial"), "Arial");
    EXPECT_EQ(firstFaceName(""), "");
    // A list whose first entry is blank yields an empty name rather than falling through to the
    // next family.
    EXPECT_EQ(firstFaceName(" , serif"), "");
}

TEST(TextMetrics, abcWidthsAddUpToTheAdvance)
{
    Selected s(twipsContext(virtualLetterPrinter()), logFont("Times New Roman", 240));
    ABCFLOAT abc[3] = {};
    int widths[3] = {};
    // 'i' to 'k' is three characters, matching the three-element arrays.
    ASSERT_TRUE(GetCharABCWidthsFloatA(s.dc, 'i', 'k', abc));
    ASSERT_TRUE(GetCharWidthA(s.dc, 'i', 'k', widths));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(abc[i].abcfB, 0.0f);
        // The integer widths are rounded, so A + B + C may differ from them by up to half a unit.
        EXPECT_NEAR(abc[i].abcfA + abc[i].abcfB + abc[i].abcfC, float(widths[i]), 0.5f);
    }
    // Windows-1252 0x80 is the euro sign in the A forms, U+0080 (a control) in the W forms.
    int euroA = 0;
    int euroW = 0;
    GetCharWidthA(s.dc, 0x80, 0x80, &euroA);
    GetCharWidthW(s.dc, 0x20AC, 0x20AC, &euroW);
    EXPECT_EQ(euroA, euroW);
    EXPECT_GT(euroA, 0);
}

TEST(TextMetrics, aContextWithoutUsableFontMeasuresNothing)
{
    HDC dc = CreateDeviceDC(virtualScreen());
    SIZE extent{};
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "a", 1, &extent));
    // A count of -1 is rejected rather than taken as a NUL-terminated length.
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "a", -1, &extent));
    int w = 0;
    EXPECT_FALSE(GetCharWidthW(dc, 10, 5, &w)); // last before first
    // The stock system font measures like Arial.
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "a", 1, &extent));
    EXPECT_GT(extent.cx, 0);
    DeleteDC(dc);
}

TEST(TextMetrics, fontsOfAnyHeightGiveMetricsThatAddUpWithoutOverflow)
{
    // Heights a damaged metafile or definition may ask for, up to the LONG limits.
    for (const LONG height : {-2147483647 - 1, -2147483647, -1000000000, 2147483647, 1000000000}) {
        SCOPED_TRACE(height);
        LOGFONTA lf = logFont("Arial", 200);
        lf.lfHeight = height;
        Selected s(twipsContext(virtualLetterPrinter()), lf);
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
        EXPECT_GT(tm.tmAscent, 0);
        EXPECT_GT(tm.tmDescent, 0);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GE(tm.tmInternalLeading, 0);
        EXPECT_LT(tm.tmInternalLeading, tm.tmHeight);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        SIZE extent{};
        const std::string text(200, 'W');
        ASSERT_TRUE(GetTextExtentPoint32A(s.dc, text.data(), int(text.size()), &extent));
        EXPECT_GT(extent.cx, 0);
        EXPECT_EQ(extent.cy, tm.tmHeight);
    }
}
