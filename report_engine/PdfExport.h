#pragma once

#include <QString>

namespace pelrep {

class Report;

/// Writes stored pages to a PDF file through the converter library libpelreppdf.so. The library
/// is loaded with dlopen by its absolute path in the folder of the engine itself (never through
/// the library search path, so no other file of that name can stand in for it) at the first
/// export, and its flat functions are bound by their upper-case names. Each page is copied out of
/// the page store, opened as a metafile of the GDI stand-in and converted with one call.
///
/// Every result code is checked: a missing library or function, a file that cannot be opened, a
/// refused page or a failed close throws ReportError, and the converter handle is closed and
/// deleted on the way out. The engine prints and previews without the library; only the export
/// needs it. Single-threaded, like the rest of the engine.
class PdfExport {
public:
    /// Where the engine looks for the converter: libpelreppdf.so next to the engine's own file.
    static QString converterPath();
    /// Pages first..last of the report's store into path (which must not be empty).
    static void exportPages(Report &report, const QString &path, int first, int last);
};

} // namespace pelrep
