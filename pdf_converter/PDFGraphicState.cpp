#include "pdf_converter/PDFGraphicState.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PDFImage.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <new>

namespace pdfconv {

namespace {

constexpr PdfColor Black{0, 0, 0};
constexpr PdfColor White{1, 1, 1};

} // namespace

PDFGraphicState::PDFGraphicState()
{
    reset();
}

PDFGraphicState::~PDFGraphicState() = default;

void PDFGraphicState::reset()
{
    m_lineWidth = 1.0;
    m_dashArray.clear();
    m_dashPhase = 0;
    m_stroke.reset(Black);
    m_fill.reset(Black);
    m_background = White;
    m_backgroundMode = 1;
    m_inPath = false;
}

void PDFGraphicState::textModeEntered()
{
    m_stroke.forget();
    m_fill.forget();
    m_inPath = false;
}

bool PDFGraphicState::setLineWidth(SimplePDFWriter &writer, double width)
{
    const bool left = writer.setTextMode(false);
    if (width == m_lineWidth)
        return left;
    m_lineWidth = width; // stored even when the write fails
    return left && writer.addw(static_cast<float>(width));
}

bool PDFGraphicState::setDash(SimplePDFWriter &writer, const std::vector<std::int32_t> &array, std::int32_t phase)
{
    const bool left = writer.setTextMode(false);
    if (array == m_dashArray && phase == m_dashPhase)
        return left;
    m_dashArray = array;
    m_dashPhase = phase;
    return left && writer.addn() && writer.addd(array, phase);
}

bool PDFGraphicState::setStrokeColor(const PdfColor &color)
{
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
    if (mode != 1 && mode != 2)
        return false;
    m_backgroundMode = mode;
    return true;
}

bool PDFGraphicState::moveTo(SimplePDFWriter &writer, double x, double y)
{
    return writer.setTextMode(false) && writer.addm(static_cast<float>(x), static_cast<float>(y));
}

bool PDFGraphicState::lineTo(SimplePDFWriter &writer, double x, double y)
{
    if (!writer.setTextMode(false) || !writer.addl(static_cast<float>(x), static_cast<float>(y)))
        return false;
    if (m_inPath)
        return true;
    return m_stroke.flush(writer) && writer.addS();
}

bool PDFGraphicState::drawLine(SimplePDFWriter &writer, double width, double x, double y, double length)
{
    return writer.setTextMode(false) && setLineWidth(writer, width) && moveTo(writer, x, y)
        && lineTo(writer, x + length, y);
}

bool PDFGraphicState::drawUnderline(SimplePDFWriter &writer, double width, double x, double y, double length,
    const PdfColor &color)
{
    const double penWidth = m_lineWidth;
    const std::vector<std::int32_t> penDash = m_dashArray;
    const std::int32_t penPhase = m_dashPhase;
    const PdfColor penColor = m_stroke.desired();
    m_stroke.setDesired(color);
    bool ok = setDash(writer, {}, 0) && drawLine(writer, width, x, y, length);
    m_stroke.setDesired(penColor);
    ok = setLineWidth(writer, penWidth) && ok;
    return setDash(writer, penDash, penPhase) && ok;
}

bool PDFGraphicState::writeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return writer.addre(static_cast<float>(x0), static_cast<float>(y1), static_cast<float>(x1 - x0),
        static_cast<float>(y0 - y1));
}

bool PDFGraphicState::fillRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return writer.setTextMode(false) && m_fill.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addf();
}

bool PDFGraphicState::fillStrokeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    return writer.setTextMode(false) && m_fill.flush(writer) && m_stroke.flush(writer)
        && writeRect(writer, x0, y0, x1, y1) && writer.addb();
}

bool PDFGraphicState::fillBackgroundRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1)
{
    if (!writer.setTextMode(false))
        return false;
    if (m_fill.desired() == m_background)
        return m_fill.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addf();
    const LazyColor saved = m_fill;
    m_fill.setDesired(m_background);
    const bool ok = m_fill.flush(writer) && writeRect(writer, x0, y0, x1, y1) && writer.addf();
    m_fill = saved;
    return ok;
}

bool PDFGraphicState::beginPath(SimplePDFWriter &writer)
{
    const bool left = writer.setTextMode(false);
    m_inPath = true;
    return left;
}

bool PDFGraphicState::endPath(SimplePDFWriter &writer)
{
    const bool left = writer.setTextMode(false);
    m_inPath = false;
    return left;
}

bool PDFGraphicState::fillPath(SimplePDFWriter &writer)
{
    return writer.setTextMode(false) && m_fill.flush(writer) && writer.addf();
}

bool PDFGraphicState::strokeAndFillPath(SimplePDFWriter &writer)
{
    return writer.setTextMode(false) && m_fill.flush(writer) && m_stroke.flush(writer) && writer.addbStar();
}

bool PDFGraphicState::addImage(SimplePDFWriter &writer, std::span<const std::uint8_t> bitmapInfo,
    std::span<const std::uint8_t> bits)
{
    std::unique_ptr<PDFImage> image(new (std::nothrow) PDFImage(bitmapInfo, bits));
    if (!image) {
        EmitError("PDFGraphicState::addImage: Not enough memory");
        return false;
    }
    if (!image->isValid())
        return false;
    image->setName("II" + formatInteger(static_cast<std::int64_t>(m_images.size())));
    m_images.push_back(std::move(image));
    return writer.setTextMode(false);
}

std::string PDFGraphicState::lastImageName() const
{
    return m_images.empty() ? std::string() : m_images.back()->name();
}

void PDFGraphicState::clearImages()
{
    m_images.clear();
}

std::string PDFGraphicState::writeXObjectResources(SimplePDFWriter &writer)
{
    std::string text = "/XObject << ";
    for (const auto &image : m_images) {
        text += "/" + image->name() + " " + formatInteger(writer.nextObjectNumber()) + " 0 R \n ";
        image->writeObjects(writer);
    }
    text += " >>\n";
    return text;
}

} // namespace pdfconv
