/*
 * Validates an enhanced metafile before anything replays it. checkEnhMetaFile first runs
 * checkHeader on the header record. It then walks the records from the end of the header up to the
 * header's byte count, rejecting bad record sizes. Each record goes to checkRecord, wrapped in a
 * Context that carries the header's handle count. checkRecord enforces a minimum size per type,
 * then a per-type check of indexes, offsets, counts and bitmaps. The first problem found ends the
 * walk and is reported with its error, file offset and record type; readErrorText turns an error
 * into text.
 */
#include "platform/gdi/MetafileCheck.h"

#include "platform/gdi/ByteReader_p.h"
#include "platform/gdi/EmfRecords.h"

#include <cinttypes>
#include <cstdio>

namespace gdi {

using detail::ByteReader;
using detail::fitsWithin;

namespace {

// Once the stock flag is masked off, checkObjectUse rejects any stock number above this.
constexpr DWORD MaxStockObject = 19; // DC_PEN, the highest stock object number

// One record under check: its start, its own size field, its type, and the handle count from the
// file header. Field reads take offsets from the record start and are bounded by the record size,
// not by the file.
struct Context {
    const std::uint8_t *record;
    DWORD size;
    DWORD type;
    WORD handles;

    DWORD u32(DWORD at) const
    {
        ByteReader r(record, size);
        r.seek(at);
        return r.u32le();
    }
    std::int32_t i32(DWORD at) const { return std::int32_t(u32(at)); }
    WORD u16(DWORD at) const
    {
        ByteReader r(record, size);
        r.seek(at);
        return r.u16le();
    }
    // Asks whether count items of unit bytes, starting at offset, lie inside this record. The
    // callers' 32-bit fields are widened to 64 bits on the way in.
    bool holds(std::uint64_t offset, std::uint64_t count, std::uint64_t unit) const
    {
        return fitsWithin(offset, count, unit, size);
    }
};

// Smallest size of each record type whose fields the converter reads ([MS-EMF] 2.3).
DWORD minimumSize(DWORD type)
{
    // Every fixed-offset read in the checks below falls inside these sizes. For example, checkBlit
    // reads the four bytes at 96 of an EMR_BITBLT, which end at 100.
    switch (type) {
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_GDICOMMENT: return 12;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_CREATEPALETTE: return 16;
    case EMR_EOF: return 20;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_CREATEBRUSHINDIRECT: return 24;
    case EMR_CREATEPEN:
    case EMR_ANGLEARC: return 28;
    case EMR_ARC:
    case EMR_PIE: return 40;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return 76;
    case EMR_STRETCHDIBITS: return 80;
    case EMR_BITBLT: return 100;
    case EMR_EXTCREATEFONTINDIRECTW: return 104;
    case EMR_STRETCHBLT: return 108;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: return 32;
    case EMR_EXTCREATEPEN: return 52;
    // Any other type needs only its Type and Size fields.
    default: return 8;
    }
}

// Entry 0 of the handle table belongs to the metafile itself, so valid indexes run from 1 to
// handles - 1. With handles of 4, only 1, 2 and 3 pass.
bool isTableIndex(const Context &c, DWORD index) { return index >= 1 && index < c.handles; }

ReadError checkCreate(const Context &c)
{
    // Every create record sent here stores the new object's table index at byte 8.
    return isTableIndex(c, c.u32(8)) ? ReadError::None : ReadError::BadObjectIndex;
}

ReadError checkObjectUse(const Context &c)
{
    const DWORD index = c.u32(8);
    // With the stock flag set, the index names a built-in object rather than a table entry. Such
    // an object may be selected but never deleted, and its number must not exceed MaxStockObject.
    if (index & ENHMETA_STOCK_OBJECT) {
        const bool stockOk = c.type != EMR_DELETEOBJECT && (index & ~ENHMETA_STOCK_OBJECT) <= MaxStockObject;
        return stockOk ? ReadError::None : ReadError::BadObjectIndex;
    }
    return isTableIndex(c, index) ? ReadError::None : ReadError::BadObjectIndex;
}

ReadError checkPalette(const Context &c)
{
    if (!isTableIndex(c, c.u32(8)))
        return ReadError::BadObjectIndex;
    // The entry count is the 16-bit field at byte 14, and the four-byte entries start at byte 16.
    // For example, 3 entries need a record of at least 28 bytes.
    return c.holds(16, c.u16(14), 4) ? ReadError::None : ReadError::FieldOutOfRecord;
}

ReadError checkText(const Context &c)
{
    // [MS-EMF] 2.2.5 EmrText at byte 36: nChars 44, offString 48, options 52, offDx 72.
    const DWORD chars = c.u32(44);
    // Wide text stores two bytes per character, ANSI text one.
    const DWORD unit = c.type == EMR_EXTTEXTOUTW ? 2 : 1;
    if (chars > 0 && !c.holds(c.u32(48), chars, unit))
        return ReadError::FieldOutOfRecord;
    const DWORD offDx = c.u32(72);
    // With ETO_PDY the spacing array holds an x and a y value per character, so 8 bytes instead of
    // 4. An offDx of zero means no array and is not checked. For 3 wide characters: 6 bytes at
    // offString, and 12 or 24 bytes at offDx.
    const DWORD perChar = (c.u32(52) & ETO_PDY) ? 8 : 4;
    if (offDx != 0 && !c.holds(offDx, chars, perChar))
        return ReadError::FieldOutOfRecord;
    return ReadError::None;
}

// The bitmap of a blit: both byte ranges inside the record, and the pixels the header describes
// inside the bits, so that a reader walking width x height pixels stays in the record.
ReadError checkBitmap(const Context &c, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, bool required)
{
    // Both byte ranges must lie in the record before any field inside them is read.
    if (!c.holds(offBmi, cbBmi, 1) || !c.holds(offBits, cbBits, 1))
        return ReadError::FieldOutOfRecord;
    // A zero-size header means no bitmap, which passes only when the caller says no source is
    // required.
    if (cbBmi == 0)
        return required ? ReadError::BadBitmap : ReadError::None;
    if (cbBmi < 40)
        return ReadError::BadBitmap;
    // BITMAPINFOHEADER fields: biSize at 0, biWidth 4, biHeight 8, biBitCount 14, biCompression
    // 16, biClrUsed 32.
    const DWORD biSize = c.u32(offBmi);
    const std::int32_t width = c.i32(offBmi + 4);
    const std::int32_t height = c.i32(offBmi + 8);
    const WORD bpp = c.u16(offBmi + 14);
    const DWORD compression = c.u32(offBmi + 16);
    const DWORD clrUsed = c.u32(offBmi + 32);
    if (biSize < 40 || biSize > cbBmi)
        return ReadError::BadBitmap;
    if (compression != BI_RGB && compression != BI_BITFIELDS)
        return ReadError::None; // compressed pixels: only the byte ranges matter
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // A negative height marks top-down rows. These are refused: INT32_MIN, zero heights, widths of
    // zero or less, and depths outside the six listed.
    if (!knownDepth || width <= 0 || height == 0 || height == INT32_MIN)
        return ReadError::BadBitmap;
    // Depths of 8 or less carry a colour table after biSize: biClrUsed entries, or 1 << bpp when
    // that is zero, four bytes each. For example, 8 bpp with clrUsed 0 needs 40 + 1024 bytes.
    // Deeper BI_BITFIELDS bitmaps carry three four-byte masks there instead.
    if (bpp <= 8) {
        const std::uint64_t colors = clrUsed ? clrUsed : (1u << bpp);
        if (!fitsWithin(biSize, colors, 4, cbBmi))
            return ReadError::BadBitmap;
    } else if (compression == BI_BITFIELDS && !fitsWithin(biSize, 3, 4, cbBmi)) {
        return ReadError::BadBitmap;
    }
    // Each row is padded to a multiple of 4 bytes. Width 3 at 24 bpp gives (72 + 31) / 32 * 4 = 12
    // bytes, so a height of -2 needs 24 bytes of bits.
    const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
    const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : std::uint64_t(height);
    return fitsWithin(0, stride, rows, cbBits) ? ReadError::None : ReadError::BadBitmap;
}

// The source bitmap is required only when the raster operation at byte 40 reads a source;
// otherwise an empty bitmap passes.
ReadError checkBlit(const Context &c)
{
    // EMR_BITBLT and EMR_STRETCHBLT: offBmiSrc at 84, then cbBmiSrc, offBitsSrc, cbBitsSrc.
    return checkBitmap(c, c.u32(84), c.u32(88), c.u32(92), c.u32(96), ropUsesSource(c.u32(40)));
}

ReadError checkStretchDIBits(const Context &c)
{
    // EMR_STRETCHDIBITS keeps its four bitmap fields at byte 48 and always needs a bitmap.
    return checkBitmap(c, c.u32(48), c.u32(52), c.u32(56), c.u32(60), true);
}

ReadError checkEof(const Context &c)
{
    // EMR_EOF holds the palette entry count at byte 8 and their offset at 12, four bytes per
    // entry. With no entries the offset is not looked at.
    const DWORD entries = c.u32(8);
    return entries == 0 || c.holds(c.u32(12), entries, 4) ? ReadError::None : ReadError::FieldOutOfRecord;
}

ReadError checkComment(const Context &c)
{
    // The comment's data size is at byte 8; the data follows from byte 12.
    return c.holds(12, c.u32(8), 1) ? ReadError::None : ReadError::FieldOutOfRecord;
}

ReadError checkRecord(const Context &c)
{
    // Rejecting short records first lets every check below read its fixed offsets without going
    // past the record.
    if (c.size < minimumSize(c.type))
        return ReadError::FieldOutOfRecord;
    switch (c.type) {
    // The walk starts after the first header, so any EMR_HEADER met here is a second one.
    case EMR_HEADER: return ReadError::UnexpectedHeader;
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEPEN: return checkCreate(c);
    case EMR_CREATEPALETTE: return checkPalette(c);
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE: return checkObjectUse(c);
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: return checkText(c);
    case EMR_BITBLT:
    case EMR_STRETCHBLT: return checkBlit(c);
    case EMR_STRETCHDIBITS: return checkStretchDIBits(c);
    case EMR_EOF: return checkEof(c);
    case EMR_GDICOMMENT: return checkComment(c);
    // Types without their own check pass once their minimum size holds.
    default: return ReadError::None;
    }
}

ReadResult fail(ReadError e, std::size_t offset, std::uint32_t type = 0) { return {e, offset, type}; }

// [MS-EMF] 2.3.4.2: the header's own fields.
ReadResult checkHeader(ByteReader in, std::size_t size)
{
    // The fixed header must be present before any field is read.
    if (size < ENHMETAHEADER_MIN_SIZE)
        return fail(ReadError::TooShort, 0);
    const DWORD type = in.u32le();
    const DWORD headerSize = in.u32le();
    in.seek(40);
    // The type at byte 0 must be EMR_HEADER, and the signature sits at byte 40.
    if (type != EMR_HEADER || in.u32le() != ENHMETA_SIGNATURE)
        return fail(ReadError::NotAMetafile, 0, type);
    in.seek(48);
    const DWORD bytes = in.u32le();
    // nBytes at byte 48 may be smaller than the buffer, and the extra bytes are then never read.
    // It may not be larger.
    if (bytes > size)
        return fail(ReadError::TooShort, 0, type);
    // The record walk starts at headerSize, so it must keep the 4-byte alignment and lie within
    // nBytes.
    if (headerSize < ENHMETAHEADER_MIN_SIZE || headerSize % 4 != 0 || headerSize > bytes)
        return fail(ReadError::BadRecordSize, 0, type);
    in.seek(56);
    const WORD handles = in.u16le();
    in.seek(60);
    const DWORD descChars = in.u32le();
    const DWORD descOffset = in.u32le();
    // A handle count of zero leaves no room even for entry 0, which belongs to the metafile.
    if (handles == 0)
        return fail(ReadError::BadHeader, 56, type);
    // The description is UTF-16, two bytes per character. It must start after the fixed header and
    // end within the header record.
    if (descChars > 0 && (descOffset < ENHMETAHEADER_MIN_SIZE || !fitsWithin(descOffset, descChars, 2, headerSize)))
        return fail(ReadError::BadHeader, 60, type);
    // The pixel format fields at 88 and 92 are only present in headers of 100 bytes or more.
    if (headerSize >= 100) {
        in.seek(88);
        const DWORD pfSize = in.u32le();
        const DWORD pfOffset = in.u32le();
        if (pfSize > 0 && (pfOffset < ENHMETAHEADER_MIN_SIZE || !fitsWithin(pfOffset, pfSize, 1, headerSize)))
            return fail(ReadError::BadHeader, 88, type);
    }
    return {};
}

} // namespace

ReadResult checkEnhMetaFile(const void *data, std::size_t size)
{
    // A null buffer is reported as TooShort at offset 0.
    if (!data)
        return fail(ReadError::TooShort, 0);
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    ByteReader in(bytes, size);
    if (ReadResult r = checkHeader(in, size); !r.ok())
        return r;
    // checkHeader has passed, so these fixed header reads are inside the buffer.
    in.seek(4);
    const DWORD headerSize = in.u32le();
    in.seek(48);
    const DWORD total = in.u32le();
    const DWORD expectedRecords = in.u32le();
    const WORD handles = in.u16le();

    std::size_t offset = headerSize;
    // The header counts as the first record.
    DWORD records = 1;
    bool sawEof = false;
    // Each record view is limited to the bytes left before nBytes, so a record can never claim
    // space past the declared end.
    while (offset < total) {
        ByteReader rec(bytes + offset, total - offset);
        const DWORD type = rec.u32le();
        const DWORD recSize = rec.u32le();
        // [MS-EMF] 2.3: Size MUST be a multiple of 4 and covers Type and Size themselves.
        if (rec.failed() || recSize < 8 || recSize % 4 != 0 || recSize > total - offset)
            return fail(ReadError::BadRecordSize, offset, type);
        ++records;
        const Context c{bytes + offset, recSize, type, handles};
        if (const ReadError e = checkRecord(c); e != ReadError::None)
            return fail(e, offset, type);
        offset += recSize;
        // EMR_EOF ends the walk even when bytes remain before nBytes.
        if (type == EMR_EOF) {
            sawEof = true;
            break;
        }
    }
    // EOF must be the last record and end exactly at nBytes. Otherwise the walk fails with the
    // offset it reached.
    if (!sawEof || offset != total)
        return fail(ReadError::MissingEof, offset);
    // The header's count is informative only: producers get it wrong while every record is sound.
    ReadResult result;
    result.recordsFound = records;
    result.recordsInHeader = expectedRecords;
    return result;
}

const char *readErrorText(ReadError error)
{
    switch (error) {
    case ReadError::None: return "no error";
    case ReadError::TooShort: return "file shorter than its header says";
    case ReadError::NotAMetafile: return "not an enhanced metafile (no EMR_HEADER with the EMF signature)";
    case ReadError::BadHeader: return "header field outside the header record";
    case ReadError::BadRecordSize: return "record size below 8, not a multiple of 4, or past the end";
    case ReadError::FieldOutOfRecord: return "record field, offset or count past the end of the record";
    case ReadError::BadObjectIndex: return "object index outside the handle table";
    case ReadError::UnexpectedHeader: return "a second EMR_HEADER";
    case ReadError::MissingEof: return "no EMR_EOF as the last record";
    case ReadError::RecordCountWrong: return "nRecords differs from the records found";
    case ReadError::BadBitmap: return "bitmap header or pixels inconsistent with the record";
    }
    // Values outside the listed enumerators fall through to this text.
    return "unknown error";
}

} // namespace gdi
