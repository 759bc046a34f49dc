/*
 * Tests the report engine's PDF export from end to end. A report printed to PDF, or exported from
 * the preview window through ExportPagesToPdf or its PDF button, must give a file that qpdf
 * accepts and pdftotext reads back with the expected pages, text and columns. A failure must reach
 * the caller as a ReportError whose description names the path. It must also leave any earlier
 * file of that name untouched, with no ".partial-" file beside it. Two tests run the child export
 * program in its own process, once cut by a file-size limit and once on a tiny tmpfs. Tests that
 * need the converter library, qpdf or pdftotext skip, or skip a case, when these are absent.
 */
#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PdfExport.h"
#include "report_engine/PreviewWindow.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/PrivateMount.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

using namespace pelrep;

namespace {

// True when a file exists at the converter library's path; tests and cases that write a real PDF
// skip without it.
bool converterBuilt()
{
    return QFile::exists(PdfExport::converterPath());
}

// Returns the whole contents of the file, or an empty array when it cannot be opened, so a missing
// file never equals a non-empty expected content.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened for writing and every byte went in; a short write counts as a
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// What lies beside `name` in `folder` under a name that begins with it and ".partial-".
QStringList partialFiles(const QString &folder, const QString &name)
{
    // Hidden and System are added to the filter so that dot-files and special entries such as
    // broken links are listed too. Only names that start with the report's name followed by
    // ".partial-" match, so another report's leftovers stay out.
    return QDir(folder).entryList({name + QStringLiteral(".partial-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Skips the running test unless the converter library and both command-line tools exist. The last
// GTEST_SKIP takes its closing semicolon from the place where the macro is used.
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
        // For a report printed straight to PDF, EndReport produces the file; the Report lives in
        // its own block and is gone before any check reads the file.
        report.EndReport();
    }
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    const QString text = pdfText(pdf);
    for (const char *expected : {"Page one", "Page two", "Page three"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << text.toStdString();
    // Only the finished PDF may remain in the run folder, so any working file the export leaves
    // beside it makes this list longer than one.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")}); // run files gone
}

TEST(PdfExport, theFileIsReadableByItsOwnerOnly)
{
    if (!converterBuilt())
        GTEST_SKIP() << "the converter library is not built";
    RunFolder folder;
    const QString fresh = folder.file(QStringLiteral("fresh.pdf"));
    const QString earlier = folder.file(QStringLiteral("earlier.pdf"));
    QFile old(earlier);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier report");
    old.close();
    // The earlier file is opened up to group and others, so the check shows that the export does
    // not carry those bits over to a file it replaces.
    ASSERT_TRUE(old.setPermissions(old.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    for (const QString &pdf : {fresh, earlier}) {
        Report report;
        report.setOutputFilename(pdf);
        printThreePages(report, cOutputToPDF);
        report.EndReport();
        // ReadUser and WriteUser are masked off because Qt reports them for the current user
        // alongside the owner bits. What remains must be exactly owner read and write, with no
        // group or other bit.
        EXPECT_EQ(QFile::permissions(pdf) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << pdf.toStdString();
        // More than 1000 bytes shows that a real PDF replaced the short text written above.
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

TEST(PdfExport, failuresReachTheHostAsErrorsAndLeaveNoFile)
{
    struct Case {
        const char *name;
        QString path;
        std::int32_t number;
        bool needsConverter;
    };
    // Only the second case is marked as needing the converter, to reach the point where the
    // missing folder is found. The first case runs everywhere.
    const Case cases[] = {
        {"no output file named", QString(), ErrorNumber::OutputFileMissing, false},
        {"a folder that does not exist", QStringLiteral("/nonexistent-dorvanta-folder/out.pdf"),
         ErrorNumber::PdfExportFailed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case that needs the absent converter is passed over, instead of skipping the whole
        // test, so the other case still runs.
        if (c.needsConverter && !converterBuilt())
            continue;
        RunFolder folder;
        Report report;
        report.setOutputFilename(c.path);
        printThreePages(report, cOutputToPDF);
        try {
            report.EndReport();
            // EndReport must throw; reaching this line means the failure was swallowed.
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("Report Object"));
            // An empty path has nothing to name, so the description check and the leftover-file
            // check apply only to a named path.
            if (!c.path.isEmpty()) {
                EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
            }
        }
        if (!c.path.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.path));
        }
    }
}

// An export that fails halfway, or whose whole file cannot take the chosen name, leaves the
// earlier file of that name as it was, and nothing of its own beside it.
TEST(PdfExport, aFailedExportLeavesTheEarlierFileAsItWasAndNothingBesideIt)
{
    if (!converterBuilt())
        GTEST_SKIP() << "the converter library is not built";
    struct Case {
        const char *name;
        const char *file;
        int last;  // the report has three pages
        std::int32_t number;
    };
    // The first case fails after output has begun. The second fails only when the finished file
    // would take a name that a folder already holds. Both must keep the earlier content and leave
    // no partial file.
    const Case cases[] = {
        {"a page past the report's last, after three were written", "earlier.pdf", 4,
         ErrorNumber::SubscriptOutOfRange},
        {"a name a folder has", "folder.pdf", 3, ErrorNumber::PdfExportFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        const QString path = folder.file(QLatin1String(c.file));
        const QByteArray earlier = "%PDF-1.4 an earlier report, whole\n";
        // In the folder case the earlier report lives inside the folder, and its bytes are what
        // must survive.
        if (c.number == ErrorNumber::PdfExportFailed) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QLatin1String(c.file)));
            ASSERT_TRUE(writeFile(path + QStringLiteral("/inside.pdf"), earlier));
        } else {
            ASSERT_TRUE(writeFile(path, earlier));
        }
        ScriptedDialogs dialogs;
        std::int32_t failure = 0;
        QString description;
        Report report;
        // The export runs from inside the preview dialog, which the test expects to open during
        // EndReport for a screen report. The error is caught here so that EndReport can return and
        // the checks below can read what was caught.
        dialogs.whileModal = [&](QDialog &) {
            report.setOutputFilename(path);
            try {
                report.ExportPagesToPdf(1, c.last);
            } catch (const ReportError &e) {
                failure = e.number();
                description = e.description();
            }
        };
        // Printed to screen, the pages stay in the report for the scripted export to read.
        printThreePages(report, cOutputToScreen);
        report.EndReport();
        EXPECT_EQ(failure, c.number) << description.toStdString();
        if (c.number == ErrorNumber::PdfExportFailed) {
            EXPECT_TRUE(description.contains(path)) << description.toStdString();
            EXPECT_EQ(contents(path + QStringLiteral("/inside.pdf")), earlier);
        } else {
            EXPECT_EQ(contents(path), earlier);
        }
        // No file named after the report with ".partial-" may remain, whichever way the export
        // failed.
        EXPECT_EQ(partialFiles(folder.path(), QLatin1String(c.file)), QStringList());
    }
}

// A real program killed by the system in the middle of its export leaves the earlier report of
// that name whole and no half file under it; its half file lies beside the name until the next
// export, which removes it and nothing that is not an abandoned file of an export of that name.
TEST(PdfExport, anExportKilledHalfwayLeavesTheEarlierFileWholeAndTheNextExportRemovesWhatItLeft)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    RunFolder folder;
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    // Each call is a whole, fresh three-page export to the same path. The first call lays down the
    // earlier report; the second must clean up after the killed child.
    const auto exportThreePages = [&pdf] {
        Report report;
        report.setOutputFilename(pdf);
        printThreePages(report, cOutputToPDF);
        report.EndReport();
    };
    exportThreePages();
    const QByteArray earlier = contents(pdf);
    // Requiring a real PDF here means the later equality shows the file stayed whole, not that two
    // empty reads matched.
    ASSERT_GT(earlier.size(), 1000);

    // 16384 bytes is far below the long report's file, so the child is cut in the middle of its
    // writing.
    constexpr qint64 Limit = 16384;  // the long report's file is some 100 kB
    QProcess child;
    // The child's output and errors pass through to the test's own, where they are visible when
    // the test fails.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(DORVANTA_PDF_EXPORT_CHILD), {pdf, QString::number(Limit)});
    ASSERT_TRUE(child.waitForFinished(testsupport::SafetyLimitMs));
    // CrashExit means a signal ended the child; a normal exit means the whole file fitted, and the
    // rest of the test would prove nothing.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the export was not cut: exit code " << child.exitCode();

    EXPECT_EQ(contents(pdf), earlier) << "the earlier report was changed";
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    const QStringList left = partialFiles(folder.path(), QStringLiteral("report.pdf"));
    ASSERT_EQ(left.size(), 1);
    // A file cut by the size limit stops at exactly Limit bytes, 16384 here; any other size means
    // the child died somewhere other than in its writing.
    EXPECT_EQ(QFileInfo(folder.file(left.front())).size(), Limit) << "killed elsewhere than in its writing";
    EXPECT_EQ(QFile::permissions(folder.file(left.front())) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Beside it: files that only look like it, a link, and one an export still writes.
    const QString notes = folder.file(QStringLiteral("report.pdf.partial-notes.txt"));
    // These names all match partialFiles but none is an abandoned export. There is a link to the
    // notes file, and a file held under a shared lock as an export still writing it would be. The
    // notes file itself only looks like a leftover.
    const QString link = folder.file(QStringLiteral("report.pdf.partial-Lk12Ab"));
    const QString writing = folder.file(QStringLiteral("report.pdf.partial-Wr34Cd"));
    // Looks like a leftover but belongs to another report's name, which the export of report.pdf
    // must not touch.
    const QString other = folder.file(QStringLiteral("other.pdf.partial-Ot56Ef"));
    for (const QString &path : {notes, writing, other})
        ASSERT_TRUE(writeFile(path, "not a report"));
    ASSERT_TRUE(QFile::link(notes, link));
    // O_CLOEXEC keeps this descriptor out of any program the process execs. The lock is held
    // through the next export and released only after it.
    const int held = ::open(QFile::encodeName(writing).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    // This export must remove the child's abandoned file and leave the three look-alikes alone.
    exportThreePages();
    ::close(held);
    EXPECT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    QStringList stayed = partialFiles(folder.path(), QStringLiteral("report.pdf"));
    // QStringList::sort is case-sensitive, so uppercase sorts first: Lk12Ab, Wr34Cd, then
    // notes.txt, which is the order of the expected list.
    stayed.sort();
    EXPECT_EQ(stayed, (QStringList{QStringLiteral("report.pdf.partial-Lk12Ab"),
                                   QStringLiteral("report.pdf.partial-Wr34Cd"),
                                   QStringLiteral("report.pdf.partial-notes.txt")}));
    EXPECT_TRUE(QFile::exists(other));
    // The link was not followed: the file it points to keeps its text.
    EXPECT_EQ(contents(notes), QByteArray("not a report"));
}

// A real program exports a long report onto a small file system that fills up halfway (a tmpfs of
// 48 kB, mounted in a mount namespace of the program's own, so it goes with it): the error says
// the disk is full, in the engine's language.
TEST(PdfExport, anExportOnAFullDiskSaysTheDiskIsFullInItsLanguage)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    // The small file system is mounted in a mount namespace of the child's own.
    if (const QString why = testsupport::whyNoPrivateMount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // said holds each language's sentence, with %1 where the PDF path goes.
    struct Case { const char *language; const char *said; };
    const Case cases[] = {
        {"english", "The disk is full: the PDF file \"%1\" could not be written. Free some space on the disk, then "
                    "try again."},
        {"french", "Le disque est plein : le fichier PDF « %1 » n'a pas pu être écrit. Libérez de l'espace sur le "
                   "disque, puis réessayez."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        RunFolder folder;
        // The tmpfs is mounted on this folder only inside the child's namespace; outside it, this
        // stays an empty folder.
        const QString mountPoint = folder.file(QStringLiteral("small"));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("small")));
        const QString pdf = mountPoint + QStringLiteral("/report.pdf");
        QProcess child;
        // Only the error channel is forwarded, so standard output stays captured for the message
        // check below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // sh receives "sh" as $0, then the mount point, the child program, the PDF path and the
        // language as $1 to $4. A failed mount exits with 5. Otherwise exec replaces sh with the
        // child, given a limit of 0, so only the full disk can stop its writing. Any language word
        // other than french leaves the engine's default, which this case expects to be English.
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                     QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount -t tmpfs -o size=48k,mode=0700 tmpfs \"$1\" || exit 5; exec \"$2\" \"$3\" 0 \"$4\""),
                     QStringLiteral("sh"), mountPoint, QStringLiteral(DORVANTA_PDF_EXPORT_CHILD), pdf,
                     QLatin1String(c.language)});
        ASSERT_TRUE(child.waitForFinished(testsupport::SafetyLimitMs));
        // Exit code 5 comes only from the script's failed mount, so it means this host cannot
        // mount the tmpfs, not that the export went wrong.
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 5)
            GTEST_SKIP() << "no small file system could be mounted here";
        // 4 is the child's exit code for an export that threw.
        EXPECT_EQ(child.exitCode(), 4) << "the export did not fail";
        // The engine's description, trimmed of its newline, must be the case's sentence with the
        // PDF path filled in.
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), QString::fromUtf8(c.said).arg(pdf));
    }
}

TEST(PdfExport, thePreviewsPdfButtonWritesTheChosenFileByItsFullPathAndSaysWhereInItsLanguage)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    // A name typed without an extension gets ".pdf", as the program's own save dialogs do. The
    // window's words and the notice (information, not a warning) follow the previewer's language.
    struct Case {
        const char *typed;
        std::int32_t language;
        QString written;
        QString page;
        QString close;
    };
    // Typing "a" and typing "a.pdf" must both end as Out/a.pdf. The French case also checks the
    // words read from the window and from the notice.
    const Case cases[] = {
        {"a.pdf", cLanguageEnglish, QStringLiteral("The report was written to "), QStringLiteral("Page 1 of 3"),
         QStringLiteral("Close")},
        {"a", cLanguageEnglish, QStringLiteral("The report was written to "), QStringLiteral("Page 1 of 3"),
         QStringLiteral("Close")},
        {"a", cLanguageFrench, QStringLiteral("Le rapport a été enregistré dans "), QStringLiteral("Page 1 de 3"),
         QStringLiteral("Fermer")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.language == cLanguageFrench ? " fr" : " en"));
        RunFolder folder;
        QDir(folder.path()).mkdir(QStringLiteral("Out"));
        ScriptedDialogs dialogs;
        dialogs.chooseFile(folder.file(QStringLiteral("Out/")), QLatin1String(c.typed));
        QString page;
        QString close;
        // Reads the page label and the close button's text as the preview shows them, then clicks
        // its PDF button.
        dialogs.whileModal = [&](QDialog &window) {
            page = window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
            close = window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->text();
            window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click();
        };
        // Recorded to show that the export does not change the process's current folder to reach
        // Out.
        const QString before = QDir::currentPath();
        Report report;
        report.setPreviewerLanguage(c.language);
        printThreePages(report, cOutputToScreen);
        report.EndReport();
        const QString pdf = folder.file(QStringLiteral("Out/a.pdf"));
        // Exactly one message, naming the full path rather than the name that was typed.
        EXPECT_EQ(dialogs.messages, QStringList{c.written + pdf}) << "told once";
        EXPECT_EQ(dialogs.information, dialogs.messages) << "a success, not a warning";
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(close, c.close);
        // The chosen path becomes the report's output filename.
        EXPECT_EQ(report.OutputFilename(), pdf);
        EXPECT_EQ(pdfPageCount(pdf), 3);
        EXPECT_EQ(QDir::currentPath(), before); // the process's current folder is left alone
    }
}

TEST(PdfExport, aRefusedExportFromThePreviewIsShownToTheUser)
{
    if (!converterBuilt())
        GTEST_SKIP() << "the converter library is not built";
    RunFolder folder;
    ScriptedDialogs dialogs;
    // A folder that does not exist, so the export is refused.
    dialogs.chooseFile(QStringLiteral("/nonexistent-dorvanta-folder/"), QStringLiteral("a.pdf"));
    dialogs.whileModal = [](QDialog &window) { window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click(); };
    Report report;
    printThreePages(report, cOutputToScreen);
    report.EndReport();
    // The refusal comes back as a single message naming the full chosen path, and EndReport
    // returns without throwing.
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
        // The field is built in code with word wrap on, so the breaks in its value decide the
        // lines that pdftotext reads back.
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
    // Blank lines and surrounding spaces from pdftotext are dropped, so only the text lines are
    // compared.
    for (const QString &line : pdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    // Four lines in order: CR LF, LF and CR must each start a new line, and no piece may be joined
    // to its neighbour.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ligne un"), QStringLiteral("Ligne deux"), QStringLiteral("Ligne trois"),
                                  QStringLiteral("Ligne quatre")}));
}

// The detail lines of the shipped reports as pdftotext lays them out, cut where two or more spaces
// separate the texts: a column that runs into the next one shows as fewer pieces. Long texts wrap
// at a space onto the lines below, so the first line must keep a readable start. Capitals are wider
// than the average character the wrap counts with: the purchase order's book is tried with them.
struct ShippedColumns {
    const char *file;
    // Heading texts as printed, in column order.
    QStringList headings;
    // Names of the Detail fields, in the same order as each row's values.
    QStringList fields;
    std::vector<QStringList> rows;
    // A value of 0 asks for the whole text on the first line.
    std::vector<int> keptAtLeast; // per column: characters the first line of a wrapped text keeps at least
};

TEST(PdfExport, theShippedReportsKeepTheirColumnsApart)
{
    REQUIRE_CONVERTER_AND_TOOLS();
    const QString longDescription = QStringLiteral("Crème hydratante visage, peaux sèches et sensibles, 50 ml");
    // Capitals are wider than the average character that the wrap counts with, so this text tests
    // whether the Description column still stays apart from its neighbour.
    const QString capitals = QStringLiteral("COFFRET MONTRE ET BRACELET ASSORTI, ÉDITION LIMITÉE NOËL");
    const ShippedColumns reports[] = {
        {"dvreport1.pgd",
         {QStringLiteral("Page"), QStringLiteral("Campaign"), QStringLiteral("Description"), QStringLiteral("Qty"),
          QStringLiteral("Each"), QStringLiteral("Total"), QStringLiteral("Adjusted")},
         {QStringLiteral("Page"), QStringLiteral("Campaign"), QStringLiteral("Description"), QStringLiteral("Quantity"),
          QStringLiteral("Each"), QStringLiteral("Total"), QStringLiteral("Adjustment")},
         {{QStringLiteral("112"), QStringLiteral("2025-05"), longDescription, QStringLiteral("12"), QStringLiteral("1 234,99 $"),
           QStringLiteral("14 819,88 $"), QStringLiteral("-14 819,88 $")},
          {QStringLiteral("7"), QStringLiteral("2025-05"), QStringLiteral("Coffret montre et bracelet assorti, édition limitée Noël"),
           QStringLiteral("144"), QStringLiteral("9.99"),
           QStringLiteral("1438.56"), QStringLiteral("1438.56")}},
         {0, 0, 40, 0, 0, 0, 0}},
        {"dvreport2.pgd",
         {QStringLiteral("Book"), QStringLiteral("Page"), QStringLiteral("Campaign"), QStringLiteral("Product #"),
          QStringLiteral("Quantity"), QStringLiteral("Description")},
         {QStringLiteral("Book"), QStringLiteral("Page"), QStringLiteral("Campaign"), QStringLiteral("ProductNumber"),
          QStringLiteral("Quantity"), QStringLiteral("Description")},
         {{QStringLiteral("Mode - Automne 2025"), QStringLiteral("12"), QStringLiteral("2025-05"), QStringLiteral("12345-678"),
           QStringLiteral("144"), longDescription},
          {QStringLiteral("BIJOUX ET ACCESSOIRES"), QStringLiteral("108"), QStringLiteral("2025-05"), QStringLiteral("98765432"),
           QStringLiteral("1 250"), capitals},
          {QStringLiteral("Maison"), QStringLiteral("7"), QStringLiteral("2025-05"), QStringLiteral("555"), QStringLiteral("3"),
           QStringLiteral("Nappe")}},
         {9, 0, 0, 0, 0, 45}},
        {"dvreport3.pgd",
         {QStringLiteral("Customer"), QStringLiteral("Address"), QStringLiteral("Territory"), QStringLiteral("Telephone"),
          QStringLiteral("Amount")},
         {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Territory"), QStringLiteral("Phone"),
          QStringLiteral("Total")},
         {{QStringLiteral("Marie-Élisabeth Bouchard-Tremblay"), QStringLiteral("1234, boulevard des Laurentides, app. 1205, Laval"),
           QStringLiteral("Laval-des-Rapides"), QStringLiteral("(450) 555-1234"), QStringLiteral("1 234,56 $")},
          {QStringLiteral("Jean-François Desrochers"), QStringLiteral("987, rue Saint-Charles Ouest, Longueuil (Québec)"),
           QStringLiteral("Rive-Sud Est"), QStringLiteral("(514) 555-9876"), QStringLiteral("99.99")},
          {QStringLiteral("LÉVESQUE-GAGNÉ, ZOÉ AMÉLIE"), QStringLiteral("12345 BOULEVARD DE LA CÔTE-DES-NEIGES OUEST"),
           QStringLiteral("CÔTE-NORD EST"), QStringLiteral("(418) 555-0000"), QStringLiteral("5.00")}},
         {13, 20, 8, 0, 0}},
    };
    for (const ShippedColumns &r : reports) {
        SCOPED_TRACE(r.file);
        RunFolder folder;
        const QString pdf = folder.file(QStringLiteral("columns.pdf"));
        {
            Report report;
            // The shipped layout file in the program folder provides the sections and fields.
            report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/") + QLatin1String(r.file));
            report.setOutputTo(cOutputToPDF);
            report.setOutputFilename(pdf);
            report.setShowProcessingDialog(false);
            // The heading line comes from the PageHeader section, printed once before the rows.
            report.PrintSection(QStringLiteral("PageHeader"));
            const auto detail = report.Section(QStringLiteral("Detail"));
            for (const QStringList &row : r.rows) {
                detail->Clear();
                for (qsizetype i = 0; i < r.fields.size(); ++i)
                    detail->Field(r.fields[i])->setValue(row[i]);
                report.PrintSection(QStringLiteral("Detail"));
            }
            report.EndReport();
        }
        ASSERT_TRUE(runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).ok);
        const QString text = pdfText(pdf);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Finds the first line whose trimmed text starts with start, and cuts it wherever two or
        // more spaces separate pieces. Single spaces inside a value such as "1 234,99 $" keep it
        // whole. When no line matches, the result is an empty list.
        const auto columnsOf = [&](const QString &start) {
            for (const QString &line : lines) {
                if (line.trimmed().startsWith(start))
                    return line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
            }
            return QStringList();
        };
        // Joined with '|' so that a failure shows exactly where headings merged or split.
        EXPECT_EQ(columnsOf(r.headings.first()).join(QLatin1Char('|')).toStdString(), r.headings.join(QLatin1Char('|')).toStdString())
            << text.toStdString();
        for (const QStringList &row : r.rows) {
            SCOPED_TRACE(row.first().toStdString());
            // A row's line is found by the first four characters of its first value: "Mode" for
            // the book "Mode - Automne 2025", and the whole "112" for a page number shorter than
            // four.
            const QStringList columns = columnsOf(row.first().left(4));
            // A column that ran into the next one gives fewer pieces and fails here.
            ASSERT_EQ(columns.size(), row.size()) << text.toStdString();
            for (qsizetype i = 0; i < row.size(); ++i) {
                SCOPED_TRACE(i);
                // Each piece must be the start of its value, since the rest of a wrapped text lies
                // on the lines below.
                EXPECT_TRUE(row[i].startsWith(columns[i])) << columns[i].toStdString();
                // The piece must keep the smaller of the value's length and keptAtLeast, or the
                // whole value when keptAtLeast is 0. The 57-character description with 40 must
                // show at least "Crème hydratante visage, peaux sèches et". "1 234,99 $" with 0
                // must show all 10 characters.
                EXPECT_GE(columns[i].size(), std::min<qsizetype>(row[i].size(), r.keptAtLeast[std::size_t(i)] > 0 ? r.keptAtLeast[std::size_t(i)] : row[i].size()));
            }
        }
    }
}

} // namespace
