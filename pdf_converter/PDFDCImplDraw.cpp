// Text, lines, rectangles and bitmaps of the drawing context.
#include "pdf_converter/PDFDCImpl.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <string>

namespace pdfconv {

namespace {

constexpr PdfColor Black{0, 0, 0};
constexpr PdfColor White{1, 1, 1};

bool fail(const char *message)
{
    EmitError(message);
    return false;
}

} // namespace

bool PDFDCImpl::textOrigin(double px, double py, std::string_view text, double &tx, double &ty)
{
    const gdi::UINT align = gdi::GetTextAlign(m_reference.hdc());
    double offset = 0;
    const gdi::UINT horizontal = align & gdi::TA_CENTER; // TA_CENTER holds the TA_RIGHT bit
    if (horizontal == gdi::TA_RIGHT || horizontal == gdi::TA_CENTER) {
        gdi::SIZE extent{};
        if (!gdi::GetTextExtentPointA(m_reference.hdc(), text.data(), static_cast<int>(text.size()), &extent))
            return false;
        double width = extent.cx;
        double unused = 0;
        if (!m_transform.mapLength(width, unused, 100))
            return false;
        offset = horizontal == gdi::TA_RIGHT ? width : width / 2;
    }
    tx = px - offset;
    const gdi::UINT vertical = align & gdi::TA_BASELINE; // TA_BASELINE holds the TA_BOTTOM bit
    if (vertical == gdi::TA_BASELINE) {
        ty = py;
    } else if (vertical == gdi::TA_BOTTOM) {
        gdi::TEXTMETRICA tm{};
        double descent = gdi::GetTextMetricsA(m_reference.hdc(), &tm) ? tm.tmDescent : 0;
        double unused = 0;
        if (!m_transform.mapLength(descent, unused, 1000))
            return false;
        ty = py + descent;
    } else {
        // The reference point is the top of the text, the PDF origin its baseline.
        ty = py - m_writer->textState().currentFontSize();
    }
    return true;
}

bool PDFDCImpl::underline(double tx, double ty, std::string_view text)
{
    PDFTextState &textState = m_writer->textState();
    gdi::SIZE extent{};
    if (!gdi::GetTextExtentPointA(m_reference.hdc(), text.data(), static_cast<int>(text.size()), &extent))
        return false;
    double thickness = textState.underlineThickness();
    double position = textState.underlinePosition();
    double width = extent.cx;
    double unused = 0;
    if (!m_transform.mapLength(thickness, unused, 1000) || !m_transform.mapLength(position, unused, 1000)
        || !m_transform.mapLength(width, unused, 1000))
        return false;
    return m_writer->graphicState().drawUnderline(*m_writer, thickness, tx, ty + position, width,
        textState.textColor().value_or(Black));
}

bool PDFDCImpl::extTextOut(int x, int y, std::uint32_t options, const gdi::RECTL *rect, std::string_view text)
{
    if (!m_writer)
        return fail("PDFDCImpl::ExtTextOut failed");
    double px = x;
    double py = y;
    double tx = 0;
    double ty = 0;
    if (!m_transform.mapPoint(px, py, 100) || !textOrigin(px, py, text, tx, ty))
        return fail("PDFDCImpl::ExtTextOut failed");
    if ((options & gdi::ETO_OPAQUE) && rect) {
        double x0 = rect->left, y0 = rect->top, x1 = rect->right, y1 = rect->bottom;
        if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100)
            || !m_writer->graphicState().fillBackgroundRect(*m_writer, x0, y0, x1, y1))
            return fail("PDFDCImpl::ExtTextOut failed");
    }
    PDFTextState &textState = m_writer->textState();
    if (!textState.setTextPosition(*m_writer, tx, ty))
        return fail("PDFDCImpl::ExtTextOut failed");
    if (options & gdi::ETO_CLIPPED)
        EmitWarning("PDFDCImpl::ExtTextOut: text clipping not yet supported");
    if (!textState.showText(*m_writer, text))
        return fail("PDFDCImpl::ExtTextOut failed");
    if (textState.underlineThickness() != 0 && !underline(tx, ty, text))
        return fail("PDFDCImpl::ExtTextOut failed");
    return true;
}

bool PDFDCImpl::beginPath()
{
    if (m_reference.isActive())
        gdi::BeginPath(m_reference.hdc());
    if (m_writer) {
        m_writer->graphicState().beginPath(*m_writer);
        m_inPath = true;
        m_subpathOpen = false;
    }
    return fail("PDFDCImpl::BeginPath is not implemented");
}

bool PDFDCImpl::endPath()
{
    if (m_reference.isActive())
        gdi::EndPath(m_reference.hdc());
    if (m_writer) {
        m_writer->graphicState().endPath(*m_writer);
        m_inPath = false;
    }
    return fail("PDFDCImpl::EndPath is not implemented");
}

bool PDFDCImpl::fillPath()
{
    if (m_reference.isActive())
        gdi::FillPath(m_reference.hdc());
    if (m_writer)
        m_writer->graphicState().fillPath(*m_writer);
    return fail("PDFDCImpl::FillPath is not implemented");
}

bool PDFDCImpl::strokeAndFillPath()
{
    if (m_reference.isActive())
        gdi::StrokeAndFillPath(m_reference.hdc());
    if (m_writer)
        m_writer->graphicState().strokeAndFillPath(*m_writer);
    return fail("PDFDCImpl::StrokeAndFillPath is not implemented");
}

bool PDFDCImpl::changePosition(int x, int y, double &fromX, double &fromY)
{
    gdi::POINT before{};
    gdi::GetCurrentPositionEx(m_reference.hdc(), &before);
    gdi::MoveToEx(m_reference.hdc(), x, y, nullptr);
    fromX = before.x;
    fromY = before.y;
    return m_transform.mapPoint(fromX, fromY, 100);
}

bool PDFDCImpl::moveToEx(int x, int y)
{
    if (!m_writer)
        return false;
    double fromX = 0, fromY = 0;
    changePosition(x, y, fromX, fromY);
    if (!m_inPath)
        return true; // a line outside a path starts its own subpath at the current position
    double px = x, py = y;
    if (!m_transform.mapPoint(px, py, 100))
        return false;
    // Even a move to the current position starts a new subpath.
    m_subpathOpen = m_writer->graphicState().moveTo(*m_writer, px, py);
    return m_subpathOpen;
}

bool PDFDCImpl::lineTo(int x, int y)
{
    if (!m_writer)
        return false;
    double fromX = 0, fromY = 0;
    const bool fromMapped = changePosition(x, y, fromX, fromY);
    double px = x, py = y;
    if (!fromMapped || !m_transform.mapPoint(px, py, 100))
        return false;
    PDFGraphicState &state = m_writer->graphicState();
    // Every stroked line ends the PDF path, so each line outside a path begins at the position the
    // previous call left: two connected line fields draw both of their lines.
    if (!m_subpathOpen || !m_inPath) {
        if (!state.moveTo(*m_writer, fromX, fromY))
            return false;
        m_subpathOpen = m_inPath;
    }
    return state.lineTo(*m_writer, px, py);
}

bool PDFDCImpl::rectangle(int left, int top, int right, int bottom)
{
    if (!m_writer)
        return false;
    double x0 = left, y0 = top, x1 = right, y1 = bottom;
    if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100))
        return false;
    return m_writer->graphicState().fillStrokeRect(*m_writer, x0, y0 - 0.5, x1, y1 - 0.5);
}

bool PDFDCImpl::patBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    if (!m_writer)
        return false;
    double x0 = x, y0 = y;
    double x1 = static_cast<double>(x) + width, y1 = static_cast<double>(y) + height;
    if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100))
        return false;
    PDFGraphicState &state = m_writer->graphicState();
    switch (rop) {
    case gdi::PATCOPY: return state.fillRect(*m_writer, x0, y0, x1, y1);
    case gdi::BLACKNESS:
    case gdi::WHITENESS: {
        const PdfColor kept = state.getFillColor();
        state.setFillColor(rop == gdi::BLACKNESS ? Black : White);
        const bool ok = state.fillRect(*m_writer, x0, y0, x1, y1);
        state.setFillColor(kept);
        return ok;
    }
    case gdi::PATINVERT: return fail("PDFDCImpl::PatBlt: pattern PATINVERT is not supported");
    case gdi::DSTINVERT: return fail("PDFDCImpl::PatBlt: pattern DSTINVERT is not supported");
    default: return fail("Unknown raster operation");
    }
}

bool PDFDCImpl::bitBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    struct Unsupported {
        std::uint32_t rop;
        const char *message;
    };
    static const Unsupported unsupported[] = {
        {gdi::NOTSRCERASE, "Raster operation NOTSRCERASE is not supported"},
        {gdi::NOTSRCCOPY, "Raster operation NOTSRCCOPY is not supported"},
        {gdi::SRCERASE, "Raster operation SRCERASE is not supported"},
        {gdi::SRCINVERT, "Raster operation SRCINVERT is not supported"},
        {gdi::SRCAND, "Raster operation SRCAND is not supported"},
        {gdi::MERGEPAINT, "Raster operation MERGEPAINT is not supported"},
        {gdi::MERGECOPY, "Raster operation MERGECOPY is not supported"},
        {gdi::SRCCOPY, "Raster operation SRCCOPY is not supported"},
        {gdi::SRCPAINT, "Raster operation SRCPAINT is not supported"},
        {gdi::PATPAINT, "Raster operation PATPAINT is not supported"},
    };
    switch (rop) {
    case gdi::BLACKNESS:
    case gdi::DSTINVERT:
    case gdi::PATINVERT:
    case gdi::PATCOPY:
    case gdi::WHITENESS: return patBlt(x, y, width, height, rop);
    default: break;
    }
    for (const Unsupported &u : unsupported) {
        if (u.rop == rop)
            return fail(u.message);
    }
    return fail("Unknown raster operation");
}

bool PDFDCImpl::stretchBlt(int x, int y, int width, int height, std::span<const std::uint8_t> bitmapInfo,
    std::span<const std::uint8_t> bits)
{
    if (!m_writer)
        return false;
    PDFGraphicState &state = m_writer->graphicState();
    const bool added = state.addImage(*m_writer, bitmapInfo, bits);
    double px = x, py = y, sx = width, sy = height;
    const bool mapped = m_transform.mapPoint(px, py, 100) && m_transform.mapLength(sx, sy, 100);
    if (!added || !mapped)
        return false;
    // The unit square of the image: sy is negative, so it runs down the page from (px, py).
    return m_writer->addq()
        && m_writer->addcm(static_cast<float>(sx), 0, 0, static_cast<float>(sy), static_cast<float>(px),
            static_cast<float>(py))
        && m_writer->addDo(state.lastImageName()) && m_writer->addQ();
}

} // namespace pdfconv
