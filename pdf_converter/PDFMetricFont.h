#pragma once

#include "pdf_converter/PDFFont.h"
#include "pdf_converter/PDFFontDescriptor.h"

#include <cstdint>
#include <vector>

namespace pdfconv {

/// A TrueType face that is neither a standard-14 alias nor in the built-in table, described from
/// what GDI measured for the selected font: /FirstChar, /LastChar, /Widths and a computed
/// descriptor. Two objects.
class PDFMetricFont final : public PDFFont {
public:
    /// `widths` holds codes 0-255 in thousandths of the em; xHeight (integer) and stemWidth are in
    /// the font's logical units.
    PDFMetricFont(const FontSelection &font, const FontMetrics &metrics, const CharWidths &widths,
        std::int32_t xHeight, float stemWidth);

    void writeObjects(SimplePDFWriter &writer) override;
    bool isAvailable() const override { return true; }
    bool matchesName(std::string_view name) const override;

    /// Width of `code` in thousandths of the em; MissingWidth outside first-last.
    float charWidth(std::uint8_t code) const;
    /// "/Widths [" ... " ]\n", 32 widths a line, each line starting at a code that is a multiple of 32.
    std::string widthsArray() const;
    const PDFFontDescriptor &descriptor() const { return m_descriptor; }
    std::uint8_t firstChar() const { return m_firstChar; }
    std::uint8_t lastChar() const { return m_lastChar; }

private:
    PDFFontDescriptor m_descriptor;
    std::uint8_t m_firstChar;
    std::uint8_t m_lastChar;
    std::vector<float> m_widths;
};

} // namespace pdfconv
