#include "pdf_converter/PDFTextState.h"

#include "pdf_converter/PDFMetricFont.h"
#include "pdf_converter/PDFStandardFont.h"
#include "pdf_converter/PDFTableFont.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <cmath>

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
    m_fontByName.clear();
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
    // A report asks for the same few names over and over; each is looked up among the fonts
    // (aliases resolved) once. Fonts are only added, and a name never moves to a later font.
    if (const auto known = m_fontByName.find(requestedName); known != m_fontByName.end())
        return known->second;
    PDFFont *chosen = findFont(requestedName);
    if (!chosen)
        chosen = createFont(font, metrics, widths, xHeight, stemWidth, requestedName);
    m_fontByName.emplace(requestedName, chosen);
    return chosen;
}

PDFFont *PDFTextState::createFont(const FontSelection &font, const FontMetrics &metrics, const CharWidths &widths,
    std::int32_t xHeight, float stemWidth, const std::string &requestedName)
{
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
    m_currentWidths = widths;
    return result;
}

bool PDFTextState::setAlignment(std::int32_t alignment)
{
    constexpr std::int32_t Horizontal = 6, Vertical = 24; // TA_CENTER and TA_BASELINE hold the other bits
    const std::int32_t horizontal = alignment & Horizontal, vertical = alignment & Vertical;
    if ((alignment & ~(Horizontal | Vertical)) != 0 || horizontal == 4 || vertical == 16)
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

bool PDFTextState::setTextPosition(SimplePDFWriter &writer, double x, double y, double angle)
{
    writer.setTextMode(true);
    // Quarter turns give exact zeros, and 0 - sine keeps an unturned text from writing "-0".
    const auto exact = [](double v) { return static_cast<float>(std::abs(v) < 1e-9 ? 0.0 : v); };
    const float cosine = exact(std::cos(angle));
    const float sine = exact(std::sin(angle));
    return writer.addTm(cosine, sine, 0.0f - sine, cosine, static_cast<float>(x), static_cast<float>(y));
}

bool PDFTextState::showText(SimplePDFWriter &writer, std::string_view text, const std::vector<double> *advances)
{
    if (!writer.setTextMode(true) || !m_textColor.flush(writer))
        return false;
    if (!advances || advances->size() != text.size() || !m_currentFont || m_currentSize <= 0)
        return writer.addTj(text);
    // Each character's start from the advances before it; the viewer moves by the font's /Widths
    // (whole thousandths), and an adjustment is written only where that drifts by half a
    // thousandth of the em or more, so text already spaced as the font says stays one string.
    std::vector<SimplePDFWriter::TJPiece> pieces;
    std::size_t runStart = 0;
    double drawn = 0;  // where the viewer has placed the next character, thousandths of the em
    double wanted = 0; // where the advances place it
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        drawn += std::floor(m_currentWidths[static_cast<unsigned char>(text[i])] + 0.5);
        wanted += (*advances)[i] * 1000 / m_currentSize;
        const auto adjust = static_cast<float>(std::round((drawn - wanted) * 100) / 100);
        if (std::abs(adjust) < 0.5f)
            continue;
        pieces.push_back({text.substr(runStart, i + 1 - runStart), adjust});
        drawn -= adjust;
        runStart = i + 1;
    }
    if (pieces.empty())
        return writer.addTj(text);
    pieces.push_back({text.substr(runStart), 0});
    return writer.addTJ(pieces);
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
