#pragma once

#include "report_engine/Field.h"
#include "report_engine/PageCanvas.h"

#include <cstdint>

namespace pelrep {

/// The drawing routines for one field at a page position (x, y) in twips. A null canvas means
/// measuring only: the whole logic runs, fonts are measured, pictures loaded and text lines
/// counted, and nothing is drawn. Errors are ReportError (overflowing pen width, a picture value
/// of the wrong kind, a Null where text is needed).
namespace FieldDrawing {

/// The field's LOGFONT: height -(FontSize x 20), weight 400/700, face clamped to 31 bytes.
FontSpec fontFor(const Field &field);
/// The field's pen: BorderStyle, LineWidth x 20 twips (overflow error past 16 bits), ForeColor.
PenSpec penFor(const Field &field);
/// The field's width in average characters, never below 1 for a non-empty text.
std::int32_t widthInChars(const Field &field, const FontMeasures &measures, std::int32_t textLength);

void drawText(PageCanvas *canvas, PageBackend &measurer, Field &field, std::int32_t x, std::int32_t y);
void drawRectangle(PageCanvas *canvas, const Field &field, std::int32_t x, std::int32_t y);
void drawLine(PageCanvas *canvas, const Field &field, QPoint from, QPoint to);
/// Draws the picture the field's Value names and returns its natural height in twips
/// (pixels at 96 per inch, 15 twips each); 0 when no picture could be loaded.
std::int32_t drawPicture(PageCanvas *canvas, const Field &field, std::int32_t x, std::int32_t y);

} // namespace FieldDrawing

} // namespace pelrep
