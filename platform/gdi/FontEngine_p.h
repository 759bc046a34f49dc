#pragma once

// Fonts from the real font files: fontconfig finds the face for a LOGFONT, FreeType reads its tables.
// Everything is kept in font design units; scaling to a device context happens in Metrics.cpp.

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace gdi::detail {

struct GlyphMetrics {
    int advance = 0;
    int lsb = 0;   // left side bearing (ABC A)
    int width = 0; // ink width (ABC B)
};

struct FaceData {
    int upem = 2048;
    int winAscent = 0, winDescent = 0;
    int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
    int typoAscender = 0, typoDescender = 0, typoLineGap = 0;
    int averageWidth = 0; // weighted over a-z and space, as the first OS/2 versions defined it
    int maxAdvance = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int weightClass = 400;
    bool italic = false;
    bool fixedPitch = false;
    bool symbol = false;
    bool serif = false;
    PANOSE panose{};
    unsigned fsSelection = 0, fsType = 0;
    int italicAngleTenths = 0;
    int caretRise = 1, caretRun = 0;
    int underlinePosition = 0, underlineThickness = 0;
    int strikeoutSize = 0, strikeoutPosition = 0;
    int capHeight = 0, xHeight = 0;
    int subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
    int supXSize = 0, supYSize = 0, supXOffset = 0, supYOffset = 0;
    int lowestPPEM = 0;
    std::string family, style, fullName;
    std::array<GlyphMetrics, 256> ansi{}; // by Windows-1252 code

    void *ftFace = nullptr; // FT_Face, kept open for characters outside the code page
};

// A font request as a LOGFONT asks it, with the face that answers it.
struct FontRequest {
    std::array<WCHAR, LF_FACESIZE> face{};
    bool bold = false;
    bool italic = false;
    const FaceData *found = nullptr;
};

class FontEngine {
public:
    static FontEngine &instance();

    // The face for a font request (nullptr when no font file can be found or read). Bold and italic
    // requested but missing from the face found are the caller's to simulate.
    const FaceData *resolve(const LOGFONTW &font);
    GlyphMetrics glyph(const FaceData &face, char32_t codePoint);

    FontEngine(const FontEngine &) = delete;
    FontEngine &operator=(const FontEngine &) = delete;

private:
    FontEngine();
    ~FontEngine();
    const FaceData *load(const std::string &file, int index);

    void *m_library = nullptr; // FT_Library
    void *m_config = nullptr;  // FcConfig of our own, so we never tear down one that others use
    std::map<std::tuple<std::string, bool, bool>, const FaceData *> m_requests;
    // The request answered last, as asked: a report asks for the same font text after text.
    std::optional<FontRequest> m_last;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceData>> m_faces;
    std::map<std::pair<const FaceData *, char32_t>, GlyphMetrics> m_glyphs;
};

} // namespace gdi::detail
