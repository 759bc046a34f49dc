/*
 * Tests how a requested face becomes a PDF font: a standard Type1 font through the alias table, a
 * TrueType font from the built-in width table, or a font described from measured metrics. Further
 * tests check that PDFTextState reuses one font per face and style, forgets its fonts on
 * clearFonts, and emits Tf and rg only when needed; others compare the exact dictionary,
 * descriptor and widths text, and the style, flag and underline values read from metrics. Each
 * case writes one page and searches its finished objects.
 */
#include "pdf_converter/PDFFont.h"
#include "pdf_converter/PDFMetricFont.h"
#include "pdf_converter/PDFStandardFont.h"
#include "pdf_converter/PDFTableFont.h"
#include "pdf_converter/PDFTextState.h"
#include "pdf_converter/TrueTypeFontTable.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfconv;
using namespace pdfconv::test;

TEST(PDFFont, resolvesFacesToStandardTableOrMeasuredFonts)
{
    struct Case {
        const char *name;
        const char *face;
        bool bold, italic, trueType;
        const char *baseFont;
        const char *subtype;
        bool hasDescriptor;
    };
    // Only faces resolved through the built-in table or measured as TrueType get a TrueType
    // subtype and a descriptor; standard aliases stay Type1, and a face whose metrics are not
    // TrueType falls back to Helvetica.
    const Case cases[] = {
        {"Arial bold italic through the alias table", "Arial", true, true, true, "Helvetica-BoldOblique", "Type1", false},
        {"Courier New without spaces", "Courier New", false, false, true, "Courier", "Type1", false},
        {"Times New Roman bold", "Times New Roman", true, false, true, "Times-Bold", "Type1", false},
        {"Verdana bold from the built-in table", "Verdana", true, false, true, "Verdana,Bold", "TrueType", true},
        {"Arial Narrow from the built-in table", "Arial Narrow", false, false, true, "ArialNarrow", "TrueType", true},
        {"unknown TrueType face is measured", "Tahoma", false, true, true, "Tahoma,Italic", "TrueType", true},
        {"a font without outlines ends in Helvetica", "System", false, false, false, "Helvetica", "Type1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OnePage page;
        FontMetrics metrics = c.trueType ? trueTypeMetrics(c.bold, c.italic) : bitmapFontMetrics();
        ASSERT_TRUE(selectFont(page.writer, c.face, c.bold, c.italic, &metrics));
        ASSERT_EQ(page.writer.textState().fontCount(), 1u);
        const PDFFont &font = page.writer.textState().font(0);
        EXPECT_EQ(font.baseFontName(), c.baseFont);
        EXPECT_EQ(font.subtype(), c.subtype);
        // The first font on the page is named TT0 whatever kind it is.
        EXPECT_EQ(font.resourceName(), "TT0");
        const std::string pdf = page.finish();
        const std::string dictionary = objectText(pdf, 6);
        EXPECT_NE(dictionary.find(std::string("/BaseFont /") + c.baseFont + "\n"), std::string::npos);
        EXPECT_NE(dictionary.find("/Encoding /WinAnsiEncoding\n"), std::string::npos);
        // A Type1 standard font writes no descriptor, so object 7 must not be a descriptor either.
        EXPECT_EQ(dictionary.find("/FontDescriptor 7 0 R\n") != std::string::npos, c.hasDescriptor);
        EXPECT_EQ(objectText(pdf, 7).find("/Type /FontDescriptor") != std::string::npos, c.hasDescriptor);
    }
}

TEST(PDFFont, reusesOneFontPerFaceAndStyle)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    ASSERT_TRUE(selectFont(w, "Arial"));
    ASSERT_TRUE(selectFont(w, "Helvetica")); // same standard font: same resource, no new Tf
    ASSERT_TRUE(selectFont(w, "Arial", false, false, nullptr, 10)); // same font, new size: only Tf
    EXPECT_EQ(w.textState().fontCount(), 1u);
    // The first select opens BT and sets the default size 12; Helvetica resolves to the same font
    // at the same size and writes nothing; the size change writes only a new Tf.
    EXPECT_EQ(page.content(), "BT\n/TT0 12.00 Tf\n/TT0 10.00 Tf\nET\n");
}

TEST(PDFFont, restoringAStockFontAfterEveryFieldAddsNoFontObjects)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    const FontMetrics stock = bitmapFontMetrics();
    // Fifty rounds of three selections must still leave only the Verdana table font and one
    // Helvetica fallback that the two stock faces share.
    for (int field = 0; field < 50; ++field) {
        ASSERT_TRUE(selectFont(w, "Verdana"));
        ASSERT_TRUE(selectFont(w, "System", false, false, &stock));
        ASSERT_TRUE(selectFont(w, "MS Sans Serif", false, false, &stock));
    }
    ASSERT_TRUE(selectFont(w, "Arial")); // also Helvetica: shares the fallback's object
    EXPECT_EQ(w.textState().fontCount(), 2u);
}

// The text state remembers which font each requested name found; a new document starts without
// fonts, and a name asked for again must make its font anew rather than find a deleted one.
TEST(PDFFont, aNameFindsItsFontAnewAfterTheFontsAreCleared)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    ASSERT_TRUE(selectFont(w, "Verdana"));
    ASSERT_TRUE(selectFont(w, "Arial"));
    // After clearing, the reselected Arial must be a new font object, current, and named from TT0
    // again.
    w.textState().clearFonts();
    ASSERT_TRUE(selectFont(w, "Arial"));
    ASSERT_EQ(w.textState().fontCount(), 1u);
    EXPECT_EQ(w.textState().currentFont(), &w.textState().font(0));
    EXPECT_EQ(w.textState().font(0).resourceName(), "TT0");
}

TEST(PDFFont, tableWidthsOfCodes128To159FollowWindows1252)
{
    const TrueTypeTableEntry *arial = FindTrueTypeTableEntry("Arial");
    ASSERT_NE(arial, nullptr);
    // The table stores widths from TableFirstChar on, so code 32 reads index 0.
    const auto width = [&](int code) { return arial->widths[code - TableFirstChar]; };
    struct Case { const char *name; int code; int expected; };
    const Case cases[] = {
        {"first Arial width line: space", 32, 278},
        {"quotesingle", 39, 191},
        {"euro sign", 0x80, 556},
        {"horizontal ellipsis", 0x85, 1000},
        {"OE ligature", 0x8C, 1000},
        {"right single quote", 0x92, 222},
        {"trade mark", 0x99, 1000},
        {"e acute", 0xE9, 556},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(width(c.code), c.expected);
    }
    EXPECT_EQ(FindTrueTypeTableEntry("arial"), nullptr); // keys compare byte for byte
}

TEST(PDFFont, writesTableFontsFromTheBuiltInTable)
{
    PDFTableFont font("Arial");
    ASSERT_TRUE(font.isAvailable());
    const TrueTypeTableEntry &entry = *FindTrueTypeTableEntry("Arial");
    const std::string dictionary = TrueTypeFontDictionary(entry);
    // Widths start on the /Widths line and run 16 per line; codes 32 to 255 are 224 widths, 14
    // lines.
    const std::string start = "/Type /Font\n/Subtype /TrueType\n/BaseFont /Arial\n/FirstChar 32\n/LastChar 255\n"
                              "/Widths [ 278 278 355 556 556 889 667 191 333 333 389 584 278 333 278 278 \n556 ";
    EXPECT_EQ(dictionary.substr(0, start.size()), start);
    // Five header lines, fourteen width lines and two more line breaks.
    EXPECT_EQ(std::count(dictionary.begin(), dictionary.end(), '\n'), 5 + 14 + 2);
    EXPECT_EQ(TrueTypeFontDescriptor(entry),
        "/Type /FontDescriptor\n/FontName /Arial\n/Flags 32\n/FontBBox [ -250 -212 1208 1000 ]\n/MissingWidth 276\n"
        "/StemV 80\n/StemH 80\n/ItalicAngle 0\n/CapHeight 905\n/XHeight 453\n/Ascent 905\n/Descent -212\n"
        "/Leading 150\n/MaxWidth 1007\n/AvgWidth 441\n");
    // A face absent from the built-in table is not available as a table font.
    EXPECT_FALSE(PDFTableFont("Tahoma").isAvailable());
}

TEST(PDFFont, describesMeasuredFontsFromTheirMetrics)
{
    FontMetrics metrics = trueTypeMetrics(false, true);
    metrics.tmFirstChar = 32;
    CharWidths widths = flatWidths(500);
    widths['x'] = 480;
    widths[0xE9] = 556.4f; // measured, not MissingWidth
    widths[255] = 900;
    // Height -20 scales the metrics by 1000/20 = 50 per unit: x-height 10 gives 500 and stem width
    // 2 gives 100.
    PDFMetricFont font(FontSelection{-20, "Tahoma"}, metrics, widths, 10, 2);
    const PDFFontDescriptor &d = font.descriptor();
    EXPECT_EQ(font.baseFontName(), "Tahoma,Italic");
    EXPECT_EQ(d.flags, 32 + 64); // non-symbolic, italic; sans serif, variable pitch
    EXPECT_DOUBLE_EQ(d.ascent, 700);     // 14 x 1000/20
    EXPECT_DOUBLE_EQ(d.descent, -200);
    EXPECT_DOUBLE_EQ(d.italicAngle, -12);
    EXPECT_DOUBLE_EQ(d.xHeight, 500);
    EXPECT_DOUBLE_EQ(d.stemV, 100);
    EXPECT_DOUBLE_EQ(d.avgWidth, 480);   // width of "x"
    EXPECT_DOUBLE_EQ(d.maxWidth, 900);
    EXPECT_DOUBLE_EQ(d.missingWidth, 350); // default char 31 is outside 32-255: g x tmAveCharWidth
    EXPECT_FLOAT_EQ(font.charWidth(0xE9), 556.4f);

    const std::string array = font.widthsArray();
    // The array starts at the first code 32, so its first value is 500 from flatWidths.
    EXPECT_EQ(array.substr(0, 14), "/Widths [\n 500");
    EXPECT_EQ(std::count(array.begin(), array.end(), '\n'), 7 + 2); // before 32, 64, ..., 224; around " ]"
    // The measured 556.4 is written as 556 in the array while charWidth keeps the fraction.
    EXPECT_NE(array.find(" 556 "), std::string::npos);
    // Code 255's width ends the array.
    EXPECT_EQ(array.substr(array.size() - 8), " 900\n ]\n");

    FontMetrics symbol = metrics;
    symbol.tmCharSet = 2;
    // Character set 2 is GDI's symbol set: the symbolic flag 4 replaces the non-symbolic 32.
    EXPECT_EQ(FontDescriptorFlags(symbol) & (4 | 32), 4);
}

TEST(PDFFont, readsStyleFromPanoseAndMetrics)
{
    FontMetrics m = trueTypeMetrics();
    EXPECT_FALSE(ReadFontStyle(m).bold);
    // A PANOSE weight of 7 reads as bold, and tmUnderlined sets the underline style.
    m.otmPanoseNumber.bWeight = 7;
    m.tmUnderlined = 1;
    EXPECT_TRUE(ReadFontStyle(m).bold);
    EXPECT_TRUE(ReadFontStyle(m).underline);
    // Spaces are removed from the face name and the style is added after a comma.
    EXPECT_EQ(RequestedFontName("Times New Roman", {true, false, false}), "TimesNewRoman,Bold");
    EXPECT_EQ(AppendStyleSuffix("Arial", true, true), "Arial,BoldItalic");
    EXPECT_EQ(StandardFontAliases().size(), 59u);
}

TEST(PDFTextState, takesTheUnderlineFromTheUnderscoreMetrics)
{
    OnePage page;
    FontMetrics metrics = trueTypeMetrics();
    metrics.tmUnderlined = 1;
    // Metrics with tmUnderlined make the text state take thickness and position from the
    // underscore fields.
    ASSERT_TRUE(selectFont(page.writer, "Arial", false, false, &metrics));
    EXPECT_EQ(page.writer.textState().underlineThickness(), 2); // otmsUnderscoreSize, not the strikeout size
    EXPECT_EQ(page.writer.textState().underlinePosition(), -2);
    // Selecting without metrics leaves no underline, so the thickness returns to 0.
    ASSERT_TRUE(selectFont(page.writer, "Arial"));
    EXPECT_EQ(page.writer.textState().underlineThickness(), 0);
}

TEST(PDFTextState, keepsFontAndTextColourRulesAcrossGraphics)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFTextState &t = w.textState();
    // Text before any font or colour writes only BT and Tj.
    ASSERT_TRUE(t.showText(w, "a")); // no colour set yet: no "rg"
    t.setTextColor({0, 0, 0});
    ASSERT_TRUE(selectFont(w, "Arial"));
    ASSERT_TRUE(t.showText(w, "b"));
    // Filling the rectangle ends the text object with ET, and its own 0 0 0 rg replaces the text
    // colour, so the next text reopens BT and writes rg again but no Tf, since the font stays set
    // across text objects.
    ASSERT_TRUE(w.graphicState().fillRect(w, 0, 10, 10, 0)); // leaves text mode
    EXPECT_EQ(t.currentFontSize(), 12); // the page still has the font: positions stay right
    ASSERT_TRUE(t.showText(w, "c"));
    // Every horizontal part with every vertical part; nothing else.
    for (const std::int32_t alignment : {0, 2, 6, 8, 10, 14, 24, 26, 30})
        EXPECT_TRUE(t.setAlignment(alignment)) << alignment;
    // The values 1, 4, 16, 32 and 256 are none of the nine combinations of a horizontal part (0,
    // 2, 6) with a vertical part (0, 8, 24), and -1 sets bits outside them all.
    for (const std::int32_t alignment : {1, 4, 16, 32, 256, -1})
        EXPECT_FALSE(t.setAlignment(alignment)) << alignment;
    // A traces the sequence: text a alone, then Tf and rg before b, the rectangle outside BT, and
    // c reopening BT with its colour.
    EXPECT_EQ(page.content(),
        "BT\n(a) Tj\n/TT0 12.00 Tf\n0 0 0 rg\n(b) Tj\nET\n0 0 0 rg\n0 0 10 10 re\nf\nBT\n0 0 0 rg\n(c) Tj\nET\n");
}
