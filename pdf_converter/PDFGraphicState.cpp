/*
 * Tracks line width, dash, colours, background and brush and pen enablement for the page being
 * written, and emits path operators through the writer only when needed. Colour setters only
 * record the desired colour in a LazyColor; each painting method flushes it just before its path.
 * Width and dash are written at once when they change. Drawing methods first leave text mode and
 * chain their writes with &&, so the first failure ends the operation. Bitmaps become PDFImage
 * objects, deduplicated by content hash and kept until clearImages; writeXObjectResources writes
 * them.
 */
#include "pdf_converter/PDFGraphicState.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PDFImage.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <new>

namespace pdfconv {

PDFGraphicState::PDFGraphicState()
{
    // reset sets every field, so construction and the start of each page share one starting point.
    reset();
}

PDFGraphicState::~PDFGraphicState() = default;

void PDFGraphicState::reset()
{
    m_lineWidth = 1.0;
    m_dashArray.clear();
    m_dashPhase = 0;
    m_stroke.reset(PdfBlack);
    m_fill.reset(PdfBlack);
    m_background = PdfWhite;
    m_backgroundMode = 1;
    m_fillEnabled = true;
    m_strokeEnabled = true;
}

void PDFGraphicState::textModeEntered()
{
    m_stroke.forget();
    m_fill.forget();
}

bool PDFGraphicState::setLineWidth(SimplePDFWriter &writer, double width)
{
    // Text mode is left first, and its result is returned even when the width is unchanged, so
    // callers still see a failed mode switch.
    const bool left = writer.setTextMode(false);
    if (width == m_lineWidth)
        return left;
    m_lineWidth = width; // stored even when the write fails
    return left && writer.addw(static_cast<float>(width));
}

bool PDFGraphicState::setDash(SimplePDFWriter &writer, const std::vector<std::int32_t> &array, std::int32_t phase)
{
    const bool left = writer.setTextMode(false);
    // Comparing the whole array and the phase skips a repeated "d"; an empty array with phase 0 is
    // the solid line that reset() starts from.
    if (array == m_dashArray && phase == m_dashPhase)
        return left;
    m_dashArray = array;
    m_dashPhase = phase;
    return left && writer.addd(array, phase);
}

bool PDFGraphicState::setStrokeColor(const PdfColor &color)
{
    // Nothing is written here; the colour reaches the page only when a drawing method flushes it,
    // so this always returns true.
    m_stroke.setDesired(color);
    return true;
}

bool PDFGraphicState::setFillColor(const PdfColor &color)
{
    m_fill.setDesired(color);
    return true;
}

bool PDFGraphicState::setBackgroundColor(const PdfColor &color)
{
    m_background = color;
    return true;
}

bool PDFGraphicState::setBackgroundMode(std::int32_t mode)
{
    // Any other mode leaves the stored mode unchanged.
    if (mode != 1 && mode != 2)
        return false;
    m_backgroundMode = mode;
    return true;
}

bool PDFGraphicState::strokeSegment(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return writer.setTextMode(false) && m_stroke.flush(writer)
        && writer.addm(static_cast<float>(x0), static_cast<float>(y0))
        && writer.addl(static_cast<float>(x1), static_cast<float>(y1)) && writer.addS();
}

bool PDFGraphicState::strokeLine(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    // With a null pen nothing is drawn, but text mode is still left, as in the drawn case.
    if (!m_strokeEnabled)
        return writer.setTextMode(false);
    return strokeSegment(writer, x0, y0, x1, y1);
}

bool PDFGraphicState::drawTextLine(SimplePDFWriter &writer, double width, double x0, double y0, double x1, double y1,
    const PdfColor &color)
{
    // The pen's values are copied before switching to a solid line of the given width in the text
    // colour.
    const double penWidth = m_lineWidth;
    const std::vector<std::int32_t> penDash = m_dashArray;
    const std::int32_t penPhase = m_dashPhase;
    const PdfColor penColor = m_stroke.desired();
    m_stroke.setDesired(color);
    bool ok = setDash(writer, {}, 0) && setLineWidth(writer, width) && strokeSegment(writer, x0, y0, x1, y1);
    // Only the desired stroke colour is put back; it is written when the next stroke flushes it,
    // not here.
    m_stroke.setDesired(penColor);
    // Width and dash are restored even if drawing failed. Each restore is called before `ok` is
    // combined, so both are always attempted and the stored pen matches the page for later
    // comparisons.
    ok = setLineWidth(writer, penWidth) && ok;
    return setDash(writer, penDash, penPhase) && ok;
}

bool PDFGraphicState::writeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    // "re" takes the bottom-left corner (x0, y1) and the size x1-x0 by y0-y1. Example: corners
    // (10, 50) and (30, 20) give "10 20 20 30 re".
    return writer.addre(static_cast<float>(x0), static_cast<float>(y1), static_cast<float>(x1 - x0),
        static_cast<float>(y0 - y1));
}

bool PDFGraphicState::writePath(SimplePDFWriter &writer, const PdfPath &path, bool closeFigures)
{
    bool open = false; // a subpath with at least its start point
    for (const PathSegment &segment : path) {
        bool ok = true;
        switch (segment.kind) {
        case PathSegment::Kind::Move:
            // With closeFigures set, an open subpath is closed with "h" before a new move starts
            // the next one.
            ok = (!open || !closeFigures || writer.addh())
                && writer.addm(static_cast<float>(segment.x), static_cast<float>(segment.y));
            open = true;
            break;
        case PathSegment::Kind::Line:
            ok = writer.addl(static_cast<float>(segment.x), static_cast<float>(segment.y));
            break;
        case PathSegment::Kind::Close:
            // A close with no open subpath writes nothing, so two closes in a row produce one "h".
            ok = !open || writer.addh();
            open = false;
            break;
        }
        if (!ok)
            return false;
    }
    // The last subpath is closed too when closeFigures is set; a path ending in Close is already
    // closed and gets no second "h".
    return !open || !closeFigures || writer.addh();
}

bool PDFGraphicState::fillRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return writer.setTextMode(false) && m_fill.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addf();
}

bool PDFGraphicState::fillStrokeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    if (!writer.setTextMode(false))
        return false;
    // Both colours are flushed before the rectangle, and "b" closes, fills and strokes it in one
    // operator.
    if (m_fillEnabled && m_strokeEnabled)
        return m_fill.flush(writer) && m_stroke.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addb();
    if (m_fillEnabled)
        return m_fill.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addf();
    if (m_strokeEnabled)
        return m_stroke.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addS();
    // With both a hollow brush and a null pen nothing is written, but text mode has still been
    // left.
    return true;
}

template <typename Draw> bool PDFGraphicState::withBackgroundFill(SimplePDFWriter &writer, Draw draw)
{
    if (!writer.setTextMode(false))
        return false;
    // When the fill colour already is the background, no save and restore is needed.
    if (m_fill.desired() == m_background)
        return m_fill.flush(writer) && draw();
    // The fill state is copied before the background colour is flushed, and it is assigned back
    // afterwards whether or not the drawing succeeded.
    const LazyColor saved = m_fill;
    m_fill.setDesired(m_background);
    const bool ok = m_fill.flush(writer) && draw();
    m_fill = saved;
    return ok;
}

bool PDFGraphicState::fillBackgroundRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return withBackgroundFill(writer, [&] { return writeRect(writer, x0, y0, x1, y1) && writer.addf(); });
}

bool PDFGraphicState::fillBackgroundPath(SimplePDFWriter &writer, const PdfPath &path)
{
    // The outline is always closed before filling, whatever closes the path itself holds.
    return withBackgroundFill(writer, [&] { return writePath(writer, path, true) && writer.addf(); });
}

bool PDFGraphicState::paintPath(SimplePDFWriter &writer, const PdfPath &path, bool fill, bool stroke,
    bool closeFigures)
{
    if (!writer.setTextMode(false))
        return false;
    // A hollow brush or null pen cancels the requested fill or stroke, so an empty path, or one
    // with nothing left to paint, returns true after leaving text mode.
    fill = fill && m_fillEnabled;
    stroke = stroke && m_strokeEnabled;
    if (path.empty() || (!fill && !stroke))
        return true;
    if ((fill && !m_fill.flush(writer)) || (stroke && !m_stroke.flush(writer)))
        return false;
    if (!writePath(writer, path, closeFigures))
        return false;
    // Fills use the even-odd operators: "B*" when stroking as well, "f*" alone.
    if (fill && stroke)
        return writer.addBStar();
    return fill ? writer.addfStar() : writer.addS();
}

bool PDFGraphicState::addImage(SimplePDFWriter &writer, std::span<const std::uint8_t> bitmapInfo,
    std::span<const std::uint8_t> bits)
{
    // The nothrow new turns an allocation failure into a reported error instead of an exception.
    std::unique_ptr<PDFImage> image(new (std::nothrow) PDFImage(bitmapInfo, bits));
    if (!image) {
        EmitError("PDFGraphicState::addImage: Not enough memory");
        return false;
    }
    // An invalid bitmap returns false here, without touching the image list or text mode.
    if (!image->isValid())
        return false;
    const std::size_t key = image->contentHash();
    // Equal hashes can come from different pictures, so each candidate under the key is compared
    // in full. A match reuses that image's name and adds nothing.
    const auto [first, last] = m_imagesByContent.equal_range(key);
    for (auto it = first; it != last; ++it) {
        const PDFImage &known = *m_images[it->second];
        if (known.sameContent(*image)) {
            m_lastImageName = known.name();
            return writer.setTextMode(false);
        }
    }
    // Names follow the vector index, so the third stored image is II2. Index and name stay aligned
    // because images are only appended and are cleared together.
    image->setName("II" + formatInteger(static_cast<std::int64_t>(m_images.size())));
    m_lastImageName = image->name();
    // The index is stored before push_back, so it equals the new element's position.
    m_imagesByContent.emplace(key, m_images.size());
    m_images.push_back(std::move(image));
    return writer.setTextMode(false);
}

std::string PDFGraphicState::lastImageName() const
{
    return m_lastImageName;
}

void PDFGraphicState::clearImages()
{
    // Both containers are cleared together, so no index left in the map points past the vector.
    m_images.clear();
    m_imagesByContent.clear();
    m_lastImageName.clear();
}

std::string PDFGraphicState::writeXObjectResources(SimplePDFWriter &writer)
{
    std::string text = "/XObject << ";
    for (const auto &image : m_images) {
        // The object number is read before the image writes its objects, so the reference names
        // the number the writer has next at that moment.
        text += "/" + image->name() + " " + formatInteger(writer.nextObjectNumber()) + " 0 R \n ";
        image->writeObjects(writer);
    }
    text += " >>\n";
    return text;
}

} // namespace pdfconv
