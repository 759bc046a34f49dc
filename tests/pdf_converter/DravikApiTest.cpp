// The flat functions of libpelreppdf.so and its exported class, as the report engine calls them.
#include "PdfTestSupport.h"
#include "ReportPageRecorder.h"

#include "pdf_converter/Dravik.h"
#include "pdf_converter/DravikApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace pdfconv::test {
namespace {

/// Deletes every handle a test created, so the next test starts from an empty table.
class DravikApi : public ::testing::Test {
protected:
    // Runs after each test body. A test that deletes a handle itself should also pass it to
    // forget, because that number can be handed out again.
    ~DravikApi() override
    {
        for (const std::int32_t handle : m_handles)
            DravikDelete(handle);
    }
    // The -1 start value and the non-fatal EXPECT let a failed create still return, and -1 is then
    // recorded. Deleting -1 at teardown only answers DRAVIK_UNKNOWN_HANDLE.
    std::int32_t create()
    {
        std::int32_t handle = -1;
        EXPECT_EQ(DravikCreate(&handle), DRAVIK_OK);
        m_handles.insert(handle);
        return handle;
    }
    // Keeps teardown from deleting a number the test already deleted and may since have reused.
    void forget(std::int32_t handle) { m_handles.erase(handle); }

    TempDir m_dir;

private:
    // A set, so a number reused after deletion is recorded once and deleted once.
    std::set<std::int32_t> m_handles;
};

/// A page recorded against a reference device of 210 x 297 mm, with the frame an office suite
/// writes for A4: 0..20999 x 0..29699, inclusive.
gdi::HENHMETAFILE a4Page()
{
    // Starts from the letter printer geometry and overrides only the physical size and pixel
    // count, giving an A4 reference device.
    gdi::DeviceGeometry geometry = gdi::virtualLetterPrinter();
    geometry.horzSizeMm = 210;
    geometry.vertSizeMm = 297;
    geometry.horzRes = 4961;
    geometry.vertRes = 7016;
    gdi::HDC reference = gdi::CreateDeviceDC(geometry);
    // The frame is in hundredths of a millimetre and inclusive, so 0..20999 spans 210.00 mm.
    const gdi::RECT frame{0, 0, 20999, 29699};
    gdi::HDC dc = gdi::CreateEnhMetaFileA(reference, nullptr, &frame, nullptr);
    // The reference device is only needed while the recording DC is created, so it is released
    // straight away.
    gdi::DeleteDC(reference);
    // One drawing record, so the page is not just a header and EOF.
    gdi::Rectangle(dc, 10, 10, 100, 100);
    return gdi::CloseEnhMetaFile(dc);
}

// Trace: 0, 1 and 2 are created. After 2 is deleted the largest in use is 1, so 2 comes back.
// After 0 is deleted the largest in use is still 2, so the next is 3 and the gap at 0 is not
// refilled.
TEST_F(DravikApi, handlesAreTheLargestInUsePlusOne)
{
    EXPECT_EQ(create(), 0); // the first after an empty table
    EXPECT_EQ(create(), 1);
    EXPECT_EQ(create(), 2);
    EXPECT_EQ(DravikDelete(2), DRAVIK_OK);
    forget(2);
    EXPECT_EQ(create(), 2);
    EXPECT_EQ(DravikDelete(0), DRAVIK_OK);
    forget(0);
    EXPECT_EQ(create(), 3);
}

// The array initialiser evaluates its calls in order, so the open, convert and close calls change
// the state seen by later entries. The null output and path checks win over the unknown handle
// check.
TEST_F(DravikApi, resultCodesInTheOrderTheyAreTested)
{
    const std::int32_t h = create();
    const std::int32_t unknown = 77;
    gdi::HENHMETAFILE metafile = a4Page();
    double width = 0, height = 0;
    const std::string path = m_dir.file("codes.pdf");
    const std::string unwritable = m_dir.file("no-such-folder/codes.pdf");
    struct Case {
        const char *name;
        std::int32_t result;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"create without a place for the handle", DravikCreate(nullptr), DRAVIK_NULL_OUTPUT},
        {"delete -1", DravikDelete(-1), DRAVIK_UNKNOWN_HANDLE},
        {"close -5", DravikClose(-5), DRAVIK_UNKNOWN_HANDLE},
        {"open, empty path, known handle", DravikOpen(h, ""), DRAVIK_NO_PATH},
        {"open, null path, unknown handle", DravikOpen(unknown, nullptr), DRAVIK_NO_PATH},
        {"open, unknown handle", DravikOpen(unknown, path.c_str()), DRAVIK_UNKNOWN_HANDLE},
        {"size, null width, known handle", DravikGetSizeInches(h, metafile, nullptr, &height), DRAVIK_NULL_OUTPUT},
        {"size, null height, unknown handle", DravikGetSizeInches(unknown, metafile, &width, nullptr),
            DRAVIK_NULL_OUTPUT},
        {"size, unknown handle", DravikGetSizeInches(unknown, metafile, &width, &height), DRAVIK_UNKNOWN_HANDLE},
        {"size, no metafile", DravikGetSizeInches(h, nullptr, &width, &height), DRAVIK_FAILED},
        {"convert before open", DravikConvertToPDF(h, metafile, 0), DRAVIK_FAILED},
        {"convert, unknown handle", DravikConvertToPDF(unknown, metafile, 0), DRAVIK_UNKNOWN_HANDLE},
        {"margins, unknown handle", DravikSetMarginsInches(unknown, 1, 1, 1, 1), DRAVIK_UNKNOWN_HANDLE},
        {"open an unwritable target", DravikOpen(h, unwritable.c_str()), DRAVIK_FAILED},
        {"open", DravikOpen(h, path.c_str()), DRAVIK_OK},
        {"close with no page", DravikClose(h), DRAVIK_FAILED},
        {"convert, no metafile", DravikConvertToPDF(h, nullptr, 0), DRAVIK_FAILED},
        {"margins", DravikSetMarginsInches(h, 0, 0, 0, 0), DRAVIK_OK},
        {"convert", DravikConvertToPDF(h, metafile, 0), DRAVIK_OK},
        {"close", DravikClose(h), DRAVIK_OK},
        {"convert after close", DravikConvertToPDF(h, metafile, 0), DRAVIK_FAILED},
        {"close again", DravikClose(h), DRAVIK_FAILED},
        {"fault callback null", DravikSetFaultCallback(nullptr), DRAVIK_OK},
        {"fault callback", DravikSetFaultCallback([](const char *) -> std::int32_t { return 0; }), DRAVIK_OK},
        {"size", DravikGetSizeInches(h, metafile, &width, &height), DRAVIK_OK},
        {"delete, unknown handle", DravikDelete(unknown), DRAVIK_UNKNOWN_HANDLE},
    };
    // SCOPED_TRACE names the case, because the calls themselves already ran while the array was
    // built.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    // 210 x 297 mm in inches, through a 32-bit float factor.
    EXPECT_NEAR(width, 8.2677164, 1e-6);
    EXPECT_NEAR(height, 11.692913, 1e-6);
    // Every DravikConvertToPDF call above left the metafile alive, so it is freed here once.
    gdi::DeleteEnhMetaFile(metafile);
}

TEST_F(DravikApi, capitalisedNamesAreTheSameFunctions)
{
    // Comparing addresses shows that each capitalised name refers to the very same function, not a
    // wrapper.
    EXPECT_EQ(&DRAVIKCREATE, &DravikCreate);
    EXPECT_EQ(&DRAVIKDELETE, &DravikDelete);
    EXPECT_EQ(&DRAVIKOPEN, &DravikOpen);
    EXPECT_EQ(&DRAVIKCONVERTTOPDF, &DravikConvertToPDF);
    EXPECT_EQ(&DRAVIKCLOSE, &DravikClose);
    EXPECT_EQ(&DRAVIKGETSIZEINCHES, &DravikGetSizeInches);
    EXPECT_EQ(&DRAVIKSETMARGINSINCHES, &DravikSetMarginsInches);
    EXPECT_EQ(&DRAVIKSETFAULTCALLBACK, &DravikSetFaultCallback);
    // The report engine's sequence under the capitalised names.
    std::int32_t handle = -1;
    // Success is checked as the literal 0 here, matching DRAVIK_OK in the other tests.
    ASSERT_EQ(DRAVIKSETFAULTCALLBACK([](const char *) -> std::int32_t { return 0; }), 0);
    ASSERT_EQ(DRAVIKCREATE(&handle), 0);
    const std::string path = m_dir.file("upper.pdf");
    EXPECT_EQ(DRAVIKOPEN(handle, path.c_str()), 0);
    gdi::HENHMETAFILE metafile = a4Page();
    EXPECT_EQ(DRAVIKCONVERTTOPDF(handle, metafile, 0), 0);
    gdi::DeleteEnhMetaFile(metafile);
    EXPECT_EQ(DRAVIKCLOSE(handle), 0);
    EXPECT_EQ(DRAVIKDELETE(handle), 0);
}

TEST_F(DravikApi, libraryExportsBothNamesOfEachFunction)
{
    // Skipped rather than failed, because the symbol list needs an external tool.
    if (!toolAvailable("nm"))
        GTEST_SKIP() << "nm is not installed";
    std::string symbols;
    // Lists the dynamic symbols the built library defines; PELREPPDF_LIBRARY supplies its path.
    ASSERT_EQ(runCommand("nm -D --defined-only '" PELREPPDF_LIBRARY "'", &symbols), 0);
    const char *names[] = {"DravikCreate", "DravikDelete", "DravikOpen", "DravikConvertToPDF", "DravikClose",
        "DravikGetSizeInches", "DravikSetMarginsInches", "DravikSetFaultCallback"};
    for (const char *name : names) {
        std::string upper(name);
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        // The leading " T " and the trailing newline make each name match a whole defined code
        // symbol, not a prefix of a longer one.
        EXPECT_NE(symbols.find(" T " + std::string(name) + "\n"), std::string::npos);
        EXPECT_NE(symbols.find(" T " + upper + "\n"), std::string::npos);
    }
    // Nothing of the converter's inside leaks out besides the class.
    EXPECT_EQ(symbols.find("pdfconv"), std::string::npos);
}

TEST_F(DravikApi, pageWithoutEofIsRefusedAndTheDocumentStaysValid)
{
    const std::int32_t h = create();
    const std::string path = m_dir.file("eof.pdf");
    ASSERT_EQ(DravikOpen(h, path.c_str()), DRAVIK_OK);
    gdi::HENHMETAFILE good = a4Page();
    std::vector<std::uint8_t> bytes = metafileBytes(good);
    // Drop the EMR_EOF (the last 20 bytes) and fix the header's byte and record counts.
    bytes.resize(bytes.size() - 20);
    std::uint32_t nBytes = static_cast<std::uint32_t>(bytes.size()), nRecords = 0;
    // The header's nBytes sits at offset 48 and nRecords at 52. Both are rewritten so the cut
    // metafile still describes itself consistently.
    std::memcpy(&nRecords, bytes.data() + 52, 4);
    --nRecords;
    std::memcpy(bytes.data() + 48, &nBytes, 4);
    std::memcpy(bytes.data() + 52, &nRecords, 4);
    gdi::HENHMETAFILE cut = gdi::SetEnhMetaFileBits(nBytes, bytes.data());
    // The cut page is refused, but the document stays open for the next page.
    EXPECT_EQ(DravikConvertToPDF(h, cut, 0), DRAVIK_FAILED);
    EXPECT_EQ(DravikConvertToPDF(h, good, 0), DRAVIK_OK);
    EXPECT_EQ(DravikClose(h), DRAVIK_OK);
    gdi::DeleteEnhMetaFile(good);
    gdi::DeleteEnhMetaFile(cut);
    const std::string pdf = readFile(path);
    // A single page in the tree shows that the refused page added nothing.
    EXPECT_NE(pdf.find("/Count 1\n"), std::string::npos);
    // The structural check runs only where qpdf is installed.
    if (toolAvailable("qpdf")) {
        EXPECT_EQ(runCommand("qpdf --check '" + path + "' >/dev/null 2>&1"), 0);
    }
}

// The class reports success as 1 and failure as 0, unlike the flat functions' result codes.
TEST(DravikClass, methodsAnswerOneOrZero)
{
    TempDir dir;
    const std::string path = dir.file("class.pdf");
    Dravik converter;
    gdi::HENHMETAFILE metafile = a4Page();
    float width = 0;
    EXPECT_EQ(converter.ConvertToPDF(metafile, 0), 0); // not open
    // The class method accepts a null height and fills only the width, whereas the flat function
    // answers DRAVIK_NULL_OUTPUT.
    EXPECT_EQ(converter.GetSizeInches(metafile, &width, nullptr), 1);
    EXPECT_NEAR(width, 8.2677164f, 1e-5f);
    EXPECT_EQ(converter.Open(path.c_str()), 1);
    // Half an inch on each side is 36 points, so each axis gains 72.
    EXPECT_EQ(converter.SetMarginsInches(0.5f, 0.5f, 0.5f, 0.5f), 1);
    EXPECT_EQ(converter.ConvertToPDF(metafile, 0), 1);
    EXPECT_EQ(converter.Close(), 1);
    gdi::DeleteEnhMetaFile(metafile);
    // 595.28 points of frame (210 mm, the frame being inclusive) and 72 of margins.
    EXPECT_NE(readFile(path).find("/MediaBox [ 0 0 667.28 913.89 ]"), std::string::npos);
}

} // namespace
} // namespace pdfconv::test
