#pragma once

// Windows-1252, the 8-bit code page of the ...A calls, of report definition files and of the text
// the engine records. Bytes 0x80-0x9F are the code page's typographic characters (0x80 euro sign,
// 0x92 right single quote, ...); the five codes it leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value, as Windows' own conversion does, so a round trip keeps
// them. The rest of the page is ISO 8859-1.

#include "platform/gdi/GdiExport.h"

#include <cstddef>
#include <string>

namespace gdi {

/// The UTF-16 unit of a Windows-1252 byte.
DORVANTA_GDI_EXPORT char16_t cp1252ToUtf16(unsigned char c);
/// The UTF-16 text of `count` Windows-1252 bytes, one unit a byte.
DORVANTA_GDI_EXPORT std::u16string cp1252ToUtf16(const char *text, std::size_t count);
/// The Windows-1252 byte of a UTF-16 unit; '?' when the code page has none.
DORVANTA_GDI_EXPORT unsigned char utf16ToCp1252(char16_t c);

} // namespace gdi
