/*
 * Wraps a font found by exact name in the built-in TrueType table. writeObjects takes its
 * dictionary and descriptor text from the table entry, writing the dictionary first and the
 * descriptor as the next object.
 */
#include "pdf_converter/PDFTableFont.h"

#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"
#include "pdf_converter/TrueTypeFontTable.h"

namespace pdfconv {

PDFTableFont::PDFTableFont(std::string_view name)
    : PDFFont(std::string(name), "TrueType")
    , m_entry(FindTrueTypeTableEntry(name))
{
}

void PDFTableFont::writeObjects(SimplePDFWriter &writer)
{
    // A font missing from the table writes no objects at all.
    if (!m_entry)
        return;
    const int number = writer.nextObjectNumber();
    // The dictionary refers to the descriptor as number + 1, which holds only because the
    // descriptor is written immediately after it.
    if (!writer.writeObjectHeader(-1)
        || !writer.write("<<\n" + TrueTypeFontDictionary(*m_entry) + "/FontDescriptor " + formatInteger(number + 1)
            + " 0 R\n>>\nendobj\n\n"))
        reportWriteFailure();
    if (!writer.writeObjectHeader(-1) || !writer.write("<<\n" + TrueTypeFontDescriptor(*m_entry) + ">>\nendobj\n\n"))
        reportWriteFailure();
}

bool PDFTableFont::isAvailable() const
{
    return m_entry != nullptr;
}

bool PDFTableFont::matchesName(std::string_view name) const
{
    return name == baseFontName();
}

} // namespace pdfconv
