/*
 * Builds an enhanced metafile in memory for a recording device context. Each record method appends
 * one record to m_body through begin and end. begin writes the type and a zero size; end pads to
 * four bytes, patches the size and counts the record. indexFor gives objects handle-table indexes
 * and writes their create record on first use; forget writes EMR_DELETEOBJECT and frees the index.
 * addBounds grows the drawn area. finish puts the header in front of the body and EMR_EOF after
 * it, using the record count, table size and bounds gathered so far.
 */
#include "platform/gdi/MetafileRecorder_p.h"

#include <algorithm>

namespace gdi::detail {

namespace {

constexpr DWORD HeaderSize = 108; // [MS-EMF] 2.3.4.2 with the optional szlMicrometers
constexpr DWORD EofSize = 20;     // [MS-EMF] 2.3.4.1: nPalEntries, offPalEntries, SizeLast

void writeRect(ByteWriter &w, const RECT &r)
{
    w.i32(r.left);
    w.i32(r.top);
    w.i32(r.right);
    w.i32(r.bottom);
}

// An XFORM of six floats (eM11, eM12, eM21, eM22, eDx, eDy) that neither scales, shears nor moves.
void writeIdentity(ByteWriter &w)
{
    for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f})
        w.f32(f);
}

// [MS-EMF] 2.2.22 LogFont: five 32-bit values, eight bytes, 32 UTF-16 units.
void writeLogFontW(ByteWriter &w, const LOGFONTW &f)
{
    // 20 bytes of LONGs, 8 single bytes and 64 bytes of face name make 92 bytes. The font create
    // record is therefore 8 + 4 + 92 = 104 bytes, the minimum the checker wants for
    // EMR_EXTCREATEFONTINDIRECTW.
    for (LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        w.i32(v);
    for (BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                   f.lfQuality, f.lfPitchAndFamily})
        w.u8(b);
    for (WCHAR c : f.lfFaceName)
        w.u16(c);
}

} // namespace

MetafileRecorder::MetafileRecorder(const DeviceGeometry &reference, std::string fileName, const RECT *frame,
                                   std::u16string description)
    : m_reference(reference), m_fileName(std::move(fileName)), m_description(std::move(description))
{
    // Without a caller's frame, finish derives one from the accumulated bounds.
    if (frame) {
        m_hasFrame = true;
        m_frame = *frame;
    }
}

// end measures the size from this returned offset to the current end of m_body. A record must
// therefore be ended before another is begun.
std::size_t MetafileRecorder::begin(DWORD type)
{
    const std::size_t start = m_body.size();
    m_body.u32(type);
    m_body.u32(0); // size, patched by end()
    return start;
}

void MetafileRecorder::end(std::size_t start)
{
    // Padding before patching keeps every size a multiple of 4, as the checker requires.
    m_body.align4();
    m_body.patchU32(start + 4, DWORD(m_body.size() - start));
    ++m_records;
}

void MetafileRecorder::recordValue(DWORD type, DWORD value)
{
    const std::size_t s = begin(type);
    m_body.u32(value);
    end(s);
}

void MetafileRecorder::recordSize(DWORD type, SIZE size)
{
    const std::size_t s = begin(type);
    m_body.i32(size.cx);
    m_body.i32(size.cy);
    end(s);
}

void MetafileRecorder::recordPoint(DWORD type, POINT point)
{
    const std::size_t s = begin(type);
    m_body.i32(point.x);
    m_body.i32(point.y);
    end(s);
}

void MetafileRecorder::recordRectangle(const RECT &box)
{
    const std::size_t s = begin(EMR_RECTANGLE);
    writeRect(m_body, box);
    end(s);
}

// A record of just its Type and Size fields, 8 bytes.
void MetafileRecorder::recordBare(DWORD type) { end(begin(type)); }

void MetafileRecorder::recordWithBounds(DWORD type, const RECT &bounds)
{
    const std::size_t s = begin(type);
    writeRect(m_body, bounds);
    end(s);
}

DWORD MetafileRecorder::indexFor(HGDIOBJ handle, const Object &object)
{
    // A stock object gets no table entry and no create record. Its position among the first 18
    // stock handles is recorded with the stock flag instead.
    if (object.stock) {
        for (int i = 0; i < 18; ++i) {
            if (ObjectTable::instance().stock(i) == handle)
                return ENHMETA_STOCK_OBJECT | DWORD(i);
        }
    }
    // An object already recorded here keeps its index, and no second create record is written.
    if (const auto it = m_indexOf.find(handleValue(handle)); it != m_indexOf.end())
        return it->second;
    // Like Windows, the lowest free entry is taken, so indexes of deleted objects come back.
    DWORD index = 1;
    // Entry 0 is always in use. With m_used {true, true, false, true} the search stops at 2. When
    // every entry is used, the table grows by one, and m_used.size() later becomes nHandles.
    while (index < m_used.size() && m_used[index])
        ++index;
    if (index == m_used.size())
        m_used.push_back(true);
    else
        m_used[index] = true;
    m_indexOf[handleValue(handle)] = index;
    // The create record is written before the index is returned, so it precedes the select record
    // that uses it.
    writeCreateRecord(index, object);
    return index;
}

void MetafileRecorder::writeCreateRecord(DWORD index, const Object &object)
{
    switch (object.type) {
    case OBJ_PEN: {
        const LOGPEN &p = static_cast<const PenObject &>(object).pen;
        const std::size_t s = begin(EMR_CREATEPEN);
        // The index goes at byte 8, where checkCreate and EnumEnhMetaFile read it.
        m_body.u32(index);
        m_body.u32(p.lopnStyle);
        m_body.i32(p.lopnWidth.x);
        m_body.i32(p.lopnWidth.y);
        m_body.u32(p.lopnColor);
        end(s);
        break;
    }
    case OBJ_BRUSH: {
        const LOGBRUSH &b = static_cast<const BrushObject &>(object).brush;
        const std::size_t s = begin(EMR_CREATEBRUSHINDIRECT);
        m_body.u32(index);
        m_body.u32(b.lbStyle);
        m_body.u32(b.lbColor);
        m_body.u32(DWORD(b.lbHatch));
        end(s);
        break;
    }
    case OBJ_FONT: {
        const std::size_t s = begin(EMR_EXTCREATEFONTINDIRECTW);
        m_body.u32(index);
        writeLogFontW(m_body, static_cast<const FontObject &>(object).w);
        end(s);
        break;
    }
    case OBJ_PAL: {
        const auto &entries = static_cast<const PaletteObject &>(object).entries;
        const std::size_t s = begin(EMR_CREATEPALETTE);
        m_body.u32(index);
        m_body.u16(0x300);
        // The count lands at byte 14 and the entries from byte 16, where checkPalette and
        // createFromRecord expect them.
        m_body.u16(WORD(entries.size()));
        for (const PALETTEENTRY &e : entries) {
            m_body.u8(e.peRed);
            m_body.u8(e.peGreen);
            m_body.u8(e.peBlue);
            m_body.u8(e.peFlags);
        }
        end(s);
        break;
    }
    default: break;
    }
}

void MetafileRecorder::recordSelect(DWORD index) { recordValue(EMR_SELECTOBJECT, index); }

void MetafileRecorder::forget(HGDIOBJ handle)
{
    // Handles never recorded in this metafile produce no record.
    const auto it = m_indexOf.find(handleValue(handle));
    if (it == m_indexOf.end())
        return;
    // The delete record must use the index before the map entry is erased. The freed slot is what
    // the next indexFor takes.
    recordValue(EMR_DELETEOBJECT, it->second);
    m_used[it->second] = false;
    m_indexOf.erase(it);
}

void MetafileRecorder::writeBlitHead(const BlitRecord &r)
{
    // Fields from byte 8: bounds, dest at 24, rop at 40, src at 44, XFORM at 52, background colour
    // at 76, usage at 80, then the four bitmap fields from 84 to 100.
    writeRect(m_body, r.bounds);
    writeRect(m_body, r.dest);
    m_body.u32(r.rop);
    m_body.i32(r.src.x);
    m_body.i32(r.src.y);
    writeIdentity(m_body);
    m_body.u32(r.bkColorSrc);
    m_body.u32(DIB_RGB_COLORS);
    m_body.zeros(16); // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc: patched by writeBitmap
}

// Appends the bitmap info and bits at the end of the record and patches the four offset/size fields
// that start at bmiFieldOffset (from the record start).
void MetafileRecorder::writeBitmap(std::size_t start, std::size_t bmiFieldOffset, const Dib *bitmap)
{
    // Without a bitmap the four fields stay zero, which the checker accepts only for raster
    // operations that read no source.
    if (!bitmap)
        return;
    const BITMAPINFOHEADER &h = bitmap->header;
    const std::size_t bmiAt = m_body.size();
    // Always a 40-byte BITMAPINFOHEADER with no colour table. Planes is 1, biSizeImage is the byte
    // count of the bits, and resolution and colour counts are zero.
    m_body.u32(40);
    m_body.i32(h.biWidth);
    m_body.i32(h.biHeight);
    m_body.u16(1);
    m_body.u16(h.biBitCount);
    m_body.u32(h.biCompression);
    m_body.u32(DWORD(bitmap->bits.size()));
    m_body.i32(0);
    m_body.i32(0);
    m_body.u32(0);
    m_body.u32(0);
    const std::size_t bitsAt = m_body.size();
    m_body.raw(bitmap->bits.data(), bitmap->bits.size());
    // Offsets are relative to the record start. For an EMR_BITBLT the header lands at 100 and the
    // bits at 140.
    m_body.patchU32(start + bmiFieldOffset, DWORD(bmiAt - start));
    m_body.patchU32(start + bmiFieldOffset + 4, 40);
    m_body.patchU32(start + bmiFieldOffset + 8, DWORD(bitsAt - start));
    m_body.patchU32(start + bmiFieldOffset + 12, DWORD(bitmap->bits.size()));
}

void MetafileRecorder::recordBitBlt(const BlitRecord &r)
{
    const std::size_t s = begin(EMR_BITBLT);
    writeBlitHead(r);
    writeBitmap(s, 84, r.bitmap); // [MS-EMF] 2.3.1.2: offBmiSrc at byte 84
    end(s);
}

void MetafileRecorder::recordStretchBlt(const BlitRecord &r)
{
    const std::size_t s = begin(EMR_STRETCHBLT);
    writeBlitHead(r);
    // cxSrc and cySrc occupy bytes 100 to 108, so the bitmap of an EMR_STRETCHBLT starts at 108.
    m_body.i32(r.srcSize.cx);
    m_body.i32(r.srcSize.cy);
    writeBitmap(s, 84, r.bitmap); // [MS-EMF] 2.3.1.6: same layout as EMR_BITBLT, then cxSrc, cySrc
    end(s);
}

void MetafileRecorder::recordStretchDIBits(const BlitRecord &r)
{
    const std::size_t s = begin(EMR_STRETCHDIBITS);
    // Layout: bounds at 8, xDest and yDest at 24, xSrc and ySrc at 32, cxSrc and cySrc at 40,
    // bitmap fields at 48, usage at 64, rop at 68, cxDest and cyDest at 72. That is 80 bytes
    // before the bitmap.
    writeRect(m_body, r.bounds);
    m_body.i32(r.dest.left);
    m_body.i32(r.dest.top);
    m_body.i32(r.src.x);
    m_body.i32(r.src.y);
    m_body.i32(r.srcSize.cx);
    m_body.i32(r.srcSize.cy);
    m_body.zeros(16); // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc at byte 48 ([MS-EMF] 2.3.1.7)
    m_body.u32(DIB_RGB_COLORS);
    m_body.u32(r.rop);
    // dest.right and dest.bottom carry the destination width and height, not edges.
    m_body.i32(r.dest.right);
    m_body.i32(r.dest.bottom);
    writeBitmap(s, 48, r.bitmap);
    end(s);
}

void MetafileRecorder::recordText(const TextRecord &r)
{
    // [MS-EMF] 2.3.5.8 EMR_EXTTEXTOUTW with its EmrText (2.2.5): the string right after the fixed
    // 76 bytes, then the spacing array, each 32-bit aligned.
    const std::size_t s = begin(EMR_EXTTEXTOUTW);
    const DWORD n = DWORD(r.text.size());
    const DWORD offString = 76;
    // The string is padded to 4 bytes: with 3 characters, 6 bytes round up to 8, so offDx is 84.
    const DWORD offDx = offString + ((n * 2 + 3) / 4) * 4;
    writeRect(m_body, r.bounds);
    m_body.u32(GM_COMPATIBLE);
    m_body.f32(r.exScale);
    m_body.f32(r.eyScale);
    m_body.i32(r.reference.x);
    m_body.i32(r.reference.y);
    m_body.u32(n);
    m_body.u32(offString);
    m_body.u32(r.options);
    writeRect(m_body, r.rect);
    m_body.u32(offDx);
    for (char16_t c : r.text)
        m_body.u16(c);
    // This padding puts the spacing array exactly at offDx.
    m_body.align4();
    for (DWORD i = 0; i < n; ++i)
        m_body.i32(i < r.dx.size() ? r.dx[i] : 0);
    end(s);
}

void MetafileRecorder::addBounds(const RECT &d)
{
    // m_bounds starts as the empty {0, 0, -1, -1}, so the first rectangle replaces it rather than
    // merging with it.
    if (!m_hasBounds) {
        m_bounds = d;
        m_hasBounds = true;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, d.left);
    m_bounds.top = std::min(m_bounds.top, d.top);
    m_bounds.right = std::max(m_bounds.right, d.right);
    m_bounds.bottom = std::max(m_bounds.bottom, d.bottom);
}

std::vector<std::uint8_t> MetafileRecorder::finish()
{
    // Without a frame from the caller, the frame is the drawn area in 0.01 mm.
    RECT frame = m_frame;
    if (!m_hasFrame) {
        const RECT b = m_hasBounds ? m_bounds : RECT{0, 0, 0, 0};
        // Pixels to 0.01 mm through the reference device. For example, 1000 px on a 320 mm, 1280
        // px wide device gives 1000 * 320 * 100 / 1280 = 25000.
        const auto mmX = [&](LONG px) { return LONG(std::int64_t(px) * m_reference.horzSizeMm * 100 / m_reference.horzRes); };
        const auto mmY = [&](LONG px) { return LONG(std::int64_t(px) * m_reference.vertSizeMm * 100 / m_reference.vertRes); };
        frame = {mmX(b.left), mmY(b.top), mmX(b.right), mmY(b.bottom)};
    }
    const DWORD descBytes = DWORD(m_description.size() * 2);
    // The description is padded to 4 bytes: 5 characters give 10 bytes, padded to 12, so
    // headerSize is 120.
    const DWORD headerSize = HeaderSize + ((descBytes + 3) / 4) * 4;
    const DWORD total = headerSize + DWORD(m_body.size()) + EofSize;

    ByteWriter out;
    out.reserve(total);
    out.u32(EMR_HEADER);
    out.u32(headerSize);
    writeRect(out, m_bounds);
    writeRect(out, frame);
    out.u32(ENHMETA_SIGNATURE);
    out.u32(ENHMETA_VERSION);
    out.u32(total);
    out.u32(m_records + 2); // header and EOF included
    // nHandles counts entry 0, so it is at least 1, which checkHeader requires.
    out.u16(WORD(m_used.size()));
    out.u16(0);
    out.u32(DWORD(m_description.size()));
    // A description, when present, starts right after the fixed 108 bytes.
    out.u32(m_description.empty() ? 0 : HeaderSize);
    out.u32(0); // nPalEntries
    out.i32(m_reference.horzRes);
    out.i32(m_reference.vertRes);
    out.i32(m_reference.horzSizeMm);
    out.i32(m_reference.vertSizeMm);
    out.u32(0); // cbPixelFormat
    out.u32(0); // offPixelFormat
    out.u32(0); // bOpenGL
    // The reference size again in micrometres.
    out.i32(m_reference.horzSizeMm * 1000);
    out.i32(m_reference.vertSizeMm * 1000);
    for (char16_t c : m_description)
        out.u16(c);
    out.align4();
    out.raw(m_body.data(), m_body.size());
    out.u32(EMR_EOF);
    out.u32(EofSize);
    out.u32(0);  // nPalEntries
    out.u32(16); // offPalEntries: where entries would start
    out.u32(EofSize);
    return out.take();
}

} // namespace gdi::detail
