// The page, the objects and the state of the drawing context.
#include "pdf_converter/PDFDCImpl.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pdfconv {

namespace {

// 72 divided by the 32-bit float nearest to 25.4: points per millimetre.
constexpr double PointsPerMillimetre = 2.8346457118634456;
/// The dash array of a pen style, in points and not scaled by the width; nothing for a style
/// without one.
const std::vector<std::int32_t> *dashFor(std::uint32_t style)
{
    static const std::vector<std::int32_t> dashes[] = {{}, {3}, {1, 3}, {3, 3, 1, 3}, {3, 3, 1, 3, 1, 3}, {0, 1}};
    return style < std::size(dashes) ? &dashes[style] : nullptr;
}

} // namespace

PdfColor colorFromRef(gdi::COLORREF color)
{
    constexpr double Scale = 0.003921569f; // 1/255 as a 32-bit float
    return PdfColor{gdi::GetRValue(color) * Scale, gdi::GetGValue(color) * Scale, gdi::GetBValue(color) * Scale};
}

bool PDFDCImpl::create(const gdi::RECTL *frame, const gdi::SIZEL *millimetres, const gdi::SIZEL *device,
    SimplePDFWriter *writer, float left, float right, float top, float bottom)
{
    if (!frame || !millimetres || !device || !writer)
        return emitFailure("Null parameter to PDFDCImpl::Create");
    if (m_writer)
        return emitFailure("PDFDCImpl::Create: a page is already open");
    // The frame is inclusive ([MS-EMF] 2.2.9 RectL in the header): 0 to 20999 is 210 mm.
    const double frameWidth = (static_cast<double>(frame->right) - frame->left + 1) * 0.01 * PointsPerMillimetre;
    const double frameHeight = (static_cast<double>(frame->bottom) - frame->top + 1) * 0.01 * PointsPerMillimetre;
    // A header whose sizes are not positive would put every point at infinity or below the page.
    if (device->cx <= 0 || device->cy <= 0 || millimetres->cx <= 0 || millimetres->cy <= 0 || frameWidth <= 0
        || frameHeight <= 0)
        return emitFailure("Invalid page size in PDFDCImpl::Create");
    if (!m_reference.begin())
        return emitFailure("Unable to create memory metafile DC in PDFDCImpl::Create");
    const float pageRight = static_cast<float>(frameWidth + (right * 72.0f + left * 72.0f));
    const float pageTop = static_cast<float>(frameHeight + (top * 72.0f + bottom * 72.0f));
    if (!writer->openPage(0, 0, pageRight, pageTop)) {
        m_reference.end();
        return emitFailure("Unable to create new PDF page in PDFDCImpl::Create");
    }
    m_writer = writer;
    m_transform.a = static_cast<float>(static_cast<double>(millimetres->cx) / device->cx * PointsPerMillimetre);
    m_transform.b = 0;
    m_transform.c = 0;
    m_transform.d = -static_cast<float>(static_cast<double>(millimetres->cy) / device->cy * PointsPerMillimetre);
    m_transform.e = left * 72.0f;
    m_transform.f = static_cast<float>(bottom * 72.0f + frameHeight);
    m_inPath = false;
    m_pathIncomplete = false;
    m_path.clear();
    m_escapement = 0;
    m_strikeoutSize = 0;
    m_strikeoutPosition = 0;
    // A context starts with the white stock brush and black text: a square drawn before any brush
    // is selected is filled white, and text before any colour record is black.
    writer->graphicState().setFillColor(PdfWhite);
    writer->textState().setTextColor(colorFromRef(gdi::GetTextColor(m_reference.hdc())));
    return true;
}

bool PDFDCImpl::destroy()
{
    if (!m_writer)
        return emitFailure("Unable to close new PDF page in PDFDCImpl::Delete");
    const bool closed = m_writer->closePage();
    m_writer = nullptr;
    const bool ended = m_reference.end();
    deletePageSizedFonts();
    if (!closed)
        return emitFailure("Unable to close new PDF page in PDFDCImpl::Delete");
    if (!ended)
        return emitFailure("Unable to close memory metafile DC in PDFDCImpl::Delete");
    return true;
}

gdi::HFONT PDFDCImpl::createFontIndirect(const gdi::LOGFONTA *font)
{
    return gdi::CreateFontIndirectA(font);
}

gdi::HBRUSH PDFDCImpl::createBrushIndirect(const gdi::LOGBRUSH *brush)
{
    return gdi::CreateBrushIndirect(brush);
}

gdi::HPEN PDFDCImpl::createPen(int style, int width, gdi::COLORREF color)
{
    return gdi::CreatePen(style, width, color);
}

bool PDFDCImpl::deleteObject(gdi::HGDIOBJ object)
{
    return gdi::DeleteObject(object) != 0;
}

bool PDFDCImpl::selectObject(gdi::HGDIOBJ object)
{
    const gdi::DWORD type = gdi::GetObjectType(object);
    if (type == 0)
        return emitFailure("PDFDCImpl::SelectObject failed to obtain GDI object type");
    if (type == gdi::OBJ_ENHMETAFILE)
        return true; // entry 0 of the handle table: nothing to select
    if (type != gdi::OBJ_PEN && type != gdi::OBJ_BRUSH && type != gdi::OBJ_FONT)
        return emitFailure("PDFDCImpl::SelectObject received unsupported GDI object type");
    if (!m_writer)
        return emitFailure("PDFDCImpl::SelectObject: no page is open");
    if (type == gdi::OBJ_PEN)
        return selectPen(object);
    if (type == gdi::OBJ_BRUSH)
        return selectBrush(object);
    return selectFont(object);
}

bool PDFDCImpl::selectPen(gdi::HGDIOBJ pen)
{
    gdi::LOGPEN lp{};
    if (gdi::GetObjectA(pen, 0, nullptr) != sizeof lp || gdi::GetObjectA(pen, sizeof lp, &lp) != sizeof lp)
        return emitFailure("PDFDCImpl::SelectObject failed to obtain pen information");
    if (lp.lopnStyle == gdi::PS_INSIDEFRAME) {
        EmitWarning("PS_INSIDEFRAME pen stype is not supported");
        return true;
    }
    const std::vector<std::int32_t> *dash = dashFor(lp.lopnStyle);
    if (!dash)
        return emitFailure("PDFDCImpl::SelectObject received unknown pen style");
    PDFGraphicState &state = m_writer->graphicState();
    // A null pen strokes nothing at all (rather than a pattern of empty dashes).
    state.setStrokeEnabled(lp.lopnStyle != gdi::PS_NULL);
    if (lp.lopnStyle == gdi::PS_NULL)
        return true;
    if (!state.setDash(*m_writer, *dash, 0))
        return emitFailure("PDFDCImpl::SelectObject failed to set dash pattern");
    double width = lp.lopnWidth.x;
    double unused = 0;
    if (!m_transform.mapLength(width, unused, 100))
        return emitFailure("PDFDCImpl::SelectObject failed to compute line width");
    if (!state.setLineWidth(*m_writer, width))
        return emitFailure("PDFDCImpl::SelectObject failed to set line width");
    if (!state.setStrokeColor(colorFromRef(lp.lopnColor)))
        return emitFailure("PDFDCImpl::SelectObject failed to set line color");
    return true;
}

bool PDFDCImpl::selectBrush(gdi::HGDIOBJ brush)
{
    gdi::LOGBRUSH lb{};
    if (gdi::GetObjectA(brush, 0, nullptr) != sizeof lb || gdi::GetObjectA(brush, sizeof lb, &lb) != sizeof lb)
        return emitFailure("PDFDCImpl::SelectObject failed to obtain brush information");
    PDFGraphicState &state = m_writer->graphicState();
    switch (lb.lbStyle) {
    case gdi::BS_SOLID: break;
    case gdi::BS_HOLLOW:
        // No fill: rectangles and paths are only stroked, and the fill colour stays for later.
        state.setFillEnabled(false);
        return true;
    // Hatches and patterns are not drawn: a solid fill in the brush's own colour stands in.
    case gdi::BS_HATCHED: EmitWarning("BS_HATCHED brush style is drawn as a solid fill"); break;
    case gdi::BS_PATTERN:
    case gdi::BS_PATTERN8X8: EmitWarning("BS_BPATTERN brush style is drawn as a solid fill"); break;
    case gdi::BS_DIBPATTERN:
    case gdi::BS_DIBPATTERN8X8: EmitWarning("BS_DIBPATTERN brush style is drawn as a solid fill"); break;
    case gdi::BS_DIBPATTERNPT: EmitWarning("BS_DIBPATTERNPT brush style is drawn as a solid fill"); break;
    default: return emitFailure("PDFDCImpl::SelectObject received unknown brush style");
    }
    state.setFillEnabled(true);
    if (!state.setFillColor(colorFromRef(lb.lbColor)))
        return emitFailure("PDFDCImpl::SelectObject failed to set fill color");
    return true;
}

const MeasuredFont *PDFDCImpl::measure(gdi::HGDIOBJ font, const gdi::LOGFONTA &logFont)
{
    // The metrics depend on the font and on the scale of the logical units it is measured in.
    const std::int32_t scale[] = {gdi::GetMapMode(m_reference.hdc()), m_transform.windowX, m_transform.windowY,
        m_transform.viewportX, m_transform.viewportY};
    MeasuredKey key;
    std::memcpy(key.data(), &logFont, sizeof logFont);
    std::memcpy(key.data() + sizeof logFont, scale, sizeof scale);
    if (const auto it = m_measured.find(key); it != m_measured.end())
        return &it->second;
    if (!m_reference.selectFont(font))
        return nullptr;
    std::optional<MeasuredFont> measured = measureSelectedFont(m_reference.hdc(), logFont);
    if (!measured)
        return nullptr;
    return &m_measured.emplace(key, std::move(*measured)).first->second;
}

gdi::HGDIOBJ PDFDCImpl::pageSizedStockFont(gdi::HGDIOBJ font, gdi::LOGFONTA &lf)
{
    // Stock objects keep their handles for the life of the process: asked once, not on every
    // selection (a report restores the stock font after each field).
    static const std::array<gdi::HGDIOBJ, 7> StockFonts = {gdi::GetStockObject(gdi::OEM_FIXED_FONT),
        gdi::GetStockObject(gdi::ANSI_FIXED_FONT), gdi::GetStockObject(gdi::ANSI_VAR_FONT),
        gdi::GetStockObject(gdi::SYSTEM_FONT), gdi::GetStockObject(gdi::DEVICE_DEFAULT_FONT),
        gdi::GetStockObject(gdi::SYSTEM_FIXED_FONT), gdi::GetStockObject(gdi::DEFAULT_GUI_FONT)};
    if (std::find(StockFonts.begin(), StockFonts.end(), font) == StockFonts.end())
        return font;
    // A stock font's height counts pixels of the screen (96 an inch, 3/4 of a point), whatever
    // the page's logical units: in logical units it would be a fraction of a point on a page of
    // twips or hundredths of a millimetre.
    double pointsPer1000 = 1000;
    double unused = 0;
    if (!m_transform.mapLength(pointsPer1000, unused, 1) || pointsPer1000 == 0)
        return font;
    const double height = std::round(lf.lfHeight * 0.75 * 1000 / std::abs(pointsPer1000));
    if (std::abs(height) > 0x7FFFFFF)
        return font;
    lf.lfHeight = static_cast<std::int32_t>(height);
    LogFontKey key;
    std::memcpy(key.data(), &lf, sizeof lf);
    if (const auto it = m_pageSizedFonts.find(key); it != m_pageSizedFonts.end())
        return it->second;
    gdi::HFONT sized = gdi::CreateFontIndirectA(&lf);
    if (!sized)
        return font;
    m_pageSizedFonts.emplace(key, sized);
    return sized;
}

void PDFDCImpl::deletePageSizedFonts()
{
    for (const auto &[key, font] : m_pageSizedFonts)
        gdi::DeleteObject(font);
    m_pageSizedFonts.clear();
}

PDFDCImpl::~PDFDCImpl()
{
    if (m_reference.isActive())
        m_reference.end();
    deletePageSizedFonts();
}

bool PDFDCImpl::selectFont(gdi::HGDIOBJ requested)
{
    gdi::LOGFONTA lf{};
    if (gdi::GetObjectA(requested, 0, nullptr) != sizeof lf || gdi::GetObjectA(requested, sizeof lf, &lf) != sizeof lf)
        return emitFailure("PDFDCImpl::SelectObject failed to obtain font information");
    const gdi::HGDIOBJ font = pageSizedStockFont(requested, lf);
    const MeasuredFont *measured = measure(font, lf);
    // The reference context measures text extents in the font that is selected now.
    if (!measured || !m_reference.selectFont(font))
        return emitFailure("PDFDCImpl::SelectObject failed to set text font");
    double size = measured->metrics.tmHeight - measured->metrics.tmInternalLeading;
    double unused = 0;
    if (!m_transform.mapLength(size, unused, 1000))
        return emitFailure("PDFDCImpl::SelectObject failed to set text font");
    if (!m_writer->textState().setFont(*m_writer, measured->selection, measured->metrics, measured->widths,
            measured->xHeight, measured->stemWidth, size))
        return emitFailure("PDFDCImpl::SelectObject failed to set text font");
    m_escapement = lf.lfEscapement;
    m_strikeoutSize = lf.lfStrikeOut ? measured->metrics.otmsStrikeoutSize : 0;
    m_strikeoutPosition = lf.lfStrikeOut ? measured->metrics.otmsStrikeoutPosition : 0;
    return true;
}

bool PDFDCImpl::setMapMode(int mode)
{
    if (!m_reference.isActive())
        return emitFailure("PDFDCImpl::SetMapMode: no page is open");
    gdi::SetMapMode(m_reference.hdc(), mode);
    return true;
}

bool PDFDCImpl::setExtent(int cx, int cy, bool window)
{
    const char *failure = window ? "PDFDCImpl::SetWindowExtEx failed" : "PDFDCImpl::SetViewportExtEx failed";
    // A zero extent would divide every coordinate by zero; the platform refuses it too.
    if (cx == 0 || cy == 0)
        return emitFailure(failure);
    (window ? m_transform.windowX : m_transform.viewportX) = cx;
    (window ? m_transform.windowY : m_transform.viewportY) = cy;
    gdi::SIZE previous{0, 0};
    if (m_reference.isActive()) {
        if (window)
            gdi::SetWindowExtEx(m_reference.hdc(), cx, cy, &previous);
        else
            gdi::SetViewportExtEx(m_reference.hdc(), cx, cy, &previous);
    }
    if (previous.cx == 0 && previous.cy == 0)
        return emitFailure(failure);
    return true;
}

bool PDFDCImpl::setWindowExtEx(int cx, int cy)
{
    return setExtent(cx, cy, true);
}

bool PDFDCImpl::setViewportExtEx(int cx, int cy)
{
    return setExtent(cx, cy, false);
}

bool PDFDCImpl::setTextAlign(std::uint32_t flags)
{
    if (!m_writer)
        return emitFailure("PDFDCImpl::SetTextAlign failed");
    gdi::SetTextAlign(m_reference.hdc(), flags);
    if (!m_writer->textState().setAlignment(static_cast<std::int32_t>(flags)))
        return emitFailure("PDFDCImpl::SetTextAlign failed");
    return true;
}

bool PDFDCImpl::setBkMode(int mode)
{
    if (!m_writer)
        return emitFailure("PDFDCImpl::SetBkMode failed");
    gdi::SetBkMode(m_reference.hdc(), mode);
    if (!m_writer->graphicState().setBackgroundMode(mode) || !m_writer->textState().setBackgroundMode(mode))
        return emitFailure("PDFDCImpl::SetBkMode failed");
    return true;
}

bool PDFDCImpl::setBkColor(gdi::COLORREF color)
{
    if (!m_writer)
        return emitFailure("PDFDCImpl::SetBkColor failed");
    gdi::SetBkColor(m_reference.hdc(), color);
    // Only the background: the fill colour belongs to the selected brush.
    if (!m_writer->graphicState().setBackgroundColor(colorFromRef(color)))
        return emitFailure("PDFDCImpl::SetBkColor failed");
    return true;
}

bool PDFDCImpl::setTextColor(gdi::COLORREF color)
{
    if (!m_writer)
        return emitFailure("PDFDCImpl::SetTextColor failed");
    gdi::SetTextColor(m_reference.hdc(), color);
    if (!m_writer->textState().setTextColor(colorFromRef(color)))
        return emitFailure("PDFDCImpl::SetTextColor failed");
    return true;
}

} // namespace pdfconv
