#include "pdf_converter/PDFGraphicState.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfconv;
using namespace pdfconv::test;

namespace {

/// A short text, as the drawing context shows one: enters text mode and leaves it again later.
void showText(SimplePDFWriter &w)
{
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
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    showText(w); // text "rg" changes the fill colour, so the next fill writes it again
    ASSERT_TRUE(g.fillRect(w, 10, 100, 60, 50));
    EXPECT_EQ(page.content(),
        "0 0 1 rg\n10 50 50 50 re\nf\n10 50 50 50 re\nf\n"
        "n\nBT\n1 0 0 1 10 10 Tm\n(x) Tj\nET\n0 0 1 rg\n10 50 50 50 re\nf\n");
}

TEST(PDFGraphicState, writesWidthAndDashOfARepeatedPenOnce)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g.setDash(w, {3}, 0));
        ASSERT_TRUE(g.setLineWidth(w, 0.5));
    }
    ASSERT_TRUE(g.setLineWidth(w, 0.5));
    EXPECT_EQ(page.content(), "n\n[ 3 ] 0 d\n0.5 w\n");
}

TEST(PDFGraphicState, startsEachPageWithThePdfDefaultLine)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    ASSERT_TRUE(w.graphicState().setLineWidth(w, 1.0)); // a fresh page already strokes 1 point wide
    ASSERT_TRUE(w.graphicState().setDash(w, {}, 0));
    ASSERT_TRUE(w.graphicState().setLineWidth(w, 0.05)); // must be written, or the line is 20 times wider
    EXPECT_EQ(page.content(), "0.05 w\n");
}

TEST(PDFGraphicState, solidPenAfterDashedPenAndTextDrawsSolid)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    ASSERT_TRUE(g.setDash(w, {3, 3, 1, 3}, 0));
    ASSERT_TRUE(g.setLineWidth(w, 2));
    showText(w);
    ASSERT_TRUE(g.setDash(w, {}, 0));
    ASSERT_TRUE(g.setLineWidth(w, 1));
    ASSERT_TRUE(g.moveTo(w, 0, 0));
    ASSERT_TRUE(g.lineTo(w, 100, 0));
    const std::string content = page.content();
    const std::string afterText = content.substr(content.find("ET\n") + 3);
    EXPECT_EQ(afterText, "n\n[ ] 0 d\n1 w\n0 0 m\n100 0 l\n0 0 0 RG\nS\n");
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
    ASSERT_TRUE(g.drawUnderline(w, 0.6, 10, 8, 50, {1, 0, 0}));
    ASSERT_TRUE(g.lineTo(w, 20, 20)); // the pen again: blue, dotted, 2 points
    const std::string content = page.content();
    const std::string afterText = content.substr(content.find("ET\n") + 3);
    EXPECT_EQ(afterText,
        "n\n[ ] 0 d\n0.6 w\n10 8 m\n60 8 l\n1 0 0 RG\nS\n2 w\nn\n[ 1 3 ] 0 d\n20 20 l\n0 0 1 RG\nS\n");
}

TEST(PDFGraphicState, backgroundRectangleKeepsTheFillColour)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    g.setFillColor({0, 1, 0});
    g.setBackgroundColor({1, 1, 0});
    ASSERT_TRUE(g.fillBackgroundRect(w, 0, 10, 10, 0));
    EXPECT_EQ(g.getFillColor(), (PdfColor{0, 1, 0}));
    ASSERT_TRUE(g.fillStrokeRect(w, 0, 10, 10, 0));
    EXPECT_EQ(page.content(), "1 1 0 rg\n0 0 10 10 re\nf\n0 1 0 rg\n0 0 0 RG\n0 0 10 10 re\nb\n");
}

TEST(PDFGraphicState, pathsDeferStrokingAndValidateModes)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    PDFGraphicState &g = w.graphicState();
    ASSERT_TRUE(g.beginPath(w));
    ASSERT_TRUE(g.moveTo(w, 0, 0));
    ASSERT_TRUE(g.lineTo(w, 5, 5)); // inside a path: no stroke yet
    ASSERT_TRUE(g.endPath(w));
    ASSERT_TRUE(g.strokeAndFillPath(w));
    EXPECT_FALSE(g.setBackgroundMode(3));
    EXPECT_TRUE(g.setBackgroundMode(2));
    EXPECT_EQ(page.content(), "0 0 m\n5 5 l\n0 0 0 rg\n0 0 0 RG\nb*\n");
}
