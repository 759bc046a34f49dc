#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pdfconv {

/// What the converter needs of a selected font's LOGFONT: its height in logical units (negative:
/// character height, positive: cell height, as in GDI) and its face name in 8-bit text.
struct FontSelection {
    std::int32_t lfHeight = 0;
    std::string lfFaceName;
};

/// The PANOSE classification digits of a face, as GDI reports them.
struct Panose {
    std::uint8_t bFamilyType = 0;
    std::uint8_t bSerifStyle = 0;
    std::uint8_t bWeight = 0;
    std::uint8_t bProportion = 0;
    std::uint8_t bContrast = 0;
    std::uint8_t bStrokeVariation = 0;
    std::uint8_t bArmStyle = 0;
    std::uint8_t bLetterform = 0;
    std::uint8_t bMidline = 0;
    std::uint8_t bXHeight = 0;
};

/// The fields of a font's OUTLINETEXTMETRIC that the converter reads, in the font's logical units
/// and with GDI's field names. `hasOutline` is false when only plain text metrics were available
/// (not an outline font); the tm* fields are then still filled as far as known.
struct FontMetrics {
    bool hasOutline = false;
    std::int32_t tmHeight = 0;
    std::int32_t tmAscent = 0;
    std::int32_t tmDescent = 0;
    std::int32_t tmInternalLeading = 0;
    std::int32_t tmAveCharWidth = 0;
    std::uint8_t tmFirstChar = 0;
    std::uint8_t tmLastChar = 255;
    std::uint8_t tmDefaultChar = 0;
    std::uint8_t tmItalic = 0;
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;
    std::uint8_t tmCharSet = 0;
    Panose otmPanoseNumber;
    // otmrcFontBox: top is the highest point above the baseline, bottom the lowest (negative).
    std::int32_t fontBoxLeft = 0;
    std::int32_t fontBoxTop = 0;
    std::int32_t fontBoxRight = 0;
    std::int32_t fontBoxBottom = 0;
    std::uint32_t otmLineGap = 0;
    std::int32_t otmItalicAngle = 0; // tenths of a degree
    std::uint32_t otmsStrikeoutSize = 0;
    std::int32_t otmsStrikeoutPosition = 0; // above the baseline
    std::int32_t otmsUnderscoreSize = 0;
    std::int32_t otmsUnderscorePosition = 0;

    /// GDI's TMPF_TRUETYPE bit of tmPitchAndFamily, with outline metrics present.
    bool isTrueType() const { return hasOutline && (tmPitchAndFamily & 0x04) != 0; }
};

/// Advance widths of the character codes 0-255 (WinAnsi), in thousandths of the em.
using CharWidths = std::array<float, 256>;

/// Bold, italic and underlined as the converter reads them from a font's metrics.
struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

} // namespace pdfconv
