#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdfconv {

/// WinAnsiEncoding (ISO 32000-1 Annex D.2), the Windows-1252 code page: the encoding of every font
/// and every shown string of the converter. Codes 128-159 are not the Latin-1 control characters
/// but typographic characters (0x80 euro sign, 0x92 right single quote, 0x9C oe ligature, ...).

/// The Unicode character of a code. The five codes Windows-1252 leaves undefined (0x81, 0x8D,
/// 0x8F, 0x90, 0x9D) give the code itself, as Windows' conversion does.
char32_t winAnsiToUnicode(std::uint8_t code);

/// The code of a Unicode character, or nothing when WinAnsi has none.
std::optional<std::uint8_t> unicodeToWinAnsi(char32_t character);

/// UTF-16 text as WinAnsi bytes; characters outside the encoding become `replacement`.
std::string toWinAnsi(std::u16string_view text, char replacement = '?');

/// UTF-8 text as WinAnsi bytes (tests and tools write their texts in UTF-8).
std::string utf8ToWinAnsi(std::string_view text, char replacement = '?');

} // namespace pdfconv
