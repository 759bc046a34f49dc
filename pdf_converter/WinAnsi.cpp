/*
 * Converts between WinAnsi codes and Unicode on one rule: codes below 0x80 and from 0xA0 to 0xFF
 * are the same number in both, and only 0x80 to 0x9F go through the 32-entry table. toWinAnsi and
 * utf8ToWinAnsi first decode their input into code points, then map each one with
 * unicodeToWinAnsi, using the replacement byte when there is no code.
 */
#include "pdf_converter/WinAnsi.h"

namespace pdfconv {

namespace {

// Windows-1252 codes 0x80-0x9F; 0 marks the five undefined codes.
constexpr char16_t HighControlRange[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, //
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

} // namespace

char32_t winAnsiToUnicode(std::uint8_t code)
{
    // A code in 0x80 to 0x9F whose table entry is 0 falls through and comes back as its own value.
    if (code >= 0x80 && code <= 0x9F && HighControlRange[code - 0x80] != 0)
        return HighControlRange[code - 0x80];
    return code;
}

std::optional<std::uint8_t> unicodeToWinAnsi(char32_t character)
{
    // A code point from 0x80 to 0x9F is not taken as itself; it gets a code only if the table
    // lists it.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<std::uint8_t>(character);
    for (std::uint8_t i = 0; i < 32; ++i) {
        if (HighControlRange[i] != 0 && HighControlRange[i] == character)
            return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

std::string toWinAnsi(std::u16string_view text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low surrogate is combined and both units are consumed, so
        // a character outside the BMP, such as U+1F600, gives one replacement byte rather than
        // two. A lone surrogate stays as its own unit and is replaced as well.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        const auto code = unicodeToWinAnsi(c);
        out.push_back(code ? static_cast<char>(*code) : replacement);
    }
    return out;
}

std::string utf8ToWinAnsi(std::string_view text, char replacement)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte's prefix: 0xxxxxxx gives 1, 110xxxxx gives 2,
        // 1110xxxx gives 3 and 11110xxx gives 4. A continuation byte or a byte from F8 up gives 0.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A lead byte with no valid prefix, or a sequence cut off by the end of the text, gives
        // one replacement and moves on by a single byte.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // The mask 0x7F >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. Only the low
        // six bits of each following byte are taken. For example, C3 A9 gives (0x03 << 6) | 0x29 =
        // U+00E9, which becomes byte 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        const auto code = unicodeToWinAnsi(c);
        out.push_back(code ? static_cast<char>(*code) : replacement);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace pdfconv
