/*
 * Checks, through the exact text of the content stream, that the graphic state writes fill,
 * stroke, width and dash operators only when a value differs from what the page already holds. It
 * also checks that text blocks, underlines and background fills change or borrow that state
 * without losing the pen and brush. Each test opens an A4 page and draws through the
 * PDFGraphicState that the writer owns. It then compares page.content(), or only the part after
 * the text block's "ET". Rectangles are passed as left, top, right, bottom and written as x, y,
 * width, height.
 */
#include "pdf_converter/PDFGraphicState.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfconv;
using namespace pdfconv::test;

namespace {

/// A short text, as the drawing context shows one: enters text mode and leaves it again later.
void showText(SimplePDFWriter &w)
{
    // Writes one BT block with a Tm at (10, 10) and a Tj of "x". As the expected outputs show, the
    // ET comes from whatever non-text operation follows.
    w.textState().setTextPosition(w, 10, 10);
    w.textState().showText(w, "x");
}

} // namespace

TEST(PDFGraphicState, writesAFillColourOnlyWhenItChanges)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    g.setFillColor({0, 0, 1});
    // The rectangle (10, 100, 60, 50) becomes "10 50 50 50 re": x 10, y the bottom 50, width 60 -
    // 10 = 50, height 100 - 50 = 50. The first fill writes the colour; the second finds it current
    // and writes only the path.
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    showText(w); // text "rg" changes the fill colour, so the next fill writes it again
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    EXPECT_EQ(page.content(),
        "0 0 1 rg\n10 50 50 50 re\nf\n10 50 50 50 re\nf\n"
        "BT\n1 0 0 1 10 10 Tm\n(x) Tj\nET\n0 0 1 rg\n10 50 50 50 re\nf\n");
}

TEST(PDFGraphicState, writesWidthAndDashOfARepeatedPenOnce)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    // The same dash and width are set twice, then the width once more, and only the first setting
    // of each reaches the stream.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.setDash(w, {3}, 0));
        ASSERT_TRUE(g.setLineWidth(w, 0.5));
    }
    ASSERT_TRUE(g.setLineWidth(w, 0.5));
    EXPECT_EQ(page.content(), "[ 3 ] 0 d\n0.5 w\n");
}

TEST(PDFGraphicState, startsEachPageWithThePdfDefaultLine)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    ASSERT_TRUE(w.graphicState().setLineWidth(w, 1.0)); // a fresh page already strokes 1 point wide
    // An empty dash with phase 0 is the solid line a fresh page starts with, so it is not written
    // either.
    ASSERT_TRUE(w.graphicState().setDash(w, {}, 0));
    ASSERT_TRUE(w.graphicState().setLineWidth(w, 0.05)); // must be written, or the line is 20 times wider
    EXPECT_EQ(page.content(), "0.05 w\n");
}

TEST(PDFGraphicState, solidPenAfterDashedPenAndTextDrawsSolid)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    // These settings are written before the text block, and the assertion looks only at what
    // follows it.
    ASSERT_TRUE(g.setDash(w, {3, 3, 1, 3}, 0));
    ASSERT_TRUE(g.setLineWidth(w, 2));
    showText(w);
    ASSERT_TRUE(g.setDash(w, {}, 0));
    ASSERT_TRUE(g.setLineWidth(w, 1));
    ASSERT_TRUE(g.strokeLine(w, 0, 0, 100, 0));
    const std::string content = page.content();
    // The + 3 skips "ET\n". The solid dash and width 1 differ from the dashed 2-point pen, so both
    // are written, followed by the stroke colour that was never set before.
    const std::string afterText = content.substr(content.find("ET\n") + 3);
    // The colour before the path: no colour operator inside a path object.
    EXPECT_EQ(afterText, "[ ] 0 d\n1 w\n0 0 0 RG\n0 0 m\n100 0 l\nS\n");
}

TEST(PDFGraphicState, underlineTakesTheTextColourAndLeavesThePenAlone)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    g.setStrokeColor({0, 0, 1});
    ASSERT_TRUE(g.setDash(w, {1, 3}, 0));
    ASSERT_TRUE(g.setLineWidth(w, 2));
    showText(w);
    // The underline strokes solid, 0.6 wide, in red. The next strokeLine finds all three differ
    // from the pen and writes back "2 w", "[ 1 3 ] 0 d" and blue before its path.
    ASSERT_TRUE(g.drawTextLine(w, 0.6, 10, 8, 60, 8, {1, 0, 0}));
    ASSERT_TRUE(g.strokeLine(w, 60, 8, 20, 20)); // the pen again: blue, dotted, 2 points
    const std::string content = page.content();
    const std::string afterText = content.substr(content.find("ET\n") + 3);
    EXPECT_EQ(afterText,
        "[ ] 0 d\n0.6 w\n1 0 0 RG\n10 8 m\n60 8 l\nS\n2 w\n[ 1 3 ] 0 d\n0 0 1 RG\n60 8 m\n20 20 l\nS\n");
}

TEST(PDFGraphicState, backgroundRectangleKeepsTheFillColour)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    g.setFillColor({0, 1, 0});
    g.setBackgroundColor({1, 1, 0});
    // The rectangle is painted with "1 1 0 rg" while getFillColor still reports green. Because the
    // stream's fill is now yellow, the fillStrokeRect after it writes "0 1 0 rg" again, and its
    // "b" closes, fills and strokes.
    ASSERT_TRUE(g.fillBackgroundRect(w, 0, 10, 10, 0));
    EXPECT_EQ(g.getFillColor(), (PdfColor{0, 1, 0}));
    ASSERT_TRUE(g.fillStrokeRect(w, 0, 10, 10, 0));
    EXPECT_EQ(page.content(), "1 1 0 rg\n0 0 10 10 re\nf\n0 1 0 rg\n0 0 0 RG\n0 0 10 10 re\nb\n");
}

TEST(PDFGraphicState, pathsArePaintedWholeWithTheirColoursFirst)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    using Kind = PathSegment::Kind;
    const PdfPath triangle{{Kind::Move, 0, 0}, {Kind::Line, 5, 5}, {Kind::Line, 10, 0}};
    // This call writes both colours, closes with "h" and paints with "B*". The next call finds the
    // colours current and writes only its path and "S".
    ASSERT_TRUE(g.paintPath(w, triangle, true, true, true)); // StrokeAndFillPath closes its figures
    ASSERT_TRUE(g.paintPath(w, triangle, false, true, false));
    g.setFillEnabled(false); // a hollow brush
    // With filling disabled, this fill-only call writes nothing and still returns true.
    ASSERT_TRUE(g.paintPath(w, triangle, true, false, false));
    // Only the stroke half is left: "0 0 10 10 re" and "S".
    ASSERT_TRUE(g.fillStrokeRect(w, 0, 10, 10, 0));
    g.setStrokeEnabled(false); // and a null pen: nothing left to paint
    // With both disabled, this rectangle and the line after it write nothing and still succeed.
    ASSERT_TRUE(g.fillStrokeRect(w, 0, 10, 10, 0));
    ASSERT_TRUE(g.strokeLine(w, 0, 0, 10, 10));
    EXPECT_FALSE(g.setBackgroundMode(3));
    EXPECT_TRUE(g.setBackgroundMode(2));
    EXPECT_EQ(page.content(),
        "0 0 0 rg\n0 0 0 RG\n0 0 m\n5 5 l\n10 0 l\nh\nB*\n"
        "0 0 m\n5 5 l\n10 0 l\nS\n"
        "0 0 10 10 re\nS\n");
}
