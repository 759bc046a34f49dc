#pragma once

#include "pdf_converter/CountingOutput.h"
#include "pdf_converter/PDFGraphicState.h"
#include "pdf_converter/PDFTextState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdfconv {

/// Writes one PDF 1.4 file (ISO 32000-1; PDF Reference 1.4): uncompressed content streams, one
/// Page object per page, the fonts and images shared by all pages under one /Resources in the page
/// tree, and a classic cross-reference table. Content goes straight to the file as it is drawn;
/// only fonts and images wait in the two states until close().
///
/// Object numbers: 1 (page tree) and 2 (catalog) are reserved at open() and written last; each page
/// takes three consecutive numbers (Page, content stream, stream length); fonts and images follow
/// the last page. Offsets come from the byte count of the output, never from arithmetic.
///
/// Every operation reports its failure through EmitError and returns false; bytes already written
/// stay in the file. A writer destroyed while a file is open closes that (unfinished) file.
/// Not thread-safe: one writer, one thread.
class SimplePDFWriter {
public:
    SimplePDFWriter();
    ~SimplePDFWriter();
    SimplePDFWriter(const SimplePDFWriter &) = delete;
    SimplePDFWriter &operator=(const SimplePDFWriter &) = delete;

    /// Starts a new file (see OpenOutputStream for "stdout"/"stderr"); a document still open is
    /// dropped and its file closed as far as it was written.
    bool open(const char *path);
    /// Writes fonts, images, page tree, catalog, cross-reference table and trailer, then closes the
    /// file. A document without pages is refused: nothing is written and the file stays open.
    bool close();
    /// Starts a page with the media box [left bottom right top] in points. Pair it with closePage().
    bool openPage(float left, float bottom, float right, float top);
    bool closePage();

    bool isOpen() const;
    bool isTextMode() const;
    /// Enters ("BT") or leaves ("ET") a text object; nothing is written when already there.
    bool setTextMode(bool on);
    /// Forgets the document: pages, offsets, fonts and images. Does not touch the stream.
    bool cleanup();

    // Object output.
    /// Records the current offset for object index + 1 (a new object when index is out of the
    /// table) and writes its header line "N 0 obj\n".
    bool writeObjectHeader(int index);
    /// The number the next appended object gets: table size + 1.
    int nextObjectNumber() const;
    /// Raw bytes for object bodies (font and image classes).
    bool write(std::string_view bytes);
    bool write(const std::uint8_t *bytes, std::size_t size);

    // Content-stream operators (ISO 32000-1 Annex A), one line each.
    bool addq();
    bool addQ();
    bool addBT();
    bool addET();
    bool addn();
    /// Intersects the clipping path with the current path (nonzero rule); "n" follows it.
    bool addW();
    bool addf();
    bool addS();
    bool addbStar();
    bool addb();
    bool addh();
    bool addfStar();
    bool addBStar();
    bool addw(float width);
    bool addm(float x, float y);
    bool addl(float x, float y);
    bool addRG(float r, float g, float b);
    bool addrg(float r, float g, float b);
    bool addre(float x, float y, float width, float height);
    bool addcm(float a, float b, float c, float d, float e, float f);
    bool addTm(float a, float b, float c, float d, float e, float f);
    bool addTf(std::string_view resourceName, float size);
    /// Shows 8-bit text (WinAnsi codes) as a literal string; "(", ")" and "\" are escaped.
    bool addTj(std::string_view text);
    /// One piece of a TJ array: a run of 8-bit text, then a move of `adjust` thousandths of the
    /// text space unit back (positive: to the left, ISO 32000-1 9.4.3); 0 writes no number.
    struct TJPiece {
        std::string_view text;
        float adjust = 0;
    };
    bool addTJ(const std::vector<TJPiece> &pieces);
    bool addDo(std::string_view resourceName);
    bool addd(const std::vector<std::int32_t> &lengths, std::int32_t phase);

    PDFGraphicState &graphicState() { return m_graphicState; }
    PDFTextState &textState() { return m_textState; }
    const std::vector<std::int32_t> &pageObjects() const { return m_pages; }
    const std::vector<std::int64_t> &objectOffsets() const { return m_offsets; }

private:
    void appendLiteralString(std::string_view text);
    bool writeOperator(const char *traceName, std::initializer_list<float> numbers, std::string_view op);
    bool writePageTree(const std::string &fontResources, const std::string &imageResources);
    bool writeCatalog();
    bool writeXrefAndTrailer();

    CountingOutput m_output;
    std::vector<std::int32_t> m_pages;
    std::vector<std::int64_t> m_offsets;
    PDFGraphicState m_graphicState;
    PDFTextState m_textState;
    std::int64_t m_contentStart = 0;
    bool m_textMode = false;
    std::string m_line; // reused by the operator writers
};

} // namespace pdfconv
