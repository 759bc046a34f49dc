/*
 * Turns wide metafile text and wide font records into the 8-bit WinAnsi forms the PDF side uses.
 * Both functions go through toWinAnsi, so any character WinAnsi lacks becomes "?".
 */
#include "pdf_converter/TextNarrowing.h"

#include "pdf_converter/WinAnsi.h"

#include "platform/gdi/FaceName.h"

#include <cstring>

namespace pdfconv {

std::string NarrowWideText(std::span<const std::uint8_t> utf16le)
{
    // An odd byte count drops the last byte, because only whole 16-bit units are read; the bytes
    // AC 20 give the unit 0x20AC.
    std::u16string units(utf16le.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
    return toWinAnsi(units);
}

bool LogFontWToA(gdi::LOGFONTA *destination, const gdi::LOGFONTW *source)
{
    if (!destination || !source)
        return false;
    // Pins the face name at offset 28 in both structs, so the memcpy of everything before it
    // copies the same fields byte for byte.
    static_assert(offsetof(gdi::LOGFONTA, lfFaceName) == 28 && offsetof(gdi::LOGFONTW, lfFaceName) == 28);
    std::memcpy(destination, source, offsetof(gdi::LOGFONTA, lfFaceName));
    std::size_t length = 0;
    // The wide name may fill all LF_FACESIZE units without a terminating zero, so the scan stops
    // at the array's end.
    while (length < gdi::LF_FACESIZE && source->lfFaceName[length] != 0)
        ++length;
    // A list of families ("Arial, sans-serif") stands for its first one, here and in the stand-in.
    const std::string face = gdi::firstFaceName(toWinAnsi(std::u16string_view(source->lfFaceName, length)));
    // At most LF_FACESIZE - 1 bytes are copied after the whole array is zeroed, so the narrow name
    // always ends in a zero.
    const std::size_t kept = std::min<std::size_t>(face.size(), gdi::LF_FACESIZE - 1);
    std::memset(destination->lfFaceName, 0, sizeof destination->lfFaceName);
    std::memcpy(destination->lfFaceName, face.data(), kept);
    return true;
}

} // namespace pdfconv
