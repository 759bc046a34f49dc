/*
 * Creates device contexts, maps their logical coordinates to device pixels, answers capability
 * queries and deletes contexts. Every context is built by createDc, which selects the stock pen,
 * brush and font into it (and the table's default bitmap for a memory context) and then hands it
 * to the object table, whose handle becomes the HDC. DeleteDC undoes this in reverse: it drops the
 * selection counts, calls the table's removeRecorder and removes the entry. Coordinate mapping
 * goes through windowExt and viewportExt, whose ratio gives device units per logical unit on each
 * axis. Each public entry point here takes the GDI lock before it touches the table.
 */
#include "platform/gdi/DeviceContext_p.h"

#include "platform/gdi/MetafileRecorder_p.h"

#include <cmath>
#include <utility>

namespace gdi::detail {

namespace {

// The Device kind leaves the switch and gets OBJ_DC, as does any value outside the three kinds.
DWORD typeFor(DcKind kind)
{
    switch (kind) {
    case DcKind::Memory: return OBJ_MEMDC;
    case DcKind::Recording: return OBJ_ENHMETADC;
    case DcKind::Device: break;
    }
    return OBJ_DC;
}

// Logical units per inch of the fixed mapping modes.
int unitsPerInch(int mapMode)
{
    switch (mapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    // 0 covers MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC and unknown modes, and callers read it as "no
    // fixed inch".
    default: return 0;
    }
}

} // namespace

DeviceContext::DeviceContext(DcKind kind, const DeviceGeometry &geometry)
    : Object(typeFor(kind)), m_kind(kind), m_geometry(geometry)
{
}

DeviceContext::~DeviceContext() = default;

void DeviceContext::setRecorder(std::unique_ptr<MetafileRecorder> recorder) { m_recorder = std::move(recorder); }

std::unique_ptr<MetafileRecorder> DeviceContext::takeRecorder() { return std::move(m_recorder); }

// A fixed mode pairs its units per inch with the device's pixels per inch from viewportExt:
// MM_LOMETRIC on a 600 dpi device maps 254 logical units to 600 pixels.
SIZE DeviceContext::windowExt() const
{
    if (isScalable(m_state.mapMode))
        return m_state.windowExt;
    const int u = unitsPerInch(m_state.mapMode);
    return u ? SIZE{u, u} : SIZE{1, 1};
}

SIZE DeviceContext::viewportExt() const
{
    if (isScalable(m_state.mapMode))
        return m_state.viewportExt;
    // Metric and English modes count y upwards, as on Windows.
    if (unitsPerInch(m_state.mapMode))
        return {m_geometry.logPixelsX, -m_geometry.logPixelsY};
    // MM_TEXT and unknown modes give one device pixel per logical unit.
    return {1, 1};
}

double DeviceContext::deviceXPerLogical() const
{
    const SIZE w = windowExt();
    const SIZE v = viewportExt();
    // A zero window extent gives 1.0 and so avoids a division by zero. Under MM_HIENGLISH at 600
    // dpi, x is 600/1000 = 0.6 and y is -0.6, because the viewport's cy is negative.
    return w.cx ? double(v.cx) / w.cx : 1.0;
}

double DeviceContext::deviceYPerLogical() const
{
    const SIZE w = windowExt();
    const SIZE v = viewportExt();
    return w.cy ? double(v.cy) / w.cy : 1.0;
}

POINT DeviceContext::toDevice(int x, int y) const
{
    // The mapping only scales and does not shift. Each coordinate is rounded to the nearest pixel
    // on its own.
    return {LONG(std::lround(x * deviceXPerLogical())), LONG(std::lround(y * deviceYPerLogical()))};
}

RECT DeviceContext::toDevice(const RECT &r) const
{
    const POINT a = toDevice(r.left, r.top);
    const POINT b = toDevice(r.right, r.bottom);
    // Normalising is needed because a negative y scale flips the corners. Under MM_LOMETRIC at 600
    // dpi, top 100 and bottom 200 map to -236 and -472, which gives top -472 and bottom -236.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Handles are written straight into the state. Only a memory context gets a bitmap; the other
// kinds keep a null bitmap.
void selectDefaults(DeviceContext &dc)
{
    ObjectTable &t = ObjectTable::instance();
    DcState &s = dc.state();
    s.pen = t.stock(BLACK_PEN);
    s.brush = t.stock(WHITE_BRUSH);
    s.font = t.stock(SYSTEM_FONT);
    if (dc.kind() == DcKind::Memory)
        s.bitmap = t.defaultBitmap();
}

void releaseSelections(DeviceContext &dc)
{
    ObjectTable &t = ObjectTable::instance();
    DcState &s = dc.state();
    // A handle that is no longer in the table, or whose count is already zero, is skipped.
    // Afterwards all four handles are cleared, so the context holds no selections.
    for (HGDIOBJ h : {s.pen, s.brush, s.font, s.bitmap}) {
        if (Object *o = t.find(h); o && o->selections > 0)
            --o->selections;
    }
    s.pen = s.brush = s.font = s.bitmap = nullptr;
}

} // namespace gdi::detail

namespace gdi {

using namespace detail;

// At 600 dpi, 5100 x 6600 pixels is 8.5 x 11 inches. A 150-pixel (quarter-inch) offset on each
// side leaves a printable area of 4800 x 6300.
DeviceGeometry virtualLetterPrinter()
{
    DeviceGeometry g;
    g.logPixelsX = g.logPixelsY = 600;
    g.physicalWidth = 5100; // 8.5 x 11 inches
    g.physicalHeight = 6600;
    g.physicalOffsetX = g.physicalOffsetY = 150;
    g.horzRes = 4800;
    g.vertRes = 6300;
    g.horzSizeMm = 203; // 8 x 10.5 inches, whole millimetres as drivers report them
    g.vertSizeMm = 266;
    g.technology = DT_RASPRINTER;
    return g;
}

DeviceGeometry virtualScreen()
{
    DeviceGeometry g;
    g.logPixelsX = g.logPixelsY = 96;
    g.horzRes = 1920;
    g.vertRes = 1080;
    g.horzSizeMm = 508;
    g.vertSizeMm = 286;
    g.technology = DT_RASDISPLAY;
    return g;
}

namespace detail {

// The defaults are selected before the table takes ownership of the context.
HDC createDc(DcKind kind, const DeviceGeometry &geometry)
{
    auto dc = std::make_unique<DeviceContext>(kind, geometry);
    selectDefaults(*dc);
    return static_cast<HDC>(ObjectTable::instance().add(std::move(dc)));
}

} // namespace detail

HDC CreateDeviceDC(const DeviceGeometry &geometry)
{
    // Every size, resolution and dpi must be positive, because scales derived from them later
    // divide by them.
    if (geometry.horzRes <= 0 || geometry.vertRes <= 0 || geometry.horzSizeMm <= 0 || geometry.vertSizeMm <= 0
        || geometry.logPixelsX <= 0 || geometry.logPixelsY <= 0)
        return nullptr;
    GdiLock lock(gdiMutex());
    return createDc(DcKind::Device, geometry);
}

HDC GetDC(HWND window)
{
    // Only the null window is served. Each call makes a fresh context, which ReleaseDC deletes.
    if (window)
        return nullptr;
    GdiLock lock(gdiMutex());
    return createDc(DcKind::Device, virtualScreen());
}

int ReleaseDC(HWND window, HDC hdc)
{
    // A non-null window gives 0, just as GetDC never hands out a context for one.
    if (window)
        return 0;
    return DeleteDC(hdc) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC hdc)
{
    GdiLock lock(gdiMutex());
    DeviceGeometry g = virtualScreen();
    // With a null hdc the memory context takes the virtual screen's geometry. With a known context
    // it copies that context's geometry, and an unknown handle gives null.
    if (hdc) {
        const DeviceContext *dc = ObjectTable::instance().findDc(hdc);
        if (!dc)
            return nullptr;
        g = dc->geometry();
    }
    return createDc(DcKind::Memory, g);
}

BOOL DeleteDC(HDC hdc)
{
    GdiLock lock(gdiMutex());
    ObjectTable &t = ObjectTable::instance();
    DeviceContext *dc = t.findDc(hdc);
    if (!dc)
        return FALSE;
    // The counts are dropped while the state still names the selected objects; only then does the
    // context leave the table.
    releaseSelections(*dc);
    t.removeRecorder(dc);
    t.remove(hdc);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    GdiLock lock(gdiMutex());
    const DeviceContext *dc = ObjectTable::instance().findDc(hdc);
    if (!dc)
        return 0;
    const DeviceGeometry &g = dc->geometry();
    // A recording context reports DT_METAFILE whatever its geometry says. Colour depth is fixed at
    // 24 bits in one plane, and unknown indices give 0.
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return dc->kind() == DcKind::Recording ? DT_METAFILE : g.technology;
    case HORZSIZE: return g.horzSizeMm;
    case VERTSIZE: return g.vertSizeMm;
    case HORZRES: return g.horzRes;
    case VERTRES: return g.vertRes;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX: return g.logPixelsX;
    case LOGPIXELSY: return g.logPixelsY;
    case PHYSICALWIDTH: return g.physicalWidth;
    case PHYSICALHEIGHT: return g.physicalHeight;
    case PHYSICALOFFSETX: return g.physicalOffsetX;
    case PHYSICALOFFSETY: return g.physicalOffsetY;
    default: return 0;
    }
}

} // namespace gdi
