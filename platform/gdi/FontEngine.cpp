/*
 * Turns a LOGFONTW into the metrics of a real font file: resolve asks fontconfig for a matching
 * scalable face, and load opens it with FreeType and fills a FaceData in font design units. load
 * runs readTables, then measureCodePage, then settlePanose in that order, because each step uses
 * fields the one before filled in. Requests, loaded faces and glyph measures outside the code page
 * are cached in the engine's maps for the life of the process. FaceData pointers stay valid
 * because entries of m_faces are never removed before the destructor.
 */
#include "platform/gdi/FontEngine_p.h"

#include "platform/gdi/FaceName.h"
#include "platform/gdi/Text_p.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>

namespace gdi::detail {

namespace {

// The Windows faces the reports use and their metric-compatible stand-ins; fontconfig's own
// aliases say the same, but we do not depend on how the machine configures it.
struct Alias {
    const char *windows;
    const char *liberation;
};
// Keys are lower case and are compared with the lowered first family of the request.
constexpr Alias Aliases[] = {
    {"arial", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
};

// Letter frequencies (per thousand) of the original OS/2 xAvgCharWidth definition: a-z, then space.
constexpr int AverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2, 166};

// Reads at most LF_FACESIZE units and stops at the first NUL. Each UTF-16 unit is encoded on its
// own as one to three bytes, e.g. U+00E9 gives C3 A9.
std::string toUtf8(const WCHAR *face)
{
    std::string out;
    for (int i = 0; i < LF_FACESIZE && face[i]; ++i) {
        const char32_t c = face[i];
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string lower(std::string s)
{
    // The cast to unsigned char keeps bytes of 0x80 and above out of tolower's undefined negative
    // range. Only ASCII letters change.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// "Arial, sans-serif" becomes "arial" and then "Liberation Sans". An unlisted face such as
// "Verdana" is passed on as written, and an empty name falls back to Liberation Sans.
std::string familyFor(const std::string &faceName)
{
    const std::string requested = firstFaceName(faceName);
    const std::string key = lower(requested);
    for (const Alias &a : Aliases) {
        if (key == a.windows)
            return a.liberation;
    }
    return requested.empty() ? std::string("Liberation Sans") : requested;
}

// Maps an OS/2 usWeightClass to a PANOSE weight digit, e.g. 400 gives 6 (medium) and 700 gives 8
// (bold).
BYTE panoseWeight(int weightClass)
{
    if (weightClass <= 100)
        return 2;
    if (weightClass <= 200)
        return 3;
    if (weightClass <= 300)
        return 4;
    if (weightClass <= 500)
        return 6;
    if (weightClass <= 600)
        return 7;
    if (weightClass <= 700)
        return 8;
    return weightClass <= 800 ? 9 : 10;
}

// Faces without a PANOSE classification get one from what the face does say, and a classification
// that contradicts the face's weight or slant is mended, so that PANOSE alone tells bold and italic.
void settlePanose(FaceData &f)
{
    PANOSE &p = f.panose;
    if (p.bFamilyType == 0) {
        // With no classification, the family is 2 (Latin text), the serif style is 11 (sans) or 2,
        // the proportion is 9 (monospaced) or 3, and the letterform is 9 (oblique) or 2.
        p = {2, BYTE(f.serif ? 2 : 11), panoseWeight(f.weightClass), BYTE(f.fixedPitch ? 9 : 3), 2, 2, 2,
             BYTE(f.italic ? 9 : 2), 2, 4};
        return;
    }
    // The 600 split matches the bold test in resolve. A weight class of 700 with a PANOSE weight
    // of 6 becomes 8.
    if (f.weightClass >= 600 && p.bWeight <= 6)
        p.bWeight = panoseWeight(f.weightClass);
    if (f.weightClass < 600 && p.bWeight > 6)
        p.bWeight = panoseWeight(f.weightClass);
    const bool oblique = p.bLetterform >= 9 && p.bLetterform <= 15;
    if (f.italic && !oblique)
        p.bLetterform = 9;
    if (!f.italic && oblique)
        p.bLetterform = 2;
}

void readTables(FT_Face face, FaceData &f)
{
    // A zero units_per_EM would make every later division by upem fail, so 2048 stands in.
    f.upem = face->units_per_EM ? face->units_per_EM : 2048;
    f.xMin = int(face->bbox.xMin);
    f.yMin = int(face->bbox.yMin);
    f.xMax = int(face->bbox.xMax);
    f.yMax = int(face->bbox.yMax);
    f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f.fixedPitch = FT_IS_FIXED_WIDTH(face);
    f.weightClass = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    f.winAscent = f.hheaAscender = f.typoAscender = face->ascender;
    // winDescent is stored positive, as OS/2 usWinDescent is, while the hhea and typo descenders
    // stay negative.
    f.winDescent = -face->descender;
    f.hheaDescender = f.typoDescender = face->descender;
    f.underlinePosition = face->underline_position;
    f.underlineThickness = face->underline_thickness;
    // FreeType's generic values are set first, and each SFNT table that is present overrides them.
    if (const auto *head = static_cast<TT_Header *>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD)))
        f.lowestPPEM = head->Lowest_Rec_PPEM;
    if (const auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        f.hheaAscender = hhea->Ascender;
        f.hheaDescender = hhea->Descender;
        f.hheaLineGap = hhea->Line_Gap;
        f.maxAdvance = hhea->advance_Width_Max;
        f.caretRise = hhea->caret_Slope_Rise;
        f.caretRun = hhea->caret_Slope_Run;
    }
    if (const auto *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // italicAngle is 16.16 fixed point: -12 degrees is -786432, which gives -120 tenths.
        f.italicAngleTenths = int((post->italicAngle * 10) / 65536);
        f.fixedPitch = f.fixedPitch || post->isFixedPitch;
    }
    // FreeType marks a missing OS/2 table with version 0xFFFF.
    if (const auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        f.winAscent = os2->usWinAscent;
        f.winDescent = os2->usWinDescent;
        f.typoAscender = os2->sTypoAscender;
        f.typoDescender = os2->sTypoDescender;
        f.typoLineGap = os2->sTypoLineGap;
        f.averageWidth = os2->xAvgCharWidth;
        f.weightClass = os2->usWeightClass;
        f.fsSelection = os2->fsSelection;
        f.fsType = os2->fsType;
        f.italic = f.italic || (os2->fsSelection & 1);
        std::copy(os2->panose, os2->panose + 10, &f.panose.bFamilyType);
        f.strikeoutSize = os2->yStrikeoutSize;
        f.strikeoutPosition = os2->yStrikeoutPosition;
        f.subXSize = os2->ySubscriptXSize;
        f.subYSize = os2->ySubscriptYSize;
        f.subXOffset = os2->ySubscriptXOffset;
        f.subYOffset = os2->ySubscriptYOffset;
        f.supXSize = os2->ySuperscriptXSize;
        f.supYSize = os2->ySuperscriptYSize;
        f.supXOffset = os2->ySuperscriptXOffset;
        f.supYOffset = os2->ySuperscriptYOffset;
        if (os2->version >= 2) {
            f.capHeight = os2->sCapHeight;
            f.xHeight = os2->sxHeight;
        }
    }
    const BYTE family = f.panose.bFamilyType;
    // Without PANOSE, serif is guessed from the family name. With PANOSE, Latin text faces with
    // serif style 11 to 13 count as sans. settlePanose later reads this value.
    f.serif = family == 0 ? (lower(f.family).find("sans") == std::string::npos)
                          : !(family == 2 && f.panose.bSerifStyle >= 11 && f.panose.bSerifStyle <= 13);
}

GlyphMetrics measure(FT_Face face, FT_UInt glyph)
{
    // Unscaled and unhinted, so the values are design units. A glyph that fails to load measures
    // all zero.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM) != 0)
        return {};
    const FT_Glyph_Metrics &m = face->glyph->metrics;
    return {int(m.horiAdvance), int(m.horiBearingX), int(m.width)};
}

FT_UInt glyphIndex(FT_Face face, bool symbol, char32_t c)
{
    // Symbol fonts map their characters at U+F000 + code.
    if (symbol) {
        // If the F000 area lacks the code, the plain code point is tried.
        if (FT_UInt g = FT_Get_Char_Index(face, 0xF000 + c))
            return g;
    }
    return FT_Get_Char_Index(face, c);
}

void measureCodePage(FT_Face face, FaceData &f)
{
    for (int code = 0; code < 256; ++code)
        f.ansi[code] = measure(face, glyphIndex(face, f.symbol, f.symbol ? char32_t(code) : cp1252ToUtf16(BYTE(code))));
    int sum = 0;
    bool complete = true;
    for (int i = 0; i < 27; ++i) {
        const char32_t c = i < 26 ? char32_t('a' + i) : U' ';
        complete = complete && glyphIndex(face, f.symbol, c) != 0;
        // a-z and space are ASCII, so their codes index the ansi table directly.
        sum += f.ansi[c].advance * AverageWeights[i];
    }
    // The OS/2 value is replaced only when all 27 characters exist. Adding 500 rounds the
    // per-thousand sum to the nearest unit.
    if (complete)
        f.averageWidth = (sum + 500) / 1000;
    if (f.capHeight == 0)
        f.capHeight = measure(face, FT_Get_Char_Index(face, 'H')).width ? int(face->glyph->metrics.horiBearingY) : f.typoAscender;
    if (f.xHeight == 0)
        f.xHeight = measure(face, FT_Get_Char_Index(face, 'x')).width ? int(face->glyph->metrics.horiBearingY) : f.typoAscender / 2;
}

} // namespace

FontEngine &FontEngine::instance()
{
    // Destroyed at exit: fontconfig's configuration is only fully released by FcConfigDestroy.
    static FontEngine engine;
    return engine;
}

// On failure the members stay null, and resolve then returns nullptr.
FontEngine::FontEngine()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0)
        m_library = library;
    m_config = FcInitLoadConfigAndFonts();
}

FontEngine::~FontEngine()
{
    // Each FaceData owns an FT_Face that FT_Done_FreeType frees, so the map is cleared before the
    // library goes.
    m_faces.clear(); // FT_Done_FreeType releases the faces with the library
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
    if (m_config)
        FcConfigDestroy(static_cast<FcConfig *>(m_config));
}

const FaceData *FontEngine::resolve(const LOGFONTW &font)
{
    if (!m_library || !m_config)
        return nullptr;
    auto *config = static_cast<FcConfig *>(m_config);
    // Weights of 600 and up count as bold, the same split settlePanose uses.
    const bool bold = font.lfWeight >= 600;
    const bool italic = font.lfItalic != 0;
    // The whole LF_FACESIZE array is compared, including units after the NUL. A name that differs
    // there misses this check but still hits m_requests.
    if (m_last && m_last->bold == bold && m_last->italic == italic
        && std::equal(m_last->face.begin(), m_last->face.end(), std::begin(font.lfFaceName)))
        return m_last->found;
    const auto remember = [&](const FaceData *found) {
        m_last.emplace();
        std::copy(std::begin(font.lfFaceName), std::end(font.lfFaceName), m_last->face.begin());
        m_last->bold = bold;
        m_last->italic = italic;
        m_last->found = found;
        return found;
    };
    const std::string family = familyFor(toUtf8(font.lfFaceName));
    const auto key = std::make_tuple(lower(family), bold, italic);
    if (const auto it = m_requests.find(key); it != m_requests.end())
        return remember(it->second);

    const FaceData *found = nullptr;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects the pattern to have gone through both substitution steps first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(config, pattern, &result)) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The face index inside a font collection file. It stays 0 when absent.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = load(reinterpret_cast<const char *>(file), index);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // A failed lookup is cached as nullptr too, so it is not asked of fontconfig again.
    m_requests[key] = found;
    return remember(found);
}

const FaceData *FontEngine::load(const std::string &file, int index)
{
    // Different requests that fontconfig maps to the same file and index share one FaceData.
    const auto key = std::make_pair(file, index);
    if (const auto it = m_faces.find(key); it != m_faces.end())
        return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(m_library), file.c_str(), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto f = std::make_unique<FaceData>();
    f->ftFace = face;
    f->family = face->family_name ? face->family_name : "";
    f->style = face->style_name ? face->style_name : "";
    f->fullName = f->style == "Regular" ? f->family : f->family + " " + f->style;
    // FT_Select_Charmap returns 0 on success. A face counts as symbol only when it has no Unicode
    // map but does have an MS symbol map.
    f->symbol = FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    readTables(face, *f);
    measureCodePage(face, *f);
    settlePanose(*f);
    // Without an hhea table, the widest code page advance stands in.
    if (f->maxAdvance == 0)
        for (const GlyphMetrics &g : f->ansi)
            f->maxAdvance = std::max(f->maxAdvance, g.advance);
    const FaceData *result = f.get();
    m_faces.emplace(key, std::move(f));
    return result;
}

GlyphMetrics FontEngine::glyph(const FaceData &face, char32_t c)
{
    // Where Windows-1252 and Unicode agree (and for every code of a symbol face) the code page
    // table already holds the measure.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (face.symbol && c <= 0xFF))
        return face.ansi[c];
    // Keyed by the face's address, which stays stable because m_faces holds the FaceData by
    // unique_ptr.
    const auto key = std::make_pair(&face, c);
    if (const auto it = m_glyphs.find(key); it != m_glyphs.end())
        return it->second;
    const auto ft = static_cast<FT_Face>(face.ftFace);
    const GlyphMetrics g = measure(ft, glyphIndex(ft, face.symbol, c));
    m_glyphs.emplace(key, g);
    return g;
}

} // namespace gdi::detail
