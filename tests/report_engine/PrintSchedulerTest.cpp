// Printing through a real CUPS scheduler, as a user's printing goes: scripts/print-scheduler.sh (run
// by scripts/test.sh) starts a private scheduler whose PDF queues write what they print into a
// folder, and these tests read those files back. Without that scheduler they are skipped.

#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"
#include "tests/support/PrintQueues.h"

#include "report_engine/ReportError.h"

#include <QDir>
#include <QPrinterInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

class PrintScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        const testsupport::PrintQueues &queues = testsupport::PrintQueues::held();
        if (!queues.unavailable.isEmpty())
            GTEST_SKIP() << "no print scheduler: " << queues.unavailable.toStdString();
        for (const char *tool : {"qpdf", "pdftotext", "pdfinfo", "lpstat"})
            if (!hasTool(QLatin1String(tool)))
                GTEST_SKIP() << tool << " is needed to read what the queues printed";
        defaultPrinter = QPrinterInfo::defaultPrinterName();
        namedPrinter = queues.printer;
        ASSERT_EQ(defaultPrinter, queues.defaultPrinter) << "the program's default printer is its queue set's";
        ASSERT_NE(defaultPrinter, namedPrinter);
        queues.removePrinted();
    }

    /// The files a queue of this program has produced, once it has finished every job it holds.
    static QStringList printedFiles(const QString &queue)
    {
        return testsupport::PrintQueues::held().printedFiles(queue);
    }

    /// The text of each page of a printed file.
    static QStringList pageTexts(const QString &pdf)
    {
        QStringList pages;
        for (int page = 1; page <= pdfPageCount(pdf); ++page)
            pages << runTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                            QString::number(page), pdf, QStringLiteral("-")})
                         .output.simplified();
        return pages;
    }

    /// "612 x 792 pts (letter)" for a Letter page.
    static QString pageSize(const QString &pdf)
    {
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf}).output;
        for (const QString &line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Page size:")))
                return line.mid(10).trimmed();
        return {};
    }

    QString defaultPrinter;
    QString namedPrinter;
};

const QStringList threePages{QStringLiteral("Page one"), QStringLiteral("Page two"), QStringLiteral("Page three")};

// A run sent to the printer, with no printer named (the default one) and with a printer by name.
TEST_F(PrintScheduler, aRunPrintsEveryPageOnLetterPaperOnItsPrinter)
{
    struct Case {
        const char *name;
        QString printerName; // what the report names; empty for the default printer
        QString printsOn;
        QString staysEmpty;
    };
    const Case cases[] = {
        {"default printer", QString(), defaultPrinter, namedPrinter},
        {"printer by name", namedPrinter, namedPrinter, defaultPrinter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        {
            Report report;
            if (!c.printerName.isEmpty())
                report.setPrinterName(c.printerName);
            printThreePages(report, cOutputToPrinter);
            report.EndReport();
        }
        const QStringList files = printedFiles(c.printsOn);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(pageTexts(files.first()), threePages);
        EXPECT_EQ(pageSize(files.first()), QStringLiteral("612 x 792 pts (letter)"));
        EXPECT_TRUE(printedFiles(c.staysEmpty).isEmpty());
        EXPECT_TRUE(QDir(folder.path()).isEmpty()); // the run's page files are gone
        QFile::remove(files.first());
    }
}

// The preview's Print button with a page range and two collated copies: the scheduler makes the
// copies, so the job holds the range once and the output holds it twice.
TEST_F(PrintScheduler, thePreviewPrintsAPageRangeInTwoCopies)
{
    RunFolder folder;
    ScriptedDialogs dialogs;
    dialogs.printAnswer = [](QPrinter &printer) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        printer.setCopyCount(2);
        printer.setCollateCopies(true);
        return 1;
    };
    dialogs.whileModal = [](QDialog &window) { window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click(); };
    {
        Report report;
        printThreePages(report, cOutputToScreen);
        report.EndReport();
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    const QStringList files = printedFiles(defaultPrinter);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(pageTexts(files.first()), (QStringList{QStringLiteral("Page two"), QStringLiteral("Page three"),
                                                     QStringLiteral("Page two"), QStringLiteral("Page three")}));
    EXPECT_EQ(pageSize(files.first()), QStringLiteral("612 x 792 pts (letter)"));
}

// A printer run that asks first: the print dialog proposes the default printer, the user picks
// another one and two copies, and that printer gets the job; a cancelled dialog prints nothing.
TEST_F(PrintScheduler, aRunWithThePrintDialogPrintsOnTheChosenPrinter)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "chosen");
        RunFolder folder;
        ScriptedDialogs dialogs;
        QString proposed;
        dialogs.printAnswer = [&](QPrinter &printer) {
            proposed = printer.printerName();
            printer.setPrinterName(namedPrinter);
            printer.setCopyCount(2);
            return cancel ? 0 : 1;
        };
        bool cancelled = false;
        {
            Report report;
            report.setShowPrintDialog(true);
            printThreePages(report, cOutputToPrinter);
            report.EndReport();
            cancelled = report.PrintDialogCancelled();
        }
        EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("print 1-3")});
        EXPECT_EQ(proposed, defaultPrinter);
        EXPECT_EQ(cancelled, cancel);
        EXPECT_TRUE(printedFiles(defaultPrinter).isEmpty());
        const QStringList files = printedFiles(namedPrinter);
        if (cancel) {
            EXPECT_TRUE(files.isEmpty());
        } else {
            ASSERT_EQ(files.size(), 1);
            EXPECT_EQ(pageTexts(files.first()), threePages + threePages);
            QFile::remove(files.first());
        }
        EXPECT_TRUE(QDir(folder.path()).isEmpty()); // the run's page files are gone
    }
}

// A queue that would keep the job without printing it is an error the user sees, not a success,
// in the report's language (English unless told French); the number stays.
TEST_F(PrintScheduler, aStoppedOrRejectingQueueIsAClearError)
{
    struct Case {
        const char *name;
        QString printer;
        bool setLanguage;
        std::int32_t language;
        QString message;
    };
    const QString stopped = testsupport::PrintQueues::held().stoppedPrinter;
    const QString rejecting = testsupport::PrintQueues::held().rejectingPrinter;
    const Case cases[] = {
        {"stopped", stopped, false, cLanguageEnglish,
         QStringLiteral("The printer \"%1\" is stopped, so the report was not printed. Start the printer again in "
                        "the computer's printer settings, then print the report again.")},
        {"stopped, french", stopped, true, cLanguageFrench,
         QStringLiteral("L'imprimante « %1 » est arrêtée : le rapport n'a pas été imprimé. Remettez l'imprimante en "
                        "marche dans les paramètres d'impression de l'ordinateur, puis imprimez de nouveau le "
                        "rapport.")},
        {"rejecting jobs", rejecting, false, cLanguageEnglish,
         QStringLiteral("The printer \"%1\" does not accept print jobs at the moment, so the report was not printed. "
                        "Let the printer accept jobs again in the computer's printer settings, then print the "
                        "report again.")},
        {"rejecting jobs, french", rejecting, true, cLanguageFrench,
         QStringLiteral("L'imprimante « %1 » n'accepte pas de travaux d'impression pour le moment : le rapport n'a "
                        "pas été imprimé. Permettez de nouveau à l'imprimante d'accepter des travaux dans les "
                        "paramètres d'impression de l'ordinateur, puis imprimez de nouveau le rapport.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.printer.isEmpty());
        RunFolder folder;
        Report report;
        if (c.setLanguage)
            report.setPreviewerLanguage(c.language);
        report.setPrinterName(c.printer);
        printThreePages(report, cOutputToPrinter);
        try {
            report.EndReport();
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), ErrorNumber::PrinterError);
            EXPECT_EQ(e.description(), c.message.arg(c.printer));
        }
        EXPECT_TRUE(runTool(QStringLiteral("lpstat"), {QStringLiteral("-o"), c.printer}).output.isEmpty()); // no job left
        EXPECT_TRUE(printedFiles(c.printer).isEmpty());
    }
}

} // namespace
