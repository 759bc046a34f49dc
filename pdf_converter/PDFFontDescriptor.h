#pragma once

#include "pdf_converter/FontTypes.h"

#include <cstdint>
#include <string>

namespace pdfconv {

class SimplePDFWriter;

/// The /FontDescriptor of a measured TrueType font (ISO 32000-1 9.8), computed from GDI's
/// metrics. Lengths are in thousandths of the font height: g = 1000 / |lfHeight|.
class PDFFontDescriptor {
public:
    PDFFontDescriptor() = default;
    virtual ~PDFFontDescriptor();

    /// Computes every value from the metrics; xHeight and stemWidth are in the font's logical
    /// units. A height of 0 takes the metrics' tmHeight instead (GDI's default size).
    PDFFontDescriptor(const FontSelection &font, const FontMetrics &metrics, std::int32_t xHeight, float stemWidth);

    /// Writes "N 0 obj" and the descriptor dictionary; false when a write failed.
    bool writeObject(SimplePDFWriter &writer, const std::string &fontName) const;

    double ascent = 0;
    double descent = 0;
    double italicAngle = 0;
    double leading = 0;
    double stemH = 0;
    double stemV = 0;
    double bboxLeft = 0;
    double bboxBottom = 0;
    double bboxRight = 0;
    double bboxTop = 0;
    double capHeight = 0;
    double xHeight = 0;
    double avgWidth = 0;
    double maxWidth = 0;
    double missingWidth = 0;
    std::int32_t flags = 0;
};

/// ISO 32000-1 Table 123 flags from the metrics: FixedPitch, Serif, Symbolic or Nonsymbolic,
/// Script, Italic.
std::int32_t FontDescriptorFlags(const FontMetrics &metrics);

} // namespace pdfconv
