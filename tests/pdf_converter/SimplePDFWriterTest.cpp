/*
 * Checks SimplePDFWriter against exact bytes and against its own cross-reference table. One test
 * writes a whole one-page file and compares it byte for byte. The others each look at one
 * behaviour: how page references are laid out, how object numbers are handed out, how content
 * operators are formatted, and when text mode emits BT and ET. They also cover the fixed
 * diagnostics on misuse, what a file without pages or an abandoned writer leaves on disk,
 * reopening, and writing to a pipe. expectXrefMatchesFile ties every xref entry of a finished file
 * to the object it names.
 */
#include "pdf_converter/SimplePDFWriter.h"

#include "pdf_converter/PdfNumber.h"
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace pdfconv;
using namespace pdfconv::test;

namespace {

// Builds one in-use xref entry: ten zero-padded digits plus " 00000 n\r\n", 20 bytes in all, which
// is the fixed width the checker below steps by.
std::string entry(std::size_t offset)
{
    return formatPadded(static_cast<std::int64_t>(offset), 10, '0') + " 00000 n\r\n";
}

/// Checks the cross-reference table of `pdf` against the file itself: startxref points at "xref",
/// every entry is 20 bytes and every in-use offset lands on "N 0 obj".
void expectXrefMatchesFile(const std::string &pdf)
{
    // rfind takes the last startxref; adding 10 skips "startxref\n" to reach the offset digits.
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 7, "xref\n0 "), 0);
    const std::size_t countStart = xref + 7;
    const std::size_t lineEnd = pdf.find('\n', countStart);
    // count includes object 0, the free entry, so objects 1 to count-1 are checked.
    const int count = std::stoi(pdf.substr(countStart, lineEnd - countStart));
    std::size_t at = lineEnd + 1;
    EXPECT_EQ(pdf.substr(at, 20), "0000000000 65535 f\r\n");
    for (int number = 1; number < count; ++number) {
        SCOPED_TRACE("object " + std::to_string(number));
        // Each step moves past the previous 20-byte entry, starting from the free entry.
        at += 20;
        const std::string line = pdf.substr(at, 20);
        ASSERT_EQ(line.substr(10), " 00000 n\r\n");
        // Position 10 as the first non-digit means the offset is exactly ten digits.
        ASSERT_EQ(line.find_first_not_of("0123456789"), 10u) << line;
        const std::size_t offset = std::stoul(line.substr(0, 10));
        const std::string header = std::to_string(number) + " 0 obj\n";
        EXPECT_EQ(pdf.compare(offset, header.size(), header), 0);
    }
    // The trailer's /Size must equal the entry count.
    EXPECT_NE(pdf.find("/Size " + std::to_string(count) + "\n"), std::string::npos);
}

} // namespace

TEST(SimplePDFWriter, writesTheOnePageLayoutByteForByte)
{
    OnePage page;
    ASSERT_TRUE(selectFont(page.writer, "Arial"));
    page.writer.textState().setTextColor({1, 0, 0});
    ASSERT_TRUE(page.writer.textState().setTextPosition(page.writer, 72, 700));
    ASSERT_TRUE(page.writer.textState().showText(page.writer, "Hi"));
    const std::string pdf = page.finish();

    const std::string content = "BT\n/TT0 12.00 Tf\n1 0 0 1 72 700 Tm\n1 0 0 rg\n(Hi) Tj\nET\n";
    std::string expected = "%PDF-1.4 \n%\xE2\xE3\xCF\xD3\n\n";
    // Objects appear in write order: page 3, its content 4, the content length 5 written after the
    // stream, and font 6. Only then come the pages tree 1 and the catalog 2, whose numbers were
    // reserved at open.
    const std::size_t page3 = expected.size();
    expected += "3 0 obj\n<<\n/Type /Page\n/Parent 1 0 R\n/Contents 4 0 R\n/MediaBox [ 0 0 595.28 841.89 ]\n>>\n"
                "endobj\n\n";
    const std::size_t content4 = expected.size();
    expected += "4 0 obj\n<<\n/Length 5 0 R\n>>\nstream\n" + content + "endstream\nendobj\n\n";
    const std::size_t length5 = expected.size();
    expected += "5 0 obj\n" + std::to_string(content.size()) + "\nendobj\n\n";
    const std::size_t font6 = expected.size();
    expected += "6 0 obj\n<<\n/Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n>>\n"
                "endobj\n\n";
    const std::size_t pages1 = expected.size();
    expected += "1 0 obj\n<<\n/Type /Pages\n/Count 1\n/Kids [\n    3 0 R ]\n/Resources <<\n"
                "/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n/Font << /TT0 6 0 R \n  >>\n>> >>\nendobj\n\n";
    const std::size_t catalog2 = expected.size();
    expected += "2 0 obj\n<<\n/Type /Catalog\n/Pages 1 0 R\n>>\nendobj\n\n";
    const std::size_t xref = expected.size();
    // The xref lists entries by object number, not by file order, so pages1 and catalog2 come
    // first even though they were written last.
    expected += "xref\n0 7\n0000000000 65535 f\r\n" + entry(pages1) + entry(catalog2) + entry(page3) + entry(content4)
        + entry(length5) + entry(font6);
    expected += "\ntrailer\n<<\n/Size 7\n/Root 2 0 R\n>>\n\nstartxref\n" + std::to_string(xref) + "\n\n%%EOF\n";

    EXPECT_EQ(pdf, expected);
    expectXrefMatchesFile(pdf);
}

TEST(SimplePDFWriter, listsTenPageReferencesALine)
{
    TempDir dir;
    const std::string path = dir.file("eleven.pdf");
    SimplePDFWriter writer;
    ASSERT_TRUE(writer.open(path.c_str()));
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(writer.openPage(0, 0, 100, 100));
        ASSERT_TRUE(writer.closePage());
    }
    ASSERT_TRUE(writer.close());
    const std::string pdf = readFile(path);
    // Eleven pages of three objects each (page, content, length) give page numbers 3, 6 and so on
    // up to 33. Each number is right-aligned in five columns, and after ten references the line
    // breaks with " \n".
    EXPECT_NE(pdf.find("/Count 11\n/Kids [\n    3 0 R    6 0 R    9 0 R   12 0 R   15 0 R   18 0 R   21 0 R   24 0 R"
                       "   27 0 R   30 0 R \n   33 0 R ]\n"),
        std::string::npos);
    EXPECT_EQ(pdf.find("/XObject"), std::string::npos); // no image, no entry
    // With no font selected, no /Font dictionary is written either.
    EXPECT_EQ(pdf.find("/Font"), std::string::npos);
    expectXrefMatchesFile(pdf);
}

TEST(SimplePDFWriter, numbersObjectsAfterTheTwoReservedOnes)
{
    TempDir dir;
    const std::string path = dir.file("numbers.pdf");
    SimplePDFWriter writer;
    // Before open no numbers are reserved; open takes 1 and 2 for the pages tree and the catalog.
    EXPECT_EQ(writer.nextObjectNumber(), 1);
    ASSERT_TRUE(writer.open(path.c_str()));
    EXPECT_EQ(writer.nextObjectNumber(), 3);
    ASSERT_TRUE(writer.writeObjectHeader(-1));
    EXPECT_EQ(writer.nextObjectNumber(), 4);
    // objectOffsets is indexed from 0, so index 2 holds object 3; the 17 bytes are the 10-byte
    // version line, the 6-byte comment line and one blank line.
    EXPECT_EQ(writer.objectOffsets()[2], 17); // right after the 17-byte header
}

TEST(SimplePDFWriter, writesOperatorLines)
{
    OnePage page;
    page.writesRawOperators();
    SimplePDFWriter &w = page.writer;
    ASSERT_TRUE(w.addTj("a(b)c\\d"));
    ASSERT_TRUE(w.addd({3, 1}, 0));
    ASSERT_TRUE(w.addd({}, 0));
    ASSERT_TRUE(w.addTf("TT0", 12));
    ASSERT_TRUE(w.addre(10, 20.5f, 30.25f, -0.001f));
    ASSERT_TRUE(w.addcm(40, 0, 0, -40, 10, 180));
    ASSERT_TRUE(w.addDo("II0"));
    ASSERT_TRUE(w.addbStar());
    ASSERT_TRUE(w.addTj("\xE9\xE0\n")); // bytes above 127 and line breaks stand for themselves
    ASSERT_TRUE(w.addTJ({{"A(", -12.5f}, {"", 3}, {"B", 0}}));
    ASSERT_TRUE(w.addh());
    ASSERT_TRUE(w.addfStar());
    ASSERT_TRUE(w.addBStar());
    // Shows the formatting rules. Parentheses and backslashes are escaped in strings, and Tf sizes
    // take two decimals. Other numbers drop trailing zeros, so -0.001 prints as -0. An empty TJ
    // string writes only its adjustment, and a zero adjustment is left out.
    EXPECT_EQ(page.content(),
        "(a\\(b\\)c\\\\d) Tj\n[ 3 1 ] 0 d\n[ ] 0 d\n/TT0 12.00 Tf\n10 20.5 30.25 -0 re\n40 0 0 -40 10 180 cm\n"
        "/II0 Do\nb*\n(\xE9\xE0\n) Tj\n[(A\\() -12.5 3 (B)] TJ\nh\nf*\nB*\n");
}

TEST(SimplePDFWriter, switchesTextModeOnlyOnChange)
{
    OnePage page;
    ASSERT_TRUE(page.writer.setTextMode(true));
    ASSERT_TRUE(page.writer.setTextMode(true));
    EXPECT_TRUE(page.writer.isTextMode());
    ASSERT_TRUE(page.writer.setTextMode(false));
    ASSERT_TRUE(page.writer.setTextMode(false));
    ASSERT_TRUE(page.writer.setTextMode(true)); // left open: closePage ends it
    // Repeated calls with the same mode write nothing; only the three switches and the final close
    // write BT or ET.
    EXPECT_EQ(page.content(), "BT\nET\nBT\nET\n");
}

TEST(SimplePDFWriter, reportsMisuseInFixedWords)
{
    TempDir dir;
    struct Case { const char *name; std::function<bool(SimplePDFWriter &)> step; const char *message; };
    const std::string missing = dir.file("no-such-folder/out.pdf");
    // Each case runs on a freshly opened writer, and the capture starts after open, so the search
    // sees the step's own diagnostic.
    const Case cases[] = {
        {"close without a page", [](SimplePDFWriter &w) { return w.close(); },
            "Error: SimplePDFWriter failed to close because there is no pages\n"},
        {"closePage without a page", [](SimplePDFWriter &w) { return w.closePage(); },
            "Error: SimplePDFWriter::closePage - nothing to close\n"},
        {"open in a missing folder", [&](SimplePDFWriter &w) { return w.open(missing.c_str()); },
            "Error: SimplePDFWriter failed to open output file\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("misuse.pdf");
        SimplePDFWriter writer;
        ASSERT_TRUE(writer.open(path.c_str()));
        DiagnosticCapture capture;
        EXPECT_FALSE(c.step(writer));
        EXPECT_TRUE(capture.contains(c.message));
    }
}

TEST(SimplePDFWriter, documentWithoutPagesIsNotAValidFile)
{
    TempDir dir;
    const std::string path = dir.file("empty.pdf");
    {
        SimplePDFWriter writer;
        ASSERT_TRUE(writer.open(path.c_str()));
        // The file is read after the block, once the destroyed writer has closed it, and must then
        // hold neither a trailer nor an xref.
        EXPECT_FALSE(writer.close());
        EXPECT_TRUE(writer.isOpen()); // the caller may still add a page
    }
    const std::string pdf = readFile(path);
    EXPECT_EQ(pdf.find("%%EOF"), std::string::npos);
    EXPECT_EQ(pdf.find("xref"), std::string::npos);
}

TEST(SimplePDFWriter, closesItsFileWhenDestroyedWhileOpen)
{
    TempDir dir;
    const std::string path = dir.file("abandoned.pdf");
    const auto openFiles = [] {
        // Counts this process's open descriptors through /proc; the iterator's own descriptor is
        // counted the same way in every call, so only the writer's file shows in the difference.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto before = openFiles();
    {
        SimplePDFWriter writer;
        ASSERT_TRUE(writer.open(path.c_str()));
        ASSERT_TRUE(writer.openPage(0, 0, 100, 100));
        EXPECT_EQ(openFiles(), before + 1);
    }
    EXPECT_EQ(openFiles(), before);
    // Closing flushed what was written: header, page object and the stream's start.
    EXPECT_NE(readFile(path).find("stream\n"), std::string::npos);
}

TEST(SimplePDFWriter, openOnAnOpenWriterStartsANewDocument)
{
    TempDir dir;
    const std::string first = dir.file("first.pdf");
    const std::string second = dir.file("second.pdf");
    SimplePDFWriter writer;
    ASSERT_TRUE(writer.open(first.c_str()));
    ASSERT_TRUE(writer.openPage(0, 0, 100, 100));
    ASSERT_TRUE(writer.open(second.c_str()));
    // Opening again drops the pages of the first document; the second document is numbered and
    // closed on its own.
    EXPECT_TRUE(writer.pageObjects().empty());
    ASSERT_TRUE(writer.openPage(0, 0, 100, 100));
    ASSERT_TRUE(writer.closePage());
    ASSERT_TRUE(writer.close());
    EXPECT_FALSE(writer.isOpen());
    EXPECT_NE(readFile(first).find("stream\n"), std::string::npos); // flushed and closed
    expectXrefMatchesFile(readFile(second));
}

// Standard output may be a pipe, where the file position can't be read: offsets and lengths come
// from the bytes counted. Runs in a child process, since close() closes standard output.
TEST(SimplePDFWriter, writesToStandardOutputThroughAPipe)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child sends standard output into the pipe's write end and reports success through its
    // exit code.
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        SimplePDFWriter writer;
        const bool ok = writer.open("stdout") && writer.openPage(0, 0, 100, 100) && writer.addq() && writer.addQ()
            && writer.closePage() && writer.close();
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the parent.
        _exit(ok ? 0 : 1);
    }
    // The parent must close its own write end too, or read never sees end of file.
    close(fds[1]);
    std::string pdf;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        pdf.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(pdf.compare(0, 9, "%PDF-1.4 "), 0);
    // Object 5 is the stream length, written as a separate object after the stream.
    EXPECT_EQ(objectText(pdf, 5), "5 0 obj\n4\n"); // the stream is "q\nQ\n"
    expectXrefMatchesFile(pdf);
}
