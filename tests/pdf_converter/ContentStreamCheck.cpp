/*
 * Checks the order of operators in PDF page content streams. Tokenizer splits a stream into
 * operators and counts the operands met since the previous one. contentStreamFaults looks each
 * operator up in a fixed table of kinds and operand counts, walks the operators through four
 * levels (page, path, clip and text), and collects one sentence per fault. pageContentStreams
 * pulls each page's stream out of an uncompressed file, and expectValidContentStreams turns every
 * fault of every page into a test failure.
 */
#include "ContentStreamCheck.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

namespace pdfconv::test {

namespace {

// Clip means a clipping operator came inside a path, after which only a painting operator may
// follow.
enum class Level { Page, Path, Clip, Text };

// Groups operators by where they may stand; the switch in contentStreamFaults gives each group its
// own rule.
enum class Kind {
    GeneralState, // w J j M d ri i gs
    SpecialState, // q Q cm
    Colour,
    TextState,    // Tc Tw Tz TL Tf Tr Ts
    TextObject,   // BT ET
    TextOperator, // positioning and showing
    PathStart,    // m re
    PathContinue, // l c v y h
    Clip,         // W W*
    Paint,        // S s f F f* B B* b b* n
    PageOnly,     // Do sh BI
    Marked,       // BMC BDC EMC MP DP
};

struct Operator {
    Kind kind;
    int operands; // -1: any number (colour operators with a colour space, marked content)
};

const std::map<std::string, Operator, std::less<>> &operators()
{
    // Built once, on the first call, and shared by every later call; an operator missing here is
    // reported as unknown.
    static const std::map<std::string, Operator, std::less<>> table{
        {"w", {Kind::GeneralState, 1}}, {"J", {Kind::GeneralState, 1}}, {"j", {Kind::GeneralState, 1}},
        {"M", {Kind::GeneralState, 1}}, {"d", {Kind::GeneralState, 2}}, {"ri", {Kind::GeneralState, 1}},
        {"i", {Kind::GeneralState, 1}}, {"gs", {Kind::GeneralState, 1}}, {"q", {Kind::SpecialState, 0}},
        {"Q", {Kind::SpecialState, 0}}, {"cm", {Kind::SpecialState, 6}}, {"CS", {Kind::Colour, 1}},
        {"cs", {Kind::Colour, 1}}, {"SC", {Kind::Colour, -1}}, {"SCN", {Kind::Colour, -1}},
        {"sc", {Kind::Colour, -1}}, {"scn", {Kind::Colour, -1}}, {"G", {Kind::Colour, 1}}, {"g", {Kind::Colour, 1}},
        {"RG", {Kind::Colour, 3}}, {"rg", {Kind::Colour, 3}}, {"K", {Kind::Colour, 4}}, {"k", {Kind::Colour, 4}},
        {"Tc", {Kind::TextState, 1}}, {"Tw", {Kind::TextState, 1}}, {"Tz", {Kind::TextState, 1}},
        {"TL", {Kind::TextState, 1}}, {"Tf", {Kind::TextState, 2}}, {"Tr", {Kind::TextState, 1}},
        {"Ts", {Kind::TextState, 1}}, {"BT", {Kind::TextObject, 0}}, {"ET", {Kind::TextObject, 0}},
        {"Td", {Kind::TextOperator, 2}}, {"TD", {Kind::TextOperator, 2}}, {"Tm", {Kind::TextOperator, 6}},
        {"T*", {Kind::TextOperator, 0}}, {"Tj", {Kind::TextOperator, 1}}, {"TJ", {Kind::TextOperator, 1}},
        {"'", {Kind::TextOperator, 1}}, {"\"", {Kind::TextOperator, 3}}, {"m", {Kind::PathStart, 2}},
        {"re", {Kind::PathStart, 4}}, {"l", {Kind::PathContinue, 2}}, {"c", {Kind::PathContinue, 6}},
        {"v", {Kind::PathContinue, 4}}, {"y", {Kind::PathContinue, 4}}, {"h", {Kind::PathContinue, 0}},
        {"W", {Kind::Clip, 0}}, {"W*", {Kind::Clip, 0}}, {"S", {Kind::Paint, 0}}, {"s", {Kind::Paint, 0}},
        {"f", {Kind::Paint, 0}}, {"F", {Kind::Paint, 0}}, {"f*", {Kind::Paint, 0}}, {"B", {Kind::Paint, 0}},
        {"B*", {Kind::Paint, 0}}, {"b", {Kind::Paint, 0}}, {"b*", {Kind::Paint, 0}}, {"n", {Kind::Paint, 0}},
        {"Do", {Kind::PageOnly, 1}}, {"sh", {Kind::PageOnly, 1}}, {"BMC", {Kind::Marked, 1}},
        {"BDC", {Kind::Marked, 2}}, {"EMC", {Kind::Marked, 0}}, {"MP", {Kind::Marked, 1}}, {"DP", {Kind::Marked, 2}},
    };
    return table;
}

bool isDelimiter(char c)
{
    // These end a name, number or operator; '%' also starts a comment.
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

/// Splits a content stream into operands and operators. Strings, arrays and dictionaries are one
/// operand each. Gives false, with the reason, for a string or array that never ends.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : m_text(text) {}

    /// The next operator; `operands` receives the number of operands before it. False at the end.
    bool next(std::string &op, int &operands, std::string &error)
    {
        // Only the operands since the previous operator count, so the count restarts on every
        // call.
        operands = 0;
        while (true) {
            skipBlanks();
            if (m_at >= m_text.size())
                return false;
            const char c = m_text[m_at];
            if (c == '(') {
                if (!skipString())
                    return fail(error, "a string that never ends");
                ++operands;
            } else if (c == '[' || (c == '<' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '<')) {
                // "[" opens an array and "<<" a dictionary, and both are read up to their matching
                // close.
                if (!skipNested())
                    return fail(error, "an array or dictionary that never ends");
                ++operands;
            } else if (c == '<') {
                // A lone "<" is a hexadecimal string, which holds no nesting, so it ends at the
                // first ">" after it.
                const std::size_t end = m_text.find('>', m_at);
                if (end == std::string_view::npos)
                    return fail(error, "a hexadecimal string that never ends");
                m_at = end + 1;
                ++operands;
            } else if (c == '/') {
                // A name is the slash and every regular character after it, so "/TT0" is one
                // operand.
                ++m_at;
                skipRegular();
                ++operands;
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
                // A number may start with a sign or a point; the rest of it is read as regular
                // characters.
                skipRegular();
                ++operands;
            } else {
                // Anything else is an operator: with "0 0 1 rg" the three numbers set operands to
                // 3 and "rg" is returned. The quote operators, "T*" and "f*" hold no delimiter, so
                // they come out whole.
                const std::size_t start = m_at;
                if (isDelimiter(c))
                    ++m_at; // a stray delimiter: an operator of its own, which no table knows
                else
                    skipRegular();
                op.assign(m_text.substr(start, m_at - start));
                return true;
            }
        }
    }

private:
    static bool fail(std::string &error, const char *why)
    {
        error = why;
        return false;
    }
    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            if (isBlank(m_text[m_at])) {
                ++m_at;
            } else if (m_text[m_at] == '%') {
                // A comment runs to the end of its line; the line end itself is then skipped as a
                // blank.
                while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                    ++m_at;
            } else {
                break;
            }
        }
    }
    void skipRegular()
    {
        while (m_at < m_text.size() && !isBlank(m_text[m_at]) && !isDelimiter(m_text[m_at]))
            ++m_at;
    }
    bool skipString()
    {
        // Starts on the opening parenthesis, which takes depth to 1. Balanced inner parentheses
        // nest, and a backslash skips the character after it, so "(ld \(1\))" ends only at its
        // last parenthesis. Gives false, with the position at the end of the text, when depth
        // never returns to 0.
        int depth = 0;
        for (; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            if (c == '\\') {
                ++m_at;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                ++m_at;
                return true;
            }
        }
        return false;
    }
    bool skipNested()
    {
        // Counts "[" and "<<" as openings and "]" and ">>" as closings, in any mix. Each string is
        // skipped whole, so a bracket inside it does not count; reading ends just after the close
        // that takes depth back to 0.
        int depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '(') {
                if (!skipString())
                    return false;
                continue;
            }
            if (c == '[' || (c == '<' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '<')) {
                ++depth;
                m_at += c == '[' ? 1 : 2;
            } else if (c == ']' || (c == '>' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '>')) {
                m_at += c == ']' ? 1 : 2;
                if (--depth == 0)
                    return true;
            } else {
                ++m_at;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

const char *levelName(Level level)
{
    switch (level) {
    case Level::Page: return "at page level";
    case Level::Path: return "inside a path object";
    case Level::Clip: return "after a clipping operator";
    case Level::Text: return "inside a text object";
    }
    return "";
}

} // namespace

std::vector<std::string> contentStreamFaults(std::string_view stream)
{
    std::vector<std::string> faults;
    Level level = Level::Page;
    int saved = 0; // q depth
    std::string op, error;
    int operands = 0;
    // Counts every operator from 1, unknown ones included, to number the faults.
    int index = 0;
    Tokenizer tokens(stream);
    const auto fault = [&](const std::string &what) {
        faults.push_back("operator " + std::to_string(index) + " \"" + op + "\" " + what);
    };
    while (tokens.next(op, operands, error)) {
        ++index;
        const auto known = operators().find(op);
        // An unknown operator is reported and skipped, and the level stays as it was.
        if (known == operators().end()) {
            fault("is not an operator");
            continue;
        }
        const Operator &o = known->second;
        // The operand count is checked apart from the position, so one operator can give two
        // faults.
        if (o.operands >= 0 && operands != o.operands)
            fault("has " + std::to_string(operands) + " operands, not " + std::to_string(o.operands));
        const auto notHere = [&] { fault(std::string("may not stand ") + levelName(level)); };
        switch (o.kind) {
        case Kind::GeneralState:
        case Kind::Colour:
        case Kind::TextState:
        case Kind::Marked:
            // State, colour and marked-content operators may stand at page level or in a text
            // object, never inside a path or after a clip.
            if (level != Level::Page && level != Level::Text)
                notHere();
            break;
        case Kind::SpecialState:
        case Kind::PageOnly:
            // "q" and "Q" move the saved depth only at page level; each "Q" that takes the depth
            // below zero is a fault.
            if (level != Level::Page)
                notHere();
            else if (op == "q")
                ++saved;
            else if (op == "Q" && --saved < 0)
                fault("restores a state that was never saved");
            break;
        case Kind::TextObject:
            // A "BT" inside text is reported but the level stays Text, so one "ET" ends both: "BT
            // BT ET ET" reports the second "BT" and the last "ET".
            if (op == "BT") {
                if (level != Level::Page)
                    notHere();
                level = Level::Text;
            } else if (level != Level::Text) {
                fault("ends a text object that was not begun");
            } else {
                level = Level::Page;
            }
            break;
        case Kind::TextOperator:
            if (level != Level::Text)
                notHere();
            break;
        case Kind::PathStart:
            // "m" or "re" inside a path starts another subpath of the same path object.
            if (level == Level::Page)
                level = Level::Path;
            else if (level != Level::Path)
                notHere();
            break;
        case Kind::PathContinue:
            // At page level there is no current point; in text or after a clip the operator is out
            // of place instead.
            if (level == Level::Page)
                fault("has no current point (no path was begun)");
            else if (level != Level::Path)
                notHere();
            break;
        case Kind::Clip:
            if (level != Level::Path)
                notHere();
            else
                level = Level::Clip;
            break;
        case Kind::Paint:
            // Painting ends the path, clipped or not, and returns to page level.
            if (level == Level::Path || level == Level::Clip)
                level = Level::Page;
            else
                fault(std::string("ends a path that was not begun (") + levelName(level) + ")");
            break;
        }
    }
    // The tokenizer gives false both at the end and on an unreadable token. Only the second case
    // sets `error`, and the operators after that token go unchecked.
    if (!error.empty())
        faults.push_back("the stream holds " + error);
    if (level != Level::Page)
        faults.push_back(std::string("the stream ends ") + levelName(level));
    if (saved > 0)
        faults.push_back("the stream ends with " + std::to_string(saved) + " saved states not restored");
    return faults;
}

std::vector<std::string> pageContentStreams(const std::string &pdf)
{
    std::vector<std::string> streams;
    // The line end after "Page" keeps "/Type /Pages" from matching; each search starts one past
    // the previous match.
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos; at = pdf.find("/Type /Page\n", at + 1)) {
        const std::size_t end = pdf.find("endobj", at);
        const std::size_t contents = pdf.find("/Contents ", at);
        // A page whose "/Contents" is missing, or lies only in a later object past this one's
        // "endobj", is skipped.
        if (contents == std::string::npos || contents > end)
            continue;
        // The 10 characters of "/Contents " are skipped and stoi reads the object number, so "4 0
        // R" gives 4, which goes to streamOf.
        streams.push_back(streamOf(pdf, std::stoi(pdf.substr(contents + 10))));
    }
    return streams;
}

void expectValidContentStreams(const std::string &path)
{
    const std::string pdf = readFile(path);
    if (pdf.find("%%EOF") == std::string::npos)
        return;
    const std::vector<std::string> streams = pageContentStreams(pdf);
    for (std::size_t page = 0; page < streams.size(); ++page) {
        for (const std::string &fault : contentStreamFaults(streams[page]))
            ADD_FAILURE() << path << ", page " << page + 1 << ": " << fault;
    }
}

} // namespace pdfconv::test
