#pragma once

// Windows-1252 <-> UTF-16 for the ...A calls, and the LOGFONT conversions built on it.

#include "platform/gdi/CodePage.h"
#include "platform/gdi/GdiTypes.h"

#include <string>

namespace gdi::detail {

using gdi::cp1252ToUtf16;
using gdi::utf16ToCp1252;

LOGFONTW wideLogFont(const LOGFONTA &font);
LOGFONTA narrowLogFont(const LOGFONTW &font);

} // namespace gdi::detail
