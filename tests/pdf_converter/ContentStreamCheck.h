#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdfconv::test {

/// The operator-order faults of one content stream, one sentence each; empty when the stream
/// keeps the rules of PDF 1.4 section 4.1 (ISO 32000-1 8.2, figure 9):
/// - a path object starts with "m" or "re" at page level and holds only path construction
///   operators (no colour, width or text operator inside it) until one painting operator, which
///   may follow a clipping operator; "l", "c", "h" and the rest need a current point;
/// - a painting operator ("S", "f", "n", ...) needs a path: never at page level or in text;
/// - "BT"/"ET" pair up and do not nest; text positioning and showing operators stand only
///   inside them; "q", "Q", "cm", "Do" stand only at page level; "q"/"Q" balance;
/// - every known operator has its number of operands; unknown operators are faults;
/// - the stream ends at page level.
std::vector<std::string> contentStreamFaults(std::string_view stream);

/// The content stream of every page of a PDF's bytes, in file order (the writer's layout:
/// uncompressed streams, /Contents as an indirect reference).
std::vector<std::string> pageContentStreams(const std::string &pdf);

/// Checks every page of the PDF file at `path`; faults are reported as test failures. A file
/// without "%%EOF" (a document a test left unfinished on purpose) is not checked.
void expectValidContentStreams(const std::string &path);

} // namespace pdfconv::test
