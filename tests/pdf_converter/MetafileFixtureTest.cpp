// Metafiles as other producers write them (office suites, vector editors), one small fixture per
// fault, converted as a host does it: load libpelreppdf.so, open the metafile file with
// GetEnhMetaFileA, convert through the flat functions, close. Each PDF must pass qpdf --check and
// the content-stream check (every TempDir runs it), and pdftoppm renders show the drawing.
#include "ContentStreamCheck.h"
#include "EmfBuilder.h"
#include "PdfTestSupport.h"
#include "ReportPageRecorder.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <functional>

namespace pdfconv::test {
namespace {

// Record types and object numbers of [MS-EMF] used below.
constexpr std::uint32_t SetBkMode = 18, SetTextAlign = 22, SetBkColor = 25;
constexpr std::uint32_t BeginPath = 59, EndPath = 60, FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64;
using Pages = std::vector<std::vector<std::uint8_t>>;
constexpr std::uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF, Black = 0;

/// The converter as a host sees it: the library loaded by file name, its capitalised entries.
class Host {
public:
    Host()
    {
        m_library = dlopen(PELREPPDF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            return;
        create = reinterpret_cast<decltype(create)>(dlsym(m_library, "DRAVIKCREATE"));
        open = reinterpret_cast<decltype(open)>(dlsym(m_library, "DRAVIKOPEN"));
        convert = reinterpret_cast<decltype(convert)>(dlsym(m_library, "DRAVIKCONVERTTOPDF"));
        close = reinterpret_cast<decltype(close)>(dlsym(m_library, "DRAVIKCLOSE"));
        remove = reinterpret_cast<decltype(remove)>(dlsym(m_library, "DRAVIKDELETE"));
    }
    ~Host()
    {
        if (m_library)
            dlclose(m_library);
    }
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;
    bool loaded() const { return create && open && convert && close && remove; }

    /// Writes each page to an .emf file, reads it back with GetEnhMetaFileA and converts it.
    bool run(const TempDir &dir, const std::vector<std::vector<std::uint8_t>> &pages, const std::string &pdf)
    {
        std::int32_t handle = -1;
        if (create(&handle) != 0 || open(handle, pdf.c_str()) != 0)
            return false;
        bool ok = true;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string emf = dir.file("page" + std::to_string(i) + ".emf");
            std::ofstream(emf, std::ios::binary)
                .write(reinterpret_cast<const char *>(pages[i].data()), static_cast<std::streamsize>(pages[i].size()));
            gdi::HENHMETAFILE metafile = gdi::GetEnhMetaFileA(emf.c_str());
            ok = metafile && convert(handle, metafile, 0) == 0 && ok;
            gdi::DeleteEnhMetaFile(metafile);
        }
        ok = close(handle) == 0 && ok;
        return remove(handle) == 0 && ok;
    }

private:
    void *m_library = nullptr;
    std::int32_t (*create)(std::int32_t *) = nullptr;
    std::int32_t (*open)(std::int32_t, const char *) = nullptr;
    std::int32_t (*convert)(std::int32_t, gdi::HENHMETAFILE, std::int32_t) = nullptr;
    std::int32_t (*close)(std::int32_t) = nullptr;
    std::int32_t (*remove)(std::int32_t) = nullptr;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(std::uint32_t colour) const
    {
        const auto close = [](int value, std::uint32_t channel) {
            return std::abs(value - static_cast<int>(channel & 0xFF)) <= 40;
        };
        return close(r, colour) && close(g, colour >> 8) && close(b, colour >> 16);
    }
    bool white() const { return r > 230 && g > 230 && b > 230; }
    bool dark() const { return r + g + b < 3 * 100; }
};

/// A page rendered at 127 pixels per inch: one pixel is 0.2 mm, two logical units of EmfBuilder.
struct Render {
    int width = 0;
    int height = 0;
    std::string pixels;
    Rgb at(int logicalX, int logicalY) const
    {
        const int x = logicalX / 2, y = logicalY / 2;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {};
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<unsigned char>(pixels[i]), static_cast<unsigned char>(pixels[i + 1]),
            static_cast<unsigned char>(pixels[i + 2])};
    }
    /// Pixels of the logical box (right and bottom excluded) that `test` accepts.
    int count(int left, int top, int right, int bottom, const std::function<bool(const Rgb &)> &test) const
    {
        int n = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = left; x < right; x += 2)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

class MetafileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : {"qpdf", "pdftoppm"}) {
            if (!toolAvailable(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(m_host.loaded()) << dlerror();
    }

    /// Converts the pages into one PDF, which must be valid; its bytes.
    std::string convert(const Pages &pages)
    {
        m_pdf = m_dir.file("fixture" + std::to_string(++m_count) + ".pdf");
        EXPECT_TRUE(m_host.run(m_dir, pages, m_pdf));
        std::string output;
        EXPECT_EQ(runCommand("qpdf --check '" + m_pdf + "' 2>&1", &output), 0) << output;
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        return readFile(m_pdf);
    }
    std::string convert(const EmfBuilder &page) { return convert(Pages{page.bytes()}); }
    std::string content(const std::string &pdf, std::size_t page = 0) const
    {
        const std::vector<std::string> streams = pageContentStreams(pdf);
        return page < streams.size() ? streams[page] : std::string();
    }
    Render render(int page = 1)
    {
        const std::string prefix = m_dir.file("render");
        EXPECT_EQ(runCommand("pdftoppm -r 127 -f " + std::to_string(page) + " -l " + std::to_string(page)
                      + " -singlefile '" + m_pdf + "' '" + prefix + "'"),
            0);
        Render r;
        const std::string bytes = readFile(prefix + ".ppm");
        int maxValue = 0, consumed = 0;
        if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &r.width, &r.height, &maxValue, &consumed) == 3)
            r.pixels = bytes.substr(static_cast<std::size_t>(consumed) + 1);
        return r;
    }

    TempDir m_dir;
    Host m_host;
    std::string m_pdf;
    int m_count = 0;
};

std::size_t occurrences(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

/// A black pen and a solid brush of `colour` at indexes 1 and 2, selected.
EmfBuilder &penAndBrush(EmfBuilder &b, std::uint32_t colour)
{
    return b.pen(1, gdi::PS_SOLID, 4, Black).select(1).brush(2, gdi::BS_SOLID, colour).select(2);
}

TEST_F(MetafileFixture, headerRecordCountOneShortIsConverted)
{
    EmfBuilder b;
    penAndBrush(b, Blue).rectangle(100, 100, 300, 300);
    convert(Pages{b.bytes(-1)}); // as an office suite's export counts them
    EXPECT_TRUE(render().at(200, 200).near(Blue));
}

TEST_F(MetafileFixture, hollowBrushOnlyStrokes)
{
    for (const bool stock : {true, false}) {
        SCOPED_TRACE(stock ? "stock NULL_BRUSH" : "BS_NULL brush");
        EmfBuilder b;
        penAndBrush(b, Blue).rectangle(150, 150, 250, 250); // drawn first, must stay visible
        if (stock)
            b.selectStock(gdi::NULL_BRUSH);
        else
            b.brush(3, gdi::BS_HOLLOW, Red).select(3);
        b.rectangle(100, 100, 400, 400); // a frame around it
        convert(b);
        const Render r = render();
        EXPECT_TRUE(r.at(200, 200).near(Blue)) << "the frame was filled over the square";
        EXPECT_TRUE(r.at(320, 320).white());
        EXPECT_TRUE(r.at(101, 250).dark()) << "the frame is stroked";
    }
}

TEST_F(MetafileFixture, hatchedAndPatternBrushesFillInTheirColour)
{
    for (const std::uint32_t style : {gdi::BS_HATCHED, gdi::BS_PATTERN, gdi::BS_DIBPATTERNPT}) {
        SCOPED_TRACE(style);
        EmfBuilder b;
        penAndBrush(b, Blue).brush(3, style, Red, 2).select(3).rectangle(100, 100, 300, 300);
        convert(b);
        EXPECT_TRUE(render().at(200, 200).near(Red)) << "the previous (blue) brush stayed selected";
    }
}

TEST_F(MetafileFixture, faceNameListsUseTheirFirstFamily)
{
    EmfBuilder b;
    b.font(1, {.height = -100, .face = u"Arial, sans-serif"}).select(1).text(100, 100, u"Liste");
    b.font(2, {.height = -100, .face = u" 'Times New Roman' , serif"}).select(2).text(100, 300, u"Liste");
    const std::string pdf = convert(b);
    EXPECT_NE(pdf.find("/BaseFont /Helvetica\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("/BaseFont /Times-Roman\n"), std::string::npos);
    EXPECT_EQ(pdf.find("serif"), std::string::npos) << "a font named after the whole list";
}

TEST_F(MetafileFixture, spacingArrayPlacesEachCharacter)
{
    // Four capital I, 10 mm apart: far wider than the font's own advance (2.8 mm at this size).
    EmfBuilder b;
    b.font(1, {.height = -100}).select(1).record(SetTextAlign, {gdi::TA_BASELINE});
    b.text(100, 500, u"IIII", 0, {0, 0, 0, 0}, {100, 100, 100, 100});
    const std::string pdf = convert(b);
    EXPECT_NE(content(pdf).find(" TJ\n"), std::string::npos) << content(pdf);
    const Render r = render();
    // The stem of Helvetica's I runs from 0.094 to 0.184 em: its middle 1.4 mm into each cell.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(r.count(100 + 100 * k + 10, 460, 100 + 100 * k + 18, 480, [](const Rgb &p) { return p.dark(); }), 2);
        EXPECT_EQ(r.count(100 + 100 * k + 40, 440, 100 + 100 * k + 90, 500, [](const Rgb &p) { return p.dark(); }), 0);
    }
}

/// The sizes of the page's font selections ("/TT0 9.75 Tf"), in order.
std::vector<double> fontSizes(const std::string &stream)
{
    std::vector<double> sizes;
    for (std::size_t at = stream.find(" Tf\n"); at != std::string::npos; at = stream.find(" Tf\n", at + 1)) {
        const std::size_t start = stream.rfind(' ', at - 1);
        sizes.push_back(std::stod(stream.substr(start + 1, at - start - 1)));
    }
    return sizes;
}

TEST_F(MetafileFixture, stockFontsAndTextBeforeAnyFontHaveTheirScreenSize)
{
    // A stock font's height counts screen pixels (13 of them: 9.75 points), not the page's
    // logical units of 0.1 mm; text before any font record uses the device's own font, so the
    // page selects a font before its first text.
    const auto dark = [](const Rgb &p) { return p.dark(); };
    for (const bool stock : {true, false}) {
        SCOPED_TRACE(stock ? "DEFAULT_GUI_FONT" : "no font selected");
        EmfBuilder b;
        if (stock)
            b.selectStock(gdi::DEFAULT_GUI_FONT);
        b.record(SetTextAlign, {gdi::TA_BASELINE}).text(100, 500, u"HHHH");
        const std::string stream = content(convert(b));
        const std::vector<double> sizes = fontSizes(stream);
        ASSERT_EQ(sizes.size(), 1u) << stream;
        EXPECT_NEAR(sizes.front(), 9.75, 0.3) << stream;
        EXPECT_LT(stream.find(" Tf\n"), stream.find(" Tj\n")) << stream;
        // The capitals stand 0.72 em (2.5 mm) high above the baseline.
        const Render r = render();
        EXPECT_GT(r.count(100, 480, 300, 500, dark), 20);
        EXPECT_EQ(r.count(100, 400, 400, 460, dark), 0);
    }
}

TEST_F(MetafileFixture, clippedTextStopsAtItsRectangle)
{
    // Eight capitals 10 mm high run to about x = 850; ETO_CLIPPED with a box to x = 300 cuts them
    // there. The same text unclipped below shows that there was text to cut.
    const auto dark = [](const Rgb &p) { return p.dark(); };
    EmfBuilder b;
    b.font(1, {.height = -100}).select(1).record(SetTextAlign, {gdi::TA_BASELINE});
    b.text(100, 300, u"HHHHHHHH", gdi::ETO_CLIPPED, {100, 200, 300, 320});
    b.text(100, 700, u"HHHHHHHH");
    const std::string stream = content(convert(b));
    EXPECT_NE(stream.find("re\nW\nn\n"), std::string::npos) << stream;
    EXPECT_EQ(occurrences(stream, "q\n"), 1u) << stream;
    EXPECT_EQ(occurrences(stream, "Q\n"), 1u) << stream;
    const Render r = render();
    EXPECT_GT(r.count(100, 240, 300, 300, dark), 100) << "the text inside the box is drawn";
    EXPECT_EQ(r.count(310, 200, 900, 320, dark), 0) << "nothing past the box";
    EXPECT_GT(r.count(310, 640, 900, 700, dark), 100) << "the unclipped text runs on";
}

TEST_F(MetafileFixture, escapementTurnsTheText)
{
    // A margin label turned a quarter left: it runs up the page from its reference point.
    EmfBuilder b;
    b.font(1, {.height = -100, .escapement = 900}).select(1).record(SetTextAlign, {gdi::TA_BASELINE});
    b.text(500, 900, u"IIIIIIII");
    const std::string pdf = convert(b);
    EXPECT_NE(content(pdf).find("0 1 -1 0 "), std::string::npos) << content(pdf);
    const Render r = render();
    const auto dark = [](const Rgb &p) { return p.dark(); };
    EXPECT_GT(r.count(440, 680, 500, 900, dark), 100) << "nothing above the reference point";
    EXPECT_EQ(r.count(502, 820, 800, 900, dark), 0) << "the text is drawn flat";
}

TEST_F(MetafileFixture, strikeOutIsDrawnLikeTheUnderline)
{
    // Spaces only: whatever is dark is one of the two lines.
    EmfBuilder b;
    b.font(1, {.height = -100, .strikeOut = true}).select(1).record(SetTextAlign, {gdi::TA_BASELINE});
    b.text(100, 500, u"        ");
    b.font(2, {.height = -100, .underline = true}).select(2).text(100, 800, u"        ");
    convert(b);
    const Render r = render();
    const auto dark = [](const Rgb &p) { return p.dark(); };
    // Liberation Sans: strike-out 0.26 em above the baseline, underline 0.1 em below.
    EXPECT_GT(r.count(150, 460, 152, 490, dark), 0) << "no strike-out";
    EXPECT_EQ(r.count(150, 490, 152, 530, dark), 0) << "the strike-out is not at its height";
    EXPECT_GT(r.count(150, 800, 152, 830, dark), 0) << "no underline";
}

TEST_F(MetafileFixture, opaqueModePaintsTheTextCell)
{
    EmfBuilder b;
    b.font(1, {.height = -100}).select(1).record(SetBkMode, {gdi::OPAQUE}).record(SetBkColor, {Yellow});
    b.record(SetTextAlign, {gdi::TA_TOP}).text(100, 100, u"    ");
    b.record(SetBkMode, {gdi::TRANSPARENT}).text(100, 400, u"    ");
    convert(b);
    const Render r = render();
    EXPECT_TRUE(r.at(150, 150).near(Yellow)) << "the highlight is lost";
    EXPECT_TRUE(r.at(150, 450).white());
}

TEST_F(MetafileFixture, officeSuitePageKeepsTheOperatorOrder)
{
    // What an office suite writes for a text run: an empty opaque rectangle with every run, a grey
    // pen's lines between them.
    EmfBuilder b;
    b.record(SetBkMode, {gdi::TRANSPARENT});
    b.pen(1, gdi::PS_SOLID, 4, 0x606060).select(1).font(2, {.height = -40}).select(2);
    for (int line = 0; line < 5; ++line) {
        b.moveTo(100, 100 + 80 * line).lineTo(900, 100 + 80 * line);
        b.text(100, 120 + 80 * line, u"Ligne", gdi::ETO_OPAQUE, {0, 0, 0, 0});
    }
    const std::string pdf = convert(b);
    const std::string stream = content(pdf);
    EXPECT_EQ(contentStreamFaults(stream), std::vector<std::string>{}) << stream;
    EXPECT_EQ(stream.find(" re\n"), std::string::npos) << "an empty opaque rectangle was painted";
    EXPECT_EQ(stream.find("\nn\n"), std::string::npos) << stream;
    const Render r = render();
    EXPECT_FALSE(r.at(500, 100).white() && r.at(500, 101).white()) << "the grey line is missing";
}

TEST_F(MetafileFixture, everyAlignmentPlacesTheText)
{
    // Right-aligned on the baseline, and centred on the bottom: the text ends at, or straddles, x.
    EmfBuilder b;
    b.font(1, {.height = -100}).select(1);
    b.record(SetTextAlign, {gdi::TA_RIGHT | gdi::TA_BASELINE}).text(500, 300, u"IIII");
    b.record(SetTextAlign, {gdi::TA_CENTER | gdi::TA_BOTTOM}).text(500, 600, u"IIII");
    convert(b);
    const Render r = render();
    const auto dark = [](const Rgb &p) { return p.dark(); };
    EXPECT_GT(r.count(380, 240, 500, 300, dark), 20);
    EXPECT_EQ(r.count(502, 200, 700, 320, dark), 0);
    EXPECT_GT(r.count(440, 520, 500, 580, dark), 10);
    EXPECT_GT(r.count(500, 520, 560, 580, dark), 10);
}

TEST_F(MetafileFixture, extendedPensAreSelected)
{
    EmfBuilder b;
    b.pen(1, gdi::PS_SOLID, 2, Red).select(1).moveTo(100, 100).lineTo(900, 100);
    // A geometric solid blue pen 20 units wide, then a geometric null pen.
    b.extPen(2, 0x00010000 | gdi::PS_SOLID, 20, gdi::BS_SOLID, Blue).select(2).moveTo(100, 300).lineTo(900, 300);
    b.extPen(3, 0x00010000 | gdi::PS_NULL, 20, gdi::BS_SOLID, Red).select(3).moveTo(100, 500).lineTo(900, 500);
    convert(b);
    const Render r = render();
    EXPECT_TRUE(r.at(500, 300).near(Blue)) << "the red pen stayed selected";
    EXPECT_TRUE(r.at(500, 306).near(Blue)) << "not the pen's width";
    EXPECT_TRUE(r.at(500, 500).white()) << "a null pen strokes";
}

TEST_F(MetafileFixture, pathsAreDrawnWholeOrNotAtAll)
{
    EmfBuilder b;
    penAndBrush(b, Green);
    // A triangle of lines: filled and stroked.
    b.record(BeginPath).moveTo(100, 400).lineTo(300, 100).lineTo(500, 400).record(EndPath).paintPath(StrokeAndFillPath);
    // A shape with a curve: dropped whole, not filled along its straight edges only.
    b.record(BeginPath).moveTo(600, 400).lineTo(900, 400).bezierTo({900, 100, 600, 100, 600, 250});
    b.record(EndPath).paintPath(FillPath);
    // An open outline of lines: stroked, not closed, not filled.
    b.record(BeginPath).moveTo(100, 600).lineTo(500, 600).lineTo(500, 900).record(EndPath).paintPath(StrokePath);
    const std::string pdf = convert(b);
    const Render r = render();
    EXPECT_TRUE(r.at(300, 300).near(Green)) << "the triangle is not filled";
    EXPECT_TRUE(r.at(300, 401).dark() || r.at(300, 399).dark()) << "its closing edge is not stroked";
    EXPECT_EQ(r.count(600, 100, 900, 400, [](const Rgb &p) { return !p.white(); }), 0) << "half a shape";
    EXPECT_TRUE(r.at(300, 600).dark() || r.at(300, 601).dark());
    EXPECT_TRUE(r.at(400, 700).white()) << "a stroked path is filled";
    EXPECT_EQ(r.count(200, 700, 300, 800, [](const Rgb &p) { return p.dark(); }), 0) << "the outline was closed";
}

TEST_F(MetafileFixture, theFrameIsInclusive)
{
    EmfBuilder a4(210, 297); // frame 0..20999 x 0..29699
    const std::string pdf = convert(a4);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 595.28 841.89 ]"), std::string::npos) << pdf.substr(0, 300);
}

TEST_F(MetafileFixture, aPictureOnManyPagesIsStoredOnce)
{
    const auto page = [](gdi::COLORREF colour) {
        ReportPageRecorder r;
        r.picture(colour, 40, 40, 1440, 1440, 2880, 2880);
        r.picture(colour, 40, 40, 4320, 1440, 5760, 2880); // twice on the page too
        gdi::HENHMETAFILE metafile = r.finish();
        std::vector<std::uint8_t> bytes = metafileBytes(metafile);
        gdi::DeleteEnhMetaFile(metafile);
        return bytes;
    };
    const std::vector<std::uint8_t> logo = page(Blue);
    const std::string pdf = convert(Pages{logo, logo, logo, page(Red)});
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 2u) << "one image object per distinct picture";
    const auto uses = [&](std::size_t page, const std::string &name) { return occurrences(content(pdf, page), name); };
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_EQ(uses(p, "/II0 Do"), 2u) << "page " << p + 1;
    EXPECT_EQ(uses(3, "/II1 Do"), 2u);
}

} // namespace
} // namespace pdfconv::test
