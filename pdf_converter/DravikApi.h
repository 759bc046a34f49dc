#pragma once

// The converter's flat functions: what the report engine binds after loading libpelreppdf.so by
// its path. Each is exported with C linkage under two names at one address: the name below and
// the same name in capitals (DravikCreate and DRAVIKCREATE, ...); the report engine uses the
// capitals. There is no calling-convention decoration on x86-64 Linux.
//
// Converters live behind signed 32-bit handles in one process-wide table, without a lock: use
// the library from one thread. No exception and no message leaves a function; the outcome is the
// result code alone, tested in the order listed with each function.

#include "pdf_converter/PelrepPdfExport.h"

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

enum DravikResult : std::int32_t {
    DRAVIK_OK = 0,
    DRAVIK_NO_HANDLE_LEFT = 1,   // the largest handle in use is already 2147483647
    DRAVIK_CANNOT_ALLOCATE = 2,  // the converter object could not be made
    DRAVIK_UNKNOWN_HANDLE = 3,   // negative, or not in the table
    DRAVIK_NOT_REMOVED = 4,      // the table held no entry to remove
    DRAVIK_NO_PATH = 5,          // null or empty output path
    DRAVIK_FAILED = 6,           // the converter's method failed (cause in the diagnostics only)
    DRAVIK_NULL_OUTPUT = 7,      // a null output pointer (also DravikCreate's handle pointer)
};

/// The fault callback's shape: one text, a result. The library stores it and never calls it.
using DravikFaultCallback = std::int32_t (*)(const char *message);

extern "C" {

/// 7 handle pointer null; 1 no handle left; 2 cannot allocate; 0: *handle = the largest handle in
/// use + 1, or 0.
PELREPPDF_EXPORT std::int32_t DravikCreate(std::int32_t *handle);
/// 3 unknown handle; 4 nothing removed; 0 deleted (an open file is left unfinished).
PELREPPDF_EXPORT std::int32_t DravikDelete(std::int32_t handle);
/// 5 path null or empty; 3 unknown handle; 6 the file cannot be opened; 0 opened, margins 0.
PELREPPDF_EXPORT std::int32_t DravikOpen(std::int32_t handle, const char *path);
/// 3 unknown handle; 6 no page made (not open, not a metafile, incomplete metafile); 0 appended.
PELREPPDF_EXPORT std::int32_t DravikConvertToPDF(std::int32_t handle, gdi::HENHMETAFILE metafile, std::int32_t value);
/// 3 unknown handle; 6 not finished (no pages, write error); 0 the file is complete and closed.
PELREPPDF_EXPORT std::int32_t DravikClose(std::int32_t handle);
/// 7 an output pointer null; 3 unknown handle; 6 no metafile header; 0 both sizes written (inches).
PELREPPDF_EXPORT std::int32_t DravikGetSizeInches(std::int32_t handle, gdi::HENHMETAFILE metafile, double *width,
    double *height);
/// 3 unknown handle; 6 failed; 0 stored (inches, narrowed to 32-bit floats).
PELREPPDF_EXPORT std::int32_t DravikSetMarginsInches(std::int32_t handle, double left, double right, double top,
    double bottom);
/// Stores a callback unless it is null; always 0.
PELREPPDF_EXPORT std::int32_t DravikSetFaultCallback(DravikFaultCallback callback);

PELREPPDF_EXPORT std::int32_t DRAVIKCREATE(std::int32_t *handle);
PELREPPDF_EXPORT std::int32_t DRAVIKDELETE(std::int32_t handle);
PELREPPDF_EXPORT std::int32_t DRAVIKOPEN(std::int32_t handle, const char *path);
PELREPPDF_EXPORT std::int32_t DRAVIKCONVERTTOPDF(std::int32_t handle, gdi::HENHMETAFILE metafile, std::int32_t value);
PELREPPDF_EXPORT std::int32_t DRAVIKCLOSE(std::int32_t handle);
PELREPPDF_EXPORT std::int32_t DRAVIKGETSIZEINCHES(std::int32_t handle, gdi::HENHMETAFILE metafile, double *width,
    double *height);
PELREPPDF_EXPORT std::int32_t DRAVIKSETMARGINSINCHES(std::int32_t handle, double left, double right, double top,
    double bottom);
PELREPPDF_EXPORT std::int32_t DRAVIKSETFAULTCALLBACK(DravikFaultCallback callback);

} // extern "C"
