// The record dispatch of DravikImpl: one small handler per record kind ([MS-EMF] 2.3), every field
// read through RecordView at its offset from the record's start.
#include "pdf_converter/DravikImpl.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/RecordView.h"
#include "pdf_converter/TextNarrowing.h"

#include <cstring>
#include <string>
#include <vector>

namespace pdfconv {

namespace {

constexpr std::uint32_t SelectsTableEntryZero = 1000000; // larger indexes select the metafile itself

/// Record types that are only reported, with the names their message uses.
const char *unsupportedName(std::uint32_t type)
{
    static const char *const names[] = {
        nullptr, nullptr, "POLYBEZIER", "POLYGON", "POLYLINE", "POLYBEZIERTO", "POLYLINETO", "POLYPOLYLINE",
        "POLYPOLYGON", nullptr, "SETWINDOWORGEX", nullptr, "SETVIEWPORTORGEX", "SETBRUSHORGEX", nullptr,
        "SETPIXELV", "SETMAPPERFLAGS", nullptr, nullptr, "SETPOLYFILLMODE", "SETROP2", "SETSTRETCHBLTMODE",
        nullptr, "SETCOLORADJUSTMENT", nullptr, nullptr, "OFFSETCLIPRGN", nullptr, "SETMETARGN",
        "EXCLUDECLIPRECT", "INTERSECTCLIPRECT", "SCALEVIEWPORTEXTEX", "SCALEWINDOWEXTEX", "SAVEDC", "RESTOREDC",
        "SETWORLDTRANSFORM", "MODIFYWORLDTRANSFORM", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, "ROUNDRECT", nullptr, "CHORD", nullptr, nullptr, nullptr, "SETPALETTEENTRIES", "RESIZEPALETTE",
        nullptr, "EXTFLOODFILL", nullptr, "ARCTO", "POLYDRAW", "SETARCDIRECTION", "SETMITERLIMIT", nullptr,
        nullptr, "CLOSEFIGURE", nullptr, nullptr, nullptr, "FLATTENPATH", "WIDENPATH", "SELECTCLIPPATH",
        "ABORTPATH", nullptr, "GDICOMMENT", "FILLRGN", "FRAMERGN", "INVERTRGN", "PAINTRGN", "EXTSELECTCLIPRGN",
        nullptr, nullptr, "MASKBLT", "PLGBLT", "SETDIBITSTODEVICE", nullptr, nullptr, nullptr, nullptr,
        "POLYBEZIER16", "POLYGON16", "POLYLINE16", "POLYBEZIERTO16", "POLYLINETO16", "POLYPOLYLINE16",
        "POLYPOLYGON16", "POLYDRAW16", "CREATEMONOBRUSH", "CREATEDIBPATTERNBRUSHPT", nullptr,
        "POLYTEXTOUTA", "POLYTEXTOUTW", "SETICMMODE", "CREATECOLORSPACE", "SETCOLORSPACE", "DELETECOLORSPACE",
        "GLSRECORD", "GLSBOUNDEDRECORD", "PIXELFORMAT",
    };
    static_assert(std::size(names) == 105);
    return type < std::size(names) ? names[type] : nullptr;
}

/// Drawing records that add to a path inside a path bracket and are not replayed: a path that
/// holds one is dropped whole. (EMR_ELLIPSE and the arcs are reported by the drawing context.)
bool addsToPath(std::uint32_t type)
{
    // [MS-EMF] 2.1.1: the poly records 2-8, ANGLEARC 41 to PIE 47 (RECTANGLE 43 is replayed),
    // ARCTO 55, POLYDRAW 56, CLOSEFIGURE 61, FLATTENPATH 65, WIDENPATH 66, the 16-bit poly
    // records 85-92 and POLYTEXTOUTA/W 96-97.
    return (type >= 2 && type <= 8) || (type >= 41 && type <= 47 && type != gdi::EMR_RECTANGLE) || type == 55
        || type == 56 || type == 61 || type == 65 || type == 66 || (type >= 85 && type <= 92) || type == 96
        || type == 97;
}

constexpr std::uint32_t EmrSelectClipPath = 67, EmrAbortPath = 68;

void reportMalformed(std::uint32_t type)
{
    EmitError("Malformed EMF record of type " + std::to_string(type));
}

} // namespace

void DravikImpl::dispatch(const RecordView &record, gdi::HANDLETABLE *table, int handleCount)
{
    const std::uint32_t type = record.type();
    switch (type) {
    case gdi::EMR_HEADER: return header(record);
    case gdi::EMR_EOF: return endOfFile();
    case gdi::EMR_SELECTOBJECT: return selectObject(record, table, handleCount);
    case gdi::EMR_CREATEPEN:
    case gdi::EMR_CREATEBRUSHINDIRECT:
    case gdi::EMR_EXTCREATEFONTINDIRECTW:
    case gdi::EMR_EXTCREATEPEN:
    case gdi::EMR_CREATEPALETTE: return createObject(record, table, handleCount);
    case gdi::EMR_DELETEOBJECT: return deleteObject(record, table, handleCount);
    case gdi::EMR_BITBLT: return blit(record, false);
    case gdi::EMR_STRETCHBLT: return blit(record, true);
    case gdi::EMR_EXTTEXTOUTA: return text(record, false);
    case gdi::EMR_EXTTEXTOUTW: return text(record, true);
    case gdi::EMR_SELECTPALETTE:
        m_dc.SelectPalette(nullptr, true);
        return;
    case EmrSelectClipPath:
    case EmrAbortPath:
        m_dc.AbortPath(); // a clip path is not replayed either: its path is used up
        break;
    default: break;
    }
    if (addsToPath(type))
        m_dc.PathRecordNotImplemented();
    if (const char *name = unsupportedName(type)) {
        EmitError(std::string("EMR_") + name + " is not implemented");
        return;
    }
    simpleRecord(record);
}

void DravikImpl::simpleRecord(const RecordView &record)
{
    const std::uint32_t type = record.type();
    // One or two 32-bit parameters right after the record's type and size.
    const auto one = [&](auto call) {
        const std::int32_t p1 = record.i32(8);
        record.ok() ? call(p1) : reportMalformed(type);
    };
    const auto two = [&](auto call) {
        const std::int32_t p1 = record.i32(8), p2 = record.i32(12);
        record.ok() ? call(p1, p2) : reportMalformed(type);
    };
    switch (type) {
    case gdi::EMR_SETWINDOWEXTEX: return two([&](int cx, int cy) { m_dc.SetWindowExtEx(cx, cy); });
    case gdi::EMR_SETVIEWPORTEXTEX: return two([&](int cx, int cy) { m_dc.SetViewportExtEx(cx, cy); });
    case gdi::EMR_MOVETOEX: return two([&](int x, int y) { m_dc.MoveToEx(x, y); });
    case gdi::EMR_LINETO: return two([&](int x, int y) { m_dc.LineTo(x, y); });
    case gdi::EMR_SETMAPMODE: return one([&](int mode) { m_dc.SetMapMode(mode); });
    case gdi::EMR_SETBKMODE: return one([&](int mode) { m_dc.SetBkMode(mode); });
    case gdi::EMR_SETTEXTALIGN: return one([&](int flags) { m_dc.SetTextAlign(static_cast<std::uint32_t>(flags)); });
    case gdi::EMR_SETTEXTCOLOR: return one([&](int color) { m_dc.SetTextColor(static_cast<gdi::COLORREF>(color)); });
    case gdi::EMR_SETBKCOLOR: return one([&](int color) { m_dc.SetBkColor(static_cast<gdi::COLORREF>(color)); });
    case gdi::EMR_RECTANGLE: {
        const gdi::RECTL box = record.read<gdi::RECTL>(8);
        record.ok() ? static_cast<void>(m_dc.Rectangle0(box)) : reportMalformed(type);
        return;
    }
    case gdi::EMR_ANGLEARC: m_dc.AngleArc(); return;
    case gdi::EMR_ELLIPSE: m_dc.Ellipse0(); return;
    case gdi::EMR_ARC: m_dc.Arc(); return;
    case gdi::EMR_PIE: m_dc.Pie(); return;
    case gdi::EMR_REALIZEPALETTE: m_dc.RealizePalette(); return;
    case gdi::EMR_STRETCHDIBITS: m_dc.StretchDIBits(); return;
    // Paths of moves, lines and rectangles are drawn whole by their painting record.
    case gdi::EMR_BEGINPATH: m_dc.BeginPath(); return;
    case gdi::EMR_ENDPATH: m_dc.EndPath(); return;
    case gdi::EMR_FILLPATH: m_dc.FillPath(); return;
    case gdi::EMR_STROKEANDFILLPATH: m_dc.StrokeAndFillPath(); return;
    case gdi::EMR_STROKEPATH: m_dc.StrokePath(); return;
    default: EmitError("Unknown EMF record"); return;
    }
}

bool DravikImpl::store(gdi::HANDLETABLE *table, int handleCount, std::uint32_t index, gdi::HGDIOBJ object)
{
    if (object)
        m_created.push_back(object);
    if (index == 0 || index >= static_cast<std::uint32_t>(handleCount)) {
        EmitError("EMF object index " + std::to_string(index) + " is outside the handle table");
        return false;
    }
    table->objectHandle[index] = object;
    return true;
}

void DravikImpl::createObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount)
{
    const std::uint32_t type = record.type();
    const std::uint32_t index = record.u32(8);
    gdi::HGDIOBJ object = nullptr;
    if (type == gdi::EMR_CREATEPEN) {
        const std::int32_t style = record.i32(12);
        const std::int32_t width = record.i32(16);
        const std::uint32_t color = record.u32(24);
        if (!record.ok())
            return reportMalformed(type);
        object = m_dc.CreatePen(style, width, color);
    } else if (type == gdi::EMR_CREATEBRUSHINDIRECT) {
        const gdi::LOGBRUSH brush{record.u32(12), record.u32(16), record.u32(20)};
        if (!record.ok())
            return reportMalformed(type);
        object = m_dc.CreateBrushIndirect(&brush);
    } else if (type == gdi::EMR_EXTCREATEFONTINDIRECTW) {
        const gdi::LOGFONTW wide = record.read<gdi::LOGFONTW>(12);
        gdi::LOGFONTA narrow{};
        if (!record.ok())
            return reportMalformed(type);
        LogFontWToA(&narrow, &wide);
        object = m_dc.CreateFontIndirect(&narrow);
    } else if (type == gdi::EMR_EXTCREATEPEN) {
        object = extendedPen(record);
        if (!object)
            return;
    } else {
        object = m_dc.CreatePalette();
    }
    store(table, handleCount, index, object);
}

gdi::HGDIOBJ DravikImpl::extendedPen(const RecordView &record)
{
    // [MS-EMF] 2.3.7.9 with the LogPenEx (2.2.20) at 28. Geometric pens, dash styles, joins and
    // brush patterns are not replayed: a solid pen of the pen's width and colour stands in, or no
    // pen for PS_NULL and a hollow brush, never the pen selected before.
    const std::uint32_t penStyle = record.u32(28);
    const std::uint32_t width = record.u32(32);
    const std::uint32_t brushStyle = record.u32(36);
    const std::uint32_t color = record.u32(40);
    if (!record.ok()) {
        reportMalformed(record.type());
        return nullptr;
    }
    constexpr std::uint32_t StyleMask = 0x0000000F; // PS_STYLE_MASK
    const bool none = (penStyle & StyleMask) == gdi::PS_NULL || brushStyle == gdi::BS_HOLLOW;
    const int logicalWidth = width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width);
    return m_dc.CreatePen(none ? gdi::PS_NULL : gdi::PS_SOLID, logicalWidth, color);
}

void DravikImpl::selectObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount)
{
    const std::uint32_t index = record.u32(8);
    if (!record.ok())
        return reportMalformed(record.type());
    gdi::HGDIOBJ object = nullptr;
    if (index & gdi::ENHMETA_STOCK_OBJECT) {
        object = gdi::GetStockObject(static_cast<int>(index & ~gdi::ENHMETA_STOCK_OBJECT));
    } else if (index > SelectsTableEntryZero) {
        object = table->objectHandle[0];
    } else if (index < static_cast<std::uint32_t>(handleCount)) {
        object = table->objectHandle[index];
    } else {
        // Past the table: nothing sound to select.
        EmitError("EMF object index " + std::to_string(index) + " is outside the handle table");
        return;
    }
    m_dc.SelectObject(object);
}

void DravikImpl::deleteObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount)
{
    const std::uint32_t index = record.u32(8);
    if (!record.ok())
        return reportMalformed(record.type());
    if (index == 0 || index >= static_cast<std::uint32_t>(handleCount)) {
        EmitError("EMF object index " + std::to_string(index) + " is outside the handle table");
        return;
    }
    m_dc.DeleteObject(table->objectHandle[index]); // the entry keeps its value
}

void DravikImpl::blit(const RecordView &record, bool stretch)
{
    // [MS-EMF] 2.3.1.2 / 2.3.1.6: destination at 24, raster operation at 40, bitmap fields at 84.
    const std::int32_t x = record.i32(24), y = record.i32(28), width = record.i32(32), height = record.i32(36);
    const std::uint32_t rop = record.u32(40);
    const std::uint32_t offBmi = record.u32(84), cbBmi = record.u32(88);
    const std::uint32_t offBits = record.u32(92), cbBits = record.u32(96);
    if (stretch)
        record.i32(104); // cySrc: the record must hold the whole fixed part
    if (!record.ok())
        return reportMalformed(record.type());
    if (rop != gdi::SRCCOPY) {
        m_dc.BitBlt0(x, y, width, height, rop);
        return;
    }
    const auto bitmapInfo = record.bytes(offBmi, cbBmi);
    const auto bits = record.bytes(offBits, cbBits);
    if (!record.ok())
        return reportMalformed(record.type());
    m_dc.StretchBlt0(x, y, width, height, bitmapInfo, bits);
}

void DravikImpl::text(const RecordView &record, bool wide)
{
    // [MS-EMF] 2.3.5.8 with the EmrText (2.2.5) at offset 36.
    const std::int32_t x = record.i32(36), y = record.i32(40);
    const std::uint32_t count = record.u32(44), offString = record.u32(48), options = record.u32(52);
    const gdi::RECTL rect = record.read<gdi::RECTL>(56);
    const std::uint32_t offDx = record.u32(72);
    const auto string = record.bytes(offString, static_cast<std::uint64_t>(count) * (wide ? 2 : 1));
    // The spacing array: one advance per character, or an advance and a vertical offset with
    // ETO_PDY (only the advances are used).
    const std::uint64_t step = (options & gdi::ETO_PDY) ? 8 : 4;
    const auto dx
        = offDx ? record.bytes(offDx, static_cast<std::uint64_t>(count) * step) : std::span<const std::uint8_t>();
    if (!record.ok())
        return reportMalformed(record.type());
    std::vector<std::int32_t> spacing(dx.size() / step);
    for (std::size_t i = 0; i < spacing.size(); ++i)
        std::memcpy(&spacing[i], dx.data() + i * step, 4);
    const std::string bytes = wide ? NarrowWideText(string) : std::string(string.begin(), string.end());
    m_dc.ExtTextOut(x, y, options, &rect, bytes, spacing);
}

} // namespace pdfconv
