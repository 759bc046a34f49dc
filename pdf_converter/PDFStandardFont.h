#pragma once

#include "pdf_converter/PDFFont.h"

#include <map>
#include <string>

namespace pdfconv {

/// One of the fourteen standard Type 1 fonts (ISO 32000-1 9.6.2.2), reached from Windows and
/// PostScript font names through a fixed alias table ("Arial,Bold" -> Helvetica-Bold). No widths
/// are written: every viewer knows these fonts' metrics. One object.
class PDFStandardFont final : public PDFFont {
public:
    /// base font name = the alias of `name`, empty (unavailable) when the table lacks it.
    explicit PDFStandardFont(std::string_view name);

    void writeObjects(SimplePDFWriter &writer) override;
    bool isAvailable() const override;
    bool matchesName(std::string_view name) const override;
};

/// The alias table: font name -> standard-14 name (59 keys, compared byte for byte). Built once,
/// on first use; read-only afterwards.
const std::map<std::string, std::string, std::less<>> &StandardFontAliases();

/// The standard-14 name for `name`, or empty when there is none.
std::string_view StandardFontAlias(std::string_view name);

} // namespace pdfconv
