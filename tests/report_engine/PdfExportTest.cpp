#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PdfExport.h"
#include "report_engine/PreviewWindow.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

bool converterBuilt()
{
    return QFile::exists(PdfExport::converterPath());
}

#define REQUIRE_CONVERTER_AND_TOOLS()                                                                          \
    if (!converterBuilt())                                                                                     \
        GTEST_SKIP() << "the converter library is not built: " << PdfExport::converterPath().toStdString();  \
    if (!hasTool(QStringLiteral("qpdf")) || !hasTool(QStringLiteral("pdftotext")))                             \
    GTEST_SKIP() << "qpdf and pdftotext are needed to read the PDF file"

TEST(PdfExport, aPdfRunWritesEveryPageToTheOutputFile)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    RunFolder folder;
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    {
        Report report;
        report.setOutputFilename(pdf);
        printThreePages(report, cOutputToPDF);
        report.EndReport();
    }
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    const QString text = pdfText(pdf);
    for (const char *expected : {"Page one", "Page two", "Page three"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << text.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")}); // run files gone
}

TEST(PdfExport, failuresReachTheHostAsErrorsAndLeaveNoFile)
{
    struct Case {
        const char *name;
        QString path;
        std::int32_t number;
        bool needsConverter;
    };
    const Case cases[] = {
        {"no output file named", QString(), ErrorNumber::OutputFileMissing, false},
        {"a folder that does not exist", QStringLiteral("/nonexistent-dorvanta-folder/out.pdf"),
         ErrorNumber::PdfExportFailed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsConverter && !converterBuilt())
            continue;
        RunFolder folder;
        Report report;
        report.setOutputFilename(c.path);
        printThreePages(report, cOutputToPDF);
        try {
            report.EndReport();
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("Report Object"));
            if (!c.path.isEmpty()) {
                EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
            }
        }
        if (!c.path.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.path));
        }
    }
}

TEST(PdfExport, thePreviewsPdfButtonWritesTheChosenFileByItsFullPath)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    RunFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("Out"));
    ScriptedDialogs dialogs;
    dialogs.saveAnswer.count = 1;
    dialogs.saveAnswer.names = QStringList{QString(), QStringLiteral("a.pdf")};
    dialogs.saveAnswer.folder = folder.file(QStringLiteral("Out/"));
    dialogs.saveAnswer.cancelled = false;
    dialogs.whileModal = [](QDialog &window) { window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click(); };
    const QString before = QDir::currentPath();
    Report report;
    printThreePages(report, cOutputToScreen);
    report.EndReport();
    const QString pdf = folder.file(QStringLiteral("Out/a.pdf"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.OutputFilename(), pdf);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_EQ(QDir::currentPath(), before); // the process's current folder is left alone
}

TEST(PdfExport, aRefusedExportFromThePreviewIsShownToTheUser)
{
    if (!converterBuilt())
        GTEST_SKIP() << "the converter library is not built";
    RunFolder folder;
    ScriptedDialogs dialogs;
    dialogs.saveAnswer.count = 1;
    dialogs.saveAnswer.names = QStringList{QString(), QStringLiteral("a.pdf")};
    dialogs.saveAnswer.folder = QStringLiteral("/nonexistent-dorvanta-folder/");
    dialogs.saveAnswer.cancelled = false;
    dialogs.whileModal = [](QDialog &window) { window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click(); };
    Report report;
    printThreePages(report, cOutputToScreen);
    report.EndReport();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.constFirst().contains(QStringLiteral("/nonexistent-dorvanta-folder/a.pdf")));
}

} // namespace
