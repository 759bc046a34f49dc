/*
 * Forwards each call to the PDFDCImpl it owns, after passing the method's name to TraceCall, and
 * turns the impl's bool into the 1 or 0 its callers expect. The impl is made with nothrow new, so
 * a failed allocation leaves m_impl null. Every forwarding method checks m_impl first and, when it
 * is null, returns 0 or nullptr without drawing. Methods that have no impl counterpart report
 * through notImplemented and fail. Create opens the page that the drawing calls write to, and
 * Delete closes it.
 */
#include "pdf_converter/PDFDC.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PDFDCImpl.h"

#include <new>
#include <string>

namespace pdfconv {

namespace {

// Reports the missing method by name and returns 0, so a caller can return this as its own failure
// result.
int notImplemented(const char *name)
{
    EmitError(std::string("PDFDCImpl::") + name + " is not implemented");
    return 0;
}

// Maps the impl's success onto the 1/0 convention of the platform-named calls.
int result(bool ok)
{
    return ok ? 1 : 0;
}

} // namespace

// With nothrow new, a failed allocation does not throw: construction still finishes, the error is
// reported once here, and every later call sees a null m_impl.
PDFDC::PDFDC()
    : m_impl(new (std::nothrow) PDFDCImpl)
{
    TraceCall("PDFDC::PDFDC");
    if (!m_impl)
        EmitError("Failed to create PDFDCImpl instance");
}

// The unique_ptr destroys the impl, whose destructor ends an active reference context and deletes
// the page-sized fonts; it does not close a page that is still open on the writer.
PDFDC::~PDFDC()
{
    TraceCall("PDFDC::~PDFDC");
}

int PDFDC::Create(const gdi::RECTL *frame, const gdi::SIZEL *millimetres, const gdi::SIZEL *device,
    SimplePDFWriter *writer, float left, float right, float top, float bottom)
{
    TraceCall("PDFDC::Create");
    // The && short-circuits, so with no impl the page is never opened and the result is 0.
    return result(m_impl && m_impl->create(frame, millimetres, device, writer, left, right, top, bottom));
}

int PDFDC::Delete()
{
    TraceCall("PDFDC::Delete");
    return result(m_impl && m_impl->destroy());
}

// Unlike the other methods, this one is not traced; it gives false when there is no impl.
bool PDFDC::hasPage() const
{
    return m_impl && m_impl->hasPage();
}

gdi::HFONT PDFDC::CreateFontIndirect(const gdi::LOGFONTA *font)
{
    TraceCall("PDFDC::CreateFontIndirect");
    // A null handle signals failure here, both when there is no impl and when the platform refuses
    // the font.
    return m_impl ? m_impl->createFontIndirect(font) : nullptr;
}

gdi::HBRUSH PDFDC::CreateBrushIndirect(const gdi::LOGBRUSH *brush)
{
    TraceCall("PDFDC::CreateBrushIndirect");
    return m_impl ? m_impl->createBrushIndirect(brush) : nullptr;
}

gdi::HPEN PDFDC::CreatePen(int style, int width, gdi::COLORREF color)
{
    TraceCall("PDFDC::CreatePen");
    return m_impl ? m_impl->createPen(style, width, color) : nullptr;
}

gdi::HPALETTE PDFDC::CreatePalette()
{
    TraceCall("PDFDC::CreatePalette");
    // Discards notImplemented's 0 and returns a null palette handle in its place.
    notImplemented("CreatePalette");
    return nullptr;
}

int PDFDC::DeleteObject(gdi::HGDIOBJ object)
{
    TraceCall("PDFDC::DeleteObject");
    return result(m_impl && m_impl->deleteObject(object));
}

int PDFDC::SelectObject(gdi::HGDIOBJ object)
{
    TraceCall("PDFDC::SelectObject");
    return result(m_impl && m_impl->selectObject(object));
}

// The parameters are unnamed because nothing reads them.
int PDFDC::SelectPalette(gdi::HGDIOBJ, bool)
{
    TraceCall("PDFDC::SelectPalette");
    return notImplemented("SelectPalette");
}

int PDFDC::RealizePalette()
{
    TraceCall("PDFDC::RealizePalette");
    return notImplemented("RealizePalette");
}

int PDFDC::SetMapMode(int mode)
{
    TraceCall("PDFDC::SetMapMode");
    return result(m_impl && m_impl->setMapMode(mode));
}

int PDFDC::SetWindowExtEx(int cx, int cy)
{
    TraceCall("PDFDC::SetWindowExtEx");
    return result(m_impl && m_impl->setWindowExtEx(cx, cy));
}

int PDFDC::SetViewportExtEx(int cx, int cy)
{
    TraceCall("PDFDC::SetViewportExtEx");
    return result(m_impl && m_impl->setViewportExtEx(cx, cy));
}

int PDFDC::SetTextAlign(std::uint32_t flags)
{
    TraceCall("PDFDC::SetTextAlign");
    return result(m_impl && m_impl->setTextAlign(flags));
}

int PDFDC::SetBkMode(int mode)
{
    TraceCall("PDFDC::SetBkMode");
    return result(m_impl && m_impl->setBkMode(mode));
}

int PDFDC::SetBkColor(gdi::COLORREF color)
{
    TraceCall("PDFDC::SetBkColor");
    return result(m_impl && m_impl->setBkColor(color));
}

int PDFDC::SetTextColor(gdi::COLORREF color)
{
    TraceCall("PDFDC::SetTextColor");
    return result(m_impl && m_impl->setTextColor(color));
}

int PDFDC::ExtTextOut(int x, int y, std::uint32_t options, const gdi::RECTL *rect, std::string_view text,
    std::span<const std::int32_t> spacing)
{
    TraceCall("PDFDC::ExtTextOut");
    return result(m_impl && m_impl->extTextOut(x, y, options, rect, text, spacing));
}

int PDFDC::BeginPath()
{
    TraceCall("PDFDC::BeginPath");
    return result(m_impl && m_impl->beginPath());
}

int PDFDC::EndPath()
{
    TraceCall("PDFDC::EndPath");
    return result(m_impl && m_impl->endPath());
}

int PDFDC::StrokeAndFillPath()
{
    TraceCall("PDFDC::StrokeAndFillPath");
    return result(m_impl && m_impl->strokeAndFillPath());
}

int PDFDC::FillPath()
{
    TraceCall("PDFDC::FillPath");
    return result(m_impl && m_impl->fillPath());
}

int PDFDC::StrokePath()
{
    TraceCall("PDFDC::StrokePath");
    return result(m_impl && m_impl->strokePath());
}

int PDFDC::AbortPath()
{
    TraceCall("PDFDC::AbortPath");
    return result(m_impl && m_impl->abortPath());
}

// Not traced and returns nothing: it only marks the open path as incomplete, so the painting
// record drops the path whole; outside a path the impl ignores it.
void PDFDC::PathRecordNotImplemented()
{
    if (m_impl)
        m_impl->pathRecordNotImplemented();
}

int PDFDC::MoveToEx(int x, int y)
{
    TraceCall("PDFDC::MoveToEx");
    return result(m_impl && m_impl->moveToEx(x, y));
}

int PDFDC::LineTo(int x, int y)
{
    TraceCall("PDFDC::LineTo");
    return result(m_impl && m_impl->lineTo(x, y));
}

int PDFDC::AngleArc()
{
    TraceCall("PDFDC::AngleArc");
    return notImplemented("AngleArc");
}

int PDFDC::Arc()
{
    TraceCall("PDFDC::Arc");
    return notImplemented("Arc");
}

int PDFDC::Pie()
{
    TraceCall("PDFDC::Pie");
    return notImplemented("Pie");
}

int PDFDC::Ellipse0()
{
    TraceCall("PDFDC::Ellipse0");
    return notImplemented("Ellipse0");
}

int PDFDC::Rectangle0(const gdi::RECTL &box)
{
    TraceCall("PDFDC::Rectangle0");
    // The box's corners go to the impl in left, top, right, bottom order; the impl maps both
    // corners and either adds a closed figure to the open path or fills and strokes the rectangle.
    return result(m_impl && m_impl->rectangle(box.left, box.top, box.right, box.bottom));
}

int PDFDC::BitBlt0(int x, int y, int width, int height, std::uint32_t rop)
{
    TraceCall("PDFDC::BitBlt0");
    // Only the destination and the raster op are passed on: pattern ops fill the rectangle, and
    // every source op is reported as not supported.
    return result(m_impl && m_impl->bitBlt(x, y, width, height, rop));
}

int PDFDC::StretchBlt0(int x, int y, int width, int height, std::span<const std::uint8_t> bitmapInfo,
    std::span<const std::uint8_t> bits)
{
    TraceCall("PDFDC::StretchBlt0");
    // The bitmap header and bits pass through as spans; the impl draws the whole bitmap over the
    // destination rectangle.
    return result(m_impl && m_impl->stretchBlt(x, y, width, height, bitmapInfo, bits));
}

int PDFDC::StretchDIBits()
{
    TraceCall("PDFDC::StretchDIBits");
    return notImplemented("StretchDIBits");
}

} // namespace pdfconv
