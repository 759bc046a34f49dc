#pragma once

#include "pdf_converter/FontTypes.h"

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <optional>

namespace pdfconv {

/// Bridges the GDI stand-in's font structures to what the converter's fonts read, and measures a
/// font the way a measured TrueType font (PDFMetricFont) needs it. Not thread-safe beyond what the
/// GDI stand-in guarantees.

FontSelection fontSelectionFrom(const gdi::LOGFONTA &font);
/// From outline metrics (hasOutline true).
FontMetrics fontMetricsFrom(const gdi::OUTLINETEXTMETRICA &metrics);
/// From plain text metrics of a font without outlines (hasOutline false).
FontMetrics fontMetricsFrom(const gdi::TEXTMETRICA &metrics);

/// Everything PDFTextState::setFont needs of a font besides its size in points.
struct MeasuredFont {
    FontSelection selection;
    FontMetrics metrics;
    CharWidths widths{};         // WinAnsi codes 0-255, thousandths of the em
    std::int32_t xHeight = 0;    // logical units, like the metrics
    float stemWidth = 0;         // logical units: the black-box width of "i"
};

/// Measures the font selected into `hdc`, in that context's logical units. `font` is the LOGFONT
/// it was made from. The width of code c is the advance of the Windows-1252 character c, so codes
/// 128-159 measure the euro sign, quotes, dashes and so on, not Latin-1 control characters.
/// Nothing when the context has no usable font (zero em height).
std::optional<MeasuredFont> measureSelectedFont(gdi::HDC hdc, const gdi::LOGFONTA &font);

/// Measures `font` on a private memory context at an em of 1000 logical units, so widths and
/// descriptor values come without rounding to the page's resolution. The selection keeps the face
/// name with lfHeight -1000.
std::optional<MeasuredFont> measureFont(const gdi::LOGFONTA &font);

} // namespace pdfconv
