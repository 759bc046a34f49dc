// Object output of SimplePDFWriter: object numbering, header lines and one writer per
// content-stream operator. Every number is written as FormatPDFNumber writes it.
#include "pdf_converter/SimplePDFWriter.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PdfNumber.h"

#include <string>

namespace pdfconv {

namespace {

// Shared failure report for the operator writers; `op` is the operator token itself, so the
// message names the operator exactly as it would have appeared in the stream, such as "re" or
// "Tj".
void reportOperatorFailure(std::string_view op)
{
    EmitError("SimplePDFWriter failed to write " + std::string(op) + " operator");
}

} // namespace

// Object numbers start at 1, and m_offsets holds one slot per number already handed out. With
// three slots recorded, the next object is 4, the number writeObjectHeader gives to the slot it
// appends next.
int SimplePDFWriter::nextObjectNumber() const
{
    return static_cast<int>(m_offsets.size()) + 1;
}

// An index inside m_offsets reuses that slot, for an object whose number was handed out earlier.
// Any other index, negative or too large, appends a new slot. For example, with two slots, index 5
// appends slot 2 and writes "3 0 obj".
bool SimplePDFWriter::writeObjectHeader(int index)
{
    std::size_t slot = 0;
    if (index >= 0 && static_cast<std::size_t>(index) < m_offsets.size()) {
        slot = static_cast<std::size_t>(index);
    } else {
        slot = m_offsets.size();
        m_offsets.push_back(0);
    }
    // The offset is taken before the header is written, so the slot holds the position of the
    // header's first byte.
    m_offsets[slot] = m_output.position();
    if (!write(formatInteger(static_cast<std::int64_t>(slot) + 1) + " 0 obj\n")) {
        EmitError("SimplePDFWriter failed to write an object header to output file");
        return false;
    }
    return true;
}

// Raw pass-through for callers that write whole objects or stream data themselves; unlike the
// operator writers it reports nothing on failure and leaves that to the caller.
bool SimplePDFWriter::write(std::string_view bytes)
{
    return m_output.write(bytes);
}

bool SimplePDFWriter::write(const std::uint8_t *bytes, std::size_t size)
{
    return m_output.write(bytes, size);
}

// Builds the whole line in the reused member buffer and hands it to the output in one write. Each
// operand is followed by one space, then the operator and a newline follow, so operands x and y
// with "m" give "x y m" and an empty list gives the bare operator.
bool SimplePDFWriter::writeOperator(const char *traceName, std::initializer_list<float> numbers, std::string_view op)
{
    TraceCall(traceName);
    // m_line is shared by every writer, so without clearing, the previous operator's text would be
    // written again in front of this one.
    m_line.clear();
    for (const float number : numbers) {
        appendPDFNumber(m_line, number);
        m_line.push_back(' ');
    }
    m_line.append(op).push_back('\n');
    // On failure the error names the operator and false goes back to the caller; m_line keeps the
    // unwritten text until the next writer clears it.
    if (!m_output.write(m_line)) {
        reportOperatorFailure(op);
        return false;
    }
    return true;
}

// Operand-free operators pass an empty list; the starred forms use "*" in both the trace name and
// the operator.
bool SimplePDFWriter::addq() { return writeOperator("SimplePDFWriter::addq", {}, "q"); }
bool SimplePDFWriter::addQ() { return writeOperator("SimplePDFWriter::addQ", {}, "Q"); }
bool SimplePDFWriter::addBT() { return writeOperator("SimplePDFWriter::addBT", {}, "BT"); }
bool SimplePDFWriter::addET() { return writeOperator("SimplePDFWriter::addET", {}, "ET"); }
bool SimplePDFWriter::addn() { return writeOperator("SimplePDFWriter::addn", {}, "n"); }
bool SimplePDFWriter::addW() { return writeOperator("SimplePDFWriter::addW", {}, "W"); }
bool SimplePDFWriter::addf() { return writeOperator("SimplePDFWriter::addf", {}, "f"); }
bool SimplePDFWriter::addS() { return writeOperator("SimplePDFWriter::addS", {}, "S"); }
bool SimplePDFWriter::addbStar() { return writeOperator("SimplePDFWriter::addb*", {}, "b*"); }
bool SimplePDFWriter::addb() { return writeOperator("SimplePDFWriter::addb", {}, "b"); }
bool SimplePDFWriter::addh() { return writeOperator("SimplePDFWriter::addh", {}, "h"); }
bool SimplePDFWriter::addfStar() { return writeOperator("SimplePDFWriter::addf*", {}, "f*"); }
bool SimplePDFWriter::addBStar() { return writeOperator("SimplePDFWriter::addB*", {}, "B*"); }

bool SimplePDFWriter::addw(float width)
{
    return writeOperator("SimplePDFWriter::addw", {width}, "w");
}

bool SimplePDFWriter::addm(float x, float y)
{
    return writeOperator("SimplePDFWriter::addm", {x, y}, "m");
}

bool SimplePDFWriter::addl(float x, float y)
{
    return writeOperator("SimplePDFWriter::addl", {x, y}, "l");
}

bool SimplePDFWriter::addRG(float r, float g, float b)
{
    return writeOperator("SimplePDFWriter::addRG", {r, g, b}, "RG");
}

bool SimplePDFWriter::addrg(float r, float g, float b)
{
    return writeOperator("SimplePDFWriter::addrg", {r, g, b}, "rg");
}

bool SimplePDFWriter::addre(float x, float y, float width, float height)
{
    return writeOperator("SimplePDFWriter::addre", {x, y, width, height}, "re");
}

// The six operands are written in argument order a b c d e f, the order in which cm and Tm read
// their matrix.
bool SimplePDFWriter::addcm(float a, float b, float c, float d, float e, float f)
{
    return writeOperator("SimplePDFWriter::addcm", {a, b, c, d, e, f}, "cm");
}

bool SimplePDFWriter::addTm(float a, float b, float c, float d, float e, float f)
{
    return writeOperator("SimplePDFWriter::addTm", {a, b, c, d, e, f}, "Tm");
}

// The size goes through formatFixed2 rather than appendPDFNumber, so it takes that fixed form. The
// resource name gets a leading "/" and is otherwise written as given, so a name that already
// starts with "/" would come out doubled.
bool SimplePDFWriter::addTf(std::string_view resourceName, float size)
{
    TraceCall("SimplePDFWriter::addTf");
    m_line.assign("/").append(resourceName).append(" ").append(formatFixed2(size)).append(" Tf\n");
    if (!m_output.write(m_line)) {
        reportOperatorFailure("Tf");
        return false;
    }
    return true;
}

void SimplePDFWriter::appendLiteralString(std::string_view text)
{
    // ISO 32000-1 7.3.4.2: in a literal string only unbalanced parentheses and the backslash need
    // escaping; every other byte, line breaks and codes above 127 included, stands for itself.
    m_line.push_back('(');
    // Every parenthesis is escaped, balanced or not, which is always allowed. For example, a(b)\c
    // becomes (a\(b\)\\c). This appends to m_line without clearing it, so the caller sets up what
    // comes before.
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            m_line.push_back('\\');
        m_line.push_back(c);
    }
    m_line.push_back(')');
}

bool SimplePDFWriter::addTj(std::string_view text)
{
    TraceCall("SimplePDFWriter::addTj");
    m_line.clear();
    appendLiteralString(text);
    m_line.append(" Tj\n");
    if (!m_output.write(m_line)) {
        reportOperatorFailure("Tj");
        return false;
    }
    return true;
}

// A piece with empty text contributes only its adjustment, and a zero adjustment is left out, so a
// piece with neither adds nothing; an empty vector gives "[] TJ".
bool SimplePDFWriter::addTJ(const std::vector<TJPiece> &pieces)
{
    TraceCall("SimplePDFWriter::addTJ");
    // "[(Wor) 42.5 (ld)] TJ": strings and numbers, one space between them.
    m_line.assign("[");
    // Adds a space only when the last character is not the opening bracket, so the first element
    // follows "[" directly. m_line always holds at least "[" here, so back() has a character to
    // read.
    const auto separate = [this] {
        if (m_line.back() != '[')
            m_line.push_back(' ');
    };
    for (const TJPiece &piece : pieces) {
        if (!piece.text.empty()) {
            separate();
            appendLiteralString(piece.text);
        }
        if (piece.adjust != 0) {
            separate();
            appendPDFNumber(m_line, piece.adjust);
        }
    }
    m_line.append("] TJ\n");
    if (!m_output.write(m_line)) {
        reportOperatorFailure("TJ");
        return false;
    }
    return true;
}

bool SimplePDFWriter::addDo(std::string_view resourceName)
{
    TraceCall("SimplePDFWriter::addDo");
    m_line.assign("/").append(resourceName).append(" Do\n");
    if (!m_output.write(m_line)) {
        reportOperatorFailure("Do");
        return false;
    }
    return true;
}

// The dash array keeps a space inside each bracket: lengths {a, b} with phase p give "[ a b ] p
// d". An empty vector gives "[ ] p d", which in PDF means a solid line.
bool SimplePDFWriter::addd(const std::vector<std::int32_t> &lengths, std::int32_t phase)
{
    TraceCall("SimplePDFWriter::addd");
    m_line.assign("[ ");
    for (const std::int32_t length : lengths)
        m_line.append(formatInteger(length)).push_back(' ');
    m_line.append("] ").append(formatInteger(phase)).append(" d\n");
    if (!m_output.write(m_line)) {
        reportOperatorFailure("d");
        return false;
    }
    return true;
}

} // namespace pdfconv
