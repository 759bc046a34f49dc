// Documents built through the writer and the two states, checked by independent readers:
// qpdf (structure), pdftotext (text, WinAnsi accents) and pdftoppm (image colours and orientation).
#include "pdf_converter/SimplePDFWriter.h"
#include "pdf_converter/WinAnsi.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace pdfconv;
using namespace pdfconv::test;

namespace {

// These are A4 dimensions in points.
constexpr float PageWidth = 595.28f;
constexpr float PageHeight = 841.89f;

/// One page with ruled lines, a filled rectangle and three lines of text in three kinds of font.
void drawTextPage(SimplePDFWriter &w, int pageNumber)
{
    ASSERT_TRUE(w.openPage(0, 0, PageWidth, PageHeight));
    PDFGraphicState &g = w.graphicState();
    PDFTextState &t = w.textState();
    g.setFillColor({0.9, 0.9, 1});
    // Arguments are left, top, right, bottom, giving a band 495 points wide and 40 high.
    g.fillStrokeRect(w, 50, 800, 545, 760);
    // A dashed rule is drawn at y 700, then the dash is reset to solid before the text.
    g.setDash(w, {3}, 0);
    g.setLineWidth(w, 0.5);
    g.strokeLine(w, 50, 700, 545, 700);
    g.setDash(w, {}, 0);
    t.setTextColor({0, 0, 0});
    const struct { const char *face; float y; } lines[] = {{"Arial", 780}, {"Verdana", 740}, {"Tahoma", 720}};
    for (const auto &line : lines) {
        selectFont(w, line.face);
        t.setTextPosition(w, 60, line.y);
        // utf8ToWinAnsi turns each accented letter into one WinAnsi byte, and pdftotext must turn
        // the bytes back into the same UTF-8 line.
        t.showText(w, utf8ToWinAnsi("Page " + std::to_string(pageNumber) + " : élève à côté du garçon, fenêtre"));
    }
    // This underline lies just below the Tahoma line at y 720.
    g.drawTextLine(w, 0.5, 60, 718, 260, 718, {0, 0, 0});
    ASSERT_TRUE(w.closePage());
}

std::string writeDocument(const TempDir &dir, int pages)
{
    // The page count in the name keeps each document in one TempDir in its own file.
    const std::string path = dir.file("doc" + std::to_string(pages) + ".pdf");
    SimplePDFWriter writer;
    // These are EXPECT rather than ASSERT because gtest's fatal assertions need a void function,
    // and this one returns the path.
    EXPECT_TRUE(writer.open(path.c_str()));
    for (int page = 1; page <= pages; ++page)
        drawTextPage(writer, page);
    EXPECT_TRUE(writer.close());
    return path;
}

struct Rgb {
    int r, g, b;
};

/// A P6 PPM as written by pdftoppm.
struct Ppm {
    int width = 0;
    int height = 0;
    std::string pixels;
    Rgb at(int x, int y) const
    {
        // Pixels are row-major from the top, three bytes each, and the cast to unsigned char keeps
        // values above 127 positive.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
    }
};

Ppm readPpm(const std::string &path)
{
    const std::string bytes = readFile(path);
    Ppm ppm;
    int maxValue = 0;
    int consumed = 0;
    // %n stores how many characters the header used. If fewer than three fields parse, width stays
    // 0 and the caller's size assertion fails.
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &ppm.width, &ppm.height, &maxValue, &consumed) != 3)
        return ppm;
    // The + 1 skips the single whitespace byte that ends a PPM header.
    ppm.pixels = bytes.substr(static_cast<std::size_t>(consumed) + 1);
    return ppm;
}

bool near(const Rgb &a, const Rgb &b)
{
    // Colours match when every channel is within 12 of the expected value.
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

using Grid = std::array<std::array<Rgb, 2>, 2>; // [row from the top][column]

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

/// A 2x2 bitmap of `grid` with the given bit depth and row order.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> makeBitmap(const Grid &grid, int bitCount, bool topDown)
{
    std::vector<Rgb> colours;
    // Palette indices follow first use: in fourColours red is 0, green 1, blue 2 and white 3.
    const auto indexOf = [&](const Rgb &c) {
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (colours[i].r == c.r && colours[i].g == c.g && colours[i].b == c.b)
                return static_cast<int>(i);
        colours.push_back(c);
        return static_cast<int>(colours.size() - 1);
    };
    // Two pixels are rounded up to whole 32-bit words, which gives 4 bytes for 1 to 16 bits and 8
    // for 24 and 32.
    const auto stride = static_cast<std::size_t>((2 * bitCount + 31) / 32 * 4); // DWORD-aligned rows
    std::vector<std::uint8_t> bits(stride * 2, 0);
    for (int row = 0; row < 2; ++row) {
        const int stored = topDown ? row : 1 - row; // bottom-up bitmaps store the bottom row first
        std::uint8_t *out = bits.data() + static_cast<std::size_t>(stored) * stride;
        for (int x = 0; x < 2; ++x) {
            const Rgb c = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(x)];
            switch (bitCount) {
            // The first 1-bit pixel takes the highest bit, 7 - x, and the first 4-bit pixel takes
            // the high nibble.
            case 1: out[0] |= static_cast<std::uint8_t>(indexOf(c) << (7 - x)); break;
            case 4: out[0] |= static_cast<std::uint8_t>(indexOf(c) << (x == 0 ? 4 : 0)); break;
            case 8: out[x] = static_cast<std::uint8_t>(indexOf(c)); break;
            case 16: {
                // 5-5-5 keeps the top five bits of each channel, so white becomes 31 in each
                // field, 0x7FFF, stored low byte first.
                const int v = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
                out[x * 2] = static_cast<std::uint8_t>(v);
                out[x * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            // 24- and 32-bit pixels store B, G, R, and for 32 bits the fourth byte stays 0.
            default: {
                const std::size_t size = static_cast<std::size_t>(bitCount / 8);
                out[x * size] = static_cast<std::uint8_t>(c.b);
                out[x * size + 1] = static_cast<std::uint8_t>(c.g);
                out[x * size + 2] = static_cast<std::uint8_t>(c.r);
            }
            }
        }
    }
    std::vector<std::uint8_t> palette;
    if (bitCount <= 8) {
        for (const Rgb &c : colours)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.g),
                                              static_cast<std::uint8_t>(c.r), 0});
    }
    const auto count = static_cast<std::uint32_t>(colours.size());
    // A negative height marks top-down order, and only indexed depths pass a palette and a colour
    // count.
    return {bitmapInfo(2, topDown ? -2 : 2, static_cast<std::uint16_t>(bitCount), 0, palette,
                bitCount <= 8 ? count : 0),
        bits};
}

} // namespace

class PdfTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, and m_dir checks and removes every PDF a test
        // writes.
        for (const char *tool : {"qpdf", "pdftotext", "pdftoppm"})
            if (!toolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed";
    }
    TempDir m_dir;
};

TEST_F(PdfTools, readersAcceptDocumentsAndFindTheirAccentedText)
{
    for (const int pages : {1, 2, 11}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        const std::string path = writeDocument(m_dir, pages);
        std::string report;
        // qpdf must exit with 0 and print its no-error line.
        EXPECT_EQ(runCommand("qpdf --check '" + path + "' 2>&1", &report), 0) << report;
        EXPECT_NE(report.find("No syntax or stream encoding errors"), std::string::npos) << report;
        std::string text;
        ASSERT_EQ(runCommand("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &text), 0) << text;
        for (const int page : {1, pages}) {
            const std::string line = "Page " + std::to_string(page) + " : élève à côté du garçon, fenêtre";
            EXPECT_NE(text.find(line), std::string::npos) << text;
        }
        // pdftotext ends every page with a form feed, so the count equals the page count.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), pages);
    }
}

TEST_F(PdfTools, rendersImagesOfEveryDepthUprightInTheirColours)
{
    const Grid fourColours{{{Red, Green}, {Blue, White}}};
    const Grid twoColours{{{Red, Red}, {Blue, Red}}}; // tells every flip and rotation apart
    struct Case { const char *name; int bitCount; bool topDown; Grid grid; };
    const Case cases[] = {
        {"1-bit indexed", 1, false, twoColours},
        {"4-bit indexed", 4, false, fourColours},
        {"8-bit indexed", 8, false, fourColours},
        {"16-bit RGB", 16, false, fourColours},
        {"24-bit RGB", 24, false, fourColours},
        {"32-bit RGB", 32, false, fourColours},
        {"24-bit RGB stored top-down", 24, true, fourColours},
        {"8-bit indexed stored top-down", 8, true, fourColours},
    };
    const std::string path = m_dir.file("images.pdf");
    SimplePDFWriter w;
    ASSERT_TRUE(w.open(path.c_str()));
    ASSERT_TRUE(w.openPage(0, 0, 400, 100));
    float x = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [info, bits] = makeBitmap(c.grid, c.bitCount, c.topDown);
        ASSERT_TRUE(w.graphicState().addImage(w, info, bits));
        // As the drawing context maps a bitmap: origin at its top-left corner, negative height.
        ASSERT_TRUE(w.addq() && w.addcm(40, 0, 0, -40, x, 90) && w.addDo(w.graphicState().lastImageName()) && w.addQ());
        // 40-point images with 8-point gaps: the eighth ends at 10 + 7 × 48 + 40 = 386, inside the
        // 400-point page.
        x += 48;
    }
    ASSERT_TRUE(w.closePage());
    ASSERT_TRUE(w.close());
    std::string output;
    // At 72 dpi one point is one pixel, and pdftoppm appends the page number to the "render"
    // prefix.
    ASSERT_EQ(runCommand("pdftoppm -r 72 -f 1 -l 1 '" + path + "' '" + m_dir.file("render") + "' 2>&1", &output), 0)
        << output;
    const Ppm ppm = readPpm(m_dir.file("render-1.ppm"));
    ASSERT_EQ(ppm.width, 400);
    x = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const Rgb expected = c.grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                // Each image's top edge lies at pixel row 100 - 90 = 10, and each cell is 20
                // pixels square. The samples hit cell centres, so row 1, column 1 is read at (x +
                // 30, 40).
                const Rgb seen = ppm.at(static_cast<int>(x) + 10 + 20 * column, 10 + 10 + 20 * row);
                EXPECT_TRUE(near(seen, expected)) << "row " << row << " column " << column << ": " << seen.r << ","
                                                  << seen.g << "," << seen.b;
            }
        // x advances exactly as it did while drawing, so each case is sampled on its own image.
        x += 48;
    }
}
