/*
 * Implements the enhanced metafile calls on top of the recorder and the checker.
 * CreateEnhMetaFileA sets up a recording device context with a MetafileRecorder. CloseEnhMetaFile
 * finishes it, writes the optional file and stores the bytes as a metafile object. GetEnhMetaFileA
 * and SetEnhMetaFileBits take outside bytes only after checkEnhMetaFile accepts them. The query
 * and delete calls look the object up under the GDI mutex. EnumEnhMetaFile replays a copy of the
 * records to a callback, making and deleting the objects that create and delete records describe.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/ByteReader_p.h"
#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/MetafileCheck.h"
#include "platform/gdi/MetafileRecorder_p.h"
#include "platform/gdi/Text_p.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gdi {

using namespace detail;

namespace {

// readDescription scans at most this many characters for the closing pair of NULs.
constexpr std::size_t MaxDescription = 64 * 1024;
// GetEnhMetaFileA refuses files over 1 GiB.
constexpr std::size_t MaxMetafileBytes = std::size_t(1) << 30;

// "application\0picture\0\0": everything up to and including the first pair of NULs.
std::u16string readDescription(LPCSTR description)
{
    if (!description)
        return {};
    // For "ab\0c\0\0", n stops at 4, where two NULs meet, and 6 characters are converted, both
    // NULs included.
    std::size_t n = 0;
    while (n + 1 < MaxDescription && !(description[n] == '\0' && description[n + 1] == '\0'))
        ++n;
    return cp1252ToUtf16(description, n + 2);
}

// A metafile object holding a copy of sound metafile bytes.
HENHMETAFILE keep(const std::uint8_t *bytes, std::size_t size)
{
    ByteReader in(bytes, size);
    in.seek(48);
    // nBytes at byte 48 has already been held to no more than size. Only those bytes are copied,
    // and anything after them is dropped.
    const std::size_t total = in.u32le();
    auto o = std::make_unique<MetafileObject>();
    // Storing 32-bit words rounds the size up and keeps the records 4-byte aligned for the
    // ENHMETARECORD casts in EnumEnhMetaFile.
    o->words.resize((total + 3) / 4);
    std::memcpy(o->words.data(), bytes, total);
    o->size = total;
    // The lock is held only around the table insert.
    GdiLock lock(gdiMutex());
    return static_cast<HENHMETAFILE>(ObjectTable::instance().add(std::move(o)));
}

// Bytes from outside (a file, a caller's buffer) are checked record by record before use.
HENHMETAFILE adopt(const std::uint8_t *bytes, std::size_t size)
{
    if (!checkEnhMetaFile(bytes, size).ok())
        return nullptr;
    return keep(bytes, size);
}

MetafileObject *metafileFor(HENHMETAFILE h)
{
    return ObjectTable::instance().findAs<MetafileObject>(h, OBJ_ENHMETAFILE);
}

// The object a create record describes ([MS-EMF] 2.3.7), made through the public calls.
HGDIOBJ createFromRecord(const std::uint8_t *record, DWORD size)
{
    ByteReader r(record, size);
    const DWORD type = r.u32le();
    // Each create record's fields follow its index, starting at byte 12.
    r.seek(12);
    switch (type) {
    case EMR_CREATEPEN: {
        LOGPEN pen{};
        pen.lopnStyle = r.u32le();
        pen.lopnWidth.x = r.i32le();
        pen.lopnWidth.y = r.i32le();
        pen.lopnColor = r.u32le();
        // An unknown style still gets an object, so the table entry is never empty.
        if (HPEN h = CreatePenIndirect(&pen))
            return h;
        return CreatePen(PS_SOLID, pen.lopnWidth.x, pen.lopnColor);
    }
    case EMR_CREATEBRUSHINDIRECT: {
        LOGBRUSH brush{};
        brush.lbStyle = r.u32le();
        brush.lbColor = r.u32le();
        brush.lbHatch = r.u32le();
        return CreateBrushIndirect(&brush);
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        LOGFONTW f{};
        f.lfHeight = r.i32le();
        f.lfWidth = r.i32le();
        f.lfEscapement = r.i32le();
        f.lfOrientation = r.i32le();
        f.lfWeight = r.i32le();
        for (BYTE *b : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                        &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
            *b = r.u8();
        for (WCHAR &c : f.lfFaceName)
            c = r.u16le();
        return CreateFontIndirectW(&f);
    }
    case EMR_CREATEPALETTE: {
        auto p = std::make_unique<PaletteObject>();
        // The entry count is at byte 14 and the entries start at 16. The loop stops early if the
        // reader runs out.
        r.seek(14);
        const WORD n = r.u16le();
        for (WORD i = 0; i < n && !r.failed(); ++i) {
            PALETTEENTRY e{};
            e.peRed = r.u8();
            e.peGreen = r.u8();
            e.peBlue = r.u8();
            e.peFlags = r.u8();
            p->entries.push_back(e);
        }
        GdiLock lock(gdiMutex());
        return ObjectTable::instance().add(std::move(p));
    }
    default: return nullptr;
    }
}

bool isCreateRecord(DWORD type)
{
    return type == EMR_CREATEPEN || type == EMR_CREATEBRUSHINDIRECT || type == EMR_EXTCREATEFONTINDIRECTW
        || type == EMR_CREATEPALETTE;
}

} // namespace

HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT *frame, LPCSTR description)
{
    GdiLock lock(gdiMutex());
    ObjectTable &t = ObjectTable::instance();
    DeviceGeometry geometry = virtualScreen();
    // A recording reference passes on its own reference geometry. With no reference, the virtual
    // screen is used.
    if (reference) {
        const DeviceContext *ref = t.findDc(reference);
        if (!ref)
            return nullptr;
        geometry = ref->recorder() ? ref->recorder()->reference() : ref->geometry();
    }
    // As on Windows, a file that cannot be created fails here, not at the end of the page.
    if (file && !std::ofstream(file, std::ios::binary | std::ios::trunc))
        return nullptr;
    auto dc = std::make_unique<DeviceContext>(DcKind::Recording, geometry);
    selectDefaults(*dc);
    dc->setRecorder(std::make_unique<MetafileRecorder>(geometry, file ? std::string(file) : std::string(), frame,
                                                       readDescription(description)));
    DeviceContext *raw = dc.get();
    const HGDIOBJ h = t.add(std::move(dc));
    // The context is also registered as a recorder; CloseEnhMetaFile removes both entries.
    t.addRecorder(raw);
    return static_cast<HDC>(h);
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc)
{
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    {
        // The recorder is finished and the context removed under the lock. The file write below
        // runs without it.
        GdiLock lock(gdiMutex());
        ObjectTable &t = ObjectTable::instance();
        DeviceContext *dc = t.findDc(hdc);
        if (!dc || !dc->recorder())
            return nullptr;
        std::unique_ptr<MetafileRecorder> recorder = dc->takeRecorder();
        bytes = recorder->finish();
        fileName = recorder->fileName();
        releaseSelections(*dc);
        t.removeRecorder(dc);
        t.remove(hdc);
    }
    if (!fileName.empty()) {
        std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        // If the file cannot be written, the call returns null and the recorded bytes are dropped.
        if (!out)
            return nullptr;
    }
    // The recorder's own output is sound as made; checking it again for every page cost more
    // than recording a page of text. Debug builds still check it.
    assert(checkEnhMetaFile(bytes.data(), bytes.size()).ok());
    return keep(bytes.data(), bytes.size());
}

HENHMETAFILE GetEnhMetaFileA(LPCSTR file)
{
    if (!file)
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // Empty files and files over the cap are refused before any buffer is allocated.
    if (length <= 0 || std::uint64_t(length) > MaxMetafileBytes)
        return nullptr;
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char *>(bytes.data()), length))
        return nullptr;
    return adopt(bytes.data(), bytes.size());
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *bytes)
{
    return bytes ? adopt(bytes, size) : nullptr;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE *buffer)
{
    GdiLock lock(gdiMutex());
    const MetafileObject *m = metafileFor(metafile);
    if (!m)
        return 0;
    // A null buffer asks for the size. A buffer too small gets 0 and nothing copied.
    if (!buffer)
        return UINT(m->size);
    if (size < m->size)
        return 0;
    std::memcpy(buffer, m->bytes(), m->size);
    return UINT(m->size);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    GdiLock lock(gdiMutex());
    if (!metafileFor(metafile))
        return FALSE;
    ObjectTable::instance().remove(metafile);
    return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER *header)
{
    GdiLock lock(gdiMutex());
    const MetafileObject *m = metafileFor(metafile);
    if (!m)
        return 0;
    ByteReader in(m->bytes(), m->size);
    in.seek(4);
    // The header record's own size, capped at the structure size, is what a null header asks for.
    const UINT available = std::min<UINT>(in.u32le(), sizeof(ENHMETAHEADER));
    if (!header)
        return available;
    // A smaller size copies only the first size bytes of the header.
    const UINT n = std::min(size, available);
    std::memcpy(header, m->bytes(), n);
    return n;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC callback, void *data, const RECT *)
{
    std::vector<std::uint32_t> words;
    std::size_t total = 0;
    {
        GdiLock lock(gdiMutex());
        const MetafileObject *m = metafileFor(metafile);
        if (!m || !callback)
            return FALSE;
        // A private copy: the callback may delete the metafile while we walk it.
        words = m->words;
        total = m->size;
    }
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(words.data());
    ByteReader header(bytes, total);
    // nHandles at byte 56 sizes the table passed to the callback. Entry 0 holds the metafile's own
    // handle.
    header.seek(56);
    const int handles = header.u16le();
    std::vector<HGDIOBJ> table(std::size_t(handles), nullptr);
    std::vector<HGDIOBJ> ours(std::size_t(handles), nullptr); // the objects this enumeration made
    table[0] = metafile;

    BOOL result = TRUE;
    std::size_t offset = 0;
    // The bytes were checked when the metafile was made: sizes and indexes are within bounds.
    while (offset + 8 <= total) {
        ByteReader rec(bytes + offset, total - offset);
        const DWORD type = rec.u32le();
        const DWORD size = rec.u32le();
        // Records of at least 12 bytes carry an object index at byte 8, used by both create and
        // delete handling.
        const DWORD index = size >= 12 ? rec.u32le() : 0;
        if (isCreateRecord(type)) {
            // The object is made before the callback runs, so the callback finds it in the table.
            // Any object this enumeration made earlier at the same index is deleted first.
            DeleteObject(ours[index]);
            ours[index] = table[index] = createFromRecord(bytes + offset, size);
        }
        const auto *record = reinterpret_cast<const ENHMETARECORD *>(bytes + offset);
        const int keepGoing = callback(hdc, reinterpret_cast<HANDLETABLE *>(table.data()), record, handles,
                                       reinterpret_cast<LPARAM>(data));
        // A delete record frees the object only after the callback has seen it. The table entry is
        // cleared only if the callback has not replaced it.
        if (type == EMR_DELETEOBJECT && !(index & ENHMETA_STOCK_OBJECT) && ours[index]) {
            DeleteObject(ours[index]);
            if (table[index] == ours[index])
                table[index] = nullptr;
            ours[index] = nullptr;
        }
        offset += size;
        // A callback returning 0 ends the walk with FALSE. EMR_EOF ends it after its own callback.
        if (!keepGoing) {
            result = FALSE;
            break;
        }
        if (type == EMR_EOF)
            break;
    }
    // Every object still in entries 1 to handles - 1 is deleted: those the callback put in the
    // table and those this enumeration made. Entry 0, the metafile, is left alone.
    for (int i = 1; i < handles; ++i) {
        if (table[i] && table[i] != ours[i])
            DeleteObject(table[i]);
        if (ours[i])
            DeleteObject(ours[i]);
    }
    return result;
}

} // namespace gdi
