/*
 * Builds a TrueType font resource from measured GDI metrics and per-code widths, keeping only the
 * widths from the first character to the last. The constructor stores those widths, sets
 * non-finite ones to zero, and fills the descriptor's average, maximum and missing widths from
 * them. writeObjects then writes the font dictionary with its /Widths array, followed at once by
 * the descriptor object it refers to.
 */
#include "pdf_converter/PDFMetricFont.h"

#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <algorithm>
#include <cmath>

namespace pdfconv {

namespace {

constexpr std::uint8_t LetterX = 120;

} // namespace

PDFMetricFont::PDFMetricFont(const FontSelection &font, const FontMetrics &metrics, const CharWidths &widths,
    std::int32_t xHeight, float stemWidth)
    : PDFFont(RequestedFontName(font.lfFaceName, ReadFontStyle(metrics)), "TrueType")
    , m_descriptor(font, metrics, xHeight, stemWidth)
    , m_firstChar(metrics.tmFirstChar)
    , m_lastChar(std::max(metrics.tmFirstChar, metrics.tmLastChar))
    , m_widths(widths.begin() + m_firstChar, widths.begin() + m_lastChar + 1)
{
    // A width that is not a number would have no text form in /Widths.
    for (float &width : m_widths) {
        if (!std::isfinite(width))
            width = 0;
    }
    // avgWidth is taken before missingWidth is assigned, so a font whose range lacks code 120 gets
    // the descriptor's earlier missing width here.
    m_descriptor.avgWidth = charWidth(LetterX);
    // Negative widths are clamped so the maximum is never below 0.
    m_descriptor.maxWidth = std::max(0.0f, *std::max_element(m_widths.begin(), m_widths.end()));
    if (metrics.tmDefaultChar >= m_firstChar && metrics.tmDefaultChar <= m_lastChar)
        m_descriptor.missingWidth = charWidth(metrics.tmDefaultChar);
}

float PDFMetricFont::charWidth(std::uint8_t code) const
{
    if (code >= m_firstChar && code <= m_lastChar)
        return m_widths[code - m_firstChar];
    return static_cast<float>(m_descriptor.missingWidth);
}

bool PDFMetricFont::matchesName(std::string_view name) const
{
    return name == baseFontName();
}

std::string PDFMetricFont::widthsArray() const
{
    std::string text = "/Widths [";
    for (int code = m_firstChar; code <= m_lastChar; ++code) {
        if (code % 32 == 0)
            text += "\n";
        // Widths are rounded half up to whole numbers: 499.5 is written as 500.
        text += " " + formatInteger(static_cast<std::int64_t>(std::floor(m_widths[code - m_firstChar] + 0.5)));
    }
    text += "\n ]\n";
    return text;
}

void PDFMetricFont::writeObjects(SimplePDFWriter &writer)
{
    const int number = writer.nextObjectNumber();
    // The descriptor takes number + 1 and must be the very next object written, which the call
    // below does.
    if (!writer.writeObjectHeader(-1)
        || !writer.write("<<\n/Type /Font\n/Subtype /" + subtype() + "\n/BaseFont /" + baseFontName() + "\n/Encoding /"
            + encoding() + "\n/FirstChar " + formatInteger(m_firstChar) + "\n/LastChar " + formatInteger(m_lastChar)
            + "\n/FontDescriptor " + formatInteger(number + 1) + " 0 R\n" + widthsArray() + ">>\nendobj\n\n"))
        reportWriteFailure();
    if (!m_descriptor.writeObject(writer, baseFontName()))
        reportWriteFailure();
}

} // namespace pdfconv
