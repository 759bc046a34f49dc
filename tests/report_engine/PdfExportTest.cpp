#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PdfExport.h"
#include "report_engine/PreviewWindow.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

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

namespace {

TEST(PdfExport, aWordWrappedTextBreaksAtCrLfLfAndCr)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    RunFolder folder;
    const QString pdf = folder.file(QStringLiteral("message.pdf"));
    {
        Report report;
        auto field = report.AddSection(QStringLiteral("Detail"))->AddField(QStringLiteral("Message"));
        field->setFieldType(cFieldText);
        field->setLeft(1440);
        field->setTop(1440);
        field->setWidth(7200);
        field->setHeight(300);
        field->setFont(QStringLiteral("Arial"));
        field->setFontSize(12);
        field->setWordWrap(true);
        report.LoadReport(QStringLiteral("<Dynamic>"));
        report.setOutputTo(cOutputToPDF);
        report.setOutputFilename(pdf);
        report.setShowProcessingDialog(false);
        // What the order screen's text box gives (LF), a Windows text (CR LF) and an old Mac one (CR).
        field->setValue(QStringLiteral("Ligne un\r\nLigne deux\nLigne trois\rLigne quatre"));
        report.PrintSection(QStringLiteral("Detail"));
        report.EndReport();
    }
    ASSERT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    QStringList lines;
    for (const QString &line : pdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ligne un"), QStringLiteral("Ligne deux"), QStringLiteral("Ligne trois"),
                                  QStringLiteral("Ligne quatre")}));
}

// The purchase order's detail lines as pdftotext lays them out, cut where two or more spaces
// separate the texts: a column that runs into the next one shows as fewer pieces.
TEST(PdfExport, purchaseOrderColumnsStayApart)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    RunFolder folder;
    const QString pdf = folder.file(QStringLiteral("po.pdf"));
    struct Row {
        QString book, page, campaign, product, quantity, description;
    };
    const Row rows[] = {
        {QStringLiteral("Mode - Automne 2025"), QStringLiteral("12"), QStringLiteral("2025-05"), QStringLiteral("12345-678"),
         QStringLiteral("144"), QStringLiteral("Crème hydratante visage, peaux sèches et sensibles, 50 ml")},
        {QStringLiteral("BIJOUX ET ACCESSOIRES"), QStringLiteral("108"), QStringLiteral("2025-05"), QStringLiteral("98765432"),
         QStringLiteral("1 250"), QStringLiteral("COFFRET MONTRE ET BRACELET ASSORTI, ÉDITION LIMITÉE NOËL")},
        {QStringLiteral("Maison"), QStringLiteral("7"), QStringLiteral("2025-05"), QStringLiteral("555"), QStringLiteral("3"),
         QStringLiteral("Nappe")},
    };
    {
        Report report;
        report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/dvreport2.pgd"));
        report.setOutputTo(cOutputToPDF);
        report.setOutputFilename(pdf);
        report.setShowProcessingDialog(false);
        report.PrintSection(QStringLiteral("PageHeader"));
        const auto detail = report.Section(QStringLiteral("Detail"));
        for (const Row &row : rows) {
            detail->Clear();
            const std::pair<const char *, QString> values[] = {{"Book", row.book},         {"Page", row.page},
                                                               {"Campaign", row.campaign}, {"ProductNumber", row.product},
                                                               {"Quantity", row.quantity}, {"Description", row.description}};
            for (const auto &[name, value] : values)
                detail->Field(QString::fromLatin1(name))->setValue(value);
            report.PrintSection(QStringLiteral("Detail"));
        }
        report.EndReport();
    }
    ASSERT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto columnsOf = [&](const QString &start) {
        for (const QString &line : lines) {
            if (line.trimmed().startsWith(start))
                return line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        }
        return QStringList();
    };
    EXPECT_EQ(columnsOf(QStringLiteral("Book")), (QStringList{QStringLiteral("Book"), QStringLiteral("Page"), QStringLiteral("Campaign"),
                                                               QStringLiteral("Product #"), QStringLiteral("Quantity"),
                                                               QStringLiteral("Description")}))
        << text.toStdString();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.book.toStdString());
        const QStringList columns = columnsOf(row.book.left(4));
        ASSERT_EQ(columns.size(), 6) << text.toStdString();
        EXPECT_TRUE(row.book.startsWith(columns[0])) << columns[0].toStdString();
        EXPECT_GE(columns[0].size(), std::min<qsizetype>(row.book.size(), 15)); // the book's name stays readable
        EXPECT_EQ(columns.mid(1, 4), (QStringList{row.page, row.campaign, row.product, row.quantity}));
        EXPECT_TRUE(row.description.startsWith(columns[5])) << columns[5].toStdString();
        EXPECT_GE(columns[5].size(), std::min<qsizetype>(row.description.size(), 45));
    }
}

} // namespace
