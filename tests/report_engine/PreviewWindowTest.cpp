/*
 * Exercises the preview window and the printer errors around it. Each run is driven through
 * ScriptedDialogs: its whileModal callback works the preview while that window is open,
 * printAnswer fills in the print dialog, and calls and messages record which dialogs and messages
 * came up, so tests check them after EndReport. Most runs use a three-page report from
 * printThreePages inside a RunFolder, and an empty folder afterwards shows that the run's page
 * files were removed. Printer errors are checked as ReportError number, description and source, in
 * English by default and in French when the report is told.
 */
#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PreviewWindow.h"
#include "report_engine/ReportError.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/ModalAnswer.h"

using namespace pelrep;

namespace {

/// A message of the report engine in the report's language: English unless the report is told.
struct LanguageCase {
    const char *name;
    bool setLanguage;  // false: the report's default language
    // Read only when setLanguage is true; otherwise the report keeps its default.
    std::int32_t language;
    // The exact description expected from the ReportError.
    QString message;
};

TEST(CommonDialogs, aSuccessIsToldWithoutTheWarningSignOfAnError)
{
    // A pointer to a member lets one loop call both methods on commonDialogs() and compare the
    // icon each one shows.
    struct Case {
        void (CommonDialogs::*show)(QWidget *, const QString &);
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{&CommonDialogs::showMessage, QMessageBox::Warning},
                          {&CommonDialogs::showInformation, QMessageBox::Information}};
    for (const Case &c : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString text;
        // The answer reads the box's icon and text, then closes it so the call can return. A modal
        // that is not a QMessageBox leaves the icon as NoIcon, and the test fails.
        answerNextModal([&](QWidget &modal) {
            if (auto *box = qobject_cast<QMessageBox *>(&modal)) {
                shown = box->icon();
                text = box->text();
            }
            modal.close();
        });
        (commonDialogs().*c.show)(nullptr, QStringLiteral("The report was written to /tmp/a.pdf"));
        EXPECT_EQ(shown, c.icon);
        EXPECT_EQ(text, QStringLiteral("The report was written to /tmp/a.pdf"));
    }
}

// Finds the button and the page label by object name, clicks, then returns the label's text after
// the click.
QString click(QDialog &window, const char *button)
{
    window.findChild<QPushButton *>(QLatin1String(button))->click();
    return window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
}

TEST(PreviewWindow, opensOnPageOneOfThreeAndPagesThrough)
{
    RunFolder folder;
    ScriptedDialogs dialogs;
    QStringList labels;
    QImage first;
    QImage second;
    dialogs.whileModal = [&](QDialog &window) {
        auto &preview = static_cast<PreviewWindow &>(window);
        labels << window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
        first = preview.pageImage();
        labels << click(window, "cmdNextPage");
        second = preview.pageImage();
        // Traced from page 2: next gives 3, next stays on 3, previous gives 2, last gives 3, first
        // gives 1, and previous stays on 1. These are the last six entries of the expected list.
        labels << click(window, "cmdNextPage") << click(window, "cmdNextPage") // stays on the last page
               << click(window, "cmdPrevPage") << click(window, "cmdLastPage") << click(window, "cmdFirstPage")
               << click(window, "cmdPrevPage"); // stays on the first page
    };
    {
        Report report;
        printThreePages(report, cOutputToScreen);
        report.EndReport();
        EXPECT_TRUE(dialogs.calls.contains(QStringLiteral("modal frmPrintPreview")));
    }
    const QStringList expected{QStringLiteral("Page 1 of 3"), QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3"),
                               QStringLiteral("Page 3 of 3"), QStringLiteral("Page 2 of 3"), QStringLiteral("Page 3 of 3"),
                               QStringLiteral("Page 1 of 3"), QStringLiteral("Page 1 of 3")};
    EXPECT_EQ(labels, expected);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), second.size());
    // Same size but different pixels shows that paging redraws the page rather than keeping the
    // old image.
    EXPECT_NE(first, second); // a different page is really drawn
    EXPECT_TRUE(QDir(folder.path()).isEmpty()); // the pages go once the preview has closed
}

TEST(PreviewWindow, aPreviewerSizeOfNoNumberOrPastAnyScreenStillOpensTheWindow)
{
    struct Case {
        const char *name;
        float width;
        float height;
    };
    // NaN, huge values of either sign and infinity must not stop the window from opening; the only
    // check is that it ends up with a positive size.
    const Case cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 9000},
        {"past any screen", 1e30f, -1e30f},
        {"infinite", std::numeric_limits<float>::infinity(), 9000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        ScriptedDialogs dialogs;
        QSize size;
        dialogs.whileModal = [&](QDialog &window) { size = window.size(); };
        Report report;
        report.setPreviewerWidth(c.width);
        report.setPreviewerHeight(c.height);
        printThreePages(report, cOutputToScreen);
        report.EndReport();
        EXPECT_TRUE(dialogs.calls.contains(QStringLiteral("modal frmPrintPreview")));
        EXPECT_GT(size.width(), 0);
        EXPECT_GT(size.height(), 0);
    }
}

TEST(PreviewWindow, zoomScalesThePageAndPageWidthFillsTheViewer)
{
    RunFolder folder;
    ScriptedDialogs dialogs;
    dialogs.whileModal = [&](QDialog &window) {
        auto &preview = static_cast<PreviewWindow &>(window);
        auto *zoom = window.findChild<QComboBox *>(QStringLiteral("comboZoom"));
        const QSize full = preview.pageImage().size();
        zoom->setCurrentIndex(c200_Percent);
        // At 200% the page is twice as wide as at 100%, within 2 pixels for rounding; 50% must
        // likewise halve it.
        EXPECT_NEAR(preview.pageImage().width(), 2 * full.width(), 2);
        zoom->setCurrentIndex(c50_Percent);
        EXPECT_NEAR(preview.pageImage().width(), full.width() / 2, 2);
        // The window gets a known size before Page Width, so the page is checked against a settled
        // viewport: no wider than the viewport and less than 40 pixels narrower.
        window.resize(700, 500);
        zoom->setCurrentIndex(cPage_Width);
        const int viewer = window.findChild<QScrollArea *>(QStringLiteral("ViewCntl1"))->viewport()->width();
        EXPECT_LE(preview.pageImage().width(), viewer);
        EXPECT_GT(preview.pageImage().width(), viewer - 40);
    };
    Report report;
    printThreePages(report, cOutputToScreen);
    report.EndReport();
}

TEST(PreviewWindow, anEmptyReportShowsPageZeroAndItsCommandsDoNothing)
{
    ScriptedDialogs dialogs;
    PreviewWindow window;
    Report report;
    report.LoadReport(QStringLiteral("<Dynamic>"));
    // The window is used directly rather than through a run, on a loaded report that printed no
    // section, so it has no pages.
    window.PreviewReportByFile(report);
    for (const char *button : {"cmdFirstPage", "cmdPrevPage", "cmdNextPage", "cmdLastPage", "cmdPrint", "cmdPDF"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(click(window, button), QStringLiteral("Page 0 of 0"));
    }
    // Print and PDF on an empty preview must open no dialog at all, not even a cancelled one.
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST(PreviewWindow, printsTheChosenRangeAndCopiesToAPdfPrinter)
{
    if (!hasTool(QStringLiteral("qpdf")) || !hasTool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "qpdf and pdftotext are needed to read the printed file";
    struct Case {
        const char *name;
        int from, to, copies;
        int pages;
        QStringList texts;
    };
    // The first case prints pages 2 to 3 once, giving 2 pages; the second prints page 3 twice,
    // also giving 2 pages. Page one must be absent from both.
    const Case cases[] = {
        {"pages 2 to 3", 2, 3, 1, 2, {QStringLiteral("Page two"), QStringLiteral("Page three")}},
        {"page 3 twice", 3, 3, 2, 2, {QStringLiteral("Page three")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        const QString pdf = folder.file(QStringLiteral("printed.pdf"));
        ScriptedDialogs dialogs;
        dialogs.printAnswer = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
            printer.setCopyCount(c.copies);
            // Returning 1 accepts the dialog; the scheduler tests return 0 to cancel it.
            return 1;
        };
        dialogs.whileModal = [&](QDialog &window) { click(window, "cmdPrint"); };
        Report report;
        printThreePages(report, cOutputToScreen);
        report.EndReport();
        // The print dialog is offered the whole report, 1 to 3, whatever range the answer then
        // picks.
        EXPECT_TRUE(dialogs.calls.contains(QStringLiteral("print 1-3"))); // the dialog offers every page
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(pdfPageCount(pdf), c.pages);
        const QString text = pdfText(pdf);
        for (const QString &expected : c.texts)
            EXPECT_TRUE(text.contains(expected)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Page one")));
    }
}

TEST(PreviewWindow, aCancelledPrintOrSaveDialogDoesNothing)
{
    RunFolder folder;
    ScriptedDialogs dialogs; // both dialogs answer Cancel
    dialogs.whileModal = [&](QDialog &window) {
        click(window, "cmdPrint");
        click(window, "cmdPDF");
    };
    Report report;
    printThreePages(report, cOutputToScreen);
    report.EndReport();
    // The PDF button's save dialog appears once and is cancelled; the report's output filename
    // staying empty shows that nothing was saved.
    EXPECT_EQ(dialogs.calls.filter(QStringLiteral("save *.pdf *.pdf")).size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(report.OutputFilename().isEmpty());
}

TEST(PreviewWindow, aCancelledRunShowsNoPreviewButTheNextRunDoes)
{
    RunFolder folder;
    ScriptedDialogs dialogs;
    Report report;
    printThreePages(report, cOutputToScreen);
    // A cancelled run shows no preview and no dialog.
    report.CancelReport();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    // The same Report is loaded, targeted and printed again after the cancel, and this second run
    // shows exactly one preview.
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.setOutputTo(cOutputToScreen);
    report.PrintSection(QStringLiteral("Detail"));
    report.EndReport();
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("modal frmPrintPreview")});
}

// In the report's language, English unless told French; the number stays.
TEST(PrinterOutput, anUnknownPrinterNameIsAClearError)
{
    const LanguageCase cases[] = {
        {"default", false, cLanguageEnglish,
         QStringLiteral("The printer \"Dorvanta Missing Printer\" is not installed on this computer.")},
        {"french", true, cLanguageFrench,
         QStringLiteral("L'imprimante « Dorvanta Missing Printer » n'est pas installée sur cet ordinateur.")},
    };
    for (const LanguageCase &c : cases) {
        SCOPED_TRACE(c.name);
        Report report;
        if (c.setLanguage)
            report.setPreviewerLanguage(c.language);
        try {
            // An unknown name must throw at once from setPrinterName, before any run starts.
            report.setPrinterName(QStringLiteral("Dorvanta Missing Printer"));
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), ErrorNumber::PrinterError);
            EXPECT_EQ(e.description(), c.message);
            // The source identifies the report object whatever the language.
            EXPECT_EQ(e.source(), QStringLiteral("Report Object"));
        }
    }
}

// In the report's language, English unless told French; the number stays.
TEST(PrinterOutput, printingWithoutAnyPrinterIsAClearErrorAndLeavesNoFiles)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here; this test would print on it";
    const LanguageCase cases[] = {
        {"default", false, cLanguageEnglish,
         QStringLiteral("No printer is installed, so the report cannot be printed. Install a printer, or send the "
                        "report to the screen or to a PDF file.")},
        {"french", true, cLanguageFrench,
         QStringLiteral("Aucune imprimante n'est installée : le rapport ne peut pas être imprimé. Installez une "
                        "imprimante, ou envoyez le rapport à l'écran ou dans un fichier PDF.")},
    };
    // Straight to the default printer, and through the print dialog answered OK with nothing to
    // print on (no printer, no file).
    for (const bool printDialog : {false, true}) {
        // Both ways of printing are run in both languages, four runs in all, each in its own
        // folder and with its own dialogs.
        for (const LanguageCase &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(printDialog ? "print dialog" : "default printer");
            RunFolder folder;
            ScriptedDialogs dialogs;
            // The print dialog is accepted without choosing a printer or an output file, so the
            // run still has nothing to print on.
            dialogs.printAnswer = [](QPrinter &) { return 1; };
            Report report;
            if (c.setLanguage)
                report.setPreviewerLanguage(c.language);
            report.setShowPrintDialog(printDialog);
            printThreePages(report, cOutputToPrinter);
            try {
                report.EndReport();
                ADD_FAILURE() << "no error";
            } catch (const ReportError &e) {
                EXPECT_EQ(e.number(), ErrorNumber::PrinterError);
                EXPECT_EQ(e.description(), c.message);
            }
            // Only the print-dialog path shows a dialog, exactly one, before the error.
            EXPECT_EQ(dialogs.calls.size(), printDialog ? 1 : 0);
            // The failed run must leave none of its page files behind.
            EXPECT_TRUE(QDir(folder.path()).isEmpty());
        }
    }
}

} // namespace
