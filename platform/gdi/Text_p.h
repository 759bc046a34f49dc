#pragma once

// Windows-1252 <-> UTF-16 for the ...A calls, and the LOGFONT conversions built on it.

#include "platform/gdi/GdiTypes.h"

#include <string>

namespace gdi::detail {

char16_t cp1252ToUtf16(unsigned char c);
// The Windows-1252 byte for a UTF-16 unit; '?' when the code page has none.
unsigned char utf16ToCp1252(char16_t c);
std::u16string cp1252ToUtf16(const char *text, std::size_t count);

LOGFONTW wideLogFont(const LOGFONTA &font);
LOGFONTA narrowLogFont(const LOGFONTW &font);

} // namespace gdi::detail
