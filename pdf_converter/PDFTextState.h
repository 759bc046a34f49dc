#pragma once

#include "pdf_converter/FontTypes.h"
#include "pdf_converter/LazyColor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfconv {

class PDFFont;
class SimplePDFWriter;

/// Font and text state of the page being written. The font selection ("Tf") is written only when
/// font or size change, the text colour only when it differs from the last written one. Owns the
/// document's fonts (TT0, TT1, ... in the order created): one font object per face and style,
/// however often it is selected. Not thread-safe.
class PDFTextState {
public:
    PDFTextState();
    ~PDFTextState();
    PDFTextState(const PDFTextState &) = delete;
    PDFTextState &operator=(const PDFTextState &) = delete;

    /// Start of a page: no font, size -1, alignment 0, transparent background, no text colour,
    /// no underline. Writes nothing and keeps the fonts.
    void reset();
    /// A text object ended. Font and size stay selected on the page (they belong to the graphics
    /// state, ISO 32000-1 9.3.1); the written text colour is forgotten, since fills change it.
    void textModeLeft();
    /// Deletes every font.
    void clearFonts();

    /// Selects the font that serves the face and style of `font`/`metrics` at `size` points,
    /// creating it on first use (standard-14 alias, built-in table, measured TrueType face,
    /// Helvetica). `widths` are thousandths of the em; xHeight and stemWidth logical units.
    bool setFont(SimplePDFWriter &writer, const FontSelection &font, const FontMetrics &metrics,
        const CharWidths &widths, std::int32_t xHeight, float stemWidth, double size);
    /// A horizontal part (TA_LEFT 0, TA_RIGHT 2, TA_CENTER 6) combined with a vertical part
    /// (TA_TOP 0, TA_BOTTOM 8, TA_BASELINE 24); anything else is refused.
    bool setAlignment(std::int32_t alignment);
    /// 1 or 2; anything else is refused.
    bool setBackgroundMode(std::int32_t mode);
    bool setTextColor(const PdfColor &color);
    /// Enters text mode and places the next text's baseline origin at (x, y) points, its baseline
    /// turned `angle` radians counter-clockwise.
    bool setTextPosition(SimplePDFWriter &writer, double x, double y, double angle = 0);
    /// Shows WinAnsi bytes in the current font and text colour. With `advances` (points, one per
    /// byte) each character starts where the advances before it say ("TJ" adjustments); without
    /// them, or without a current font, the font's own widths place them ("Tj").
    bool showText(SimplePDFWriter &writer, std::string_view text, const std::vector<double> *advances = nullptr);
    /// Writes every font's objects and returns the "/Font << ... >>" entry naming them.
    std::string writeFontResources(SimplePDFWriter &writer);

    const PDFFont *currentFont() const { return m_currentFont; }
    double currentFontSize() const { return m_currentSize; }
    std::int32_t alignment() const { return m_alignment; }
    /// The text colour set for the page, if any.
    std::optional<PdfColor> textColor() const;
    double underlineThickness() const { return m_underlineThickness; }
    double underlinePosition() const { return m_underlinePosition; }
    std::size_t fontCount() const { return m_fonts.size(); }
    const PDFFont &font(std::size_t index) const { return *m_fonts.at(index); }

private:
    PDFFont *findOrCreateFont(const FontSelection &font, const FontMetrics &metrics, const CharWidths &widths,
        std::int32_t xHeight, float stemWidth, const std::string &requestedName);
    PDFFont *createFont(const FontSelection &font, const FontMetrics &metrics, const CharWidths &widths,
        std::int32_t xHeight, float stemWidth, const std::string &requestedName);
    PDFFont *findFont(std::string_view name) const;

    PDFFont *m_currentFont = nullptr;
    double m_currentSize = -1;
    CharWidths m_currentWidths{}; // of the current font, thousandths of the em
    std::int32_t m_alignment = 0;
    std::int32_t m_backgroundMode = 1;
    LazyColor m_textColor{LazyColor::Operator::Fill};
    std::vector<std::unique_ptr<PDFFont>> m_fonts;
    std::map<std::string, PDFFont *, std::less<>> m_fontByName; // the font each requested name found
    double m_underlineThickness = 0;
    double m_underlinePosition = 0;
};

} // namespace pdfconv
