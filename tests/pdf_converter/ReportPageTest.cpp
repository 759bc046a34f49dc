// A page drawn the way the report engine draws its fields, converted through the flat functions,
// then checked with the PDF tools: structure (qpdf), text and its place (pdftotext), and pixels
// (pdftoppm, 144 pixels per inch, grey).
#include "PdfTestSupport.h"
#include "ReportPageRecorder.h"

#include "pdf_converter/DravikApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace pdfconv::test {
namespace {

constexpr int Pen = 20;          // 1-point borders
constexpr int LineHeight = 300;  // one text line of a field, twips
constexpr double Dpi = 144;

/// A grey image read from pdftoppm's PGM output.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::string pixels;
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]); }
};

GreyPage readPgm(const std::string &path)
{
    const std::string bytes = readFile(path);
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    GreyPage page;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    page.pixels = bytes.substr(static_cast<std::size_t>(in.tellg()));
    return page;
}

class ReportPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"qpdf", "pdftotext", "pdftoppm"}) {
            if (!toolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        ReportPageRecorder r;
        m_scale = r.pointsPerTwip();
        // A square field first on the page: outline only, no brush selected before it.
        r.rectangle(gdi::PS_SOLID, Pen, -1, 5040, 720, 7200, 2160);
        // Bordered text fields, left, right and centre, with the text inset by the pen width.
        r.rectangle(gdi::PS_SOLID, Pen, 0xFFFFFF, 720, 720, 3600, 720 + LineHeight);
        r.text("Gauche", 720 + Pen, 720 + Pen, gdi::TA_LEFT);
        r.rectangle(gdi::PS_SOLID, Pen, 0xFFFFFF, 720, 1440, 3600, 1440 + LineHeight);
        r.text("Droite", 3600 - Pen, 1440 + Pen, gdi::TA_RIGHT);
        r.rectangle(gdi::PS_SOLID, Pen, 0xFFFFFF, 720, 2160, 3600, 2160 + LineHeight);
        r.text("Centre", 2160, 2160 + Pen, gdi::TA_CENTER);
        // A word-wrapped field: one line after the other, each a line height lower.
        r.text("Le premier mot ", 720, 2880, gdi::TA_LEFT);
        r.text("et le second ", 720, 2880 + LineHeight, gdi::TA_LEFT);
        r.text("puis la fin", 720, 2880 + 2 * LineHeight, gdi::TA_LEFT);
        // A dashed line and two connected lines.
        r.line(gdi::PS_DASH, Pen, 720, 4320, 7200, 4320);
        r.line(gdi::PS_SOLID, Pen, 720, 5040, 3600, 5040);
        r.line(gdi::PS_SOLID, Pen, 3600, 5040, 3600, 6480);
        // A picture, and French text with accents and the euro sign.
        r.picture(gdi::RGB(0, 0, 255), 4, 4, 7920, 720, 10080, 2160);
        r.text("\xC3\x89l\xC3\xA8ve \xC3\xA0 l'\xC3\xA9""cole, co\xC3\xBBt 5 \xE2\x82\xAC", 720, 7200, gdi::TA_LEFT);
        gdi::HENHMETAFILE metafile = r.finish();

        m_pdf = m_dir.file("report.pdf");
        std::int32_t handle = -1;
        ASSERT_EQ(DRAVIKCREATE(&handle), 0);
        ASSERT_EQ(DRAVIKOPEN(handle, m_pdf.c_str()), 0);
        ASSERT_EQ(DRAVIKCONVERTTOPDF(handle, metafile, 0), 0);
        ASSERT_EQ(DRAVIKCLOSE(handle), 0);
        ASSERT_EQ(DRAVIKDELETE(handle), 0);
        gdi::DeleteEnhMetaFile(metafile);
    }

    /// Pixel column or row of a logical position in twips.
    int px(int twips) const { return static_cast<int>(std::lround(twips * m_scale * Dpi / 72)); }

    GreyPage render()
    {
        const std::string prefix = m_dir.file("page");
        EXPECT_EQ(runCommand("pdftoppm -r 144 -gray -singlefile '" + m_pdf + "' '" + prefix + "'"), 0);
        return readPgm(prefix + ".pgm");
    }

    /// xMin and xMax in points of the first word `word` in pdftotext's bounding boxes.
    std::pair<double, double> wordBox(const std::string &word)
    {
        std::string html;
        runCommand("pdftotext -bbox '" + m_pdf + "' -", &html);
        const std::size_t at = html.find(">" + word + "</word>");
        if (at == std::string::npos)
            return {-1, -1};
        const std::size_t open = html.rfind("<word", at);
        const auto attribute = [&](const char *name) {
            const std::size_t p = html.find(std::string(name) + "=\"", open) + std::strlen(name) + 2;
            return std::stod(html.substr(p));
        };
        return {attribute("xMin"), attribute("xMax")};
    }

    TempDir m_dir;
    std::string m_pdf;
    double m_scale = 0.05;
};

TEST_F(ReportPage, isAValidPdf)
{
    std::string output;
    EXPECT_EQ(runCommand("qpdf --check '" + m_pdf + "' 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

TEST_F(ReportPage, textsStandInTheirPlaces)
{
    std::string text;
    ASSERT_EQ(runCommand("pdftotext -layout -enc UTF-8 '" + m_pdf + "' -", &text), 0);
    for (const char *expected : {"Gauche", "Droite", "Centre", "Le premier mot", "et le second", "puis la fin",
             "\xC3\x89l\xC3\xA8ve \xC3\xA0 l'\xC3\xA9""cole, co\xC3\xBBt 5 \xE2\x82\xAC"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    // The wrapped lines follow one another.
    EXPECT_LT(text.find("Le premier mot"), text.find("et le second"));
    EXPECT_LT(text.find("et le second"), text.find("puis la fin"));
}

TEST_F(ReportPage, alignedTextsMeetTheirFieldEdgesWithinOnePoint)
{
    const auto left = wordBox("Gauche");
    const auto right = wordBox("Droite");
    const auto centre = wordBox("Centre");
    EXPECT_NEAR(left.first, (720 + Pen) * m_scale, 1.0);
    EXPECT_NEAR(right.second, (3600 - Pen) * m_scale, 1.0);
    EXPECT_NEAR((centre.first + centre.second) / 2, 2160 * m_scale, 1.0);
}

TEST_F(ReportPage, everyElementIsDrawnWhereItBelongs)
{
    const GreyPage page = render();
    ASSERT_GT(page.width, px(10080));
    const auto dark = [&](int x, int y) { return page.at(px(x), px(y)) < 128; };
    const auto white = [&](int x, int y) { return page.at(px(x), px(y)) > 230; };
    // The square: a black outline around a white inside.
    EXPECT_TRUE(dark(5040, 1440));
    EXPECT_TRUE(dark(7200, 1440));
    EXPECT_TRUE(white(6120, 1440)) << "the first square on the page is filled";
    // Borders of the text fields.
    EXPECT_TRUE(dark(720, 1440 + LineHeight / 2));
    EXPECT_TRUE(dark(3600, 2160 + LineHeight / 2));
    // Both connected lines, the second from where the first ended.
    EXPECT_TRUE(dark(2160, 5040));
    EXPECT_TRUE(dark(3600, 5760)) << "the second of two connected lines is missing";
    // The dashed line: dark dashes with gaps.
    int dashes = 0, gaps = 0;
    for (int x = px(720) + 2; x < px(7200) - 2; ++x)
        (page.at(x, px(4320)) < 128 ? dashes : gaps) += 1;
    EXPECT_GT(dashes, 50);
    EXPECT_GT(gaps, 50);
    // The blue picture fills its box (blue is dark grey).
    const int picture = page.at(px(9000), px(1440));
    EXPECT_GT(picture, 10);
    EXPECT_LT(picture, 60);
    EXPECT_TRUE(white(9000, 2400));
    // Empty paper elsewhere.
    EXPECT_TRUE(white(9000, 9000));
}

} // namespace
} // namespace pdfconv::test
