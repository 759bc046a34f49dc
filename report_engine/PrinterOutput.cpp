/*
 * Finds printers through Qt's printer list, runs the print dialog and plays stored page metafiles
 * onto a QPrinter, raising each failure as a ReportError with PrinterError. choosePrintJob builds
 * a printer for the report's name and orientation through makePrinter, lets the user change it,
 * and returns a PrintJob whose page range is clamped to the stored pages. printPages then decides
 * where copies are made, checks the CUPS queue through PrintQueueState, opens one painter for the
 * whole job and draws each sheet with printPage. Each user message has a French form for the
 * French code and an English form for every other code.
 */
#include "report_engine/PrinterOutput.h"

#include "report_engine/CommonDialogs.h"
#include "report_engine/EmfPlayer.h"
#include "report_engine/PrintQueueState.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pelrep {

namespace {

const QString DocumentName = QStringLiteral("Pelagrid File");

bool hasWindowSystem()
{
    // True only when the application object is a QGuiApplication; a console-only application, or
    // none at all, gives false.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Draws one stored page onto the active painter; an unreadable page throws and ends the job at
// that page.
void printPage(Report &report, QPrinter &printer, QPainter &painter, int page)
{
    const EmfPlayer player(report.ExtractPageFromStore(page));
    if (!player.isValid())
        throw ReportError(ErrorNumber::PrinterError,
                          PrinterOutput::unreadablePageMessage(page, report.PreviewerLanguage()));
    // The frame is in 0.01 mm; the printer's painter counts device pixels from its printable area.
    const double perHmm = printer.resolution() / 2540.0;
    const QRect f = player.frame();
    player.play(painter, QRectF(f.left() * perHmm, f.top() * perHmm, f.width() * perHmm, f.height() * perHmm));
}

} // namespace

PrinterOutput::Choice PrinterOutput::choosePrintJob(QWidget *owner, Report &report, int pageCount, PrintJob &job)
{
    std::unique_ptr<QPrinter> printer;
    try {
        // makePrinter is given no language here, so it uses English; the messages are discarded by
        // the catch anyway.
        printer = makePrinter(report.PrinterName(), report.Orientation());
    } catch (const ReportError &) {
        // No such printer here: the dialog still offers the others and printing to a file.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    // Bounds the dialog's page range to the stored pages and starts it at all pages and one copy.
    printer->setFromTo(1, pageCount);
    printer->setPrintRange(QPrinter::AllPages);
    printer->setCopyCount(1);
    // Any dialog result other than 1 counts as cancelling.
    if (commonDialogs().ShowPrintDialog(owner, true, *printer) != 1)
        return Choice::Cancelled;
    // A printer that cannot be reached, or a machine without printers where the dialog came back
    // without a file to print into: there is nowhere to print.
    if ((printer->outputFormat() == QPrinter::NativeFormat && !printer->isValid())
        || (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()))
        return Choice::NoPrinter;
    int first = 1;
    int last = pageCount;
    // Example: from 3 and to 2 with 5 pages gives last = max(3, 2) = 3; from 6 with 5 pages gives
    // first 6 and last 5, which is then cancelled.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(1, printer->fromPage());
        last = std::min(pageCount, std::max(first, printer->toPage()));
    }
    if (first > last)
        return Choice::Cancelled;
    job.first = first;
    job.last = last;
    job.copies = printer->copyCount();
    job.collate = printer->collateCopies();
    // The printer's ownership moves into job, which keeps it alive for the print call.
    job.printer = std::move(printer);
    return Choice::Chosen;
}

bool PrinterOutput::isInstalled(const QString &printerName)
{
    if (!hasWindowSystem())
        return false;
    // QStringList::contains compares case-sensitively by default, so "Office" does not match
    // "office".
    return QPrinterInfo::availablePrinterNames().contains(printerName);
}

QString PrinterOutput::noPrinterMessage(std::int32_t language)
{
    return language == cLanguageFrench
               ? QStringLiteral("Aucune imprimante n'est installée : le rapport ne peut pas être imprimé. "
                                "Installez une imprimante, ou envoyez le rapport à l'écran ou dans un fichier PDF.")
               : QStringLiteral("No printer is installed, so the report cannot be printed. "
                                "Install a printer, or send the report to the screen or to a PDF file.");
}

QString PrinterOutput::unknownPrinterMessage(const QString &printerName, std::int32_t language)
{
    return (language == cLanguageFrench
                ? QStringLiteral("L'imprimante « %1 » n'est pas installée sur cet ordinateur.")
                : QStringLiteral("The printer \"%1\" is not installed on this computer."))
        .arg(printerName);
}

QString PrinterOutput::stoppedQueueMessage(const QString &printerName, std::int32_t language)
{
    return (language == cLanguageFrench
                ? QStringLiteral("L'imprimante « %1 » est arrêtée : le rapport n'a pas été imprimé. Remettez "
                                 "l'imprimante en marche dans les paramètres d'impression de l'ordinateur, puis "
                                 "imprimez de nouveau le rapport.")
                : QStringLiteral("The printer \"%1\" is stopped, so the report was not printed. Start the "
                                 "printer again in the computer's printer settings, then print the report again."))
        .arg(printerName);
}

QString PrinterOutput::rejectingQueueMessage(const QString &printerName, std::int32_t language)
{
    return (language == cLanguageFrench
                ? QStringLiteral("L'imprimante « %1 » n'accepte pas de travaux d'impression pour le moment : le "
                                 "rapport n'a pas été imprimé. Permettez de nouveau à l'imprimante d'accepter des "
                                 "travaux dans les paramètres d'impression de l'ordinateur, puis imprimez de nouveau "
                                 "le rapport.")
                : QStringLiteral("The printer \"%1\" does not accept print jobs at the moment, so the report "
                                 "was not printed. Let the printer accept jobs again in the computer's printer "
                                 "settings, then print the report again."))
        .arg(printerName);
}

QString PrinterOutput::jobNotStartedMessage(const QString &printerName, std::int32_t language)
{
    return (language == cLanguageFrench
                ? QStringLiteral("L'imprimante « %1 » ne peut pas commencer le travail d'impression.")
                : QStringLiteral("The printer \"%1\" cannot start the print job."))
        .arg(printerName);
}

QString PrinterOutput::jobNotFinishedMessage(std::int32_t language)
{
    return language == cLanguageFrench ? QStringLiteral("L'imprimante n'a pas pu terminer le travail d'impression.")
                                       : QStringLiteral("The printer could not finish the print job.");
}

QString PrinterOutput::unreadablePageMessage(int page, std::int32_t language)
{
    return (language == cLanguageFrench
                ? QStringLiteral("La page %1 du rapport ne peut pas être lue : elle n'a pas été imprimée.")
                : QStringLiteral("Page %1 of the report cannot be read, so it was not printed."))
        .arg(page);
}

// An empty name means the default printer, or the first available one when no default is set; a
// given name must match exactly, and any printer whose name differs is rejected.
std::unique_ptr<QPrinter> PrinterOutput::makePrinter(const QString &printerName, std::int32_t orientation,
                                                     std::int32_t language)
{
    if (!hasWindowSystem())
        throw ReportError(ErrorNumber::PrinterError,
                          QStringLiteral("Printing needs the program's windows, and this program runs without them: "
                                         "send the report to a PDF file instead."));
    QPrinterInfo info;
    if (hasWindowSystem())
        info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull() && printerName.isEmpty() && hasWindowSystem() && !QPrinterInfo::availablePrinters().isEmpty())
        info = QPrinterInfo::availablePrinters().constFirst();
    if (info.isNull() || (!printerName.isEmpty() && info.printerName() != printerName)) {
        throw ReportError(ErrorNumber::PrinterError,
                          printerName.isEmpty()
                              ? noPrinterMessage(language)
                              : unknownPrinterMessage(printerName, language));
    }
    // High resolution, so the page metafiles are played at the device's full resolution.
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // The printer's own paper, as its settings give it: Qt would otherwise keep the paper of the
    // desktop's locale (A4 outside the United States) whenever the printer also has that size.
    if (info.defaultPageSize().isValid())
        printer->setPageSize(info.defaultPageSize());
    // Any orientation other than cLandscape gives portrait.
    printer->setPageOrientation(orientation == cLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer;
}

void PrinterOutput::printPages(Report &report, QPrinter &printer, int first, int last, int copies, bool collate)
{
    const std::int32_t language = report.PreviewerLanguage();
    printer.setDocName(DocumentName);
    printer.setFullPage(false);
    // Zero or negative copies become one.
    copies = std::max(1, copies);
    // A printer that makes its own copies gets each page once; otherwise they are drawn here.
    int drawnCopies = 1;
    if (copies > 1) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        // A printer that cannot copy, or that does not keep the asked count, is set to one copy so
        // pages are not multiplied twice; the copies are then drawn here.
        if (!printer.supportsMultipleCopies() || printer.copyCount() != copies) {
            drawnCopies = copies;
            printer.setCopyCount(1);
        }
    }
    // The print system takes a job for a stopped queue or one that refuses jobs without a word to
    // the program: ask it first, so the user learns that nothing was printed.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        // Only native output has a queue; printing to a file skips the check, and an unknown state
        // lets the job go ahead.
        const PrintQueueState queue = PrintQueueState::of(printer.printerName());
        // Refusal is checked first, so a queue that is both stopped and refusing reports refusal.
        if (queue.known && !queue.accepting)
            throw ReportError(ErrorNumber::PrinterError, rejectingQueueMessage(printer.printerName(), language));
        if (queue.known && queue.stopped)
            throw ReportError(ErrorNumber::PrinterError, stoppedQueueMessage(printer.printerName(), language));
    }
    QPainter painter;
    // When printing to a file, the message names the file rather than the printer.
    if (!painter.begin(&printer))
        throw ReportError(ErrorNumber::PrinterError,
                          jobNotStartedMessage(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                                  : printer.outputFileName(),
                                               language));
    bool firstSheet = true;
    // A new page comes before every sheet but the first, so the job has no blank leading page.
    const auto sheet = [&](int page) {
        if (!firstSheet)
            printer.newPage();
        firstSheet = false;
        printPage(report, printer, painter, page);
    };
    // Three drawn copies of pages 1 to 2 come out as 1, 2, 1, 2, 1, 2 when collated and as 1, 1,
    // 1, 2, 2, 2 when not; with one drawn copy, both loops run once.
    for (int outer = 0; outer < (collate ? drawnCopies : 1); ++outer) {
        for (int page = first; page <= last; ++page) {
            for (int inner = 0; inner < (collate ? 1 : drawnCopies); ++inner)
                sheet(page);
        }
    }
    // end reports whether the job was completed and handed on; false becomes the job-not-finished
    // error.
    if (!painter.end())
        throw ReportError(ErrorNumber::PrinterError, jobNotFinishedMessage(language));
}

} // namespace pelrep
