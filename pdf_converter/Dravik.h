#pragma once

#include "pdf_converter/PelrepPdfExport.h"

#include "platform/gdi/GdiTypes.h"

namespace pdfconv {
class DravikImpl;
}

/// The converter as a C++ class: one object writes one PDF file at a time, one page per
/// enhanced metafile (a handle of the GDI stand-in; the metafile stays the caller's). Call Open,
/// then ConvertToPDF once per page in page order, then Close; SetMarginsInches only after Open,
/// which sets the four margins to 0.
///
/// Every method returns 1 for success and 0 for failure (also when the implementation could not
/// be made); the reason goes only to the library's diagnostics hooks. Nothing throws. Copying is
/// forbidden: two objects would share, and both delete, one implementation. Not thread-safe.
class PELREPPDF_EXPORT Dravik {
public:
    Dravik();
    ~Dravik();
    Dravik(const Dravik &) = delete;
    Dravik &operator=(const Dravik &) = delete;

    /// path: 8-bit, NUL-terminated; the file is created or emptied.
    int Open(const char *path);
    int Close();
    /// The value is not used by the conversion.
    int ConvertToPDF(gdi::HENHMETAFILE metafile, int value);
    /// The metafile's reference size in inches; a null output pointer is skipped.
    int GetSizeInches(gdi::HENHMETAFILE metafile, float *width, float *height);
    /// Page margins in inches; always 1 once the implementation exists.
    int SetMarginsInches(float left, float right, float top, float bottom);

private:
    pdfconv::DravikImpl *m_impl;
};
