/*
 * Builds, once, a table of twelve font faces that pairs each face's descriptor metrics with its
 * width row from TrueTypeWidthRows, joined by key. It then writes the body text of a PDF TrueType
 * font dictionary and font descriptor for an entry. FindTrueTypeTableEntry returns only entries
 * whose widths were found, and the two writers read `entry.widths` without checking it. An entry
 * should therefore come from that lookup before it reaches them.
 */
#include "pdf_converter/TrueTypeFontTable.h"

#include "pdf_converter/PdfNumber.h"

#include <array>
#include <cstring>

namespace pdfconv {

namespace {

// Descriptor values of the twelve faces (units of 1/1000 em); widths are joined from the
// generated rows by key.
struct Descriptor {
    // The name used for lookup, and written as both /BaseFont and /FontName.
    const char *key;
    int flags, left, bottom, right, top, missingWidth, stem, italicAngle, ascent, xHeight, descent, leading,
        maxWidth, avgWidth;
};

// Each row sets the fields in Descriptor's declared order by aggregate initialisation, so
// reordering the fields would silently shift every value into the wrong metric.
constexpr Descriptor Descriptors[12] = {
    {"Arial", 32, -250, -212, 1208, 1000, 276, 80, 0, 905, 453, -212, 150, 1007, 441},
    {"Arial,Bold", 16416, -250, -212, 1165, 1000, 323, 153, 0, 905, 453, -212, 150, 971, 479},
    {"Arial,Italic", 96, -250, -212, 1208, 1000, 276, 80, -11, 905, 453, -212, 150, 1007, 441},
    {"Arial,BoldItalic", 16480, -250, -212, 1165, 1000, 323, 153, -11, 905, 453, -212, 150, 971, 479},
    {"Verdana", 32, -250, -210, 1822, 1005, 453, 92, 0, 1005, 503, -210, 215, 1518, 508},
    {"Verdana,Bold", 16416, -250, -210, 2130, 1005, 543, 181, 0, 1005, 503, -210, 215, 1775, 568},
    {"Verdana,Italic", 96, -250, -210, 1818, 1005, 453, 92, -11, 1005, 503, -210, 215, 1515, 508},
    {"Verdana,BoldItalic", 16480, -250, -210, 2130, 1005, 543, 181, -11, 1005, 503, -210, 215, 1775, 568},
    {"ArialNarrow", 32, -250, -210, 962, 1000, 220, 66, 0, 922, 461, -210, 132, 802, 362},
    {"ArialNarrow,Bold", 16416, -250, -210, 962, 1000, 267, 125, 0, 933, 467, -210, 143, 802, 392},
    {"ArialNarrow,Italic", 96, -250, -210, 966, 1000, 221, 66, -11, 915, 458, -210, 125, 805, 362},
    {"ArialNarrow,BoldItalic", 16480, -250, -212, 971, 1000, 269, 125, -11, 936, 468, -212, 147, 809, 392},
};

// Linear search by exact strcmp; the first matching row wins, and a key with no row gives nullptr.
const std::uint16_t *widthsFor(const char *key)
{
    for (const TrueTypeWidthRow &row : TrueTypeWidthRows) {
        if (std::strcmp(row.key, key) == 0)
            return row.widths;
    }
    return nullptr;
}

// Copies the descriptor fields in declaration order and attaches the width row found for the key,
// which may be null.
std::array<TrueTypeTableEntry, 12> BuildTrueTypeFontTable()
{
    std::array<TrueTypeTableEntry, 12> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Descriptor &d = Descriptors[i];
        table[i] = {d.key, d.flags, d.left, d.bottom, d.right, d.top, d.missingWidth, d.stem, d.italicAngle, d.ascent,
            d.xHeight, d.descent, d.leading, d.maxWidth, d.avgWidth, widthsFor(d.key)};
    }
    return table;
}

// Gives one descriptor line: a slash, the name, a space, the formatted value and a newline.
std::string line(const char *name, int value)
{
    return std::string("/") + name + " " + formatInteger(value) + "\n";
}

} // namespace

const TrueTypeTableEntry *FindTrueTypeTableEntry(std::string_view key)
{
    // The function-local static is built on the first call, and the language guarantees that build
    // is thread-safe. Keys are compared exactly, so the key must match the table's spelling
    // character for character, comma form included.
    static const std::array<TrueTypeTableEntry, 12> s_table = BuildTrueTypeFontTable();
    for (const TrueTypeTableEntry &entry : s_table) {
        if (key == entry.key && entry.widths)
            return &entry;
    }
    return nullptr;
}

std::string TrueTypeFontDictionary(const TrueTypeTableEntry &entry)
{
    // FirstChar 32 to LastChar 255 spans 224 codes, which the width loop has to cover. A line
    // break follows every sixteenth width.
    std::string text = std::string("/Type /Font\n/Subtype /TrueType\n/BaseFont /") + entry.key
        + "\n/FirstChar 32\n/LastChar 255\n/Widths [ ";
    // 14 lines of 16 widths, each number followed by a space.
    for (int i = 0; i < TableWidthCount; ++i) {
        text += formatInteger(entry.widths[i]) + " ";
        if (i % 16 == 15)
            text += "\n";
    }
    text += "]\n/Encoding /WinAnsiEncoding\n";
    return text;
}

std::string TrueTypeFontDescriptor(const TrueTypeTableEntry &entry)
{
    // StemV and StemH both take `stem`, and CapHeight reuses `ascent`. Neither this text nor the
    // dictionary text carries the "<<" ">>" delimiters, which are left to the caller.
    return std::string("/Type /FontDescriptor\n/FontName /") + entry.key + "\n" + line("Flags", entry.flags)
        + "/FontBBox [ " + formatInteger(entry.bboxLeft) + " " + formatInteger(entry.bboxBottom) + " "
        + formatInteger(entry.bboxRight) + " " + formatInteger(entry.bboxTop) + " ]\n"
        + line("MissingWidth", entry.missingWidth) + line("StemV", entry.stem) + line("StemH", entry.stem)
        + line("ItalicAngle", entry.italicAngle) + line("CapHeight", entry.ascent) + line("XHeight", entry.xHeight)
        + line("Ascent", entry.ascent) + line("Descent", entry.descent) + line("Leading", entry.leading)
        + line("MaxWidth", entry.maxWidth) + line("AvgWidth", entry.avgWidth);
}

} // namespace pdfconv
