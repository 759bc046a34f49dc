#pragma once

#include "pdf_converter/PDFFont.h"

namespace pdfconv {

struct TrueTypeTableEntry;

/// A TrueType font of the built-in table (TrueTypeFontTable.h): dictionary with /Widths and a
/// descriptor, both from the table, so nothing is measured. Two objects.
class PDFTableFont final : public PDFFont {
public:
    /// base font name = `name`; available when the table has that key.
    explicit PDFTableFont(std::string_view name);

    void writeObjects(SimplePDFWriter &writer) override;
    bool isAvailable() const override;
    bool matchesName(std::string_view name) const override;

private:
    const TrueTypeTableEntry *m_entry;
};

} // namespace pdfconv
