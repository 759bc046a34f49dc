#pragma once

#include "pdf_converter/FontTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace pdfconv {

class SimplePDFWriter;

/// A font of the document, referred to from the pages by its resource name (TT0, TT1, ...).
/// Fonts are never embedded (ISO 32000-1 9.6, 9.8): each is a dictionary with
/// /Encoding /WinAnsiEncoding, so a viewer uses the installed face or a substitute.
/// Owned by the text state, deleted through this base. Not thread-safe.
class PDFFont {
public:
    virtual ~PDFFont();
    PDFFont(const PDFFont &) = delete;
    PDFFont &operator=(const PDFFont &) = delete;

    /// Appends the font's object(s) to the file; the first object gets writer.nextObjectNumber().
    /// Write failures are reported and the remaining writes still made.
    virtual void writeObjects(SimplePDFWriter &writer) = 0;
    /// The font can stand for the name it was made from.
    virtual bool isAvailable() const = 0;
    /// A requested font name ("Arial,Bold", spaces removed) is served by this font.
    virtual bool matchesName(std::string_view name) const = 0;

    /// matchesName, or a name this font was chosen for as a fallback (addServedName).
    bool serves(std::string_view name) const;
    /// Remembers that requests for `name` end in this font, so they reuse it.
    void addServedName(std::string_view name);

    const std::string &baseFontName() const { return m_baseFontName; }
    const std::string &subtype() const { return m_subtype; }
    const std::string &resourceName() const { return m_resourceName; }
    void setBaseFontName(std::string name) { m_baseFontName = std::move(name); }
    void setResourceName(std::string name) { m_resourceName = std::move(name); }
    static const char *encoding() { return "WinAnsiEncoding"; }

protected:
    PDFFont(std::string baseFontName, std::string subtype);
    void reportWriteFailure() const;

private:
    std::string m_baseFontName;
    std::string m_subtype;
    std::string m_resourceName;
    std::vector<std::string> m_servedNames;
};

/// Bold when the PANOSE weight is above 6; italic when the PANOSE letterform is 9 to 15 or tmItalic
/// is set; underline when tmUnderlined is set.
FontStyle ReadFontStyle(const FontMetrics &metrics);

/// "Arial" -> "Arial,Bold", "Arial,Italic", "Arial,BoldItalic"; unchanged when neither.
std::string AppendStyleSuffix(std::string name, bool bold, bool italic);

/// The name a font request is looked up by: face name, style suffix, every space removed
/// (Times New Roman in bold -> "TimesNewRoman,Bold").
std::string RequestedFontName(std::string_view faceName, const FontStyle &style);

} // namespace pdfconv
