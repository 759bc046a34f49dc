/*
 * Creates, selects, inspects and deletes pens, brushes, fonts and DIB-section bitmaps over the
 * shared object table. Create calls build the object outside the lock and take the lock only to
 * add it. SelectObject and DeleteObject work together through each object's selection count: an
 * object selected into any context cannot be deleted. Recording contexts are told of both
 * selections and deletions.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/Dib_p.h"
#include "platform/gdi/MetafileRecorder_p.h"
#include "platform/gdi/Text_p.h"

#include <algorithm>
#include <cstring>

namespace gdi {

using namespace detail;

namespace {

// A bitmap larger than this is refused rather than allocated.
constexpr std::size_t MaxBitmapBytes = std::size_t(512) << 20;

// Only pens, brushes, fonts and bitmaps have a slot in the context state; no other type can be
// selected or queried as current.
HGDIOBJ *slotFor(DcState &s, DWORD type)
{
    switch (type) {
    case OBJ_PEN: return &s.pen;
    case OBJ_BRUSH: return &s.brush;
    case OBJ_FONT: return &s.font;
    case OBJ_BITMAP: return &s.bitmap;
    default: return nullptr;
    }
}

// A null buffer asks for the full size. Otherwise at most size bytes are copied and the count
// copied is returned, or 0 for a non-positive size.
template <class T> int copyOut(const T &value, int size, void *buffer)
{
    if (!buffer)
        return int(sizeof(T));
    const int n = std::min<int>(size, int(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, std::size_t(n));
    return n;
}

// Hands out the full DIBSECTION only when the buffer can hold it, and otherwise the leading BITMAP
// part, cut to size. bmWidthBytes is the padded stride: 3 pixels at 24 bits give 12 bytes.
int bitmapObject(BitmapObject &b, int size, void *buffer)
{
    DIBSECTION ds{};
    ds.dsBm.bmType = 0;
    ds.dsBm.bmWidth = b.dib.width();
    ds.dsBm.bmHeight = b.dib.height();
    ds.dsBm.bmWidthBytes = LONG(b.dib.stride());
    ds.dsBm.bmPlanes = 1;
    ds.dsBm.bmBitsPixel = b.dib.header.biBitCount;
    ds.dsBm.bmBits = b.dib.bits.data();
    ds.dsBmih = b.dib.header;
    std::copy(std::begin(b.dib.masks), std::end(b.dib.masks), ds.dsBitfields);
    if (buffer && size >= int(sizeof(DIBSECTION)))
        return copyOut(ds, size, buffer);
    return copyOut(ds.dsBm, size, buffer);
}

} // namespace

HGDIOBJ GetStockObject(int index)
{
    GdiLock lock(gdiMutex());
    return ObjectTable::instance().stock(index);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    const LOGPEN pen{UINT(style), {width, 0}, color};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN *pen)
{
    // Styles above PS_INSIDEFRAME are refused. The y width is cleared, since only x carries a pen
    // width.
    if (!pen || pen->lopnStyle > PS_INSIDEFRAME)
        return nullptr;
    auto o = std::make_unique<PenObject>();
    o->pen = *pen;
    o->pen.lopnWidth.y = 0;
    GdiLock lock(gdiMutex());
    return static_cast<HPEN>(ObjectTable::instance().add(std::move(o)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *brush)
{
    if (!brush)
        return nullptr;
    auto o = std::make_unique<BrushObject>();
    o->brush = *brush;
    GdiLock lock(gdiMutex());
    return static_cast<HBRUSH>(ObjectTable::instance().add(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    const LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HFONT CreateFontIndirectA(const LOGFONTA *font)
{
    if (!font)
        return nullptr;
    auto o = std::make_unique<FontObject>();
    o->a = *font;
    // Forcing the last face-name character to NUL keeps both forms terminated however the caller
    // filled the name.
    o->a.lfFaceName[LF_FACESIZE - 1] = 0;
    o->w = wideLogFont(o->a);
    GdiLock lock(gdiMutex());
    return static_cast<HFONT>(ObjectTable::instance().add(std::move(o)));
}

HFONT CreateFontIndirectW(const LOGFONTW *font)
{
    if (!font)
        return nullptr;
    auto o = std::make_unique<FontObject>();
    o->w = *font;
    o->w.lfFaceName[LF_FACESIZE - 1] = 0;
    o->a = narrowLogFont(o->w);
    GdiLock lock(gdiMutex());
    return static_cast<HFONT>(ObjectTable::instance().add(std::move(o)));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO *info, UINT usage, void **bits, HANDLE, DWORD)
{
    // Cleared first, so every failure leaves the caller's pointer null.
    if (bits)
        *bits = nullptr;
    auto o = std::make_unique<BitmapObject>();
    if (usage != DIB_RGB_COLORS || !readDibFormat(info, o->dib))
        return nullptr;
    // Computed in 64 bits, so stride times height cannot wrap before the limit check. At 32 bits,
    // 12000 x 12000 needs 576000000 bytes and is refused, while 10000 x 10000 needs 400000000 and
    // is allocated zeroed.
    const std::uint64_t bytes = std::uint64_t(o->dib.stride()) * std::uint64_t(o->dib.height());
    if (bytes > MaxBitmapBytes)
        return nullptr;
    o->dib.bits.assign(std::size_t(bytes), 0);
    o->dib.header.biSizeImage = DWORD(bytes);
    if (bits)
        *bits = o->dib.bits.data();
    GdiLock lock(gdiMutex());
    return static_cast<HBITMAP>(ObjectTable::instance().add(std::move(o)));
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    GdiLock lock(gdiMutex());
    ObjectTable &t = ObjectTable::instance();
    DeviceContext *dc = t.findDc(hdc);
    Object *o = t.find(object);
    if (!dc || !o)
        return nullptr;
    HGDIOBJ *slot = slotFor(dc->state(), o->type);
    if (!slot)
        return nullptr;
    // A non-stock bitmap already selected elsewhere is refused, but selecting it again into the
    // context that holds it passes.
    if (o->type == OBJ_BITMAP) {
        // A bitmap lives in one memory context at a time; a recording context cannot hold one.
        if (dc->kind() != DcKind::Memory || (!o->stock && o->selections > 0 && *slot != object))
            return nullptr;
    }
    // The selection is recorded before the same-object check, so reselecting the current object is
    // still recorded.
    if (MetafileRecorder *r = dc->recorder())
        r->recordSelect(r->indexFor(object, *o));
    const HGDIOBJ previous = *slot;
    if (previous == object)
        return previous;
    // Moves the selection count from the object being replaced to the new one; stock objects are
    // counted too.
    if (Object *old = t.find(previous); old && old->selections > 0)
        --old->selections;
    ++o->selections;
    *slot = object;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = ObjectTable::instance().findDc(hdc);
    if (!dc)
        return nullptr;
    HGDIOBJ *slot = slotFor(dc->state(), type);
    return slot ? *slot : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiLock lock(gdiMutex());
    ObjectTable &t = ObjectTable::instance();
    Object *o = t.find(object);
    if (!o)
        return FALSE;
    // Stock objects report success but are never removed.
    if (o->stock)
        return TRUE;
    const DWORD type = o->type;
    if (type != OBJ_PEN && type != OBJ_BRUSH && type != OBJ_FONT && type != OBJ_PAL && type != OBJ_BITMAP)
        return FALSE;
    if (o->selections > 0)
        return FALSE;
    // Recording contexts drop anything they hold for this handle before the object is destroyed.
    for (DeviceContext *dc : t.recorders()) {
        if (MetafileRecorder *r = dc->recorder())
            r->forget(object);
    }
    // The returned object is dropped at the end of this statement, which destroys it.
    t.remove(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    GdiLock lock(gdiMutex());
    const Object *o = ObjectTable::instance().find(object);
    return o ? o->type : 0;
}

int GetObjectA(HGDIOBJ object, int size, void *buffer)
{
    GdiLock lock(gdiMutex());
    Object *o = ObjectTable::instance().find(object);
    if (!o || (buffer && size <= 0))
        return 0;
    switch (o->type) {
    case OBJ_PEN: return copyOut(static_cast<PenObject *>(o)->pen, size, buffer);
    case OBJ_BRUSH: return copyOut(static_cast<BrushObject *>(o)->brush, size, buffer);
    case OBJ_FONT: return copyOut(static_cast<FontObject *>(o)->a, size, buffer);
    // For a palette, only the entry count is reported, as a WORD.
    case OBJ_PAL: return copyOut(WORD(static_cast<PaletteObject *>(o)->entries.size()), size, buffer);
    case OBJ_BITMAP: return bitmapObject(*static_cast<BitmapObject *>(o), size, buffer);
    default: return 0;
    }
}

} // namespace gdi
