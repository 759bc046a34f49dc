/*
 * Turns the font selected into a device context into metrics in that context's logical units, and
 * answers the GDI text-measuring calls from them. scaledFont finds the context's font object and
 * its resolved face, then derives the design-unit-to-logical scale factors. textMetrics,
 * advanceWidth and outlineMetrics read face data through those factors and round each value on its
 * own. Each exported call takes the process-wide GDI lock, builds a fresh ScaledFont through
 * fontOf and copies results into the caller's buffers, so a font selected after one call is seen
 * by the next.
 */
#include "platform/gdi/Metrics_p.h"

#include "platform/gdi/Text_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace gdi::detail {

namespace {

// No printed font comes near this many logical units; holding every scaled metric within it keeps
// the sums and differences of metrics (cell height, leading, extents) inside int, whatever height a
// LOGFONT or a metafile asks for.
constexpr double MaxScaledUnits = double(1 << 26);

// Rounds a scaled design value to the nearest logical unit, halves away from zero. NaN becomes 0,
// and anything past the bound is clamped first, so 1e12 yields 67108864 instead of an overflowing
// conversion.
int scaled(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::lround(std::clamp(v, -MaxScaledUnits, MaxScaledUnits)));
}

} // namespace

int ScaledFont::x(double designUnits) const { return scaled(designUnits * sx); }
int ScaledFont::y(double designUnits) const { return scaled(designUnits * sy); }

bool scaledFont(const DeviceContext &dc, ScaledFont &out)
{
    const auto *font = ObjectTable::instance().findAs<FontObject>(dc.state().font, OBJ_FONT);
    if (!font)
        return false;
    const FaceData *face = FontEngine::instance().resolve(font->w);
    if (!face)
        return false;
    // Metrics come straight from design units at the logical scale: a character height of 200
    // twips gives the same widths on a 96 dpi screen as on a 600 dpi printer.
    const double devX = std::abs(dc.deviceXPerLogical());
    const double devY = std::abs(dc.deviceYPerLogical());
    const LONG h = font->w.lfHeight;
    // The em size in logical units. A negative lfHeight is a character height and is taken as the
    // em directly. A positive one is a cell height, shrunk by the ratio of em to win ascent plus
    // descent: 20 with upem 2048 and a 2400-unit cell gives about 17.07. The max(1, ...) keeps a
    // face with zero ascent and descent from dividing by zero. Zero means 12 points, converted
    // through the device's vertical resolution.
    double em;
    if (h < 0)
        em = -double(h);
    else if (h > 0)
        em = double(h) * face->upem / std::max(1, face->winAscent + face->winDescent);
    else
        em = dc.geometry().logPixelsY * 12.0 / 72.0 / devY; // 12 points
    out.face = face;
    out.font = font;
    out.sy = em / face->upem;
    // The horizontal scale follows the vertical one, corrected for unequal device units per
    // logical unit, so glyphs keep their shape on the device. A positive lfWidth instead fixes the
    // average character width: lfWidth 10 over an averageWidth of 1000 gives sx 0.01 and a
    // tmAveCharWidth of 10.
    out.sx = out.sy * devY / devX;
    if (font->w.lfWidth > 0 && face->averageWidth > 0)
        out.sx = double(font->w.lfWidth) / face->averageWidth;
    // Bold and italic count as simulated only when they are requested and the face itself lacks
    // them; weights of 600 and up count as bold.
    out.simulatedBold = font->w.lfWeight >= 600 && face->weightClass < 600;
    out.simulatedItalic = font->w.lfItalic && !face->italic;
    return true;
}

TEXTMETRICA textMetrics(const ScaledFont &f, const DeviceContext &dc)
{
    const FaceData &d = *f.face;
    TEXTMETRICA tm{};
    tm.tmAscent = f.y(d.winAscent);
    tm.tmDescent = f.y(d.winDescent);
    // The height is the sum of the rounded ascent and descent, so it can differ by one from
    // rounding their design sum. Internal leading is what the cell holds beyond the em, floored at
    // 0.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.y(d.upem));
    // Windows' rule: what the typographic line gap adds beyond the win ascent and descent.
    const int gap = d.hheaLineGap - ((d.winAscent + d.winDescent) - (d.hheaAscender - d.hheaDescender));
    // With hheaLineGap 67 and a win cell of 2288 units that equals hheaAscender minus
    // hheaDescender, the whole 67-unit gap becomes external leading. A win cell taller than the
    // hhea one eats into the gap, and a negative result is floored at 0.
    tm.tmExternalLeading = std::max(0, f.y(gap));
    tm.tmAveCharWidth = f.x(d.averageWidth);
    tm.tmMaxCharWidth = f.x(d.maxAdvance);
    tm.tmWeight = f.simulatedBold ? FW_BOLD : d.weightClass;
    tm.tmDigitizedAspectX = dc.geometry().logPixelsX;
    tm.tmDigitizedAspectY = dc.geometry().logPixelsY;
    // The character range and the default and break characters are fixed values, not read from the
    // face.
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = (d.italic || f.font->w.lfItalic) ? 1 : 0;
    tm.tmUnderlined = f.font->w.lfUnderline ? 1 : 0;
    tm.tmStruckOut = f.font->w.lfStrikeOut ? 1 : 0;
    const BYTE family = d.fixedPitch ? FF_MODERN : d.serif ? FF_ROMAN : FF_SWISS;
    // TMPF_FIXED_PITCH is set for proportional faces and left clear for fixed-pitch ones, matching
    // that bit's inverted meaning in GDI. The family is chosen from the pitch and serif flags
    // alone.
    tm.tmPitchAndFamily = BYTE(family | TMPF_TRUETYPE | TMPF_VECTOR | (d.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    // A symbol face reports SYMBOL_CHARSET whatever charset the LOGFONT asked for.
    tm.tmCharSet = d.symbol ? SYMBOL_CHARSET : f.font->w.lfCharSet;
    return tm;
}

int advanceWidth(const ScaledFont &f, char32_t c)
{
    const GlyphMetrics g = FontEngine::instance().glyph(*f.face, c);
    return f.x(g.advance);
}

// Measures each UTF-16 code unit on its own, giving one width per unit of text, in order.
std::vector<int> advanceWidths(const ScaledFont &f, const std::u16string &text)
{
    std::vector<int> out;
    out.reserve(text.size());
    for (char16_t c : text)
        out.push_back(advanceWidth(f, c));
    return out;
}

} // namespace gdi::detail

namespace gdi {

using namespace detail;

namespace {

// Resolves a handle to its context and scaled font; dcOut is written only on success.
bool fontOf(HDC hdc, ScaledFont &f, DeviceContext **dcOut = nullptr)
{
    DeviceContext *dc = dcFor(hdc);
    if (!dc || !scaledFont(*dc, f))
        return false;
    if (dcOut)
        *dcOut = dc;
    return true;
}

// Stores in field the name's offset from the start of the outline-metrics structure, not an
// address. base is the structure size and the tail grows after it, so with a five-character family
// first, the next name starts at base plus 6. Each byte goes through utf16ToCp1252 on its own, and
// the name ends with a NUL.
void appendName(std::vector<char> &tail, const std::string &name, std::size_t base, LPSTR &field)
{
    field = reinterpret_cast<LPSTR>(base + tail.size());
    for (char c : name)
        tail.push_back(static_cast<char>(utf16ToCp1252(static_cast<unsigned char>(c))));
    tail.push_back('\0');
}

// Builds the outline metrics around textMetrics. Typographic, hhea, bounding-box and script values
// are scaled, while the em square, PANOSE and selection flags stay in the face's own terms,
// changed only for simulated styles. names receives the four strings that the offsets in the
// result point into.
OUTLINETEXTMETRICA outlineMetrics(const ScaledFont &f, const DeviceContext &dc, std::vector<char> &names)
{
    const FaceData &d = *f.face;
    OUTLINETEXTMETRICA m{};
    m.otmTextMetrics = textMetrics(f, dc);
    m.otmPanoseNumber = d.panose;
    // A style the face lacks and that we simulate shows in the classification too, so that the
    // PDF side reads the same style from PANOSE as the caller asked for.
    if (f.simulatedBold && m.otmPanoseNumber.bWeight <= 6)
        m.otmPanoseNumber.bWeight = 8;
    // Letterform values 9 through 15 are left as the face gives them; any other value becomes 9
    // when italic is simulated.
    if (f.simulatedItalic && (m.otmPanoseNumber.bLetterform < 9 || m.otmPanoseNumber.bLetterform > 15))
        m.otmPanoseNumber.bLetterform = 9;
    // Adds the OS/2 selection bits for underline (0x2), strikeout (0x10), simulated italic (0x1)
    // and simulated bold (0x20) onto the face's own flags.
    m.otmfsSelection = d.fsSelection | (f.font->w.lfUnderline ? 0x2u : 0u) | (f.font->w.lfStrikeOut ? 0x10u : 0u)
        | (f.simulatedItalic ? 0x1u : 0u) | (f.simulatedBold ? 0x20u : 0u);
    m.otmfsType = d.fsType;
    m.otmsCharSlopeRise = d.caretRise;
    m.otmsCharSlopeRun = d.caretRun;
    m.otmItalicAngle = d.italicAngleTenths;
    m.otmEMSquare = UINT(d.upem);
    m.otmAscent = f.y(d.typoAscender);
    m.otmDescent = f.y(d.typoDescender);
    m.otmLineGap = UINT(std::max(0, f.y(d.typoLineGap)));
    m.otmsCapEmHeight = UINT(std::max(0, f.y(d.capHeight)));
    m.otmsXHeight = UINT(std::max(0, f.y(d.xHeight)));
    // The box runs left, top, right, bottom, so yMax goes in the top slot.
    m.otmrcFontBox = {f.x(d.xMin), f.y(d.yMax), f.x(d.xMax), f.y(d.yMin)};
    m.otmMacAscent = f.y(d.hheaAscender);
    m.otmMacDescent = f.y(d.hheaDescender);
    m.otmMacLineGap = UINT(std::max(0, f.y(d.hheaLineGap)));
    m.otmusMinimumPPEM = UINT(d.lowestPPEM);
    m.otmptSubscriptSize = {f.x(d.subXSize), f.y(d.subYSize)};
    m.otmptSubscriptOffset = {f.x(d.subXOffset), f.y(d.subYOffset)};
    m.otmptSuperscriptSize = {f.x(d.supXSize), f.y(d.supYSize)};
    m.otmptSuperscriptOffset = {f.x(d.supXOffset), f.y(d.supYOffset)};
    m.otmsStrikeoutSize = UINT(std::max(0, f.y(d.strikeoutSize)));
    m.otmsStrikeoutPosition = f.y(d.strikeoutPosition);
    m.otmsUnderscoreSize = f.y(d.underlineThickness);
    m.otmsUnderscorePosition = f.y(d.underlinePosition);
    const std::size_t base = sizeof(OUTLINETEXTMETRICA);
    appendName(names, d.family, base, m.otmpFamilyName);
    appendName(names, d.fullName, base, m.otmpFaceName);
    appendName(names, d.style, base, m.otmpStyleName);
    appendName(names, d.fullName + " (" + d.style + ")", base, m.otmpFullName);
    // otmSize covers the structure plus every name, which is the byte count a caller must supply
    // to receive all of them.
    m.otmSize = UINT(base + names.size());
    return m;
}

// Sums the rounded advances of count characters; a zero count needs no text and yields width 0.
// Narrow text is read as code page 1252. The sum is kept in 64 bits and clamped to LONG, and the
// height is the font's cell height whatever the text.
template <class Char> BOOL extentOf(HDC hdc, const Char *text, int count, SIZE *size)
{
    GdiLock lock(gdiMutex());
    ScaledFont f;
    DeviceContext *dc = nullptr;
    if (!size || count < 0 || (count > 0 && !text) || !fontOf(hdc, f, &dc))
        return FALSE;
    long long cx = 0;
    for (int i = 0; i < count; ++i) {
        if constexpr (sizeof(Char) == 1)
            cx += advanceWidth(f, cp1252ToUtf16(static_cast<unsigned char>(text[i])));
        else
            cx += advanceWidth(f, text[i]);
    }
    size->cx = LONG(std::clamp<long long>(cx, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    size->cy = textMetrics(f, *dc).tmHeight;
    return TRUE;
}

// Fills widths with last - first + 1 rounded advances, so the buffer must hold that many; map
// turns each code into the character measured. The span limit keeps first..last no wider than the
// Unicode range.
template <class Map> BOOL charWidths(HDC hdc, UINT first, UINT last, int *widths, Map map)
{
    GdiLock lock(gdiMutex());
    ScaledFont f;
    if (!widths || first > last || last - first > 0x10FFFF || !fontOf(hdc, f))
        return FALSE;
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = advanceWidth(f, map(c));
    return TRUE;
}

// A, B and C come unrounded from the glyph's left bearing, ink width and advance times sx. C is
// taken as the rest, so A + B + C equals the scaled advance: lsb 100, width 800 and advance 1000
// at sx 0.01 give 1, 8 and 1.
template <class Map> BOOL abcWidths(HDC hdc, UINT first, UINT last, ABCFLOAT *out, Map map)
{
    GdiLock lock(gdiMutex());
    ScaledFont f;
    if (!out || first > last || last - first > 0x10FFFF || !fontOf(hdc, f))
        return FALSE;
    for (UINT c = first; c <= last; ++c) {
        const GlyphMetrics g = FontEngine::instance().glyph(*f.face, map(c));
        const float a = float(g.lsb * f.sx);
        const float b = float(g.width * f.sx);
        out[c - first] = {a, b, float(g.advance * f.sx) - a - b};
    }
    return TRUE;
}

// Codes below 256 are code page 1252 bytes; larger codes pass through unchanged as Unicode.
char32_t ansiChar(UINT c) { return c < 256 ? cp1252ToUtf16(static_cast<unsigned char>(c)) : char32_t(c); }
char32_t wideChar(UINT c) { return char32_t(c); }

} // namespace

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA *metrics)
{
    GdiLock lock(gdiMutex());
    ScaledFont f;
    DeviceContext *dc = nullptr;
    if (!metrics || !fontOf(hdc, f, &dc))
        return FALSE;
    *metrics = textMetrics(f, *dc);
    return TRUE;
}

// With no buffer, the required byte count is returned. Otherwise up to size bytes are copied,
// structure first and names after, and the count copied is returned. Because the name fields hold
// offsets, they stay meaningful in the caller's buffer when the names fit.
UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA *metrics)
{
    GdiLock lock(gdiMutex());
    ScaledFont f;
    DeviceContext *dc = nullptr;
    if (!fontOf(hdc, f, &dc))
        return 0;
    std::vector<char> names;
    const OUTLINETEXTMETRICA m = outlineMetrics(f, *dc, names);
    if (!metrics)
        return m.otmSize;
    const UINT n = std::min(size, m.otmSize);
    const UINT head = std::min<UINT>(n, sizeof m);
    std::memcpy(metrics, &m, head);
    if (n > head)
        std::memcpy(reinterpret_cast<char *>(metrics) + head, names.data(), n - head);
    return n;
}

BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, int *widths) { return charWidths(hdc, first, last, widths, wideChar); }
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int *widths) { return charWidths(hdc, first, last, widths, wideChar); }
BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, int *widths) { return charWidths(hdc, first, last, widths, ansiChar); }

BOOL GetCharABCWidthsFloatA(HDC hdc, UINT first, UINT last, ABCFLOAT *widths)
{
    return abcWidths(hdc, first, last, widths, ansiChar);
}

BOOL GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, ABCFLOAT *widths)
{
    return abcWidths(hdc, first, last, widths, wideChar);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE *size) { return extentOf(hdc, text, count, size); }
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE *size) { return extentOf(hdc, text, count, size); }
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, SIZE *size) { return extentOf(hdc, text, count, size); }

// Reports the narrow face name stored in the selected font, not the resolved face. A null buffer
// returns the length plus its terminator. Otherwise the name is cut to size - 1 characters and
// NUL-terminated, and the count copied, without the NUL, is returned.
int GetTextFaceA(HDC hdc, int size, LPSTR face)
{
    GdiLock lock(gdiMutex());
    DeviceContext *dc = dcFor(hdc);
    const auto *font = dc ? ObjectTable::instance().findAs<FontObject>(dc->state().font, OBJ_FONT) : nullptr;
    if (!font)
        return 0;
    const int length = int(std::strlen(font->a.lfFaceName));
    if (!face)
        return length + 1;
    if (size <= 0)
        return 0;
    const int n = std::min(length, size - 1);
    std::memcpy(face, font->a.lfFaceName, std::size_t(n));
    face[n] = '\0';
    return n;
}

} // namespace gdi
