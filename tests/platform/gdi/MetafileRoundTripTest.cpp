/*
 * Records a page the way the report engine does and reads it back in several ways. One test
 * enumerates the file with the collect callback and checks every record's fields. Another checks
 * the file by hand against the format. The rest check how the enumeration handles the object
 * table. collect receives a Seen through LPARAM. It copies each record, notes the handles the
 * enumeration makes for create records, and keeps the attributes of objects when they are
 * selected. stopAfter lets it end the enumeration early. Further tests cover a large picture, a
 * memory metafile used as a reference context, reuse of freed indices, failure at creation, and
 * objects a callback puts in the table.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/MetafileCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

using namespace gdi;
using namespace gdi::test;

namespace {

// What the page recorder writes: exactly the record types the PDF converter replays.
const std::set<std::uint32_t> ConverterTypes = {
    EMR_HEADER,     EMR_SETWINDOWEXTEX,    EMR_SETVIEWPORTEXTEX,     EMR_EOF,          EMR_SETMAPMODE,
    EMR_SETBKMODE,  EMR_SETTEXTALIGN,      EMR_SETTEXTCOLOR,         EMR_SETBKCOLOR,   EMR_MOVETOEX,
    EMR_SELECTOBJECT, EMR_CREATEPEN,       EMR_CREATEBRUSHINDIRECT,  EMR_DELETEOBJECT, EMR_RECTANGLE,
    EMR_LINETO,     EMR_BEGINPATH,         EMR_ENDPATH,              EMR_FILLPATH,     EMR_STROKEANDFILLPATH,
    EMR_STROKEPATH, EMR_BITBLT,            EMR_STRETCHBLT,           EMR_STRETCHDIBITS,
    EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTW,
};

// Records a page the way the report engine does, calling every recording operation once.
HENHMETAFILE recordPage(const std::string &path)
{
    // The printer context serves only as the reference device. Deleting it right after the
    // metafile is created still leaves the recording context usable.
    HDC printer = CreateDeviceDC(virtualLetterPrinter());
    // The frame is in hundredths of a millimetre: 20300 x 26600 is 203 x 266 mm, as the header
    // test checks.
    const RECT frame{0, 0, 20300, 26600};
    HDC dc = CreateEnhMetaFileA(printer, path.c_str(), &frame, "Pelagrid MetaFile\0File Name:page.emf\0\0");
    DeleteDC(printer);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    // 1440 window units map onto 601 by 602 pixels, so one logical unit is a twip. The two
    // different figures let the checks tell cx from cy.
    SetViewportExtEx(dc, 601, 602, nullptr);

    // A dashed red pen 20 twips wide, the style, width and colour checked at r[4].
    HPEN pen = CreatePen(PS_DASH, 20, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 100, 200, nullptr);
    LineTo(dc, 1540, 200);
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, 100, 300, 1540, 900);
    // Restoring the old brush records a selection of the stock white brush, checked at r[11].
    SelectObject(dc, oldBrush);
    HBRUSH fill = CreateSolidBrush(RGB(1, 2, 3));
    const RECT box{200, 1000, 1000, 1200};
    // FillRect does not keep its brush selected. It is recorded as a create and a select, a
    // PATCOPY blit and a reselect of the context's brush, as r[12] to r[15] show.
    FillRect(dc, &box, fill);

    // A bold Arial 200 twips high, whose height is recorded as -200.
    const LOGFONTA lf = logFont("Arial", 200, true);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextAlign(dc, TA_CENTER);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(9, 8, 7));
    SetTextColor(dc, RGB(0, 0, 255));
    // The eight bytes come back in the text record as the UTF-16 string checked at r[22].
    TextOutA(dc, 720, 1500, "Caf\xe9 \x80\x81\x9f", 8);

    // A 3 x 2 picture whose top-left pixel is red, drawn as the picture fields are.
    BITMAPINFO info{};
    // 3 pixels of 3 bytes make 9 bytes, padded to 12 per row. Two rows make the 24 bytes that
    // cbBitsSrc must report.
    info.bmiHeader = {40, 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto *p = static_cast<std::uint8_t *>(bits);
    p[12 + 2] = 255; // rows are 12 bytes; the second stored row is the top row
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(memory, picture);
    // Copying from a memory context records the selected bitmap's header and bits inside the
    // STRETCHBLT record.
    StretchBlt(dc, 100, 2000, 1440, 960, memory, 0, 0, 3, 2, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    // Passes the same bits directly, so the DIB record must carry the same 24 bytes.
    StretchDIBits(dc, 100, 3000, 300, 200, 0, 0, 3, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    DeleteObject(picture);

    // The path is empty, but each of these five calls still writes one record, as the expected
    // list shows.
    BeginPath(dc);
    EndPath(dc);
    FillPath(dc);
    StrokeAndFillPath(dc);
    StrokePath(dc);

    // The stock font and pen are restored before any object is deleted. This gives two
    // SELECTOBJECT records followed by four DELETEOBJECT records.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(fill);
    // Closing writes the file at `path`. The caller owns the returned handle and frees it with
    // DeleteEnhMetaFile.
    return CloseEnhMetaFile(dc);
}

// Filled by collect during one enumeration. types and records are in file order. created holds the
// handles the enumeration made for pen and font records. penAtSelect and fontAtSelect hold the
// attributes read from the table at selection time. A stopAfter of -1 means the whole file is
// enumerated.
struct Seen {
    std::vector<std::uint32_t> types;
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<HGDIOBJ> created;
    LOGPEN penAtSelect{};
    LOGFONTA fontAtSelect{};
    bool deletedEntryCleared = false;
    int stopAfter = -1;
};

int collect(HDC, HANDLETABLE *table, const ENHMETARECORD *record, int handles, LPARAM data)
{
    // LPARAM carries the Seen the test passed to EnumEnhMetaFile.
    auto &seen = *reinterpret_cast<Seen *>(data);
    seen.types.push_back(record->iType);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(record);
    // The record's nSize bytes are copied, so the tests can read every record after the
    // enumeration has returned.
    seen.records.emplace_back(bytes, bytes + record->nSize);
    // dParm[0] is the first field after the type and size. Records shorter than 12 bytes have no
    // such field, so 0 is used instead.
    const DWORD index = record->nSize >= 12 ? record->dParm[0] : 0;
    // For these create records, the first field is the table index where the enumeration put its
    // object.
    if (record->iType == EMR_CREATEPEN || record->iType == EMR_EXTCREATEFONTINDIRECTW)
        seen.created.push_back(table->objectHandle[index]);
    // Indices with the stock bit set are not table entries, and an index at or past `handles`
    // would read outside the table. Both are skipped.
    if (record->iType == EMR_SELECTOBJECT && !(index & ENHMETA_STOCK_OBJECT) && int(index) < handles) {
        HGDIOBJ o = table->objectHandle[index];
        if (GetObjectType(o) == OBJ_PEN)
            GetObjectA(o, sizeof seen.penAtSelect, &seen.penAtSelect);
        if (GetObjectType(o) == OBJ_FONT)
            GetObjectA(o, sizeof seen.fontAtSelect, &seen.fontAtSelect);
    }
    // Returning 0 ends the enumeration. With stopAfter 5, the callback returns 0 on the sixth
    // record, once six types have been gathered.
    if (seen.stopAfter >= 0 && int(seen.types.size()) > seen.stopAfter)
        return 0;
    return 1;
}

template <class T> T recordAs(const std::vector<std::uint8_t> &bytes)
{
    T value{};
    // At most the record's own size is copied. Fields of T beyond a short record stay zero instead
    // of being read past the vector.
    std::memcpy(&value, bytes.data(), std::min(sizeof(T), bytes.size()));
    return value;
}

} // namespace

TEST(MetafileRoundTrip, everyRecordComesBackWithItsFields)
{
    TempDir dir;
    const std::string path = dir.file("page.emf").string();
    HENHMETAFILE recorded = recordPage(path);
    ASSERT_NE(recorded, nullptr);
    // The recording handle is freed and the file is then loaded again, so the checks below see
    // what was written to disk.
    EXPECT_TRUE(DeleteEnhMetaFile(recorded));
    HENHMETAFILE mf = GetEnhMetaFileA(path.c_str());
    ASSERT_NE(mf, nullptr);

    Seen seen;
    ASSERT_TRUE(EnumEnhMetaFile(nullptr, mf, collect, &seen, nullptr));
    const std::vector<std::uint32_t> expected = {
        EMR_HEADER, EMR_SETMAPMODE, EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX,
        EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_MOVETOEX, EMR_LINETO,
        EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_SELECTOBJECT,
        EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_BITBLT, EMR_SELECTOBJECT, // FillRect
        EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETTEXTALIGN, EMR_SETBKMODE, EMR_SETBKCOLOR,
        EMR_SETTEXTCOLOR, EMR_EXTTEXTOUTW, EMR_STRETCHBLT, EMR_STRETCHDIBITS,
        EMR_BEGINPATH, EMR_ENDPATH, EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH,
        EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_DELETEOBJECT, EMR_DELETEOBJECT, EMR_DELETEOBJECT,
        EMR_EOF,
    };
    // ASSERT, not EXPECT: every r[i] below relies on this exact order.
    ASSERT_EQ(seen.types, expected);
    const auto &r = seen.records;

    EXPECT_EQ(recordAs<EMRSETMAPMODE>(r[1]).iMode, DWORD(MM_ANISOTROPIC));
    EXPECT_EQ(recordAs<EMRSETWINDOWEXTEX>(r[2]).szlExtent.cx, 1440);
    EXPECT_EQ(recordAs<EMRSETVIEWPORTEXTEX>(r[3]).szlExtent.cy, 602);
    const auto pen = recordAs<EMRCREATEPEN>(r[4]);
    // Index 0 of the table is reserved for the metafile itself, so the first object gets index 1.
    EXPECT_EQ(pen.ihPen, 1u);
    EXPECT_EQ(pen.lopn.lopnStyle, PS_DASH);
    EXPECT_EQ(pen.lopn.lopnWidth.x, 20);
    EXPECT_EQ(pen.lopn.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[5]).ihObject, 1u);
    EXPECT_EQ(recordAs<EMRMOVETOEX>(r[6]).ptl.y, 200);
    EXPECT_EQ(recordAs<EMRLINETO>(r[7]).ptl.x, 1540);
    EXPECT_EQ(recordAs<EMRCREATEBRUSHINDIRECT>(r[8]).lb.lbColor, RGB(0, 255, 0));
    EXPECT_EQ(recordAs<EMRRECTANGLE>(r[10]).rclBox.bottom, 900);
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[11]).ihObject, ENHMETA_STOCK_OBJECT | WHITE_BRUSH);

    // FillRect: its brush, a pattern blit over the rectangle, the context's brush again.
    const auto fillBrush = recordAs<EMRCREATEBRUSHINDIRECT>(r[12]);
    EXPECT_EQ(fillBrush.lb.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[13]).ihObject, fillBrush.ihBrush);
    const auto blit = recordAs<EMRBITBLT>(r[14]);
    // PATCOPY paints with the selected brush and uses no source bitmap, so cbBmiSrc is 0. The
    // width is 1000 - 200 = 800 and the height is 1200 - 1000 = 200.
    EXPECT_EQ(blit.dwRop, PATCOPY);
    EXPECT_EQ(blit.xDest, 200);
    EXPECT_EQ(blit.cxDest, 800);
    EXPECT_EQ(blit.cyDest, 200);
    EXPECT_EQ(blit.cbBmiSrc, 0u);
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[15]).ihObject, ENHMETA_STOCK_OBJECT | WHITE_BRUSH);

    const auto font = recordAs<EMREXTCREATEFONTINDIRECTW>(r[16]);
    EXPECT_EQ(font.elfw.lfHeight, -200);
    EXPECT_EQ(font.elfw.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(font.elfw.lfFaceName), u"Arial");
    // These come from the objects the enumeration built when they were selected, so the table
    // holds objects carrying the recorded attributes.
    EXPECT_EQ(seen.fontAtSelect.lfHeight, -200);
    EXPECT_STREQ(seen.fontAtSelect.lfFaceName, "Arial");
    EXPECT_EQ(seen.penAtSelect.lopnStyle, PS_DASH);
    EXPECT_EQ(recordAs<EMRSETTEXTALIGN>(r[18]).iMode, TA_CENTER);
    EXPECT_EQ(recordAs<EMRSETBKMODE>(r[19]).iMode, DWORD(TRANSPARENT));
    EXPECT_EQ(recordAs<EMRSETBKCOLOR>(r[20]).crColor, RGB(9, 8, 7));
    EXPECT_EQ(recordAs<EMRSETTEXTCOLOR>(r[21]).crColor, RGB(0, 0, 255));

    // Text in UTF-16, Windows-1252 0x80-0x9F mapped as that code page maps them.
    const auto &textBytes = r[22];
    const auto text = recordAs<EMREXTTEXTOUTW>(textBytes);
    EXPECT_EQ(text.emrtext.ptlReference.x, 720);
    EXPECT_EQ(text.emrtext.ptlReference.y, 1500);
    ASSERT_EQ(text.emrtext.nChars, 8u);
    std::u16string chars(8, u'\0');
    // offString counts from the start of the record. 8 UTF-16 characters take 16 bytes.
    std::memcpy(chars.data(), textBytes.data() + text.emrtext.offString, 16);
    EXPECT_EQ(chars, u"Caf\u00e9 \u20ac\u0081\u0178");
    // A spacing array was recorded. Its first entry is the advance after 'C', which must be
    // positive.
    ASSERT_NE(text.emrtext.offDx, 0u);
    std::int32_t dxC = 0;
    std::memcpy(&dxC, textBytes.data() + text.emrtext.offDx, 4);
    EXPECT_GT(dxC, 0);

    // The picture: bottom-up 24-bit BI_RGB, its top row (with the red pixel) stored last.
    const auto &stretchBytes = r[23];
    const auto stretch = recordAs<EMRSTRETCHBLT>(stretchBytes);
    EXPECT_EQ(stretch.dwRop, SRCCOPY);
    EXPECT_EQ(stretch.cxDest, 1440);
    EXPECT_EQ(stretch.cxSrc, 3);
    EXPECT_EQ(stretch.cySrc, 2);
    // 40 bytes means only the bitmap header is stored. No colour table follows it for 24-bit
    // pixels.
    ASSERT_EQ(stretch.cbBmiSrc, 40u);
    const auto bih = recordAs<BITMAPINFOHEADER>(
        std::vector<std::uint8_t>(stretchBytes.begin() + stretch.offBmiSrc, stretchBytes.end()));
    EXPECT_EQ(bih.biBitCount, 24);
    EXPECT_EQ(bih.biCompression, BI_RGB);
    EXPECT_EQ(bih.biWidth, 3);
    EXPECT_EQ(bih.biHeight, 2);
    ASSERT_EQ(stretch.cbBitsSrc, 24u);
    // Byte 12 starts the second stored row, which is the top row, and +2 is the red byte in
    // blue-green-red order.
    EXPECT_EQ(stretchBytes[stretch.offBitsSrc + 12 + 2], 255); // red of the top-left pixel
    // The first stored row is the bottom row, whose first pixel has no red.
    EXPECT_EQ(stretchBytes[stretch.offBitsSrc + 2], 0);
    const auto dib = recordAs<EMRSTRETCHDIBITS>(r[24]);
    EXPECT_EQ(dib.cxDest, 300);
    EXPECT_EQ(dib.cbBitsSrc, 24u);

    // These are the restores from the end of recordPage: the stock font and then the stock black
    // pen.
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[30]).ihObject, ENHMETA_STOCK_OBJECT | SYSTEM_FONT);
    EXPECT_EQ(recordAs<EMRSELECTOBJECT>(r[31]).ihObject, ENHMETA_STOCK_OBJECT | BLACK_PEN);
    std::set<DWORD> deleted;
    for (int i = 32; i < 36; ++i)
        deleted.insert(recordAs<EMRDELETEOBJECT>(r[i]).ihObject);
    // Compared as a set, so the order of deletion does not matter. No object was deleted before
    // the end, so the four objects kept indices 1 to 4.
    EXPECT_EQ(deleted, (std::set<DWORD>{1, 2, 3, 4}));

    // The enumeration deleted the objects it made for the create records.
    ASSERT_EQ(seen.created.size(), 2u);
    // A type of 0 means the handle no longer names an object.
    for (HGDIOBJ o : seen.created)
        EXPECT_EQ(GetObjectType(o), 0u);
    EXPECT_TRUE(DeleteEnhMetaFile(mf));
    // The second delete fails because the handle was already freed.
    EXPECT_FALSE(DeleteEnhMetaFile(mf));
}

TEST(MetafileRoundTrip, recordedPageIsAValidMetafileByTheFormat)
{
    TempDir dir;
    const auto path = dir.file("page.emf");
    HENHMETAFILE mf = recordPage(path.string());
    ASSERT_NE(mf, nullptr);
    const std::vector<std::uint8_t> file = readFile(path);
    // The file on disk and the in-memory metafile hold the same bytes.
    EXPECT_EQ(file, metafileBytes(mf));
    EXPECT_TRUE(checkEnhMetaFile(file.data(), file.size()).ok());

    // Checked here by hand from the format, not through the library's reader.
    ASSERT_GE(file.size(), 108u);
    EXPECT_EQ(u32At(file, 0), EMR_HEADER);
    EXPECT_EQ(u32At(file, 40), 0x464D4520u); // " EMF"
    EXPECT_EQ(u32At(file, 44), 0x10000u);
    EXPECT_EQ(u32At(file, 48), file.size()); // nBytes
    const std::vector<RecordAt> records = walkRecords(file);
    // The header's record count must equal the count found by walking the sizes.
    EXPECT_EQ(u32At(file, 52), records.size()); // nRecords
    std::uint32_t highestIndex = 0;
    std::size_t sum = 0;
    for (const RecordAt &r : records) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ(r.size % 4, 0u);
        EXPECT_GE(r.size, 8u);
        EXPECT_TRUE(ConverterTypes.count(r.type)) << "type " << r.type;
        sum += r.size;
        if (r.type == EMR_CREATEPEN || r.type == EMR_CREATEBRUSHINDIRECT || r.type == EMR_EXTCREATEFONTINDIRECTW)
            highestIndex = std::max(highestIndex, u32At(file, r.offset + 8));
    }
    // The record sizes add up to the file size, so the records cover the file with no gap and no
    // trailing bytes.
    EXPECT_EQ(sum, file.size());
    EXPECT_EQ(records.back().type, EMR_EOF);
    // The EOF record carries no palette entries, and its nSizeLast repeats its 20-byte size.
    EXPECT_EQ(u32At(file, records.back().offset + 16), 20u); // nSizeLast
    // nHandles is one past the highest index used. With indices 1 to 4 it is 5.
    EXPECT_EQ(file[56] | file[57] << 8, int(highestIndex + 1)); // nHandles, entry 0 included

    ENHMETAHEADER h{};
    // Asking with a null buffer returns the header structure's size.
    EXPECT_EQ(GetEnhMetaFileHeader(mf, 0, nullptr), sizeof(ENHMETAHEADER));
    ASSERT_EQ(GetEnhMetaFileHeader(mf, sizeof h, &h), sizeof h);
    EXPECT_EQ(h.rclFrame.right, 20300);
    EXPECT_EQ(h.rclFrame.bottom, 26600);
    EXPECT_EQ(h.szlDevice.cx, 4800);
    EXPECT_EQ(h.szlDevice.cy, 6300);
    EXPECT_EQ(h.szlMillimeters.cx, 203);
    EXPECT_EQ(h.szlMillimeters.cy, 266);
    EXPECT_EQ(h.szlMicrometers.cx, 203000);
    // The drawn area in device pixels: the line starts 100 twips (42 pixels at 601 dpi) from the
    // left, and half its 20-twip pen (4 pixels) reaches further.
    EXPECT_EQ(h.rclBounds.left, 38);
    EXPECT_GT(h.rclBounds.bottom, h.rclBounds.top);
    // The description is stored in UTF-16 with both terminators, and nDescription counts them:
    // here 17 + 1 + 18 + 1 + 1 characters.
    const std::u16string expectedDescription = std::u16string(u"Pelagrid MetaFile") + u'\0'
        + u"File Name:page.emf" + u'\0' + u'\0';
    ASSERT_EQ(h.nDescription, expectedDescription.size());
    std::u16string description(h.nDescription, u'\0');
    // Two bytes per character, read from offDescription within the file.
    std::memcpy(description.data(), file.data() + h.offDescription, h.nDescription * 2);
    EXPECT_EQ(description, expectedDescription);
    DeleteEnhMetaFile(mf);
}

// A picture many times larger than the records before it (a logo on a page) comes back byte for
// byte, and the records around it stay in place.
TEST(MetafileRoundTrip, aPictureMuchLargerThanThePageSoFarComesBackWhole)
{
    constexpr int Width = 200, Height = 150, RowBytes = Width * 3;
    // 200 pixels of 3 bytes make 600 bytes per row, already a multiple of 4. So the bits are
    // exactly 600 x 150 = 90000 bytes.
    std::vector<std::uint8_t> pixels(std::size_t(RowBytes) * Height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7 + i / 251);
    BITMAPINFO info{};
    info.bmiHeader = {40, Width, Height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};

    // No reference device, file, frame or description.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    StretchDIBits(dc, 0, 0, Width, Height, 0, 0, Width, Height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // A record after the large picture, which must still be found at the right offset with its
    // fields intact.
    MoveToEx(dc, 10, 20, nullptr);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    const std::vector<std::uint8_t> file = metafileBytes(mf);
    DeleteEnhMetaFile(mf);

    EXPECT_TRUE(checkEnhMetaFile(file.data(), file.size()).ok());
    EXPECT_EQ(u32At(file, 48), file.size()); // nBytes
    const std::size_t at = offsetOf(file, EMR_STRETCHDIBITS);
    ASSERT_LT(at, file.size());
    // offBitsSrc and cbBitsSrc, at record offsets 56 and 60, the same fields the reader test
    // corrupts.
    const std::uint32_t offBits = u32At(file, at + 56), cbBits = u32At(file, at + 60);
    ASSERT_EQ(cbBits, pixels.size());
    // Keeps the comparison below inside the file before reading the pixels.
    ASSERT_LE(at + offBits + cbBits, file.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), file.begin() + std::ptrdiff_t(at + offBits)));
    const std::size_t moveTo = offsetOf(file, EMR_MOVETOEX);
    ASSERT_LT(moveTo, file.size());
    EXPECT_EQ(u32At(file, moveTo + 8), 10u);
    EXPECT_EQ(u32At(file, moveTo + 12), 20u);
}

TEST(MetafileRoundTrip, enumerationStopsWhenTheCallbackReturnsZero)
{
    TempDir dir;
    HENHMETAFILE mf = recordPage(dir.file("page.emf").string());
    Seen seen;
    seen.stopAfter = 5; // the sixth record is the first pen's selection
    // The enumeration reports failure when the callback ends it early.
    EXPECT_FALSE(EnumEnhMetaFile(nullptr, mf, collect, &seen, nullptr));
    EXPECT_EQ(seen.types.size(), 6u);
    ASSERT_EQ(seen.created.size(), 1u);
    EXPECT_EQ(GetObjectType(seen.created[0]), 0u); // left in the table, deleted at the end
    DeleteEnhMetaFile(mf);
}

TEST(MetafileRoundTrip, aMemoryMetafileServesAsAReferenceContext)
{
    // The PDF side's use: a context without file or reference that keeps state and measures.
    const RECT frame{0, 0, 21590, 27940};
    HDC ref = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    ASSERT_NE(ref, nullptr);
    // The context records and also answers queries, as the checks below rely on.
    EXPECT_EQ(GetObjectType(ref), OBJ_ENHMETADC);
    SIZE previous{};
    SetMapMode(ref, MM_ANISOTROPIC);
    EXPECT_TRUE(SetWindowExtEx(ref, 1440, 1440, &previous));
    EXPECT_EQ(previous.cx, 1); // a new context's extents are 1 x 1
    EXPECT_TRUE(SetViewportExtEx(ref, 96, 96, &previous));
    POINT pos{};
    MoveToEx(ref, 10, 20, nullptr);
    LineTo(ref, 30, 40);
    // The current position follows the drawing calls, so a measuring context can track where text
    // would go.
    GetCurrentPositionEx(ref, &pos);
    EXPECT_EQ(pos.x, 30);
    EXPECT_EQ(pos.y, 40);
    SetTextAlign(ref, TA_RIGHT);
    EXPECT_EQ(GetTextAlign(ref), TA_RIGHT);
    SetBkMode(ref, TRANSPARENT);
    EXPECT_EQ(GetBkMode(ref), TRANSPARENT);
    const LOGFONTA lf = logFont("Arial", 200);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(ref, font);
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPointA(ref, "x", 1, &extent));
    EXPECT_EQ(extent.cx, 100); // 1024 / 2048 of 200
    SelectObject(ref, old);
    HENHMETAFILE mf = CloseEnhMetaFile(ref);
    ASSERT_NE(mf, nullptr);
    // After closing, the context handle no longer names an object. Only the metafile remains.
    EXPECT_EQ(GetObjectType(ref), 0u);
    EXPECT_EQ(GetObjectType(mf), OBJ_ENHMETAFILE);
    // The font was deselected before closing, so it still exists and can be deleted.
    EXPECT_TRUE(DeleteObject(font));
    DeleteEnhMetaFile(mf);
}

TEST(MetafileRoundTrip, deletingAnObjectFreesItsIndexForTheNextOne)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        HPEN pen = CreatePen(PS_SOLID, i, 0);
        HGDIOBJ old = SelectObject(dc, pen);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    const std::vector<std::uint8_t> bytes = metafileBytes(mf);
    EXPECT_EQ(bytes[56], 2); // nHandles: entry 0 and the one index the three pens shared
    // The third pen again gets index 1, because each delete freed that index before the next pen
    // was created.
    EXPECT_EQ(u32At(bytes, offsetOf(bytes, EMR_CREATEPEN, 2) + 8), 1u);
    DeleteEnhMetaFile(mf);
}

TEST(MetafileRoundTrip, aFileThatCannotBeWrittenFailsAtCreation)
{
    TempDir dir;
    const std::string path = (dir.file("missing-folder") / "page.emf").string();
    // A file in a missing folder cannot be created, so creation fails at once instead of at close.
    EXPECT_EQ(CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr), nullptr);
    const std::string good = dir.file("page.emf").string();
    HDC dc = CreateEnhMetaFileA(nullptr, good.c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(std::filesystem::exists(good)); // created empty at once, filled when closed
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    ASSERT_NE(mf, nullptr);
    // The file holds exactly the metafile's bytes once it is closed.
    EXPECT_EQ(std::filesystem::file_size(good), GetEnhMetaFileBits(mf, 0, nullptr));
    // A context that has been closed cannot be closed again.
    EXPECT_EQ(CloseEnhMetaFile(dc), nullptr); // the context is gone
    DeleteEnhMetaFile(mf);
}

namespace {

struct Replaced {
    // Pens the callback created, kept so the test can see afterwards which were deleted.
    std::vector<HGDIOBJ> ours;
};

// Replays create records the way the PDF converter does: its own object at the record's index.
int replaceObjects(HDC, HANDLETABLE *table, const ENHMETARECORD *record, int, LPARAM data)
{
    auto &r = *reinterpret_cast<Replaced *>(data);
    if (record->iType == EMR_CREATEPEN) {
        const auto *create = reinterpret_cast<const EMRCREATEPEN *>(record);
        // A new pen from the record's own LOGPEN, as the PDF converter makes its objects.
        HPEN pen = CreatePenIndirect(&create->lopn);
        r.ours.push_back(pen);
        // The table entry is overwritten with the callback's pen, so a later delete record and the
        // cleanup at the end act on that pen.
        table->objectHandle[create->ihPen] = pen;
    }
    if (record->iType == EMR_DELETEOBJECT)
        DeleteObject(table->objectHandle[record->dParm[0]]);
    return 1;
}

} // namespace

TEST(MetafileRoundTrip, objectsACallbackLeavesInTheTableAreDeletedAtTheEnd)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    HPEN deleted = CreatePen(PS_SOLID, 1, 0);
    HPEN kept = CreatePen(PS_DOT, 1, 0);
    // `deleted` is selected first and gets index 1, `kept` gets index 2, and restoring `old`
    // selects the stock pen.
    HGDIOBJ old = SelectObject(dc, deleted);
    SelectObject(dc, kept);
    SelectObject(dc, old);
    DeleteObject(deleted); // recorded; kept never is
    // Only `deleted` has a delete record, so index 2 is still occupied when the enumeration ends.
    HENHMETAFILE mf = CloseEnhMetaFile(dc);

    Replaced replaced;
    // Both create records get the callback's own pens.
    ASSERT_TRUE(EnumEnhMetaFile(nullptr, mf, replaceObjects, &replaced, nullptr));
    ASSERT_EQ(replaced.ours.size(), 2u);
    EXPECT_EQ(GetObjectType(replaced.ours[0]), 0u); // deleted by the callback on EMR_DELETEOBJECT
    EXPECT_EQ(GetObjectType(replaced.ours[1]), 0u); // left in the table, deleted by the enumeration
    EXPECT_EQ(GetObjectType(kept), OBJ_PEN);        // the recorded object itself is not the table's
    DeleteObject(kept);
    DeleteEnhMetaFile(mf);
}
