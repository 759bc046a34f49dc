/*
 * Provides helpers shared by the converter tests: temporary folders whose PDFs are content-checked
 * and then removed, capture of diagnostics, and plain text search for objects and streams in a
 * written file. It also supplies a one-page writer, fixed font metrics, hand-built BITMAPINFO
 * bytes and a way to run shell commands. OnePage ties several of these together. It opens a writer
 * on a file inside its own TempDir, and finish or content close the writer and read the file back,
 * so the content check runs when the OnePage is destroyed.
 */
#include "PdfTestSupport.h"

#include "ContentStreamCheck.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PDFTextState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pdfconv::test {

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be writable, which
    // std::string::data() allows since C++17.
    std::string pattern = (std::filesystem::temp_directory_path() / "pdfconv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error-code overloads report failures to open or remove the folder in `ignored` instead
    // of throwing from the destructor.
    std::error_code ignored;
    if (m_checkContent) {
        // Each .pdf left in the folder is checked before removal unless skipContentCheck turned
        // this off.
        for (const auto &entry : std::filesystem::directory_iterator(m_path, ignored)) {
            if (entry.path().extension() == ".pdf")
                expectValidContentStreams(entry.path().string());
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

DiagnosticCapture::DiagnosticCapture()
{
    // The handler keeps `this`, so it must be cleared before the object dies, which the destructor
    // does.
    setDiagnosticHandler([this](const std::string &message) { m_messages.push_back(message); });
}

DiagnosticCapture::~DiagnosticCapture()
{
    // An empty handler is installed rather than the one in place before, so captures should not be
    // nested.
    setDiagnosticHandler({});
}

bool DiagnosticCapture::contains(const std::string &message) const
{
    // Only a whole message matches, including its trailing newline.
    return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
}

std::string objectText(const std::string &pdf, int number)
{
    // The leading newline anchors the search to a line start, so asking for object 6 does not
    // match "16 0 obj".
    const std::string header = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = pdf.find(header);
    if (start == std::string::npos)
        return {};
    const std::size_t end = pdf.find("endobj", start);
    // The + 1 skips that newline, and the text ends just before "endobj", for example "7 0
    // obj\n3\n".
    return pdf.substr(start + 1, end - start - 1);
}

std::string streamOf(const std::string &pdf, int number)
{
    const std::string header = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = pdf.find(header);
    if (start == std::string::npos)
        return {};
    // The + 7 skips "stream\n", and the result keeps the newline that precedes "endstream".
    const std::size_t data = pdf.find("stream\n", start) + 7;
    const std::size_t end = pdf.find("endstream", data);
    return pdf.substr(data, end - data);
}

OnePage::OnePage()
    : m_path(m_dir.file("page.pdf"))
{
    // The page spans 595.28 by 841.89 points, which is A4. A failure throws and ends the test
    // before any drawing.
    if (!writer.open(m_path.c_str()) || !writer.openPage(0, 0, 595.28f, 841.89f))
        throw std::runtime_error("cannot open the test page");
}

std::string OnePage::finish()
{
    writer.closePage();
    writer.close();
    return readFile(m_path);
}

std::string OnePage::content()
{
    // Object 4 is the page's content stream in this one-page layout. The document is closed
    // afterwards, so nothing can be drawn once content() has run.
    return streamOf(finish(), 4);
}

FontMetrics trueTypeMetrics(bool bold, bool italic)
{
    // Fixed test data: bold changes only the PANOSE weight, while italic sets the italic flag, the
    // letterform and a negative italic angle.
    FontMetrics m;
    m.hasOutline = true;
    m.tmHeight = 18;
    m.tmAscent = 14;
    m.tmDescent = 4;
    m.tmInternalLeading = 2;
    m.tmAveCharWidth = 7;
    m.tmFirstChar = 30;
    m.tmLastChar = 255;
    m.tmDefaultChar = 31;
    m.tmItalic = italic ? 1 : 0;
    m.tmPitchAndFamily = 0x04 | 0x02 | 0x01; // TrueType, vector, variable pitch
    m.tmCharSet = 0;
    m.otmPanoseNumber.bFamilyType = 2;
    m.otmPanoseNumber.bSerifStyle = 11; // sans serif
    m.otmPanoseNumber.bWeight = bold ? 8 : 5;
    m.otmPanoseNumber.bLetterform = italic ? 9 : 2;
    m.fontBoxLeft = -4;
    m.fontBoxTop = 16;
    m.fontBoxRight = 20;
    m.fontBoxBottom = -4;
    m.otmLineGap = 1;
    m.otmItalicAngle = italic ? -120 : 0;
    m.otmsStrikeoutSize = 1;
    m.otmsUnderscoreSize = 2;
    m.otmsUnderscorePosition = -2;
    return m;
}

FontMetrics bitmapFontMetrics()
{
    FontMetrics m = trueTypeMetrics();
    // The TrueType and vector bits are cleared, leaving only variable pitch.
    m.hasOutline = false;
    m.tmPitchAndFamily = 0x01;
    return m;
}

CharWidths flatWidths(float width)
{
    CharWidths widths;
    widths.fill(width);
    return widths;
}

bool selectFont(SimplePDFWriter &writer, const std::string &face, bool bold, bool italic, const FontMetrics *metrics,
    double size)
{
    const FontMetrics m = metrics ? *metrics : trueTypeMetrics(bold, italic);
    // The height -16 matches the 12-point font described in the header, and every character is 500
    // thousandths wide.
    return writer.textState().setFont(writer, FontSelection{-16, face}, m, flatWidths(), 9, 1.5f, size);
}

std::vector<std::uint8_t> bitmapInfo(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
    std::uint32_t compression, const std::vector<std::uint8_t> &extra, std::uint32_t colorsUsed, std::uint16_t planes)
{
    // Fields sit at their BITMAPINFOHEADER offsets: size 0, width 4, height 8, planes 12, bit
    // count 14, compression 16, colours used 32. The rest stay zero.
    std::vector<std::uint8_t> info(40 + extra.size(), 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            info[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    // Only the low byte is set, which is enough for values below 256.
    info[12] = static_cast<std::uint8_t>(planes);
    info[14] = static_cast<std::uint8_t>(bitCount);
    put32(16, compression);
    put32(32, colorsUsed);
    std::copy(extra.begin(), extra.end(), info.begin() + 40);
    return info;
}

int runCommand(const std::string &command, std::string *output)
{
    std::FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // All of standard output is read before pclose, so the pipe is drained first.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    // Returns -1 when popen fails or the shell did not exit normally, for example when it was
    // killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool toolAvailable(const char *tool)
{
    // The shell's command -v exits with 0 only when it finds the tool.
    return runCommand(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}

} // namespace pdfconv::test
