/*
 * Builds the values of a PDF font descriptor from GDI font metrics and writes them as one
 * dictionary object. FontDescriptorFlags turns pitch, PANOSE and character set into flag bits. The
 * constructor scales every length by 1000 over the font height. writeObject formats the stored
 * fields as they stand, so fields left at their defaults are written as 0.
 */
#include "pdf_converter/PDFFontDescriptor.h"

#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <algorithm>
#include <cstdlib>

namespace pdfconv {

namespace {

// Character sets whose fonts are not Latin text: the descriptor calls them Symbolic.
constexpr std::uint8_t SymbolicCharSets[] = {2, 77, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222,
    238, 255};

// These are the bit values of the descriptor's /Flags entry; each is a single bit, so they are
// ORed together.
enum Flag : std::int32_t {
    FixedPitch = 1,
    Serif = 2,
    Symbolic = 4,
    Script = 8,
    Nonsymbolic = 32,
    Italic = 64,
};

} // namespace

std::int32_t FontDescriptorFlags(const FontMetrics &metrics)
{
    const Panose &panose = metrics.otmPanoseNumber;
    std::int32_t flags = 0;
    // GDI sets TMPF_FIXED_PITCH (bit 0) for *variable* pitch fonts.
    if ((metrics.tmPitchAndFamily & 0x01) == 0)
        flags |= FixedPitch;
    if (panose.bSerifStyle < 11 || panose.bSerifStyle > 15)
        flags |= Serif;
    const bool symbolic = std::find(std::begin(SymbolicCharSets), std::end(SymbolicCharSets), metrics.tmCharSet)
        != std::end(SymbolicCharSets);
    // Exactly one of Symbolic and Nonsymbolic is always set; a character set outside the list
    // counts as Nonsymbolic.
    flags |= symbolic ? Symbolic : Nonsymbolic;
    if (panose.bFamilyType == 3)
        flags |= Script;
    if (panose.bLetterform >= 9 && panose.bLetterform <= 15)
        flags |= Italic;
    return flags;
}

PDFFontDescriptor::~PDFFontDescriptor() = default;

PDFFontDescriptor::PDFFontDescriptor(const FontSelection &font, const FontMetrics &metrics, std::int32_t xHeightIn,
    float stemWidth)
{
    // A zero lfHeight asks GDI for its default size; the metrics then hold the real height.
    std::int64_t height = std::abs(static_cast<std::int64_t>(font.lfHeight));
    if (height == 0)
        height = std::abs(static_cast<std::int64_t>(metrics.tmHeight - metrics.tmInternalLeading));
    // This is the scale factor to thousandths of the height; when both heights are zero every
    // length becomes 0 instead of dividing by zero. Example: an lfHeight of -20 gives g = 50, so a
    // tmAscent of 16 becomes an ascent of 800.
    const double g = height == 0 ? 0.0 : 1000.0 / static_cast<double>(height);
    flags = FontDescriptorFlags(metrics);
    bboxLeft = g * metrics.fontBoxLeft;
    bboxBottom = g * metrics.fontBoxBottom;
    bboxRight = g * metrics.fontBoxRight;
    bboxTop = g * metrics.fontBoxTop;
    ascent = capHeight = g * metrics.tmAscent;
    // tmDescent is a positive distance below the baseline, while /Descent is negative, hence the
    // sign.
    descent = -g * metrics.tmDescent;
    leading = g * metrics.otmLineGap;
    // otmItalicAngle is in tenths of a degree: -120 becomes -12.
    italicAngle = metrics.otmItalicAngle / 10.0;
    stemV = g * stemWidth;
    stemH = 0;
    xHeight = g * xHeightIn;
    avgWidth = missingWidth = g * metrics.tmAveCharWidth;
}

bool PDFFontDescriptor::writeObject(SimplePDFWriter &writer, const std::string &fontName) const
{
    const auto n = [](double v) { return FormatPDFNumber(v); };
    // The dictionary is written only if the object header was, and both results make the return
    // value.
    return writer.writeObjectHeader(-1)
        && writer.write("<<\n/Type /FontDescriptor\n/FontName /" + fontName + "\n/Flags " + formatInteger(flags)
            + "\n/FontBBox [ " + n(bboxLeft) + " " + n(bboxBottom) + " " + n(bboxRight) + " " + n(bboxTop)
            + " ]\n/MaxWidth " + n(maxWidth) + "\n/AvgWidth " + n(avgWidth) + "\n/MissingWidth " + n(missingWidth)
            + "\n/StemV " + n(stemV) + "\n/StemH " + n(stemH) + "\n/ItalicAngle " + n(italicAngle) + "\n/CapHeight "
            + n(capHeight) + "\n/XHeight " + n(xHeight) + "\n/Ascent " + n(ascent) + "\n/Descent " + n(descent)
            + "\n/Leading " + n(leading) + "\n>>\nendobj\n\n");
}

} // namespace pdfconv
