#pragma once

#include "report_engine/ReportTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class QPrinter;
class QWidget;

namespace pelrep {

class Report;

/// The printer side of the engine: finding the default printer or a printer by its exact name
/// among the installed ones (Qt's printer list, CUPS on Debian), and playing stored pages onto a
/// printer. Pages keep their physical size: the page metafile's frame (0.01 mm) is placed on the
/// printer's printable area through the printer's own resolution. Every print job is named
/// "Pelagrid File". Failures throw ReportError 482 with a message the user can act on.
class PrinterOutput {
public:
    /// What the user chose in the print dialog.
    struct PrintJob {
        std::unique_ptr<QPrinter> printer;
        int first = 1;
        int last = 1;
        int copies = 1;
        bool collate = false;
    };
    /// How the print dialog ended.
    enum class Choice : std::uint8_t { Chosen, Cancelled, NoPrinter };

    /// Shows the print dialog (printer, page range, copies) for pages 1..pageCount over `owner`,
    /// proposing the report's printer (or the default one; without it, the dialog still offers
    /// the others and printing to a file). Chosen fills `job`; NoPrinter when the chosen printer
    /// cannot be reached, or when none is installed and no file to print into was chosen.
    static Choice choosePrintJob(QWidget *owner, Report &report, int pageCount, PrintJob &job);

    /// True when an installed printer has exactly this name (case matters); false without a
    /// window system, where no printer can be reached.
    static bool isInstalled(const QString &printerName);
    /// A printer for the name, or for the default printer when the name is empty, set to the
    /// report's orientation. Throws ReportError 482 when that printer does not exist, its message in
    /// `language` (PreviewerLanguages).
    static std::unique_ptr<QPrinter> makePrinter(const QString &printerName, std::int32_t orientation,
                                                 std::int32_t language = cLanguageEnglish);
    /// The sentences of error 482, each in `language` (PreviewerLanguages): no printer installed;
    /// no installed printer of that name; a queue that is stopped; a queue that refuses jobs; a
    /// printer (or print file) that cannot start the job; a job that cannot be finished; a stored
    /// page that cannot be read back.
    static QString noPrinterMessage(std::int32_t language);
    static QString unknownPrinterMessage(const QString &printerName, std::int32_t language);
    static QString stoppedQueueMessage(const QString &printerName, std::int32_t language);
    static QString rejectingQueueMessage(const QString &printerName, std::int32_t language);
    static QString jobNotStartedMessage(const QString &printerName, std::int32_t language);
    static QString jobNotFinishedMessage(std::int32_t language);
    static QString unreadablePageMessage(int page, std::int32_t language);
    /// Plays the stored pages first..last onto printer, copies times (collated or page by page)
    /// unless the printer makes the copies itself. Throws ReportError 482, in the report's
    /// PreviewerLanguage, when the queue is stopped or refuses jobs, the printer cannot start or
    /// finish the job, or a page cannot be read.
    static void printPages(Report &report, QPrinter &printer, int first, int last, int copies, bool collate);
};

} // namespace pelrep
