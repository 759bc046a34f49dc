#include "pdf_converter/SimplePDFWriter.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/OutputStream.h"
#include "pdf_converter/PdfNumber.h"

namespace pdfconv {

namespace {

// PDF 1.4 header (ISO 32000-1 7.5.2): the version line, then a comment of four bytes above 127 so
// that transfer programs treat the file as binary, then an empty line.
constexpr std::string_view FileHeader = "%PDF-1.4 \n%\xE2\xE3\xCF\xD3\n\n";

} // namespace

SimplePDFWriter::SimplePDFWriter()
{
    TraceCall("SimplePDFWriter::SimplePDFWriter");
}

SimplePDFWriter::~SimplePDFWriter()
{
    TraceCall("SimplePDFWriter::~SimplePDFWriter");
    if (isOpen())
        cleanup();
    // m_output closes the unfinished file, so no handle outlives the writer.
}

bool SimplePDFWriter::isOpen() const
{
    TraceCall("SimplePDFWriter::isOpen");
    return m_output.isOpen();
}

bool SimplePDFWriter::isTextMode() const
{
    TraceCall("SimplePDFWriter::isTextMode");
    return m_textMode;
}

bool SimplePDFWriter::open(const char *path)
{
    TraceCall("SimplePDFWriter::open");
    if (isOpen()) {
        cleanup();
        m_output.attach(nullptr); // the previous file stays as far as it was written
    }
    std::FILE *stream = OpenOutputStream(path);
    if (!stream) {
        EmitError("SimplePDFWriter failed to open output file");
        return false;
    }
    m_output.attach(stream);
    m_textMode = false;
    if (!m_output.write(FileHeader)) {
        EmitError("SimplePDFWriter failed to write to output file");
        return false;
    }
    m_offsets.assign(2, -1); // objects 1 and 2 are written at close
    return true;
}

bool SimplePDFWriter::openPage(float left, float bottom, float right, float top)
{
    TraceCall("SimplePDFWriter::openPage");
    const int page = nextObjectNumber();
    m_pages.push_back(page); // counted even when its objects fail below
    const std::string pageObject = "<<\n/Type /Page\n/Parent 1 0 R\n/Contents " + formatInteger(page + 1)
        + " 0 R\n/MediaBox [ " + FormatPDFNumber(left) + " " + FormatPDFNumber(bottom) + " "
        + FormatPDFNumber(right) + " " + FormatPDFNumber(top) + " ]\n>>\nendobj\n\n";
    if (!writeObjectHeader(-1) || !write(pageObject)) {
        EmitError("SimplePDFWriter failed to write page object");
        return false;
    }
    // The content stream's length is not known yet, so it is an indirect object written after the
    // stream (ISO 32000-1 7.3.8.2 allows /Length to be an indirect reference).
    if (!writeObjectHeader(-1) || !write("<<\n/Length " + formatInteger(page + 2) + " 0 R\n>>\nstream\n")) {
        EmitError("SimplePDFWriter failed to write page content object");
        return false;
    }
    m_contentStart = m_output.position();
    m_graphicState.reset();
    m_textState.reset();
    m_textMode = false;
    return true;
}

bool SimplePDFWriter::closePage()
{
    TraceCall("SimplePDFWriter::closePage");
    if (m_pages.empty()) {
        EmitError("SimplePDFWriter::closePage - nothing to close");
        return false;
    }
    setTextMode(false);
    // The length counts every byte after "stream\n", the last operator's line feed included.
    const std::int64_t length = m_output.position() - m_contentStart;
    if (!write("endstream\nendobj\n\n")) {
        EmitError("SimplePDFWriter failed to write page stream object");
        return false;
    }
    if (!writeObjectHeader(-1) || !write(formatInteger(length) + "\nendobj\n\n")) {
        EmitError("SimplePDFWriter failed to write length object");
        return false;
    }
    return true;
}

bool SimplePDFWriter::setTextMode(bool on)
{
    if (m_textMode == on)
        return true;
    m_textMode = on;
    if (on) {
        // No "n" before it: there is no path to end (ISO 32000-1 8.2, figure 9).
        m_graphicState.textModeEntered();
        return addBT();
    }
    m_textState.textModeLeft();
    return addET();
}

bool SimplePDFWriter::cleanup()
{
    m_pages.clear();
    m_offsets.clear();
    m_textState.clearFonts();
    m_graphicState.clearImages();
    return true;
}

bool SimplePDFWriter::close()
{
    TraceCall("SimplePDFWriter::close");
    if (m_pages.empty()) {
        EmitError("SimplePDFWriter failed to close because there is no pages");
        return false;
    }
    const std::string fonts = m_textState.fontCount() ? m_textState.writeFontResources(*this) : std::string();
    const std::string images
        = m_graphicState.imageCount() ? m_graphicState.writeXObjectResources(*this) : std::string();
    if (!writePageTree(fonts, images) || !writeCatalog() || !writeXrefAndTrailer())
        return false;
    if (!m_output.close()) {
        EmitError("SimplePDFWriter failed to close the output file");
        cleanup();
        return false;
    }
    if (!cleanup()) {
        EmitError("SimplePDFWriter failed to cleanup");
        return false;
    }
    return true;
}

bool SimplePDFWriter::writePageTree(const std::string &fontResources, const std::string &imageResources)
{
    if (!writeObjectHeader(0)) {
        EmitError("SimplePDFWriter failed to write pages object");
        return false;
    }
    std::string text = "<<\n/Type /Pages\n/Count " + formatInteger(static_cast<std::int64_t>(m_pages.size()))
        + "\n/Kids [";
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // Ten references a line, each line starting with a space.
        text += (i % 10 == 0) ? "\n " : "";
        text += " " + formatPadded(m_pages[i], 3, ' ') + " 0 R ";
    }
    text += "]\n/Resources <<\n/ProcSet [ /PDF /Text /ImageB /ImageC /ImageI ]\n" + fontResources + imageResources
        + ">> >>\nendobj\n\n";
    if (!write(text)) {
        EmitError("SimplePDFWriter failed to write pages object to output file");
        return false;
    }
    return true;
}

bool SimplePDFWriter::writeCatalog()
{
    if (!writeObjectHeader(1)) {
        EmitError("SimplePDFWriter failed to write catalog object");
        return false;
    }
    if (!write("<<\n/Type /Catalog\n/Pages 1 0 R\n>>\nendobj\n\n")) {
        EmitError("SimplePDFWriter failed to write catalog to output file");
        return false;
    }
    return true;
}

bool SimplePDFWriter::writeXrefAndTrailer()
{
    const std::int64_t xrefOffset = m_output.position();
    const std::string size = formatInteger(static_cast<std::int64_t>(m_offsets.size()) + 1);
    // ISO 32000-1 7.5.4: every entry is exactly 20 bytes, its two-byte end of line included;
    // entry 0 heads the list of free objects.
    std::string xref = "xref\n0 " + size + "\n0000000000 65535 f\r\n";
    for (const std::int64_t offset : m_offsets)
        xref += formatPadded(offset, 10, '0') + " 00000 n\r\n";
    if (!write(xref)) {
        EmitError("SimplePDFWriter failed to write xref to output file");
        return false;
    }
    const std::string trailer = "\ntrailer\n<<\n/Size " + size + "\n/Root 2 0 R\n>>\n\nstartxref\n"
        + formatInteger(xrefOffset) + "\n\n%%EOF\n";
    if (!write(trailer) || !m_output.flush()) {
        EmitError("SimplePDFWriter failed to write to output file");
        return false;
    }
    return true;
}

} // namespace pdfconv
