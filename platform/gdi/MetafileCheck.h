#pragma once

// Structural check and debug dump of enhanced metafile bytes.
//
// GetEnhMetaFileA and SetEnhMetaFileBits run checkEnhMetaFile and refuse what it refuses; tests and
// the emfdump tool call it directly to learn why and where. Malformed input is expected here, not
// exceptional: nothing throws, and nothing reads outside the given bytes.

#include "platform/gdi/GdiExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace gdi {

enum class ReadError : std::uint8_t {
    None = 0,
    TooShort,          // fewer bytes than a header record, or than the header's nBytes
    NotAMetafile,      // first record is not EMR_HEADER, or wrong signature
    BadHeader,         // header size, description or pixel format outside the header record
    BadRecordSize,     // record size below 8, not a multiple of 4, or running past nBytes
    FieldOutOfRecord,  // a record's fields, offsets or counts reach past the record
    BadObjectIndex,    // object index 0 or past the handle table (and not a stock object)
    UnexpectedHeader,  // a second EMR_HEADER
    MissingEof,        // no EMR_EOF, or bytes after it inside nBytes
    RecordCountWrong,  // not a refusal: nRecords differs from the records found (see ReadResult)
    BadBitmap,         // bitmap header or pixel bytes inconsistent with the record
};

struct ReadResult {
    ReadError error = ReadError::None;
    std::size_t offset = 0; // byte offset of the offending record (or field of the header)
    std::uint32_t recordType = 0;
    // An accepted file whose header nRecords disagrees with the records up to its EMR_EOF (an
    // office suite's export counts one less): the walk to EMR_EOF is what counts.
    std::uint32_t recordsFound = 0;
    std::uint32_t recordsInHeader = 0;
    bool recordCountDiffers() const { return recordsFound != recordsInHeader; }

    bool ok() const { return error == ReadError::None; }
};

// The metafile's length is the header's nBytes; bytes after it are ignored.
DORVANTA_GDI_EXPORT ReadResult checkEnhMetaFile(const void *bytes, std::size_t size);
DORVANTA_GDI_EXPORT const char *readErrorText(ReadError error);

// One line per record: offset, type name, size and the fields this code base reads, e.g.
//   "0x0000006c EMR_SETMAPMODE size=12 mode=8". A malformed file ends with an "error:" line.
DORVANTA_GDI_EXPORT std::string dumpEnhMetaFile(const void *bytes, std::size_t size);

} // namespace gdi
