// Text, lines, rectangles and bitmaps of the drawing context.
#include "pdf_converter/PDFDCImpl.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace pdfconv {

struct PDFDCImpl::TextRun {
    double x = 0;     // baseline origin, points
    double y = 0;
    double angle = 0; // of the baseline, radians counter-clockwise
    double width = 0; // along the baseline, points
    std::vector<double> advances; // per character, points, when the record spaces them

    /// The point `along` the baseline and `up` from it.
    void at(double along, double up, double &px, double &py) const
    {
        px = x + along * std::cos(angle) - up * std::sin(angle);
        py = y + along * std::sin(angle) + up * std::cos(angle);
    }
};

bool PDFDCImpl::layoutText(double px, double py, std::string_view text, std::span<const std::int32_t> spacing,
    TextRun &run)
{
    const gdi::HDC dc = m_reference.hdc();
    double unused = 0;
    if (!spacing.empty() && spacing.size() == text.size()) {
        // The record's own advances (Dx): each character where the producer put it.
        std::int64_t sum = 0;
        double previous = 0;
        for (const std::int32_t dx : spacing) {
            sum += dx;
            double end = static_cast<double>(sum);
            if (!m_transform.mapLength(end, unused, 100))
                return false;
            run.advances.push_back(end - previous);
            previous = end;
        }
        run.width = previous;
    } else {
        gdi::SIZE extent{};
        if (!gdi::GetTextExtentPointA(dc, text.data(), static_cast<int>(text.size()), &extent))
            return false;
        run.width = extent.cx;
        if (!m_transform.mapLength(run.width, unused, 100))
            return false;
    }
    const gdi::UINT align = gdi::GetTextAlign(dc);
    const gdi::UINT horizontal = align & gdi::TA_CENTER; // TA_CENTER holds the TA_RIGHT bit
    const double along = horizontal == gdi::TA_RIGHT ? -run.width : horizontal == gdi::TA_CENTER ? -run.width / 2 : 0;
    const gdi::UINT vertical = align & gdi::TA_BASELINE; // TA_BASELINE holds the TA_BOTTOM bit
    double up = 0;
    if (vertical == gdi::TA_BOTTOM) {
        gdi::TEXTMETRICA tm{};
        up = gdi::GetTextMetricsA(dc, &tm) ? tm.tmDescent : 0;
        if (!m_transform.mapLength(up, unused, 1000))
            return false;
    } else if (vertical != gdi::TA_BASELINE) {
        // The reference point is the top of the text, the PDF origin its baseline.
        up = -m_writer->textState().currentFontSize();
    }
    // lfEscapement turns the baseline about the reference point.
    run.angle = m_escapement * std::numbers::pi / 1800;
    run.x = px;
    run.y = py;
    run.at(along, up, run.x, run.y);
    return true;
}

bool PDFDCImpl::paintTextBackground(const TextRun &run)
{
    // OPAQUE mode paints the text cell, ascent over descent, in the background colour.
    gdi::TEXTMETRICA tm{};
    if (!gdi::GetTextMetricsA(m_reference.hdc(), &tm))
        return false;
    double ascent = tm.tmAscent, descent = tm.tmDescent, unused = 0;
    if (!m_transform.mapLength(ascent, unused, 1000) || !m_transform.mapLength(descent, unused, 1000))
        return false;
    PDFGraphicState &state = m_writer->graphicState();
    if (run.angle == 0)
        return state.fillBackgroundRect(*m_writer, run.x, run.y + ascent, run.x + run.width, run.y - descent);
    PdfPath cell(5);
    run.at(0, ascent, cell[0].x, cell[0].y);
    run.at(run.width, ascent, cell[1].x, cell[1].y);
    run.at(run.width, -descent, cell[2].x, cell[2].y);
    run.at(0, -descent, cell[3].x, cell[3].y);
    cell[1].kind = cell[2].kind = cell[3].kind = PathSegment::Kind::Line;
    cell[4].kind = PathSegment::Kind::Close;
    return state.fillBackgroundPath(*m_writer, cell);
}

bool PDFDCImpl::textLine(const TextRun &run, double thickness, double offset)
{
    double unused = 0;
    if (!m_transform.mapLength(thickness, unused, 1000) || !m_transform.mapLength(offset, unused, 1000))
        return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    run.at(0, offset, x0, y0);
    run.at(run.width, offset, x1, y1);
    return m_writer->graphicState().drawTextLine(*m_writer, thickness, x0, y0, x1, y1,
        m_writer->textState().textColor().value_or(PdfBlack));
}

bool PDFDCImpl::beginTextClip(const gdi::RECTL &rect)
{
    double x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
    if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100))
        return false;
    // Out of text mode first: "q" and a path may not stand inside a text object. Text drawn in
    // the saved state changes only the fill colour, which a text object forgets anyway, and the
    // font stays the one selected before.
    return m_writer->setTextMode(false) && m_writer->addq()
        && m_writer->addre(static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
            static_cast<float>(std::abs(x1 - x0)), static_cast<float>(std::abs(y1 - y0)))
        && m_writer->addW() && m_writer->addn();
}

bool PDFDCImpl::extTextOut(int x, int y, std::uint32_t options, const gdi::RECTL *rect, std::string_view text,
    std::span<const std::int32_t> spacing)
{
    if (!m_writer)
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (m_inPath) {
        // Text inside a path bracket adds glyph outlines to the path: not replayed.
        pathRecordNotImplemented();
        return true;
    }
    double px = x;
    double py = y;
    TextRun run;
    if (!m_transform.mapPoint(px, py, 100) || !layoutText(px, py, text, spacing, run))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    // An empty opaque rectangle (office suites write one with every run) paints nothing.
    if ((options & gdi::ETO_OPAQUE) && rect && rect->right > rect->left && rect->bottom > rect->top) {
        double x0 = rect->left, y0 = rect->top, x1 = rect->right, y1 = rect->bottom;
        if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100)
            || !m_writer->graphicState().fillBackgroundRect(*m_writer, x0, y0, x1, y1))
            return emitFailure("PDFDCImpl::ExtTextOut failed");
    }
    if (gdi::GetBkMode(m_reference.hdc()) == gdi::OPAQUE && !text.empty() && !paintTextBackground(run))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    PDFTextState &textState = m_writer->textState();
    // Text before any font record is drawn in the font the device starts with, as GDI does.
    if (!textState.currentFont() && !selectFont(gdi::GetCurrentObject(m_reference.hdc(), gdi::OBJ_FONT)))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    // ETO_CLIPPED: the text inside a saved graphics state clipped to the rectangle, restored
    // right after it. An empty rectangle clips nothing (writers put one with every run).
    const bool clipped = (options & gdi::ETO_CLIPPED) && rect && rect->right > rect->left && rect->bottom > rect->top;
    if (clipped && !beginTextClip(*rect))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (!textState.setTextPosition(*m_writer, run.x, run.y, run.angle))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (!textState.showText(*m_writer, text, run.advances.empty() ? nullptr : &run.advances))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (clipped && (!m_writer->setTextMode(false) || !m_writer->addQ()))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (textState.underlineThickness() != 0
        && !textLine(run, textState.underlineThickness(), textState.underlinePosition()))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    if (m_strikeoutSize != 0 && !textLine(run, m_strikeoutSize, m_strikeoutPosition))
        return emitFailure("PDFDCImpl::ExtTextOut failed");
    return true;
}

bool PDFDCImpl::beginPath()
{
    if (!m_writer)
        return false;
    m_inPath = true;
    m_pathIncomplete = false;
    m_path.clear();
    return true;
}

bool PDFDCImpl::endPath()
{
    if (!m_writer)
        return false;
    m_inPath = false;
    return true;
}

void PDFDCImpl::pathRecordNotImplemented()
{
    if (m_inPath)
        m_pathIncomplete = true;
}

bool PDFDCImpl::abortPath()
{
    m_inPath = false;
    m_pathIncomplete = false;
    m_path.clear();
    return true;
}

bool PDFDCImpl::paintPath(bool fill, bool stroke, bool closeFigures)
{
    if (!m_writer)
        return false;
    const bool incomplete = m_pathIncomplete;
    const PdfPath path = std::move(m_path);
    abortPath(); // a painted path is used up, as in GDI
    // A shape drawn without its curves or polygons would be a wrong shape: drop it whole.
    if (incomplete)
        return emitFailure("A path holding records that are not implemented is not drawn");
    return m_writer->graphicState().paintPath(*m_writer, path, fill, stroke, closeFigures);
}

bool PDFDCImpl::fillPath()
{
    return paintPath(true, false, false);
}

bool PDFDCImpl::strokeAndFillPath()
{
    return paintPath(true, true, true); // GDI closes every figure first
}

bool PDFDCImpl::strokePath()
{
    return paintPath(false, true, false);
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
    m_path.push_back({PathSegment::Kind::Move, px, py});
    return true;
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
    if (!m_inPath) {
        // Each line outside a path begins at the position the previous call left: two connected
        // line fields draw both of their lines.
        return m_writer->graphicState().strokeLine(*m_writer, fromX, fromY, px, py);
    }
    if (m_path.empty() || m_path.back().kind == PathSegment::Kind::Close)
        m_path.push_back({PathSegment::Kind::Move, fromX, fromY});
    m_path.push_back({PathSegment::Kind::Line, px, py});
    return true;
}

bool PDFDCImpl::rectangle(int left, int top, int right, int bottom)
{
    if (!m_writer)
        return false;
    double x0 = left, y0 = top, x1 = right, y1 = bottom;
    if (!m_transform.mapPoint(x0, y0, 100) || !m_transform.mapPoint(x1, y1, 100))
        return false;
    y0 -= 0.5;
    y1 -= 0.5;
    if (m_inPath) {
        // A closed figure of the path.
        using Kind = PathSegment::Kind;
        m_path.insert(m_path.end(), {{Kind::Move, x0, y0}, {Kind::Line, x1, y0}, {Kind::Line, x1, y1},
                                        {Kind::Line, x0, y1}, {Kind::Close, 0, 0}});
        return true;
    }
    return m_writer->graphicState().fillStrokeRect(*m_writer, x0, y0, x1, y1);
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
    case gdi::PATCOPY: return !state.fillEnabled() || state.fillRect(*m_writer, x0, y0, x1, y1); // hollow: nothing
    case gdi::BLACKNESS:
    case gdi::WHITENESS: {
        const PdfColor kept = state.getFillColor();
        state.setFillColor(rop == gdi::BLACKNESS ? PdfBlack : PdfWhite);
        const bool ok = state.fillRect(*m_writer, x0, y0, x1, y1);
        state.setFillColor(kept);
        return ok;
    }
    case gdi::PATINVERT: return emitFailure("PDFDCImpl::PatBlt: pattern PATINVERT is not supported");
    case gdi::DSTINVERT: return emitFailure("PDFDCImpl::PatBlt: pattern DSTINVERT is not supported");
    default: return emitFailure("Unknown raster operation");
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
            return emitFailure(u.message);
    }
    return emitFailure("Unknown raster operation");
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
