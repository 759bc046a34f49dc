// The record dispatch and the drawing context, through DravikImpl on pages recorded with the GDI
// stand-in, checked in the content stream and the diagnostics.
#include "PdfTestSupport.h"
#include "ReportPageRecorder.h"

#include "pdf_converter/DravikImpl.h"
#include "pdf_converter/PageTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace pdfconv::test {
namespace {

/// A metafile's bytes with one more record right after its header (nBytes and nRecords fixed).
std::vector<std::uint8_t> withRecordAfterHeader(std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t> &extra)
{
    std::uint32_t headerSize = 0, nBytes = 0, nRecords = 0;
    std::memcpy(&headerSize, bytes.data() + 4, 4);
    std::memcpy(&nBytes, bytes.data() + 48, 4);
    std::memcpy(&nRecords, bytes.data() + 52, 4);
    bytes.insert(bytes.begin() + headerSize, extra.begin(), extra.end());
    nBytes += static_cast<std::uint32_t>(extra.size());
    ++nRecords;
    std::memcpy(bytes.data() + 48, &nBytes, 4);
    std::memcpy(bytes.data() + 52, &nRecords, 4);
    return bytes;
}

std::vector<std::uint8_t> record(std::uint32_t type, std::vector<std::uint32_t> params = {})
{
    std::vector<std::uint32_t> words{type, static_cast<std::uint32_t>(8 + 4 * params.size())};
    words.insert(words.end(), params.begin(), params.end());
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

/// Hands the records of `bytes` to the converter one by one, as the enumeration would, with a
/// handle table of eight empty entries; `extra` records go right after the header. Stops before
/// the EOF record when `withEof` is false.
void feed(DravikImpl &converter, const std::vector<std::uint8_t> &bytes, bool withEof,
    const std::vector<std::vector<std::uint8_t>> &extra = {})
{
    gdi::HGDIOBJ table[8] = {};
    // Entry 0 is the metafile itself.
    table[0] = gdi::SetEnhMetaFileBits(static_cast<gdi::UINT>(bytes.size()), bytes.data());
    const auto process = [&](const std::uint8_t *at, std::uint32_t size) {
        std::vector<std::uint32_t> aligned(size / 4);
        std::memcpy(aligned.data(), at, size);
        converter.ProcessRecord(reinterpret_cast<gdi::HANDLETABLE *>(table),
            reinterpret_cast<const gdi::ENHMETARECORD *>(aligned.data()), 8);
    };
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, bytes.data() + offset, 4);
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        if (type == gdi::EMR_EOF && !withEof)
            break;
        process(bytes.data() + offset, size);
        if (type == gdi::EMR_HEADER) {
            for (const auto &record : extra)
                process(record.data(), static_cast<std::uint32_t>(record.size()));
        }
        offset += size;
    }
    gdi::DeleteEnhMetaFile(static_cast<gdi::HENHMETAFILE>(table[0]));
}

/// Converts pages with a DravikImpl into a temporary file and keeps what came out.
struct Conversion {
    TempDir dir;
    std::string path = dir.file("out.pdf");
    DiagnosticCapture diagnostics;
    DravikImpl converter;
    int result = -1;

    Conversion() { converter.Open(path.c_str()); }
    int convert(gdi::HENHMETAFILE metafile)
    {
        result = converter.ConvertToPDF(metafile);
        return result;
    }
    int convert(const std::vector<std::uint8_t> &bytes)
    {
        gdi::HENHMETAFILE metafile = gdi::SetEnhMetaFileBits(static_cast<gdi::UINT>(bytes.size()), bytes.data());
        EXPECT_NE(metafile, nullptr);
        convert(metafile);
        gdi::DeleteEnhMetaFile(metafile);
        return result;
    }
    /// Closes the document; the content stream of its first page.
    std::string content()
    {
        converter.Close();
        return streamOf(readFile(path), 4);
    }
};

/// Records a page with `draw` and returns its bytes.
std::vector<std::uint8_t> page(const std::function<void(ReportPageRecorder &)> &draw)
{
    ReportPageRecorder recorder;
    draw(recorder);
    gdi::HENHMETAFILE metafile = recorder.finish();
    std::vector<std::uint8_t> bytes = metafileBytes(metafile);
    gdi::DeleteEnhMetaFile(metafile);
    return bytes;
}

std::size_t count(const std::string &text, const std::string &what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(DravikImpl, headerAndEofOnlyGiveOneEmptyPageOfFramePlusMargins)
{
    Conversion c;
    c.converter.SetMarginsInches(1, 0, 0.5f, 0);
    ASSERT_EQ(c.convert(page([](ReportPageRecorder &) {})), 1);
    EXPECT_EQ(c.converter.Close(), 1);
    const std::string pdf = readFile(c.path);
    // Letter printable area, frame 0..20300 x 0..26600 inclusive (203.01 x 266.01 mm):
    // 575.46 x 754.04 points, plus 72 and 36.
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 647.46 790.04 ]"), std::string::npos) << pdf.substr(0, 400);
}

TEST(DravikImpl, squareFirstOnThePageIsFilledWhite)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) { r.rectangle(gdi::PS_SOLID, 20, -1, 1000, 1000, 2000, 2000); }));
    const std::string content = c.content();
    const std::size_t fill = content.find("1 1 1 rg\n");
    ASSERT_NE(fill, std::string::npos) << content;
    EXPECT_LT(fill, content.find(" re\nb\n"));
    EXPECT_EQ(content.find("0 0 0 rg"), std::string::npos) << "a black fill before the square";
}

TEST(DravikImpl, connectedLineFieldsDrawBothLines)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) {
        r.line(gdi::PS_SOLID, 20, 720, 720, 2880, 720);
        r.line(gdi::PS_SOLID, 20, 2880, 720, 2880, 2880); // starts where the first ended
    }));
    const std::string content = c.content();
    // Each stroked line is its own subpath: a move, a line, a stroke.
    EXPECT_EQ(count(content, " m\n"), 2u) << content;
    EXPECT_EQ(count(content, " l\n"), 2u);
    EXPECT_EQ(count(content, "\nS\n"), 2u);
    EXPECT_EQ(content.find(" l\nS\n"), content.find(" m\n") + content.substr(content.find(" m\n")).find(" l\nS\n"));
}

TEST(DravikImpl, wideTextKeepsEveryWinAnsiCharacter)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) { r.text("\xC3\x84 \xE2\x82\xAC \xC3\xA9t\xC3\xA9 \xE2\x98\x83", 720, 720, 0); }));
    // Ä, the euro sign (0x80 in WinAnsi, not its low byte 0xAC), été, and a snowman WinAnsi lacks.
    EXPECT_NE(c.content().find("(\xC4 \x80 \xE9t\xE9 ?) Tj"), std::string::npos);
}

TEST(DravikImpl, rightAndCentreAlignmentMoveTheTextByItsWidth)
{
    Conversion left, right, centre;
    left.convert(page([](ReportPageRecorder &r) { r.text("Total", 5000, 720, gdi::TA_LEFT); }));
    right.convert(page([](ReportPageRecorder &r) { r.text("Total", 5000, 720, gdi::TA_RIGHT); }));
    centre.convert(page([](ReportPageRecorder &r) { r.text("Total", 5000, 720, gdi::TA_CENTER); }));
    const auto x = [](const std::string &content) {
        const std::size_t tm = content.find(" Tm\n");
        const std::size_t start = content.rfind("1 0 0 1 ", tm) + 8;
        return std::stod(content.substr(start, content.find(' ', start) - start));
    };
    const double l = x(left.content()), r = x(right.content()), m = x(centre.content());
    // "Total" in 10-point Arial: T o t a l = 0.611 + 0.556 + 0.278 + 0.556 + 0.222 em.
    EXPECT_NEAR(l - r, 22.23, 0.1);
    EXPECT_NEAR(l - m, (l - r) / 2, 0.02);
}

TEST(DravikImpl, everyAlignmentCombinationIsAccepted)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) {
        for (const gdi::UINT align : {gdi::TA_BASELINE, gdi::TA_BOTTOM, gdi::TA_RIGHT | gdi::TA_BASELINE,
                 gdi::TA_CENTER | gdi::TA_BOTTOM, gdi::TA_RIGHT | gdi::TA_TOP})
            r.text("x", 720, 720, align);
    }));
    EXPECT_FALSE(c.diagnostics.contains("Error: PDFDCImpl::SetTextAlign failed\n"));
    EXPECT_EQ(count(c.content(), ") Tj\n"), 5u);
}

TEST(DravikImpl, opaqueBackgroundAndUnderline)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) {
        r.text("soulign\xC3\xA9", 720, 720, gdi::TA_LEFT, -200, true, gdi::RGB(0, 0, 255));
        gdi::SetBkColor(r.dc(), gdi::RGB(255, 255, 0));
        const gdi::RECT box{720, 1440, 2880, 1740};
        gdi::ExtTextOutA(r.dc(), 720, 1440, gdi::ETO_OPAQUE, &box, "fond", 4, nullptr);
    }));
    const std::string content = c.content();
    // The underline follows its text, solid, in the text colour.
    const std::size_t text = content.find(") Tj\n");
    ASSERT_NE(text, std::string::npos) << content;
    const std::size_t underline = content.find(" l\n", text);
    EXPECT_NE(underline, std::string::npos);
    EXPECT_NE(content.find("0 0 1 RG", text), std::string::npos);
    // The yellow background is painted before its text.
    const std::size_t background = content.find("1 1 0 rg\n");
    ASSERT_NE(background, std::string::npos) << content;
    EXPECT_LT(background, content.find("(fond) Tj"));
}

TEST(DravikImpl, logicalUnitsMapThroughTheExtentsToPoints)
{
    PageTransform t;
    t.a = 0.75f; // 96 pixels an inch
    t.d = -0.75f;
    t.f = 792;
    t.windowX = t.windowY = 1440;
    t.viewportX = t.viewportY = 96;
    double x = 1440, y = 0;
    ASSERT_TRUE(t.mapPoint(x, y, 100));
    EXPECT_DOUBLE_EQ(x, 72); // logical 1440 is device 96, one inch right of the margin
    EXPECT_DOUBLE_EQ(y, 792);
    double big = 3e7, zero = 0;
    EXPECT_FALSE(t.mapLength(big, zero, 100)) << "a value whose scaled form overflows is refused";
    EXPECT_FALSE(t.mapLength(x, zero, 0.5));
}

TEST(DravikImpl, reportsUnsupportedRecordsAndDrawsTheRest)
{
    struct Case {
        const char *name;
        std::vector<std::uint8_t> extra;
        const char *message;
    };
    const Case cases[] = {
        {"type 69", record(69), "Error: Unknown EMF record\n"},
        {"type 105", record(105), "Error: Unknown EMF record\n"},
        {"window origin", record(10, {100, 100}), "Error: EMR_SETWINDOWORGEX is not implemented\n"},
        {"save context", record(33), "Error: EMR_SAVEDC is not implemented\n"},
        {"polyline", record(gdi::EMR_POLYLINE, {0, 0, 10, 10, 1, 0, 0}), "Error: EMR_POLYLINE is not implemented\n"},
        {"ellipse", record(gdi::EMR_ELLIPSE, {0, 0, 10, 10}), "Error: PDFDCImpl::Ellipse0 is not implemented\n"},
    };
    const std::vector<std::uint8_t> base = page([](ReportPageRecorder &r) { r.text("after", 720, 720, 0); });
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The unsupported record comes first, the text after it.
        const std::vector<std::uint8_t> bytes = withRecordAfterHeader(base, k.extra);
        Conversion c;
        EXPECT_EQ(c.convert(bytes), 1);
        EXPECT_TRUE(c.diagnostics.contains(k.message));
        EXPECT_NE(c.content().find("(after) Tj"), std::string::npos);
    }
}

TEST(DravikImpl, rasterOperationsOfBlits)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) {
        r.fillRect(720, 720, 1440, 1440, 0x0000FF); // a brush and PATCOPY
        gdi::PatBlt(r.dc(), 0, 0, 100, 100, gdi::DSTINVERT);
        gdi::HDC memory = gdi::CreateCompatibleDC(r.dc());
        gdi::BitBlt(r.dc(), 0, 0, 100, 100, memory, 0, 0, gdi::SRCAND);
        gdi::DeleteDC(memory);
        gdi::BITMAPINFO info{};
        info.bmiHeader = {sizeof(gdi::BITMAPINFOHEADER), 1, 1, 1, 24, gdi::BI_RGB, 0, 0, 0, 0, 0};
        const std::uint8_t pixel[4] = {};
        gdi::StretchDIBits(r.dc(), 0, 0, 100, 100, 0, 0, 1, 1, pixel, &info, gdi::DIB_RGB_COLORS, gdi::SRCCOPY);
    }));
    const std::string content = c.content();
    EXPECT_NE(content.find("1 0 0 rg\n"), std::string::npos) << content; // red, from the COLORREF's low byte
    EXPECT_EQ(count(content, " re\nf\n"), 1u);
    EXPECT_TRUE(c.diagnostics.contains("Error: PDFDCImpl::PatBlt: pattern DSTINVERT is not supported\n"));
    EXPECT_TRUE(c.diagnostics.contains("Error: Raster operation SRCAND is not supported\n"));
    EXPECT_TRUE(c.diagnostics.contains("Error: PDFDCImpl::StretchDIBits is not implemented\n"));
}

TEST(DravikImpl, penAndBrushStyles)
{
    Conversion c;
    c.convert(page([](ReportPageRecorder &r) {
        r.line(gdi::PS_DASH, 20, 0, 0, 1000, 0);
        r.line(gdi::PS_INSIDEFRAME, 20, 0, 0, 1000, 0);
        gdi::HGDIOBJ old = gdi::SelectObject(r.dc(), gdi::GetStockObject(gdi::NULL_BRUSH));
        gdi::SelectObject(r.dc(), old);
    }));
    const std::string content = c.content();
    EXPECT_NE(content.find("[ 3 ] 0 d\n"), std::string::npos) << content;
    EXPECT_TRUE(c.diagnostics.contains("Warning: PS_INSIDEFRAME pen stype is not supported\n"));
    // A hollow brush is a brush: it fills nothing (see the fixture tests), and is no error.
    EXPECT_FALSE(c.diagnostics.contains("Error: BS_HOLLOW brush style is not supported\n"));
}

TEST(DravikImpl, selectedObjectIndexes)
{
    Conversion c;
    c.converter.beginConversion();
    feed(c.converter, page([](ReportPageRecorder &) {}), true,
        {
            record(gdi::EMR_SELECTOBJECT, {0x80000000u | gdi::BLACK_PEN}), // a stock object
            record(gdi::EMR_SELECTOBJECT, {1000001}),                       // the metafile: no effect
            record(gdi::EMR_SELECTOBJECT, {5}),                             // an empty entry
        });
    EXPECT_EQ(c.converter.endConversion(true), 1);
    // The three records fed in are not in the header's count, which is only noted.
    EXPECT_EQ(c.diagnostics.messages(),
        (std::vector<std::string>{"Error: PDFDCImpl::SelectObject failed to obtain GDI object type\n",
            "Warning: Metafile header counts 8 records, 11 were found\n"}));
    const std::string content = c.content();
    // The black pen, one pixel wide before any extent record: 203 mm / 4800 pixels in points.
    EXPECT_EQ(content.rfind("0.12 w\n", 0), 0u) << content;
}

TEST(DravikImpl, pageWithoutEofIsAFailureAndTheDocumentStaysWhole)
{
    const std::vector<std::uint8_t> bytes = page([](ReportPageRecorder &r) { r.text("cut", 720, 720, 0); });
    Conversion c;
    // The stand-in's reader refuses such a file outright; the converter fed record by record
    // still closes the page it opened.
    c.converter.beginConversion();
    feed(c.converter, bytes, false);
    EXPECT_EQ(c.converter.endConversion(true), 0);
    EXPECT_TRUE(c.diagnostics.contains("Error: Metafile ends without an EOF record\n"));
    EXPECT_EQ(c.converter.Close(), 1);
    if (toolAvailable("qpdf")) {
        EXPECT_EQ(runCommand("qpdf --check '" + c.path + "' >/dev/null 2>&1"), 0);
    }
}

TEST(DravikImpl, malformedRecordsAreSkippedWithoutReadingOutside)
{
    // Records cut right after their size field: every handler must notice.
    const std::uint32_t types[] = {gdi::EMR_HEADER, gdi::EMR_SETWINDOWEXTEX, gdi::EMR_SETMAPMODE, gdi::EMR_MOVETOEX,
        gdi::EMR_LINETO, gdi::EMR_SELECTOBJECT, gdi::EMR_CREATEPEN, gdi::EMR_CREATEBRUSHINDIRECT,
        gdi::EMR_DELETEOBJECT, gdi::EMR_RECTANGLE, gdi::EMR_BITBLT, gdi::EMR_STRETCHBLT,
        gdi::EMR_EXTCREATEFONTINDIRECTW, gdi::EMR_EXTTEXTOUTA, gdi::EMR_EXTTEXTOUTW};
    DiagnosticCapture diagnostics;
    DravikImpl converter;
    gdi::HGDIOBJ table[4] = {};
    for (const std::uint32_t type : types) {
        SCOPED_TRACE(type);
        const std::uint32_t words[2] = {type, 8};
        EXPECT_EQ(converter.ProcessRecord(reinterpret_cast<gdi::HANDLETABLE *>(table),
                      reinterpret_cast<const gdi::ENHMETARECORD *>(words), 4),
            1);
    }
    // A text whose string runs past its record, and an object index past the table.
    const std::uint32_t text[19] = {gdi::EMR_EXTTEXTOUTW, 76, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1000, 76, 0, 0, 0, 0, 0, 0};
    converter.ProcessRecord(reinterpret_cast<gdi::HANDLETABLE *>(table),
        reinterpret_cast<const gdi::ENHMETARECORD *>(text), 4);
    const std::uint32_t select[3] = {gdi::EMR_SELECTOBJECT, 12, 9};
    converter.ProcessRecord(reinterpret_cast<gdi::HANDLETABLE *>(table),
        reinterpret_cast<const gdi::ENHMETARECORD *>(select), 4);
    EXPECT_TRUE(diagnostics.contains("Error: Malformed EMF record of type 84\n"));
    EXPECT_TRUE(diagnostics.contains("Error: EMF object index 9 is outside the handle table\n"));
}

} // namespace
} // namespace pdfconv::test
