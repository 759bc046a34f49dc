/*
 * Checks that measureFont turns a GDI font request into the selected face, TrueType metrics,
 * per-code advance widths, x-height and stem width, and that those results fed to the writer's
 * text state give the expected PDF font objects. The first test reads widths by single-byte code,
 * including the Windows-1252 range 0x80 to 0x9F; the second selects two faces through setFont,
 * finishes the page and searches the font dictionary and descriptor text.
 */
#include "pdf_converter/GdiFontMetrics.h"
#include "pdf_converter/PDFFont.h"
#include "pdf_converter/PDFTextState.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pdfconv;
using namespace pdfconv::test;

// fontconfig keeps its configuration, loaded on the first font lookup, until the process ends; the
// GDI stand-in never calls FcFini, so LeakSanitizer would report that cache at exit.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// Builds a 16-pixel request with a negative height, as GDI reads a character height; weight 700
// asks for bold and 400 for regular.
gdi::LOGFONTA logFont(const char *face, bool bold = false, bool italic = false)
{
    gdi::LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = bold ? 700 : 400;
    font.lfItalic = italic ? 1 : 0;
    // The struct is value-initialised and the copy is bounded one byte short, so a face name too
    // long for the buffer is cut off but stays terminated.
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return font;
}

} // namespace

TEST(GdiFontMetrics, measuresWindows1252CharactersForCodes128To159)
{
    const auto measured = measureFont(logFont("Liberation Sans"));
    ASSERT_TRUE(measured);
    EXPECT_TRUE(measured->metrics.isTrueType());
    EXPECT_EQ(measured->selection.lfFaceName, "Liberation Sans");
    // Liberation Sans has Arial's advance widths.
    struct Case { const char *name; std::uint8_t code; float expected; };
    // Expected advances are in thousandths of an em; the 1.5 tolerance absorbs rounding of widths
    // measured at 16 pixels.
    const Case cases[] = {
        {"A", 'A', 667},
        {"euro sign, not a control character", 0x80, 556},
        {"horizontal ellipsis", 0x85, 1000},
        {"right single quote", 0x92, 222},
        {"e acute", 0xE9, 556},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The width table is indexed by the byte code itself, so 0x80 reads the euro sign's slot.
        EXPECT_NEAR(measured->widths[c.code], c.expected, 1.5);
    }
    // The x-height is on the same 1000-unit em scale as the widths.
    EXPECT_GT(measured->xHeight, 400); // about half the em of 1000
    EXPECT_LT(measured->xHeight, 600);
    EXPECT_GT(measured->stemWidth, 0);
}

TEST(GdiFontMetrics, feedsMeasuredFacesToTheTextState)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    // The italic Liberation Sans request comes first, so it becomes font 0 and writes the first
    // font dictionary; both fonts are set at size 12.
    for (const auto &[face, italic] : {std::pair{"Liberation Sans", true}, std::pair{"Arial", false}}) {
        const auto m = measureFont(logFont(face, false, italic));
        ASSERT_TRUE(m);
        ASSERT_TRUE(w.textState().setFont(w, m->selection, m->metrics, m->widths, m->xHeight, m->stemWidth, 12));
    }
    ASSERT_EQ(w.textState().fontCount(), 2u);
    EXPECT_EQ(w.textState().font(0).baseFontName(), "LiberationSans,Italic"); // measured TrueType font
    EXPECT_EQ(w.textState().font(1).baseFontName(), "Helvetica");             // standard alias wins
    const std::string pdf = page.finish();
    // Object 6 holds the first font's dictionary and object 7 its descriptor, which is what the
    // searches below rely on.
    const std::string dictionary = objectText(pdf, 6);
    EXPECT_NE(dictionary.find("/Subtype /TrueType\n"), std::string::npos);
    EXPECT_NE(dictionary.find("/FontDescriptor 7 0 R\n"), std::string::npos);
    EXPECT_NE(dictionary.find("/Widths [\n"), std::string::npos);
    const std::string descriptor = objectText(pdf, 7);
    // Flags 96 is 32 (non-symbolic) plus 64 (italic).
    EXPECT_NE(descriptor.find("/FontName /LiberationSans,Italic\n/Flags 96\n"), std::string::npos) << descriptor;
    EXPECT_NE(descriptor.find("/ItalicAngle -12"), std::string::npos) << descriptor;
}
