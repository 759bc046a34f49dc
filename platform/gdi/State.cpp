/*
 * Sets and reads the per-context drawing state: mapping mode and extents, text alignment,
 * background mode and colour, text colour and current position. Each setter checks the context,
 * updates DcState and, on a recording context, appends the matching metafile record. Setters
 * return the previous value. When the handle names no context, they return 0, FALSE, CLR_INVALID
 * or GDI_ERROR_ALIGN instead.
 */
#include "platform/gdi/Gdi.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/MetafileRecorder_p.h"

namespace gdi {

using namespace detail;

namespace {

// The previous extent is written before the arguments are checked, so a call with a zero extent
// still reports it and then fails. A valid call is recorded whatever the mode, but it changes the
// stored extents only in a scalable mode.
BOOL setExtent(HDC hdc, int cx, int cy, SIZE *previous, bool window)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = window ? dc->windowExt() : dc->viewportExt();
    if (cx == 0 || cy == 0)
        return FALSE;
    if (MetafileRecorder *r = dc->recorder())
        r->recordSize(window ? EMR_SETWINDOWEXTEX : EMR_SETVIEWPORTEXTEX, {cx, cy});
    // Outside the two scalable modes Windows accepts the call and leaves the extents alone.
    if (isScalable(dc->state().mapMode))
        (window ? dc->state().windowExt : dc->state().viewportExt) = {cx, cy};
    return TRUE;
}

} // namespace

int SetMapMode(HDC hdc, int mode)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    // Modes outside MM_TEXT..MM_ANISOTROPIC return 0 and change nothing.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState &s = dc->state();
    const int previous = s.mapMode;
    // The extents are read before mapMode changes, so the values copied are those the old mode
    // gives. Moving between the two scalable modes keeps the stored extents.
    if (isScalable(mode) && !isScalable(previous)) {
        // The scalable modes start from the extents of the mode they replace.
        s.windowExt = dc->windowExt();
        s.viewportExt = dc->viewportExt();
    }
    s.mapMode = mode;
    if (MetafileRecorder *r = dc->recorder())
        r->recordValue(EMR_SETMAPMODE, DWORD(mode));
    return previous;
}

int GetMapMode(HDC hdc)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    return dc ? dc->state().mapMode : 0;
}

BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE *previous) { return setExtent(hdc, cx, cy, previous, true); }
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE *previous) { return setExtent(hdc, cx, cy, previous, false); }

// Returns the extent the context reports for its current mode, not the stored field, which changes
// only in scalable modes.
BOOL GetWindowExtEx(HDC hdc, SIZE *extent)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    if (!dc || !extent)
        return FALSE;
    *extent = dc->windowExt();
    return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE *extent)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    if (!dc || !extent)
        return FALSE;
    *extent = dc->viewportExt();
    return TRUE;
}

// Converts the points in place; a zero count succeeds without touching them.
BOOL LPtoDP(HDC hdc, POINT *points, int count)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    if (!dc || !points || count < 0)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->toDevice(points[i].x, points[i].y);
    return TRUE;
}

UINT SetTextAlign(HDC hdc, UINT align)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return GDI_ERROR_ALIGN;
    const UINT previous = dc->state().textAlign;
    // Any value is stored as given, with no check on its bits.
    dc->state().textAlign = align;
    if (MetafileRecorder *r = dc->recorder())
        r->recordValue(EMR_SETTEXTALIGN, align);
    return previous;
}

UINT GetTextAlign(HDC hdc)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    return dc ? dc->state().textAlign : GDI_ERROR_ALIGN;
}

int SetBkMode(HDC hdc, int mode)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    // Only TRANSPARENT and OPAQUE are accepted; anything else returns 0 and changes nothing.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = dc->state().bkMode;
    dc->state().bkMode = mode;
    if (MetafileRecorder *r = dc->recorder())
        r->recordValue(EMR_SETBKMODE, DWORD(mode));
    return previous;
}

int GetBkMode(HDC hdc)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    return dc ? dc->state().bkMode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->state().bkColor;
    dc->state().bkColor = color;
    if (MetafileRecorder *r = dc->recorder())
        r->recordValue(EMR_SETBKCOLOR, color);
    return previous;
}

COLORREF GetBkColor(HDC hdc)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    return dc ? dc->state().bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return CLR_INVALID;
    const COLORREF previous = dc->state().textColor;
    dc->state().textColor = color;
    if (MetafileRecorder *r = dc->recorder())
        r->recordValue(EMR_SETTEXTCOLOR, color);
    return previous;
}

COLORREF GetTextColor(HDC hdc)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    return dc ? dc->state().textColor : CLR_INVALID;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT *previous)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state().position;
    // The position is stored in logical units, as given.
    dc->state().position = {x, y};
    if (MetafileRecorder *r = dc->recorder())
        r->recordPoint(EMR_MOVETOEX, {x, y});
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT *position)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = dcFor(hdc);
    if (!dc || !position)
        return FALSE;
    *position = dc->state().position;
    return TRUE;
}

} // namespace gdi
