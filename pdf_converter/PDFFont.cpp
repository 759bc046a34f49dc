/*
 * Shared base behaviour of the document's fonts, plus helpers that turn a GDI font request into
 * the name fonts are looked up by. A font answers a name through its own matchesName or through
 * fallback names remembered by addServedName. ReadFontStyle, AppendStyleSuffix and
 * RequestedFontName build that name from the metrics and the face name.
 */
#include "pdf_converter/PDFFont.h"

#include "pdf_converter/Diagnostics.h"

#include <algorithm>

namespace pdfconv {

PDFFont::PDFFont(std::string baseFontName, std::string subtype)
    : m_baseFontName(std::move(baseFontName))
    , m_subtype(std::move(subtype))
{
}

PDFFont::~PDFFont() = default;

bool PDFFont::serves(std::string_view name) const
{
    return matchesName(name) || std::find(m_servedNames.begin(), m_servedNames.end(), name) != m_servedNames.end();
}

void PDFFont::addServedName(std::string_view name)
{
    // Checks serves first, so a name the font already matches or has already recorded is not
    // stored twice.
    if (!serves(name))
        m_servedNames.emplace_back(name);
}

void PDFFont::reportWriteFailure() const
{
    EmitError("SimplePDFWriter failed to write font object to output file");
}

FontStyle ReadFontStyle(const FontMetrics &metrics)
{
    const std::uint8_t letterform = metrics.otmPanoseNumber.bLetterform;
    FontStyle style;
    style.bold = metrics.otmPanoseNumber.bWeight > 6;
    style.italic = (letterform >= 9 && letterform <= 15) || metrics.tmItalic != 0;
    style.underline = metrics.tmUnderlined != 0;
    return style;
}

std::string AppendStyleSuffix(std::string name, bool bold, bool italic)
{
    // With neither style the name comes back without a comma, so plain faces are looked up by the
    // face name alone.
    if (!bold && !italic)
        return name;
    name += ',';
    if (bold)
        name += "Bold";
    if (italic)
        name += "Italic";
    return name;
}

std::string RequestedFontName(std::string_view faceName, const FontStyle &style)
{
    std::string name = AppendStyleSuffix(std::string(faceName), style.bold, style.italic);
    std::erase(name, ' ');
    return name;
}

} // namespace pdfconv
