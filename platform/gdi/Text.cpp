#include "platform/gdi/Text_p.h"

namespace gdi {

namespace {

// Windows-1252 0x80-0x9F. The five codes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 controls of the same value, as Windows' own conversion does.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

// The definitions repeat the export of CodePage.h: clang 14 otherwise hides the one that returns a
// std::u16string when a unit calls it before its definition (as a unity batch of this library does).
DORVANTA_GDI_EXPORT char16_t cp1252ToUtf16(unsigned char c)
{
    return c >= 0x80 && c <= 0x9F ? HighControls[c - 0x80] : char16_t(c);
}

DORVANTA_GDI_EXPORT unsigned char utf16ToCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

DORVANTA_GDI_EXPORT std::u16string cp1252ToUtf16(const char *text, std::size_t count)
{
    std::u16string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(cp1252ToUtf16(static_cast<unsigned char>(text[i])));
    return out;
}

} // namespace gdi

namespace gdi::detail {

namespace {

template <class Src, class Dst> void copyFixedFields(const Src &s, Dst &d)
{
    d.lfHeight = s.lfHeight;
    d.lfWidth = s.lfWidth;
    d.lfEscapement = s.lfEscapement;
    d.lfOrientation = s.lfOrientation;
    d.lfWeight = s.lfWeight;
    d.lfItalic = s.lfItalic;
    d.lfUnderline = s.lfUnderline;
    d.lfStrikeOut = s.lfStrikeOut;
    d.lfCharSet = s.lfCharSet;
    d.lfOutPrecision = s.lfOutPrecision;
    d.lfClipPrecision = s.lfClipPrecision;
    d.lfQuality = s.lfQuality;
    d.lfPitchAndFamily = s.lfPitchAndFamily;
}

} // namespace

LOGFONTW wideLogFont(const LOGFONTA &font)
{
    LOGFONTW w{};
    copyFixedFields(font, w);
    for (int i = 0; i < LF_FACESIZE - 1 && font.lfFaceName[i]; ++i)
        w.lfFaceName[i] = cp1252ToUtf16(static_cast<unsigned char>(font.lfFaceName[i]));
    return w;
}

LOGFONTA narrowLogFont(const LOGFONTW &font)
{
    LOGFONTA a{};
    copyFixedFields(font, a);
    for (int i = 0; i < LF_FACESIZE - 1 && font.lfFaceName[i]; ++i)
        a.lfFaceName[i] = static_cast<char>(utf16ToCp1252(font.lfFaceName[i]));
    return a;
}

} // namespace gdi::detail
