/*
 * Converts font structures into the converter's FontSelection and FontMetrics and measures a font
 * for the converter. measureFont makes a memory context and selects a copy of the LOGFONT asking
 * for an em of 1000. It calls measureSelectedFont, then puts back the previous object and deletes
 * the font and the context. measureSelectedFont takes outline metrics when the font has them and
 * plain text metrics otherwise. It then fills 256 WinAnsi widths in thousandths of the em, the
 * black-box width of "i" and an x-height.
 */
#include "pdf_converter/GdiFontMetrics.h"

#include "pdf_converter/WinAnsi.h"

#include <cstring>
#include <vector>

namespace pdfconv {

namespace {

// The em that measureFont asks for; as a negative lfHeight it requests character height, not cell
// height.
constexpr gdi::LONG MeasuringEm = 1000;

void copyTextMetrics(const gdi::TEXTMETRICA &tm, FontMetrics &m)
{
    m.tmHeight = tm.tmHeight;
    m.tmAscent = tm.tmAscent;
    m.tmDescent = tm.tmDescent;
    m.tmInternalLeading = tm.tmInternalLeading;
    m.tmAveCharWidth = tm.tmAveCharWidth;
    m.tmFirstChar = tm.tmFirstChar;
    m.tmLastChar = tm.tmLastChar;
    m.tmDefaultChar = tm.tmDefaultChar;
    m.tmItalic = tm.tmItalic;
    m.tmUnderlined = tm.tmUnderlined;
    m.tmStruckOut = tm.tmStruckOut;
    m.tmPitchAndFamily = tm.tmPitchAndFamily;
    m.tmCharSet = tm.tmCharSet;
}

/// The outline metrics of the selected font; nothing for a font without outlines.
std::optional<gdi::OUTLINETEXTMETRICA> outlineMetrics(gdi::HDC hdc)
{
    // Called with no buffer, the call returns the size it needs; a result smaller than the
    // structure, including zero, means no outline metrics.
    const gdi::UINT size = gdi::GetOutlineTextMetricsA(hdc, 0, nullptr);
    if (size < sizeof(gdi::OUTLINETEXTMETRICA))
        return std::nullopt;
    // The names follow the structure in the same buffer.
    std::vector<gdi::OUTLINETEXTMETRICA> buffer(size / sizeof(gdi::OUTLINETEXTMETRICA) + 1);
    // The buffer holds at least `size` bytes because its element count rounds up by one, but only
    // the fixed structure at its start is returned and the names after it are dropped.
    if (gdi::GetOutlineTextMetricsA(hdc, size, buffer.data()) < sizeof(gdi::OUTLINETEXTMETRICA))
        return std::nullopt;
    return buffer[0];
}

} // namespace

FontSelection fontSelectionFrom(const gdi::LOGFONTA &font)
{
    // The face name may lack its terminating zero: it is bounded by the array.
    const std::size_t length = strnlen(font.lfFaceName, gdi::LF_FACESIZE);
    // lfHeight is copied as it stands, sign included.
    return FontSelection{font.lfHeight, std::string(font.lfFaceName, length)};
}

FontMetrics fontMetricsFrom(const gdi::OUTLINETEXTMETRICA &otm)
{
    FontMetrics m;
    m.hasOutline = true;
    copyTextMetrics(otm.otmTextMetrics, m);
    const gdi::PANOSE &p = otm.otmPanoseNumber;
    m.otmPanoseNumber = {p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion, p.bContrast, p.bStrokeVariation,
        p.bArmStyle, p.bLetterform, p.bMidline, p.bXHeight};
    m.fontBoxLeft = otm.otmrcFontBox.left;
    m.fontBoxTop = otm.otmrcFontBox.top;
    m.fontBoxRight = otm.otmrcFontBox.right;
    m.fontBoxBottom = otm.otmrcFontBox.bottom;
    m.otmLineGap = otm.otmLineGap;
    m.otmItalicAngle = otm.otmItalicAngle;
    m.otmsStrikeoutSize = otm.otmsStrikeoutSize;
    m.otmsStrikeoutPosition = otm.otmsStrikeoutPosition;
    m.otmsUnderscoreSize = otm.otmsUnderscoreSize;
    m.otmsUnderscorePosition = otm.otmsUnderscorePosition;
    return m;
}

FontMetrics fontMetricsFrom(const gdi::TEXTMETRICA &tm)
{
    FontMetrics m;
    m.hasOutline = false;
    copyTextMetrics(tm, m);
    // Without PANOSE digits the weight and slant come from the plain metrics.
    m.otmPanoseNumber.bWeight = tm.tmWeight >= 600 ? 8 : 5;
    m.otmPanoseNumber.bLetterform = tm.tmItalic ? 9 : 2;
    return m;
}

std::optional<MeasuredFont> measureSelectedFont(gdi::HDC hdc, const gdi::LOGFONTA &font)
{
    MeasuredFont result;
    result.selection = fontSelectionFrom(font);
    const auto otm = outlineMetrics(hdc);
    if (otm) {
        result.metrics = fontMetricsFrom(*otm);
    } else {
        gdi::TEXTMETRICA tm{};
        if (!gdi::GetTextMetricsA(hdc, &tm))
            return std::nullopt;
        result.metrics = fontMetricsFrom(tm);
    }
    // The em is the cell height less internal leading, e.g. tmHeight 1200 with leading 200 gives
    // 1000; a zero or negative em would make every width meaningless.
    const double em = result.metrics.tmHeight - result.metrics.tmInternalLeading;
    if (em <= 0)
        return std::nullopt;
    for (int code = 0; code < 256; ++code) {
        const gdi::UINT character = winAnsiToUnicode(static_cast<std::uint8_t>(code));
        int width = 0;
        if (!gdi::GetCharWidthW(hdc, character, character, &width))
            width = result.metrics.tmAveCharWidth;
        // Widths are scaled to thousandths of the em: an advance of 1112 in an em of 2000 stores
        // 556. A failed width query falls back to the average character width.
        result.widths[static_cast<std::size_t>(code)] = static_cast<float>(width * 1000.0 / em);
    }
    gdi::ABCFLOAT abc{};
    // stemWidth stays 0 when the ABC query fails.
    if (gdi::GetCharABCWidthsFloatA(hdc, 'i', 'i', &abc))
        result.stemWidth = abc.abcfB;
    if (otm && otm->otmsXHeight > 0) {
        result.xHeight = static_cast<std::int32_t>(otm->otmsXHeight);
    } else {
        gdi::SIZE extent{};
        // The fallback is the height of the extent of "x" less internal leading; xHeight stays 0
        // if that call fails too.
        if (gdi::GetTextExtentPoint32A(hdc, "x", 1, &extent))
            result.xHeight = extent.cy - result.metrics.tmInternalLeading;
    }
    return result;
}

std::optional<MeasuredFont> measureFont(const gdi::LOGFONTA &font)
{
    gdi::HDC hdc = gdi::CreateCompatibleDC(nullptr);
    if (!hdc)
        return std::nullopt;
    gdi::LOGFONTA scaled = font;
    // Only the height is replaced, so the face and the other fields of the request are kept.
    scaled.lfHeight = -MeasuringEm;
    gdi::HFONT handle = gdi::CreateFontIndirectA(&scaled);
    std::optional<MeasuredFont> result;
    if (handle) {
        gdi::HGDIOBJ previous = gdi::SelectObject(hdc, handle);
        // A null previous object means the selection failed, and the result stays empty. The old
        // object is selected back before the font is deleted, so the font is never deleted while
        // selected.
        if (previous) {
            result = measureSelectedFont(hdc, scaled);
            gdi::SelectObject(hdc, previous);
        }
        gdi::DeleteObject(handle);
    }
    // The context is deleted on every path once it was created.
    gdi::DeleteDC(hdc);
    return result;
}

} // namespace pdfconv
