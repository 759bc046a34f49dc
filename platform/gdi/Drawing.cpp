/*
 * Carries out the drawing calls (lines, rectangles, fills, blits, text and paths) on device
 * contexts. Each call takes the GDI lock and looks up the context. When the context has a metafile
 * recorder, the call writes a record and adds its device-pixel bounds. Without a recorder, only
 * state (the current position and the path flag) changes, plus SRCCOPY blits into a memory
 * context's own bitmap. Blits collect their destination, raster operation and optional source into
 * a Blit, and runBlit then either records them or stretches pixels. Text goes through textOut,
 * which takes UTF-16 text, works out the advance widths and records the text with its box.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/Dib_p.h"
#include "platform/gdi/MetafileRecorder_p.h"
#include "platform/gdi/Metrics_p.h"
#include "platform/gdi/Text_p.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gdi {

using namespace detail;

namespace {

// Half the selected pen's width in device pixels, by which drawn outlines reach past their path.
LONG penReach(const DeviceContext &dc)
{
    const auto *pen = ObjectTable::instance().findAs<PenObject>(dc.state().pen, OBJ_PEN);
    if (!pen)
        return 0;
    // For example, a pen 10 logical units wide at 0.6 pixels per unit reaches 3 pixels. With no
    // pen found, the reach is 0.
    return LONG(std::lround(std::abs(pen->pen.lopnWidth.x * dc.deviceXPerLogical()) / 2.0));
}

RECT grow(RECT r, LONG by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

const BitmapObject *selectedBitmap(const DeviceContext &dc)
{
    // Only a memory context has a bitmap to read from or draw into.
    if (dc.kind() != DcKind::Memory)
        return nullptr;
    return ObjectTable::instance().findAs<BitmapObject>(dc.state().bitmap, OBJ_BITMAP);
}

// The source rectangle in the source context's device pixels.
RECT sourceRect(const DeviceContext &src, int x, int y, int width, int height)
{
    const POINT a = src.toDevice(x, y);
    const POINT b = src.toDevice(x + width, y + height);
    // Unlike toDevice(RECT), this keeps the corner order, so a negative y scale leaves top below
    // bottom.
    return {a.x, a.y, b.x, b.y};
}

// One blit's parameters, shared by the recording path and the pixel path.
struct Blit {
    DeviceContext *dest = nullptr;
    RECT destLogical{}; // x, y, x + width, y + height
    DWORD rop = 0;
    const Dib *sourceFormat = nullptr; // nullptr: raster operation without source
    const std::uint8_t *sourceBits = nullptr;
    RECT sourcePixels{};               // top-down pixel rectangle in the source
};

enum class BlitRecordKind { BitBlt, StretchBlt, StretchDIBits };

void recordBlit(const Blit &b, BlitRecordKind kind)
{
    MetafileRecorder *r = b.dest->recorder();
    const RECT &d = b.destLogical;
    BlitRecord rec;
    rec.bounds = b.dest->toDevice(d);
    // Inclusive bounds are one pixel short of the exclusive device rectangle on the right and
    // bottom.
    rec.bounds.right -= 1; // bounds are inclusive
    rec.bounds.bottom -= 1;
    rec.dest = {d.left, d.top, d.right - d.left, d.bottom - d.top};
    rec.rop = b.rop;
    Dib copy;
    if (b.sourceFormat) {
        const RECT &s = b.sourcePixels;
        copy = copyToBgr24(*b.sourceFormat, b.sourceBits, s.left, s.top, s.right - s.left, s.bottom - s.top);
        // copy is local, so rec.bitmap stays valid only until the record call below returns.
        rec.bitmap = &copy;
        rec.srcSize = {s.right - s.left, s.bottom - s.top};
    }
    r->addBounds(rec.bounds);
    switch (kind) {
    case BlitRecordKind::BitBlt: r->recordBitBlt(rec); break;
    case BlitRecordKind::StretchBlt: r->recordStretchBlt(rec); break;
    case BlitRecordKind::StretchDIBits: r->recordStretchDIBits(rec); break;
    }
}

BOOL runBlit(const Blit &b, BlitRecordKind kind)
{
    // A recording context only records, and its pixels are never touched.
    if (b.dest->recorder()) {
        recordBlit(b, kind);
        return TRUE;
    }
    // Pixels are drawn only into a memory context's non-stock bitmap from a source with SRCCOPY;
    // any other case returns TRUE without drawing.
    if (const BitmapObject *target = selectedBitmap(*b.dest); target && !target->stock && b.sourceFormat
        && b.rop == SRCCOPY) {
        const RECT d = b.dest->toDevice(b.destLogical);
        stretchInto(const_cast<BitmapObject *>(target)->dib, d, *b.sourceFormat, b.sourceBits, b.sourcePixels);
    }
    return TRUE;
}

BOOL blitFromContext(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                     int heightSrc, DWORD rop, BlitRecordKind kind)
{
    GdiLock lock(gdiMutex());
    Blit b;
    b.dest = dcFor(dest);
    if (!b.dest)
        return FALSE;
    b.destLogical = {x, y, x + width, y + height};
    b.rop = rop;
    // An operation that reads a source needs a source context with a bitmap selected, otherwise
    // the call returns FALSE.
    if (ropUsesSource(rop)) {
        const DeviceContext *src = dcFor(source);
        const BitmapObject *bitmap = src ? selectedBitmap(*src) : nullptr;
        if (!bitmap)
            return FALSE;
        b.sourceFormat = &bitmap->dib;
        b.sourceBits = bitmap->dib.bits.data();
        b.sourcePixels = sourceRect(*src, xSrc, ySrc, widthSrc, heightSrc);
    }
    return runBlit(b, kind);
}

// Where the text's box lies in device pixels, from the reference point and the alignment.
RECT textBox(const DeviceContext &dc, POINT reference, UINT align, int width, const TEXTMETRICA &tm)
{
    const POINT p = dc.toDevice(reference.x, reference.y);
    const LONG w = LONG(std::lround(width * std::abs(dc.deviceXPerLogical())));
    const double dy = std::abs(dc.deviceYPerLogical());
    LONG left = p.x;
    // TA_CENTER shares a bit with TA_RIGHT and TA_BASELINE shares one with TA_BOTTOM, so the full
    // values are matched first. For example, a width of 100 at scale 0.6 gives w=60, and centring
    // moves left by 30.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= w / 2;
    else if (align & TA_RIGHT)
        left -= w;
    LONG top = p.y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= LONG(std::lround(tm.tmAscent * dy));
    else if (align & TA_BOTTOM)
        top -= LONG(std::lround(tm.tmHeight * dy));
    // The box is inclusive and never collapses below one pixel.
    return {left, top, left + std::max<LONG>(w - 1, 0), top + std::max<LONG>(LONG(std::lround(tm.tmHeight * dy)) - 1, 0)};
}

BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT *rect, std::u16string text, const int *spacing)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    ScaledFont font;
    const bool measured = scaledFont(*dc, font);
    std::vector<int> dx;
    // The caller's spacing must hold one width per unit of text. Without it, the measured font's
    // advances are used, and zeros when no font could be measured.
    if (spacing)
        dx.assign(spacing, spacing + text.size());
    else if (measured)
        dx = advanceWidths(font, text);
    else
        dx.assign(text.size(), 0);
    const int width = std::accumulate(dx.begin(), dx.end(), 0);
    DcState &s = dc->state();
    POINT reference{x, y};
    // Under TA_UPDATECP the text starts at the current position, which then advances by the
    // logical width whether or not anything is recorded.
    if (s.textAlign & TA_UPDATECP) {
        reference = s.position;
        s.position.x += width;
    }
    MetafileRecorder *r = dc->recorder();
    if (!r)
        return TRUE;
    TextRecord rec;
    rec.reference = reference;
    rec.options = options;
    // {0, 0, -1, -1} is an empty rectangle, stored when no opaque or clipping rectangle applies.
    rec.rect = rect && (options & (ETO_OPAQUE | ETO_CLIPPED)) ? *rect : RECT{0, 0, -1, -1};
    rec.text = std::move(text);
    rec.dx = std::move(dx);
    const DeviceGeometry &g = dc->geometry();
    // GM_COMPATIBLE scales: 0.01 mm per logical unit ([MS-EMF] 2.3.5.8).
    rec.exScale = float(100.0 * g.horzSizeMm / g.horzRes * std::abs(dc->deviceXPerLogical()));
    // On the virtual letter printer at one pixel per unit, x gives 100 * 203 / 4800, about 4.23.
    rec.eyScale = float(100.0 * g.vertSizeMm / g.vertRes * std::abs(dc->deviceYPerLogical()));
    TEXTMETRICA tm{};
    // Unmeasured text keeps zero metrics, so its box is one pixel high.
    if (measured)
        tm = textMetrics(font, *dc);
    rec.bounds = textBox(*dc, reference, s.textAlign, width, tm);
    // The opaque rectangle is painted, so it counts toward the bounds as well.
    if (options & ETO_OPAQUE && rect)
        r->addBounds(dc->toDevice(*rect));
    r->addBounds(rec.bounds);
    r->recordText(rec);
    return TRUE;
}

} // namespace

BOOL LineTo(HDC hdc, int x, int y)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    DcState &s = dc->state();
    if (MetafileRecorder *r = dc->recorder()) {
        r->recordPoint(EMR_LINETO, {x, y});
        // The bounds run from the old position to the new end, widened by the pen; the position
        // itself moves even without a recorder.
        r->addBounds(grow(dc->toDevice(RECT{s.position.x, s.position.y, x, y}), penReach(*dc)));
    }
    s.position = {x, y};
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    if (MetafileRecorder *r = dc->recorder()) {
        r->recordRectangle({left, top, right, bottom});
        r->addBounds(grow(dc->toDevice(RECT{left, top, right, bottom}), penReach(*dc)));
    }
    return TRUE;
}

int FillRect(HDC hdc, const RECT *rect, HBRUSH brush)
{
    GdiLock lock(gdiMutex());
    ObjectTable &t = ObjectTable::instance();
    DeviceContext *dc = dcFor(hdc);
    Object *b = t.find(brush);
    // The brush handle must name a brush object.
    if (!dc || !rect || !b || b->type != OBJ_BRUSH)
        return 0;
    MetafileRecorder *r = dc->recorder();
    if (!r)
        return 1;
    // As Windows records it: the brush is selected, the rectangle painted with the pattern, and the
    // brush the context held selected again.
    r->recordSelect(r->indexFor(brush, *b));
    Blit blit;
    blit.dest = dc;
    blit.destLogical = *rect;
    blit.rop = PATCOPY;
    recordBlit(blit, BlitRecordKind::BitBlt);
    const HGDIOBJ current = dc->state().brush;
    // The context's brush is reselected only if it is still in the table.
    if (Object *c = t.find(current))
        r->recordSelect(r->indexFor(current, *c));
    return 1;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    // A source operation is refused because PatBlt has no source context.
    if (ropUsesSource(rop))
        return FALSE;
    return blitFromContext(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, BlitRecordKind::BitBlt);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const int *spacing)
{
    // A null pointer is accepted only with a count of 0.
    if (count > 0 && !text)
        return FALSE;
    return textOut(hdc, x, y, options, rect, cp1252ToUtf16(text, count), spacing);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count, const int *spacing)
{
    if (count > 0 && !text)
        return FALSE;
    return textOut(hdc, x, y, options, rect, count ? std::u16string(text, count) : std::u16string(), spacing);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count)
{
    // A negative count returns FALSE rather than wrapping round to a huge UINT.
    return count >= 0 && ExtTextOutA(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    return count >= 0 && ExtTextOutW(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    // BitBlt reads a source of the same size as its destination.
    return blitFromContext(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop, BlitRecordKind::BitBlt);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop)
{
    return blitFromContext(dest, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, rop,
                           BlitRecordKind::StretchBlt);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop)
{
    Dib format;
    // The format is checked before the lock is taken, and only DIB_RGB_COLORS is accepted.
    if (!bits || usage != DIB_RGB_COLORS || !readDibFormat(info, format))
        return GDI_ERROR;
    GdiLock lock(gdiMutex());
    Blit b;
    b.dest = dcFor(hdc);
    if (!b.dest)
        return GDI_ERROR;
    b.destLogical = {xDest, yDest, xDest + widthDest, yDest + heightDest};
    b.rop = rop;
    b.sourceFormat = &format;
    b.sourceBits = static_cast<const std::uint8_t *>(bits);
    // The source origin of a bottom-up bitmap is its lower-left corner.
    const int top = format.header.biHeight > 0 ? format.height() - ySrc - heightSrc : ySrc;
    b.sourcePixels = {xSrc, top, xSrc + widthSrc, top + heightSrc};
    runBlit(b, BlitRecordKind::StretchDIBits);
    // The line count is returned whatever runBlit did.
    return std::abs(heightSrc);
}

namespace {

// inPath is 1 for begin and 0 for end; -1 leaves the flag as it is.
BOOL pathRecord(HDC hdc, DWORD type, int inPath)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    if (inPath >= 0)
        dc->state().inPath = inPath != 0;
    if (MetafileRecorder *r = dc->recorder()) {
        if (type == EMR_BEGINPATH || type == EMR_ENDPATH)
            r->recordBare(type);
        else
            r->recordWithBounds(type, {0, 0, -1, -1}); // no path geometry is kept, so no bounds
    }
    return TRUE;
}

} // namespace

BOOL BeginPath(HDC hdc) { return pathRecord(hdc, EMR_BEGINPATH, 1); }
BOOL EndPath(HDC hdc) { return pathRecord(hdc, EMR_ENDPATH, 0); }
BOOL FillPath(HDC hdc) { return pathRecord(hdc, EMR_FILLPATH, -1); }
BOOL StrokeAndFillPath(HDC hdc) { return pathRecord(hdc, EMR_STROKEANDFILLPATH, -1); }
BOOL StrokePath(HDC hdc) { return pathRecord(hdc, EMR_STROKEPATH, -1); }

} // namespace gdi
