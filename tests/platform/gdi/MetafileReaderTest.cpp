/*
 * Checks the metafile checker against a small page recorded in memory. Each refusal case copies
 * the good bytes and corrupts one field, which it finds through offsetOf. It then expects the
 * checker to report a given error at the offset of the record it blames, and expects the library's
 * loader to refuse the same bytes. Other tests check that a wrong header record count is only
 * noted, that bytes past nBytes are ignored, and that dumps match the golden files.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/MetafileCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace gdi;
using namespace gdi::test;

namespace {

// A small page with a pen, a text and a picture: every kind of offset a record can carry.
std::vector<std::uint8_t> samplePage()
{
    // No reference device and no file name, so the metafile stays in memory. The description is
    // two strings, each ending in a zero, followed by a final zero.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "test\0page\0\0");
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ old = SelectObject(dc, pen);
    LineTo(dc, 10, 10);
    TextOutA(dc, 0, 0, "abc", 3);
    BITMAPINFO info{};
    // The header is 40 bytes and the picture is 2 x 2 pixels at 24 bits. A row of 6 bytes is
    // padded to 8, so 16 bytes of bits cover both rows.
    info.bmiHeader = {40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const std::uint8_t bits[16] = {};
    StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(pen);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    std::vector<std::uint8_t> bytes = metafileBytes(mf);
    DeleteEnhMetaFile(mf);
    return bytes;
}

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST(MetafileReader, refusesMalformedMetafilesAtTheOffendingRecord)
{
    const Bytes good = samplePage();
    ASSERT_TRUE(checkEnhMetaFile(good.data(), good.size()).ok());
    // Bytes 4 to 7 of the header record hold its size, so `header` is the header record's length.
    const std::size_t header = u32At(good, 4);
    const std::size_t line = offsetOf(good, EMR_LINETO);
    const std::size_t select = offsetOf(good, EMR_SELECTOBJECT);
    const std::size_t create = offsetOf(good, EMR_CREATEPEN);
    const std::size_t text = offsetOf(good, EMR_EXTTEXTOUTW);
    const std::size_t dib = offsetOf(good, EMR_STRETCHDIBITS);
    // These offsets are taken once from the good page. Every case corrupts a fresh copy, so they
    // stay valid for each case.
    const std::size_t eof = offsetOf(good, EMR_EOF);

    struct Case {
        const char *name;
        std::function<void(Bytes &)> corrupt;
        ReadError error;
        std::size_t offset;
    };
    // Each case's offset names the record the checker should blame. Problems in the header name
    // offset 0 or the field itself (56 or 60). A missing EOF is reported at the end of the file,
    // since the walk only finds it missing there. In "selected object index past the table", b[56]
    // is the low byte of nHandles, so the index it writes is one past the last entry.
    const Case cases[] = {
        {"file cut short of nBytes", [](Bytes &b) { b.resize(b.size() - 4); }, ReadError::TooShort, 0},
        {"truncated record: file and nBytes end inside the line",
         [&](Bytes &b) {
             // Cuts the file 12 bytes into the LINETO record.
             b.resize(line + 12);
             // Rewrites nBytes at offset 48 to the cut length, so the file-level size check passes
             // and only the record's own size runs past the end.
             putU32(b, 48, std::uint32_t(b.size()));
         },
         ReadError::BadRecordSize, line},
        {"record size not a multiple of 4", [&](Bytes &b) { putU32(b, line + 4, 18); }, ReadError::BadRecordSize, line},
        {"record size below 8", [&](Bytes &b) { putU32(b, line + 4, 4); }, ReadError::BadRecordSize, line},
        {"record size past the end", [&](Bytes &b) { putU32(b, line + 4, 0x10000); }, ReadError::BadRecordSize, line},
        {"record too short for its fields", [&](Bytes &b) { putU32(b, line, EMR_RECTANGLE); },
         ReadError::FieldOutOfRecord, line},
        {"string offset past the record", [&](Bytes &b) { putU32(b, text + 48, 4000); },
         ReadError::FieldOutOfRecord, text},
        {"character count past the record", [&](Bytes &b) { putU32(b, text + 44, 0x40000000); },
         ReadError::FieldOutOfRecord, text},
        {"spacing array past the record", [&](Bytes &b) { putU32(b, text + 72, u32At(b, text + 4) - 4); },
         ReadError::FieldOutOfRecord, text},
        {"bitmap bits offset past the record", [&](Bytes &b) { putU32(b, dib + 56, 0xFFFFFFF0); },
         ReadError::FieldOutOfRecord, dib},
        {"bitmap taller than its bits", [&](Bytes &b) { putU32(b, dib + u32At(b, dib + 48) + 8, 1000); },
         ReadError::BadBitmap, dib},
        {"bitmap palette larger than its header", [&](Bytes &b) {
             // The word at record offset 48 is the bitmap header's offset within the record.
             // Offset 14 inside that header is biBitCount, after biSize, biWidth, biHeight and
             // biPlanes.
             const std::size_t bmi = dib + u32At(b, dib + 48);
             putU32(b, bmi + 14, 8); // 8 bits per pixel: a colour table of 256 entries is missing
         },
         ReadError::BadBitmap, dib},
        {"selected object index past the table", [&](Bytes &b) { putU32(b, select + 8, b[56]); },
         ReadError::BadObjectIndex, select},
        {"object created at index 0", [&](Bytes &b) { putU32(b, create + 8, 0); }, ReadError::BadObjectIndex, create},
        {"stock object number out of range", [&](Bytes &b) { putU32(b, select + 8, 0x80000000u | 40); },
         ReadError::BadObjectIndex, select},
        {"no EOF", [&](Bytes &b) { putU32(b, eof, EMR_SETBKCOLOR); }, ReadError::MissingEof, good.size()},
        {"a second header", [&](Bytes &b) { putU32(b, line, EMR_HEADER); }, ReadError::UnexpectedHeader, line},
        {"wrong signature", [](Bytes &b) { putU32(b, 40, 0x12345678); }, ReadError::NotAMetafile, 0},
        {"description past the header", [&](Bytes &b) { putU32(b, 60, std::uint32_t(header)); },
         ReadError::BadHeader, 60},
        {"no handle table", [](Bytes &b) { b[56] = b[57] = 0; }, ReadError::BadHeader, 56},
        {"header too small", [](Bytes &b) { putU32(b, 4, 84); }, ReadError::BadRecordSize, 0},
        {"shorter than a header", [](Bytes &b) { b.resize(40); }, ReadError::TooShort, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an untouched copy, so the cases cannot affect one another.
        Bytes bytes = good;
        c.corrupt(bytes);
        const ReadResult r = checkEnhMetaFile(bytes.data(), bytes.size());
        EXPECT_EQ(r.error, c.error) << readErrorText(r.error);
        EXPECT_EQ(r.offset, c.offset);
        // The library's own loader must also refuse each corrupt buffer, so a refused file can
        // never be loaded some other way.
        EXPECT_EQ(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()), nullptr);
    }
}

TEST(MetafileReader, acceptsAHeaderRecordCountThatDisagreesAndNotesIt)
{
    // An office suite's export counts one record less than it writes; the walk to EMR_EOF counts.
    const Bytes good = samplePage();
    // nRecords is stored at header offset 52.
    const std::uint32_t records = u32At(good, 52);
    TempDir dir;
    // A count one too low, one too high and zero must all be accepted. Unsigned arithmetic is safe
    // here, because the page has more than one record.
    for (const std::uint32_t claimed : {records - 1, records + 1, 0u}) {
        SCOPED_TRACE(claimed);
        Bytes bytes = good;
        putU32(bytes, 52, claimed);
        const ReadResult r = checkEnhMetaFile(bytes.data(), bytes.size());
        EXPECT_TRUE(r.ok()) << readErrorText(r.error);
        EXPECT_TRUE(r.recordCountDiffers());
        // recordsFound comes from walking the records up to EMR_EOF, not from the header, so it
        // stays at the true count.
        EXPECT_EQ(r.recordsFound, records);
        EXPECT_NE(dumpEnhMetaFile(bytes.data(), bytes.size())
                      .find("note: nRecords is " + std::to_string(claimed) + ", " + std::to_string(records)
                          + " records found"),
            std::string::npos);
        // Written to a file so that the file-loading path is checked too, not only the buffer
        // check.
        const std::string path = dir.file("count.emf").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        HENHMETAFILE mf = GetEnhMetaFileA(path.c_str());
        EXPECT_NE(mf, nullptr);
        DeleteEnhMetaFile(mf);
        // Every bounds check still holds: the same file cut inside its last record is refused.
        bytes.resize(bytes.size() - 4);
        // nBytes is made to match the cut file, so the refusal comes only from the last record
        // running past the end.
        putU32(bytes, 48, std::uint32_t(bytes.size()));
        EXPECT_FALSE(checkEnhMetaFile(bytes.data(), bytes.size()).ok());
    }
    // The untouched page's header count matches its records, so no difference is reported.
    EXPECT_FALSE(checkEnhMetaFile(good.data(), good.size()).recordCountDiffers());
}

TEST(MetafileReader, readsAFileOrABufferAndIgnoresBytesAfterNBytes)
{
    Bytes bytes = samplePage();
    const std::size_t size = bytes.size();
    // Adds 10 bytes of 0xEE after the metafile, past what nBytes says.
    bytes.resize(size + 10, 0xEE);
    HENHMETAFILE mf = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(mf, nullptr);
    // The loaded metafile reports the original size, so the trailing bytes were dropped.
    EXPECT_EQ(GetEnhMetaFileBits(mf, 0, nullptr), size);
    DeleteEnhMetaFile(mf);

    TempDir dir;
    EXPECT_EQ(GetEnhMetaFileA(dir.file("missing.emf").string().c_str()), nullptr);
    // A zero size with a null buffer gives no metafile.
    EXPECT_EQ(SetEnhMetaFileBits(0, nullptr), nullptr);
}

TEST(MetafileReader, dumpsOneLinePerRecordAndSaysWhyAFileIsRefused)
{
    Bytes bytes = samplePage();
    const std::string dump = dumpEnhMetaFile(bytes.data(), bytes.size());
    // Each dump line starts with the record's offset in hex, followed by its type name.
    EXPECT_NE(dump.find("0x00000000 EMR_HEADER"), std::string::npos);
    EXPECT_NE(dump.find("EMR_EXTTEXTOUTW size="), std::string::npos);
    EXPECT_NE(dump.find("text=\"abc\""), std::string::npos);
    EXPECT_EQ(dump.find("error:"), std::string::npos);
    // Replacing the EOF type leaves the walk without an end, which the dump must report as an
    // error line.
    putU32(bytes, offsetOf(bytes, EMR_EOF), EMR_SETBKCOLOR);
    EXPECT_NE(dumpEnhMetaFile(bytes.data(), bytes.size()).find("error:"), std::string::npos);
}

TEST(MetafileReader, readsTheFixturesAsTheirGoldenDumpsSay)
{
    for (const char *name : {"exttextout-two-fonts", "stretchblt-and-fillrect"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path base = std::filesystem::path(DORVANTA_TEST_DATA_DIR) / name;
        const std::string emf = base.string() + ".emf";
        HENHMETAFILE mf = GetEnhMetaFileA(emf.c_str());
        ASSERT_NE(mf, nullptr);
        const Bytes bytes = metafileBytes(mf);
        const Bytes golden = readFile(base.string() + ".dump.txt");
        // The whole dump is compared as one string, so any change to its wording or spacing fails
        // here until the .dump.txt files are regenerated to match.
        EXPECT_EQ(dumpEnhMetaFile(bytes.data(), bytes.size()), std::string(golden.begin(), golden.end()));
        DeleteEnhMetaFile(mf);
    }
}
