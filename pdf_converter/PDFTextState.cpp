#include "pdf_converter/PDFTextState.h"

#include "pdf_converter/PDFMetricFont.h"
#include "pdf_converter/PDFStandardFont.h"
#include "pdf_converter/PDFTableFont.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

namespace pdfconv {

namespace {

/// Keeps `candidate` when it can stand for its name.
std::unique_ptr<PDFFont> ifAvailable(std::unique_ptr<PDFFont> candidate)
{
    return candidate->isAvailable() ? std::move(candidate) : nullptr;
}

} // namespace

PDFTextState::PDFTextState()
{
    reset();
}

PDFTextState::~PDFTextState() = default;

void PDFTextState::reset()
{
    m_currentFont = nullptr;
    m_currentSize = -1;
    m_alignment = 0;
    m_backgroundMode = 1;
    m_textColor.reset(LazyColor::Unset);
    m_underlineThickness = 0;
    m_underlinePosition = 0;
}

void PDFTextState::textModeLeft()
{
    m_textColor.forget();
}

void PDFTextState::clearFonts()
{
    m_currentFont = nullptr;
    m_currentSize = -1;
    m_fonts.clear();
}

PDFFont *PDFTextState::findFont(std::string_view name) const
{
    for (const auto &font : m_fonts) {
        if (font->serves(name))
            return font.get();
    }
    return nullptr;
}

PDFFont *PDFTextState::findOrCreateFont(const FontSelection &font, const FontMetrics &metrics,
    const CharWidths &widths, std::int32_t xHeight, float stemWidth, const std::string &requestedName)
{
    if (PDFFont *existing = findFont(requestedName))
        return existing;
    std::unique_ptr<PDFFont> created = ifAvailable(std::make_unique<PDFStandardFont>(requestedName));
    if (!created)
        created = ifAvailable(std::make_unique<PDFTableFont>(requestedName));
    if (!created && metrics.isTrueType())
        created = std::make_unique<PDFMetricFont>(font, metrics, widths, xHeight, stemWidth);
    if (!created) {
        // Faces without outline metrics (stock and bitmap fonts) end in Helvetica. The fallback
        // remembers the name it serves, so restoring such a font after every field reuses one
        // font object instead of adding a new one each time.
        if (PDFFont *helvetica = findFont("Helvetica")) {
            helvetica->addServedName(requestedName);
            return helvetica;
        }
        created = std::make_unique<PDFStandardFont>("Helvetica");
        created->addServedName(requestedName);
    }
    created->setResourceName("TT" + formatInteger(static_cast<std::int64_t>(m_fonts.size())));
    m_fonts.push_back(std::move(created));
    return m_fonts.back().get();
}

bool PDFTextState::setFont(SimplePDFWriter &writer, const FontSelection &font, const FontMetrics &metrics,
    const CharWidths &widths, std::int32_t xHeight, float stemWidth, double size)
{
    const bool entered = writer.setTextMode(true);
    const FontStyle style = ReadFontStyle(metrics);
    m_underlineThickness = style.underline ? metrics.otmsUnderscoreSize : 0;
    m_underlinePosition = style.underline ? metrics.otmsUnderscorePosition : 0;
    PDFFont *chosen = findOrCreateFont(font, metrics, widths, xHeight, stemWidth,
        RequestedFontName(font.lfFaceName, style));
    bool result = entered;
    if (chosen != m_currentFont || size != m_currentSize)
        result = entered && writer.addTf(chosen->resourceName(), static_cast<float>(size));
    m_currentFont = chosen;
    m_currentSize = size;
    return result;
}

bool PDFTextState::setAlignment(std::int32_t alignment)
{
    if (alignment != 0 && alignment != 2 && alignment != 6)
        return false;
    m_alignment = alignment;
    return true;
}

bool PDFTextState::setBackgroundMode(std::int32_t mode)
{
    if (mode != 1 && mode != 2)
        return false;
    m_backgroundMode = mode;
    return true;
}

bool PDFTextState::setTextColor(const PdfColor &color)
{
    m_textColor.setDesired(color);
    return true;
}

std::optional<PdfColor> PDFTextState::textColor() const
{
    if (m_textColor.desired() == LazyColor::Unset)
        return std::nullopt;
    return m_textColor.desired();
}

bool PDFTextState::setTextPosition(SimplePDFWriter &writer, double x, double y)
{
    writer.setTextMode(true);
    return writer.addTm(1, 0, 0, 1, static_cast<float>(x), static_cast<float>(y));
}

bool PDFTextState::showText(SimplePDFWriter &writer, std::string_view text)
{
    return writer.setTextMode(true) && m_textColor.flush(writer) && writer.addTj(text);
}

std::string PDFTextState::writeFontResources(SimplePDFWriter &writer)
{
    std::string text = "/Font << ";
    for (const auto &font : m_fonts) {
        text += "/" + font->resourceName() + " " + formatInteger(writer.nextObjectNumber()) + " 0 R \n ";
        font->writeObjects(writer);
    }
    text += " >>\n";
    return text;
}

} // namespace pdfconv
