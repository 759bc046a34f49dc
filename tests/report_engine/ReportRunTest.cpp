/*
 * Drives whole report runs against a fake page backend and checks, through the draw log it fills,
 * where texts land and in what order pages, headers and footers come. The ReportRun fixture shares
 * one DrawLog between the backend and a RecordingHost listener, so drawing and host events such as
 * PrintFooter and BeginPage interleave in one list. events() strips fills and rectangles, while
 * text() and pageBreak() build the expected lines. The tests cover page breaking, kept and
 * expandable text, 32-bit overflow, the lock on the output target and cleanup of the run's
 * temporary files.
 */
#include "FakePageBackend.h"

#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// Page geometry of the fake device: 10000 twips high, no border. With a 500-twip page footer
// the body of a page is 9500 twips, and the footer prints at 10000 - 500 = 9500.
constexpr std::int32_t FooterY = 9500;

// Words are numbered from 01 with zero padding, e.g. line07xxx: nine characters plus the joining
// space.
QString wrappedWords(int count)
{
    // Ten characters a word with its space: one word per line in a field 1000 twips wide.
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("line%1xxx").arg(i, 2, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' '));
}

QString wrappedLine(int i, int count)
{
    const QString word = QStringLiteral("line%1xxx").arg(i, 2, 10, QLatin1Char('0'));
    // Every wrapped line except the last keeps its trailing space, so the expected texts match the
    // logged ones exactly.
    return i < count ? word + QLatin1Char(' ') : word;
}

class ReportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend and the host write into the same log, so one list records drawing and host
        // events in the order they happen.
        report = std::make_unique<Report>(std::make_unique<FakePageBackend>(log));
        report->setListener(&host);
        // Heights are in twips: 500 for the header and footer and 1000 for the detail, the figures
        // that the expected Y positions below rely on.
        addSection(QStringLiteral("PageHeader"), 500)->AddField(QStringLiteral("Header"));
        addSection(QStringLiteral("PageFooter"), 500)->AddField(QStringLiteral("PageNumber"))->setDefaultValue(QStringLiteral("0"));
        addSection(QStringLiteral("Detail"), 1000)->AddField(QStringLiteral("Row"));
        // The sections are added before the dynamic report is loaded and stay part of it.
        ASSERT_TRUE(report->LoadReport(QStringLiteral("<Dynamic>")));
        // Sections are numbered from 1. Clearing each one gives every field its default value, so
        // the Header field prints as the text Header.
        for (int s = 1; s <= report->Count(); ++s)
            report->Section(s)->Clear();
    }

    std::shared_ptr<Section> addSection(const QString &name, std::int32_t height)
    {
        auto section = report->AddSection(name);
        section->setHeight(height);
        return section;
    }

    // A section holding one word-wrapped field 1000 twips wide with lines 200 high.
    std::shared_ptr<Field> addNotes(bool keepOnPage, bool expandable, int lines)
    {
        // Notes is 200 twips high, exactly one line of the wrapped field, so any further line
        // needs the section to grow or continue.
        auto section = addSection(QStringLiteral("Notes"), 200);
        section->setKeepOnPage(keepOnPage);
        section->setExpandable(expandable);
        auto field = section->AddField(QStringLiteral("Text"));
        field->setWidth(1000);
        field->setHeight(200);
        field->setWordWrap(true);
        // Each word fills one 1000-twip line, so lines is also the number of 200-twip lines after
        // wrapping.
        field->setValue(wrappedWords(lines));
        return field;
    }

    // The events and texts of the run, without the background fills.
    QStringList events() const
    {
        QStringList out;
        // Log lines that begin with fill or rect are dropped, keeping the host events and the text
        // lines.
        for (const QString &line : log->lines) {
            if (!line.startsWith(QLatin1String("fill")) && !line.startsWith(QLatin1String("rect")))
                out << line;
        }
        return out;
    }

    static QString text(const QString &value, std::int32_t y, std::int32_t x = 0)
    {
        // Builds lines of the form text VALUE @x,y; x defaults to 0.
        return QStringLiteral("text %1 @%2,%3").arg(value).arg(x).arg(y);
    }

    // What a page break looks like from the host's side: footer, new page, page header.
    static QStringList pageBreak(int endingPage)
    {
        // The footer handler runs, the footer prints the ending page's number at FooterY, then
        // page endingPage + 1 begins and its header prints at Y 0.
        return {QStringLiteral("PrintFooter"), text(QString::number(endingPage), FooterY),
                QStringLiteral("BeginPage %1").arg(endingPage + 1), QStringLiteral("NewPage"),
                text(QStringLiteral("Header"), 0)};
    }

    // Declared first because the host is built from it, and members are initialised in declaration
    // order.
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
    RecordingHost host{log};
    std::unique_ptr<Report> report; // declared after the host: destroyed before it
};

TEST_F(ReportRun, nothingPrintedMakesNoPage)
{
    // Ending a run that never printed opens no page and raises no host event.
    report->EndReport();
    EXPECT_EQ(log->pages, 0);
    EXPECT_TRUE(events().isEmpty());
}

TEST_F(ReportRun, footerOnlyBeginsTheFirstPageFromTheFooterHandler)
{
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->EndReport();
    // PrintFooter comes before BeginPage 1, and the footer then prints page number 1 at 9500.
    EXPECT_EQ(events(), (QStringList{QStringLiteral("PrintFooter"), QStringLiteral("BeginPage 1"), text(QStringLiteral("1"), FooterY)}));
}

TEST_F(ReportRun, detailsRunOverSeveralPagesWithFootersAndHeadersInOrder)
{
    report->SetPageFooter(QStringLiteral("PageFooter"));
    // The header prints at 0 and leaves CurY at 500, where the first detail starts.
    report->PrintSection(QStringLiteral("PageHeader"));
    const auto row = report->Section(QStringLiteral("Detail"))->Field(QStringLiteral("Row"));
    for (int i = 1; i <= 12; ++i) {
        row->setValue(i);
        report->PrintSection(QStringLiteral("Detail"));
    }
    report->EndReport();

    // A detail fits while CurY + 1000 + 500 <= 10000: rows at 500 .. 8500 on page 1 (nine rows),
    // the rest below the page header of page 2.
    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    for (int i = 1; i <= 9; ++i)
        expected << text(QString::number(i), 500 + (i - 1) * 1000);
    expected << pageBreak(1);
    // On page 2, rows 10 to 12 land at 500, 1500 and 2500.
    for (int i = 10; i <= 12; ++i)
        expected << text(QString::number(i), 500 + (i - 10) * 1000);
    expected << QStringLiteral("PrintFooter") << text(QStringLiteral("2"), FooterY);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(report->PageCount(), 2);
}

TEST_F(ReportRun, longTextWithoutKeepOnPageContinuesOnTheNextPage)
{
    // Twelve 200-twip lines in a section that is neither kept together nor allowed to grow.
    addNotes(false, false, 12);
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("PageHeader"));
    report->setCurY(8000);
    report->PrintSection(QStringLiteral("Notes"));

    // Lines are written while their Y stays above the body height 9500: 8000 .. 9400, then the
    // rest at the same Y below the header of the next page (CurY 500).
    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    for (int i = 1; i <= 8; ++i)
        expected << text(wrappedLine(i, 12), 8000 + (i - 1) * 200);
    expected << pageBreak(1);
    for (int i = 9; i <= 12; ++i)
        expected << text(wrappedLine(i, 12), 500 + (i - 9) * 200);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(report->CurY(), 700); // not expandable: the section only takes its own height
}

TEST_F(ReportRun, keptExpandableTextMovesWholeToTheNextPage)
{
    addNotes(true, true, 12);
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("PageHeader"));
    report->setCurY(8000);
    // Twelve lines need 2400 twips, and 8000 + 2400 passes 9500, so the kept section moves to page
    // 2 before any line is written.
    report->PrintSection(QStringLiteral("Notes"));

    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    expected << pageBreak(1);
    for (int i = 1; i <= 12; ++i)
        expected << text(wrappedLine(i, 12), 500 + (i - 1) * 200);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(report->CurY(), 500 + 12 * 200); // grown by the lines below its own height
}

TEST_F(ReportRun, keptTextThatIsNotExpandableDropsTheLinesBelowTheBody)
{
    addNotes(true, false, 12);
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("PageHeader"));
    report->setCurY(8000);
    report->PrintSection(QStringLiteral("Notes"));
    report->EndReport();

    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    for (int i = 1; i <= 8; ++i)
        expected << text(wrappedLine(i, 12), 8000 + (i - 1) * 200);
    expected << QStringLiteral("PrintFooter") << text(QStringLiteral("1"), FooterY);
    EXPECT_EQ(events(), expected);
}

TEST_F(ReportRun, keptTextTallerThanAPageBodyStartsHereAndContinuesOverPages)
{
    addNotes(true, true, 60);
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("PageHeader"));
    report->setCurY(8000);
    // Sixty lines need 12000 twips, more than the 9000-twip body of a fresh page (9500 minus the
    // 500-twip header), so the text starts at 8000 instead of moving.
    report->PrintSection(QStringLiteral("Notes"));

    // 8 lines on page 1 (8000..9400), 45 on page 2 (500..9300), the last 7 on page 3.
    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    for (int i = 1; i <= 8; ++i)
        expected << text(wrappedLine(i, 60), 8000 + (i - 1) * 200);
    expected << pageBreak(1);
    for (int i = 9; i <= 53; ++i)
        expected << text(wrappedLine(i, 60), 500 + (i - 9) * 200);
    expected << pageBreak(2);
    for (int i = 54; i <= 60; ++i)
        expected << text(wrappedLine(i, 60), 500 + (i - 54) * 200);
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(report->CurY(), 500 + 7 * 200); // grown to the last line on page 3
}

TEST_F(ReportRun, continuationStopsWhenNoLineFitsBelowThePageHeader)
{
    auto field = addNotes(false, false, 30);
    field->setTop(200);
    report->SetPageFooter(QStringLiteral("PageFooter")); // body height 9500
    report->PrintSection(QStringLiteral("PageHeader"));
    // Changed after the header has printed, so page 1 is not affected; on page 2 CurY becomes
    // 9400, and the first line at 9400 + 200 = 9600 is already past 9500.
    report->Section(QStringLiteral("PageHeader"))->setHeight(9400); // leaves no room for a line at Top 200
    report->setCurY(8000);
    report->PrintSection(QStringLiteral("Notes"));
    // Page 2 takes no line, so no third page is begun: the run does not loop for ever.
    EXPECT_EQ(log->pages, 2);
    EXPECT_EQ(field->NumLinePrinted(), 7); // 8200 .. 9400 on page 1
}

TEST_F(ReportRun, textThatIsNotWordWrappedNeverContinues)
{
    auto field = addNotes(false, true, 60);
    // Without word wrap the value stays on one line, so the section takes its own 200 twips and no
    // page is added.
    field->setWordWrap(false);
    report->PrintSection(QStringLiteral("PageHeader"));
    report->setCurY(8000);
    report->PrintSection(QStringLiteral("Notes"));
    EXPECT_EQ(log->pages, 1);
    EXPECT_EQ(report->CurY(), 8200);
}

TEST_F(ReportRun, sectionTallerThanThePageBodyBreaksFirstAndRunsPastTheFooter)
{
    // At 12000 twips the section is taller than the 9500-twip body and can never fit. The run
    // breaks to a fresh page first and prints it from 500, even though it runs past FooterY.
    addSection(QStringLiteral("Big"), 12000)->AddField(QStringLiteral("Big"))->setValue(QStringLiteral("Big"));
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("PageHeader"));
    report->PrintSection(QStringLiteral("Big"));
    report->EndReport();

    QStringList expected{QStringLiteral("BeginPage 1"), text(QStringLiteral("Header"), 0)};
    expected << pageBreak(1) << text(QStringLiteral("Big"), 500) << QStringLiteral("PrintFooter")
             << text(QStringLiteral("2"), FooterY);
    EXPECT_EQ(events(), expected);
}

TEST_F(ReportRun, outputCannotChangeWhileAPageIsOpen)
{
    report->setOutputTo(cOutputToScreen); // before the first page: allowed
    report->PrintSection(QStringLiteral("Detail"));
    try {
        // Once PrintSection has opened a page, the target is locked: error 30000 is raised and the
        // old target stays.
        report->setOutputTo(cOutputToPDF);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), 30000);
        EXPECT_EQ(e.description(), QStringLiteral("Can't set output option when report is processing"));
        EXPECT_EQ(e.source(), QStringLiteral("Report Object"));
    }
    EXPECT_EQ(report->OutputTo(), cOutputToScreen);
    report->EndReport();
    report->setOutputTo(cOutputToPDF); // the run has ended: allowed again
    EXPECT_EQ(report->OutputTo(), cOutputToPDF);
}

TEST_F(ReportRun, unknownSectionIsAClearAutomationError)
{
    try {
        report->PrintSection(QStringLiteral("pageheader")); // names compare exactly
        FAIL() << "no error";
    } catch (const ReportError &e) {
        // Error 91, with the missing name in quotes in the description.
        EXPECT_EQ(e.number(), 91);
        EXPECT_TRUE(e.description().contains(QStringLiteral("\"pageheader\""))) << e.description().toStdString();
    }
}

TEST_F(ReportRun, closeWindowEndsTheRunOnce)
{
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("Detail"));
    report->CloseWindow();
    // The second call finds the run already ended, so the footer prints only once.
    report->CloseWindow();
    EXPECT_EQ(events().count(QStringLiteral("PrintFooter")), 1);
}

TEST_F(ReportRun, destroyingAReportMidRunRaisesNoEventsAndLeavesNoFiles)
{
    QTemporaryDir temp;
    // TMPDIR sends the run's temporary files into this folder, which was itself made under the
    // previous temporary folder.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    report->LoadReport(QStringLiteral("<Dynamic>")); // new run: its files go to the new folder
    report->setOutputTo(cOutputToScreen);
    report->SetPageFooter(QStringLiteral("PageFooter"));
    report->PrintSection(QStringLiteral("Detail"));
    report->PrintNewPage();
    // Cleared so that only what the destructor logs is checked.
    log->lines.clear();
    report.reset();
    qunsetenv("TMPDIR");
    EXPECT_FALSE(log->lines.contains(QStringLiteral("PrintFooter")));
    // The folder must be empty after a report is destroyed mid-run with a page still open.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST_F(ReportRun, endReportRemovesTheRunFilesAndKeepsScreenPagesUntilTheReportGoes)
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    // cOutputToUnknown runs first, and its files are gone at EndReport; the screen run's files
    // stay until report.reset().
    for (const std::int32_t target : {cOutputToUnknown, cOutputToScreen}) {
        SCOPED_TRACE(target);
        report->LoadReport(QStringLiteral("<Dynamic>"));
        report->setOutputTo(target);
        report->PrintSection(QStringLiteral("Detail"));
        report->EndReport();
        // The screen keeps its pages for the preview; the other targets are done with them.
        EXPECT_EQ(QDir(temp.path()).isEmpty(), target != cOutputToScreen);
    }
    report.reset();
    qunsetenv("TMPDIR");
    // Destroying the report also removes the pages the screen run kept.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST_F(ReportRun, hostSettingPageCountDoesNotMoveStoredPages)
{
    report->setOutputTo(cOutputToScreen);
    const auto row = report->Section(QStringLiteral("Detail"))->Field(QStringLiteral("Row"));
    row->setValue(QStringLiteral("first"));
    report->PrintSection(QStringLiteral("Detail"));
    // The page count the host sets does not decide where pages are stored: the second printed page
    // is still stored page 2 and holds only its own text.
    report->setPageCount(300); // past the original offset table's bound
    report->PrintNewPage();
    row->setValue(QStringLiteral("second"));
    report->PrintSection(QStringLiteral("Detail"));
    report->EndReport();

    ASSERT_EQ(report->storedPageCount(), 2);
    // The stored page comes back as a file name, and the file is read to check which texts it
    // holds.
    QFile page(report->ExtractPageFromStore(2));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    EXPECT_TRUE(bytes.contains("text second"));
    EXPECT_FALSE(bytes.contains("text first"));
}

TEST_F(ReportRun, secondRunStartsAtTheCurYWhereTheFirstEnded)
{
    report->PrintSection(QStringLiteral("Detail"));
    report->EndReport();
    report->LoadReport(QStringLiteral("<Dynamic>"));
    // The first run printed one 1000-twip detail from 0, and loading again keeps that CurY, while
    // the processing dialog and window state read true and normal.
    EXPECT_EQ(report->CurY(), 1000);
    EXPECT_TRUE(report->ShowProcessingDialog());
    EXPECT_EQ(report->WindowState(), cNormal);
}

} // namespace

namespace {

// Uses the ReportRun fixture, but each case builds its own Report, so the fixture's report takes
// no part.
TEST_F(ReportRun, placesBeyond32BitsOverflowInsteadOfWrapping)
{
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char *name;
        std::function<void(Report &, Section &, Field &)> setUp;
    };
    const Case cases[] = {
        {"a field far to the right", [](Report &, Section &, Field &f) { f.setLeft(Max - 5); }},
        {"the cursor far to the right", [](Report &r, Section &, Field &) { r.setCurX(Max - 5); }},
        {"a line past the page's end",
         [](Report &, Section &, Field &f) {
             f.setFieldType(cFieldLine);
             f.setLineAxis(cLineVertical);
             f.setTop(Max - 5);
             f.setHeight(100);
         }},
        {"a wrapped text whose lines together pass 32 bits",
         [](Report &, Section &, Field &f) {
             f.setWordWrap(true);
             // Each of the three lines fits in 32 bits, but three lines of Max / 2 together exceed
             // Max.
             f.setHeight(Max / 2);
             f.setValue(QStringLiteral("one\ntwo\nthree"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh report and log for each case, with no listener, so one case's overflow leaves
        // nothing behind for the next.
        Report run(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
        auto section = run.AddSection(QStringLiteral("Detail"));
        auto field = section->AddField(QStringLiteral("Row"));
        field->setValue(QStringLiteral("x"));
        ASSERT_TRUE(run.LoadReport(QStringLiteral("<Dynamic>")));
        c.setUp(run, *section, *field);
        try {
            // Each setup places a position or height so that adding one more offset passes the
            // 32-bit maximum; printing must raise error 6 instead of wrapping to a negative place.
            run.PrintSection(QStringLiteral("Detail"));
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

} // namespace
