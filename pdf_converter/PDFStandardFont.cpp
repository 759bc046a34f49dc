/*
 * Maps Windows and PostScript font names onto the fourteen standard Type 1 names and wraps the
 * result as a font resource of one object. The alias map is built once, on first use, from a fixed
 * table of groups; lookups return a view into it. A PDFStandardFont whose name has no alias gets
 * an empty base name and counts as unavailable.
 */
#include "pdf_converter/PDFStandardFont.h"

#include "pdf_converter/SimplePDFWriter.h"


namespace pdfconv {

namespace {

using AliasMap = std::map<std::string, std::string, std::less<>>;

AliasMap BuildStandardFontAliases()
{
    struct Group {
        const char *standard;
        // Aggregate initialisation sets the unlisted entries of names to null, which the loop
        // below skips.
        const char *names[8]; // ends at the first null
    };
    const Group groups[] = {
        {"Times-Roman", {"TimesNewRomanPSMT", "TimesNewRomanPS", "TimesNewRoman", "Times-Roman"}},
        {"Times-Bold",
            {"TimesNewRomanPS-BoldMT", "TimesNewRomanPS-Bold", "TimesNewRoman,Bold", "TimesNewRoman-Bold",
                "Times-Bold"}},
        {"Times-Italic",
            {"TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-Italic", "TimesNewRoman,Italic", "TimesNewRoman-Italic",
                "Times-Italic"}},
        {"Times-BoldItalic",
            {"TimesNewRomanPS-BoldItalicMT", "TimesNewRomanPS-BoldItalic", "TimesNewRoman,BoldItalic",
                "TimesNewRoman-BoldItalic", "Times-BoldItalic"}},
        {"Symbol", {"Symbol"}},
        {"Helvetica", {"ArialMT", "Arial", "Helvetica"}},
        {"Helvetica-Bold", {"Arial-BoldMT", "Arial,Bold", "Arial-Bold", "Helvetica,Bold", "Helvetica-Bold"}},
        {"Helvetica-Oblique",
            {"Arial-ItalicMT", "Arial,Italic", "Arial-Italic", "Helvetica,Italic", "Helvetica-Italic",
                "Helvetica-Oblique"}},
        {"Helvetica-BoldOblique",
            {"Arial-BoldItalicMT", "Arial,BoldItalic", "Arial-BoldItalic", "Helvetica,BoldItalic",
                "Helvetica-BoldItalic", "Helvetica-BoldOblique"}},
        {"Courier", {"CourierNewPSMT", "CourierNew", "Courier"}},
        {"Courier-Bold", {"CourierNewPS-BoldMT", "CourierNew,Bold", "CourierNew-Bold", "Courier,Bold", "Courier-Bold"}},
        {"Courier-Oblique",
            {"CourierNewPS-ItalicMT", "CourierNew,Italic", "CourierNew-Italic", "Courier,Italic", "Courier-Oblique"}},
        {"Courier-BoldOblique",
            {"CourierNewPS-BoldItalicMT", "CourierNew,BoldItalic", "CourierNew-BoldItalic", "Courier,BoldItalic",
                "Courier-BoldOblique"}},
        {"ZapfDingbats", {"ZapfDingbats"}},
    };
    AliasMap aliases;
    for (const Group &group : groups) {
        for (const char *name : group.names) {
            if (name)
                aliases.emplace(name, group.standard);
        }
    }
    return aliases;
}

} // namespace

const std::map<std::string, std::string, std::less<>> &StandardFontAliases()
{
    // A function-local static is initialised once, even under concurrent first calls, and lives
    // for the rest of the program, so the returned references and views stay valid.
    static const AliasMap s_aliases = BuildStandardFontAliases();
    return s_aliases;
}

std::string_view StandardFontAlias(std::string_view name)
{
    const auto &aliases = StandardFontAliases();
    const auto it = aliases.find(name);
    // An unknown name gives an empty view, which the constructor turns into an empty base name.
    return it == aliases.end() ? std::string_view() : std::string_view(it->second);
}

PDFStandardFont::PDFStandardFont(std::string_view name)
    : PDFFont(std::string(StandardFontAlias(name)), "Type1")
{
}

void PDFStandardFont::writeObjects(SimplePDFWriter &writer)
{
    const bool ok = writer.writeObjectHeader(-1)
        && writer.write("<<\n/Type /Font\n/Subtype /" + subtype() + "\n/BaseFont /" + baseFontName() + "\n/Encoding /"
            + encoding() + "\n>>\nendobj\n\n");
    if (!ok)
        reportWriteFailure();
}

bool PDFStandardFont::isAvailable() const
{
    return !baseFontName().empty();
}

bool PDFStandardFont::matchesName(std::string_view name) const
{
    // Unknown names also map to empty, so without the empty check an unavailable font would match
    // every unknown name.
    return StandardFontAlias(name) == baseFontName() && !baseFontName().empty();
}

} // namespace pdfconv
