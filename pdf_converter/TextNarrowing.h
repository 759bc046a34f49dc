#pragma once

#include "platform/gdi/GdiTypes.h"

#include <span>
#include <string>

namespace pdfconv {

/// Text of the metafile's wide records in the 8-bit form the PDF side shows: WinAnsiEncoding,
/// the encoding of every font the converter writes.

/// UTF-16 units (little-endian bytes of an EMR_EXTTEXTOUTW string) as WinAnsi bytes. Characters
/// WinAnsi has are kept whatever their code ("é" U+00E9 -> 0xE9, "€" U+20AC -> 0x80); the others
/// become "?". Simply dropping the high byte would turn U+20AC into 0xAC ("¬").
std::string NarrowWideText(std::span<const std::uint8_t> utf16le);

/// The LOGFONTA of a LOGFONTW: the 28 bytes from lfHeight to lfPitchAndFamily unchanged, the face
/// name through WinAnsi, a list of families reduced to its first (gdi::firstFaceName). A face name
/// without a terminating zero is bounded by its 32 units, and the narrow name always keeps room for
/// its own zero. False when either pointer is null.
bool LogFontWToA(gdi::LOGFONTA *destination, const gdi::LOGFONTW *source);

} // namespace pdfconv
