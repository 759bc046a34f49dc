#pragma once

#include <cstdint>

namespace pelrep {

// The enumerations of the object model. Unscoped on purpose: hosts use the member names
// (cFieldText, cOutputToScreen, ...) as plain constants, and the values are fixed.

enum FieldTypes : std::int32_t { cFieldText = 1, cFieldSquare = 2, cFieldPicture = 3, cFieldLine = 5 };

enum Justifications : std::int32_t {
    cJustificationLeft = 0,
    cJustificationRight = 1,
    cJustificationCenter = 2,
};

enum Orientations : std::int32_t { cPortrait = 0, cLandscape = 1 };

enum OutputOptions : std::int32_t {
    cOutputToUnknown = 0,
    cOutputToScreen = 1,
    cOutputToPrinter = 2,
    cOutputToPDF = 3,
};

enum WindowStates : std::int32_t { cNormal = 0, cMinimized = 1, cMaximized = 2 };

enum FillStyleTypes : std::int32_t {
    cFSSolid = 0,
    cFSTransparent = 1,
    cHorizontalLine = 2,
    cVerticalLine = 3,
    cUpwardDiagonal = 4,
    cDownwardDiagonal = 5,
    cCross = 6,
    cDiagonalCross = 7,
};

enum LineStyleTypes : std::int32_t { cLineHorizontal = 1, cLineVertical = 2 };

enum BorderStyleTypes : std::int32_t {
    cBSSolid = 0,
    cBSDash = 1,
    cBSDot = 2,
    cBSDashDot = 3,
    cBSDashDotDot = 4,
    cBSTransparent = 5,
    cBSInsideSolid = 6,
};

enum ZoomTypes : std::int32_t {
    c100_Percent = 0,
    c75_Percent = 1,
    c50_Percent = 2,
    c200_Percent = 3,
    cPage_Width = 4,
};

/// The language of the preview window's own words (buttons, page counter, messages).
enum PreviewerLanguages : std::int32_t { cLanguageEnglish = 0, cLanguageFrench = 1 };

} // namespace pelrep
