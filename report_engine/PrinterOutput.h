#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class QPrinter;

namespace pelrep {

class Report;

/// The printer side of the engine: finding the default printer or a printer by its exact name
/// among the installed ones (Qt's printer list, CUPS on Debian), and playing stored pages onto a
/// printer. Pages keep their physical size: the page metafile's frame (0.01 mm) is placed on the
/// printer's printable area through the printer's own resolution. Every print job is named
/// "Pelagrid File". Failures throw ReportError 482 with a message the user can act on.
class PrinterOutput {
public:
    /// True when an installed printer has exactly this name (case matters); false without a
    /// window system, where no printer can be reached.
    static bool isInstalled(const QString &printerName);
    /// A printer for the name, or for the default printer when the name is empty, set to the
    /// report's orientation. Throws ReportError 482 when that printer does not exist.
    static std::unique_ptr<QPrinter> makePrinter(const QString &printerName, std::int32_t orientation);
    /// Plays the stored pages first..last onto printer, copies times (collated or page by page)
    /// unless the printer makes the copies itself. Throws when the printer cannot start a job or
    /// a page cannot be read.
    static void printPages(Report &report, QPrinter &printer, int first, int last, int copies, bool collate);
};

} // namespace pelrep
