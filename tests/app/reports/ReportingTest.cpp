// The reports screen: the purchase order to PDF, the e-mail output, the delivery call, the
// empty-campaign question, menus and the dashboard link.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/data/DatabaseFunctions.h"
#include "app/data/ReportObject.h"
#include "app/reports/PurchaseOrderPrintRun.h"
#include "app/reports/ReportMail.h"
#include "app/reports/ReportScreens.h"
#include "app/reports/ReportingDetail.h"
#include "app/shell/DashboardLinks.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/reports/PdfText.h"
#include "tests/app/services/ServiceFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/ScreenLookup.h"

namespace {

using namespace ServiceFixture;
using Kind = basic::ScriptedUiService::Kind;
using reports::InvoiceOutput;
using reports::InvoiceRunResult;
using reports::ReportingDetail;

/// The pages of a PDF that qpdf accepts, as pdftotext -layout gives them.
QStringList checkedPdfPages(const QString &path)
{
    // The check's own output is attached to the failure message. The pages are still read when the
    // check fails, so later assertions report on the text as well.
    QString said;
    EXPECT_TRUE(PdfText::passesQpdfCheck(path, &said)) << said.toStdString();
    return PdfText::pages(path);
}

bool hasLine(const QString &text, const QString &pattern)
{
    // MultilineOption makes ^ and $ match at each line's ends, so a pattern such as "Page\s+1\s*$"
    // tests the end of a row rather than the end of the whole text.
    return text.contains(QRegularExpression(pattern, QRegularExpression::MultilineOption));
}

/// Points the temporary folder (TMPDIR) at a private one for the life of a test, so that what the
/// screen leaves there can be seen, and goes with it.
class PrivateTempRoot {
public:
    // m_root is declared first, so it is created under the previous TMPDIR before the body points
    // TMPDIR at it; both the old value and whether it was set at all are kept for the destructor.
    PrivateTempRoot() : m_previous(qgetenv("TMPDIR")), m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
    }
    ~PrivateTempRoot()
    {
        // An unset variable is unset again rather than set to an empty value, so later tests see
        // the environment as it was before.
        if (m_hadPrevious)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    // Not copyable: one object restores the variable, and two copies would restore it twice.
    PrivateTempRoot(const PrivateTempRoot &) = delete;
    PrivateTempRoot &operator=(const PrivateTempRoot &) = delete;

    /// The e-mail folders made in it.
    QStringList mailFolders() const
    {
        // Only folders with the mail prefix are listed; QDir::Hidden includes them even when their
        // names begin with a dot.
        return QDir(m_root.path()).entryList({QStringLiteral("dorvanta-mail-*")}, QDir::Dirs | QDir::Hidden);
    }

private:
    // Destroyed after the destructor body has restored TMPDIR, taking with it whatever the screen
    // left inside.
    QTemporaryDir m_root;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Campaign 2005-01 with orders 11 and 12; order 13 belongs to 2005-02. Rose soap is ordered
// twice on page 12 (2 + 3); Bath salts once on page 12 and once without a page; Lip balm once
// plainly and once as a credit of 0.50, which the supplier is not asked for; product 7 as a
// credit of 0.00, which counts. Sixty samples take the purchase order onto a second page.
class Reporting : public ServiceDatabaseTest {
protected:
    Reporting()
    {
        // These fields feed the purchase order's header, which the first test reads back.
        // rep_prov_state 1 is a province the build can look up; several tests set 999 instead so
        // that the build fails.
        exec("update system_information set rep_name = 'Rita Rep', rep_street = '1 Main St', rep_city = 'Halifax', "
             "rep_prov_state = 1, rep_postal_zip = 'B3H 1A1', rep_phone_number = '555-0100'");
        addCustomer({.id = 21, .fileBy = QStringLiteral("Adams, Ann"), .last = QStringLiteral("Adams")});
        addCustomer({.id = 22, .fileBy = QStringLiteral("Baker, Bob"), .last = QStringLiteral("Baker")});
        addOrder({.number = 11, .customer = 21});
        addOrder({.number = 12, .customer = 22});
        addOrder({.number = 13, .customer = 22, .campaign = QStringLiteral("2005-02")});
        addProduct({.key = 1001, .number = 1001, .description = QStringLiteral("Rose soap")});
        addProduct({.key = 1002, .number = 1002, .description = QStringLiteral("Bath salts")});
        addProduct({.key = 1003, .number = 1003, .description = QStringLiteral("Lip balm")});
        addProduct({.key = 7, .number = 7, .description = QStringLiteral("Tiny sample")});
        addLine({.order = 11, .product = 1001, .quantity = 2});
        addLine({.order = 12, .product = 1001, .quantity = 3});
        addLine({.order = 13, .product = 1001, .quantity = 100});
        addLine({.order = 12, .product = 1002, .quantity = 1});
        addLine({.order = 11, .product = 1002, .quantity = 4});
        // Emptying the page after the insert makes this Bath salts line pageless, so the purchase
        // order prints it as a separate "NA" row beside the page-12 one.
        exec("update order_item set item_page = '' where order_no = 11 and product_key = 1002");
        addLine({.order = 11, .product = 1003, .quantity = 1});
        // A credit at 0.50 is kept out of the purchase order, so Lip balm appears only once there,
        // for the plain one-unit line.
        addLine({.order = 12, .product = 1003, .quantity = 9, .price = QStringLiteral("0.50"), .credit = QStringLiteral("y")});
        // A credit priced at 0 is still ordered: it prints as "000007 2 Tiny sample".
        addLine({.order = 12, .product = 7, .quantity = 2, .price = QStringLiteral("0"), .credit = QStringLiteral("y")});
        // Sixty one-unit lines on order 11 (keys 2000 to 2059) push the purchase order onto a
        // second page. Together with order 11's three lines and order 12's four, they make the 66
        // work-table rows counted later, once the 0.50 credit is left out.
        for (qint64 key = 2000; key < 2060; ++key) {
            addProduct({.key = key, .number = key, .description = QStringLiteral("Sample %1").arg(key)});
            addLine({.order = 11, .product = key});
        }
        // Set last, after every order and line exists. The screen starts on this campaign, and the
        // mail file names carry it.
        exec("update system_information set campaign_id = '2005-01'");
    }

    ~Reporting() override
    {
        // The hooks are static, so each one is cleared to keep a fake set by one test out of the
        // next. The launcher captures this fixture and would otherwise outlive it.
        ReportingDetail::setCancelRequest({});
        ReportingDetail::setDeliveryPrinter({});
        reports::ReportMail::setProgramFinder({});
        reports::ReportMail::setLauncher({});
    }

    /// The screen loaded and activated.
    std::unique_ptr<ReportingDetail> openScreen()
    {
        auto screen = std::make_unique<ReportingDetail>();
        // Load, then activate. Activation selects the purchase order row again, as the language
        // test checks.
        screen->formLoad();
        screen->formActivate();
        return screen;
    }

    template <class T>
    static T &control(QWidget &screen, const char *name)
    {
        auto *found = screen.findChild<T *>(QLatin1String(name));
        // Throwing with the control's name fails the test and names the missing control instead of
        // dereferencing null.
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    static void chooseReport(ReportingDetail &screen, int row)
    {
        auto &grid = control<ui::FlexGrid>(screen, "gridReports");
        // Setting the grid's current cell is how the screen learns which report is chosen; column
        // 1 holds the report names, as the language test reads them.
        grid.setCurrentCell(row - 1, 1);
    }

    /// A fake mail program: found or not, and the argument lists it was started with.
    void fakeMailProgram(bool found)
    {
        reports::ReportMail::setProgramFinder([found](const QString &program) {
            // An empty result stands for no mail program; the screen then tells the user where the
            // PDF was saved instead of starting anything.
            return found ? QStringLiteral("/usr/bin/") + program : QString();
        });
        reports::ReportMail::setLauncher([this](const QString &program, const QStringList &arguments) {
            // Records the call and reports success without running anything, so tests read the
            // program, its arguments and the attachment path from launched.
            launched.push_back(QStringList{program} + arguments);
            return true;
        });
    }

    QTemporaryDir dir;
    // dir and pdf are built before temp changes TMPDIR, so the purchase order file lies outside
    // the private root that mailFolders inspects.
    QString pdf = dir.filePath(QStringLiteral("po.pdf"));
    std::vector<QStringList> launched;
    PrivateTempRoot temp;
};

TEST_F(Reporting, thePurchaseOrderSumsEachProductPageAndSourceInBothLanguages)
{
    struct Case {
        const char *language;
        const char *title;
        const char *quantityHeading;
        const char *productHeading;
    };
    for (const Case &c : {Case{"english", "PURCHASE ORDER", "Quantity", "Product #"},
                          Case{"french", "BON DE COMMANDE", "Quantité", "No produit"}}) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        // Removing the file first keeps the first language's PDF from satisfying the checks of the
        // second.
        QFile::remove(pdf);
        reports::PurchaseOrderPrintRun run({InvoiceOutput::Pdf, pdf, {}, {}});
        // The campaign is passed with spaces around it, yet the 2005-01 lines are expected, so the
        // run must trim them.
        ASSERT_EQ(run.print(QStringLiteral(" 2005-01 ")), InvoiceRunResult::Printed);
        EXPECT_EQ(errorBoxes(), 0);
        const QStringList pages = checkedPdfPages(pdf);
        // Two pages because of the sixty sample lines added by the fixture.
        ASSERT_EQ(pages.size(), 2);
        const QString all = pages.join(QLatin1Char('\n'));
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(c.title)));
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Rita Rep")));
        EXPECT_TRUE(pages[0].contains(QStringLiteral("1 Main St Halifax")));
        for (int i = 0; i < 2; ++i) {
            // Exactly one heading per page: the headings are repeated on page two and never
            // doubled on either page.
            EXPECT_EQ(pages[i].count(QString::fromUtf8(c.quantityHeading)), 1) << "headings on page " << i + 1;
            EXPECT_TRUE(pages[i].contains(QString::fromUtf8(c.productHeading)));
            EXPECT_TRUE(hasLine(pages[i], QStringLiteral("Page\\s+%1\\s*$").arg(i + 1))) << pages[i].toStdString();
        }
        // Book, page, campaign, product number, quantity, description.
        for (const char *line : {"Book\\s+12\\s+2005-01\\s+001001\\s+5\\s+Rose soap",
                                 "Book\\s+12\\s+2005-01\\s+001002\\s+1\\s+Bath salts",
                                 "Book\\s+NA\\s+2005-01\\s+001002\\s+4\\s+Bath salts",
                                 "Book\\s+12\\s+2005-01\\s+001003\\s+1\\s+Lip balm",
                                 "Book\\s+12\\s+2005-01\\s+000007\\s+2\\s+Tiny sample",
                                 "Book\\s+12\\s+2005-01\\s+002059\\s+1\\s+Sample 2059"})
            EXPECT_TRUE(hasLine(all, QLatin1String(line))) << line << "\n" << all.toStdString();
        // Only the one-unit plain Lip balm line is listed; the nine units credited at 0.50 are
        // not.
        EXPECT_EQ(all.count(QStringLiteral("Lip balm")), 1) << "the 0.50 credit is not ordered";
        // 63 lines from order 11 plus 4 from order 12, less the 0.50 credit, give 66.
        EXPECT_EQ(rows("select * from invoice"), 66) << "one work-table row per line but the 0.50 credit";
    }
}

TEST_F(Reporting, aLongDescriptionOnThePurchaseOrderKeepsEveryCharacter)
{
    const QString description =
        QStringLiteral("Coffret découverte Nguyễn : crème hydratante, sérum éclat et baume à lèvres, édition limitée");
    addProduct({.key = 3001, .number = 3001, .description = description});
    addLine({.order = 11, .product = 3001, .quantity = 2});
    reports::PurchaseOrderPrintRun run({InvoiceOutput::Pdf, pdf, {}, {}});
    ASSERT_EQ(run.print(QStringLiteral("2005-01")), InvoiceRunResult::Printed);
    // The long description adds no page; the purchase order stays at two pages.
    EXPECT_EQ(checkedPdfPages(pdf).size(), 2);
    // In drawing order the description's lines follow one another; "ễ" prints as "e".
    static const QRegularExpression space(QStringLiteral("\\s"));
    const QString drawn =
        PdfText::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}).output.remove(space);
    EXPECT_TRUE(drawn.contains(QString(description).replace(QStringLiteral("ễ"), QStringLiteral("e")).remove(space)))
        << drawn.toStdString();
}

TEST_F(Reporting, cancellingBetweenLinesOrAFailedBuildPrintsNothing)
{
    int lines = 0;
    // The callback is asked once per line and answers yes on its tenth call, so the run stops
    // there and no file is written.
    reports::PurchaseOrderPrintRun cancelled({InvoiceOutput::Pdf, pdf, {}, [&lines] { return ++lines == 10; }});
    EXPECT_EQ(cancelled.print(QStringLiteral("2005-01")), InvoiceRunResult::Cancelled);
    EXPECT_EQ(lines, 10);
    EXPECT_FALSE(QFile::exists(pdf));

    // The work table still holds 2005-01's lines; a build that fails before refilling it must not
    // print them for another campaign.
    exec("update system_information set rep_prov_state = 999");
    reports::PurchaseOrderPrintRun failed({InvoiceOutput::Pdf, pdf, {}, {}});
    EXPECT_EQ(failed.print(QStringLiteral("2005-02")), InvoiceRunResult::Cancelled);
    // At least one error box: the failure is reported rather than passed over in silence.
    EXPECT_GE(errorBoxes(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Reporting, thePurchaseOrderBoundsTheEnginesCacheWhileItRunsAndGivesItBack)
{
    // The engine's page cache is held to 12 MB while the purchase order is built and printed, so
    // that the run's memory does not grow with the campaign; the searches after it have their
    // large cache again, whether the report was printed or its build failed.
    const auto cacheSize = [] {
        const DatabaseLease lease;
        return lease.connection().query("PRAGMA cache_size").value(QStringLiteral("cache_size")).toLongLong();
    };
    const qint64 cache = cacheSize();
    qint64 whilePrinting = 0;
    // The cancel callback doubles as a probe: it samples the cache size while lines are being
    // printed and answers false so that the run carries on.
    reports::PurchaseOrderPrintRun run({InvoiceOutput::Pdf, pdf, {}, [&] {
                                            whilePrinting = cacheSize();
                                            return false;
                                        }});
    ASSERT_EQ(run.print(QStringLiteral("2005-01")), InvoiceRunResult::Printed);
    EXPECT_EQ(whilePrinting, -12288);
    EXPECT_EQ(cacheSize(), cache);
    exec("update system_information set rep_prov_state = 999");  // no such province: the build fails
    reports::PurchaseOrderPrintRun failed({InvoiceOutput::Pdf, pdf, {}, {}});
    EXPECT_EQ(failed.print(QStringLiteral("2005-01")), InvoiceRunResult::Cancelled);
    // Restored after the failed build too, not only after a printed report.
    EXPECT_EQ(cacheSize(), cache);
}

TEST_F(Reporting, thePurchaseOrderLinesAreTheEnginesGroupsOfTheWorkTable)
{
    // The lines are summed from the work table's rows as they were written; they are exactly what
    // the engine's GROUP BY gives over the same rows: texts equal but for case in one line, shown
    // as its last row has them, in the columns' order; Null and empty cells; whole, fractional
    // and missing quantities.
    exec("delete from invoice");
    struct Row {
        const char *product;  // nullptr: Null
        const char *description;
        const char *source;
        const char *page;
        const char *campaign;
        QVariant quantity;
    };
    // Rows that differ only in letter case, in Null against empty, or in campaign test which rows
    // end up on one line; row 4 differs from rows 1, 3 and 10 only in its campaign.
    const Row rows[] = {
        {"001001", "Rose soap", "Book", "12", "2005-01", 2},
        {"000007", "Élan", "book", "NA", "2005-01", 1},
        {"001001", "ROSE SOAP", "BOOK", "12", "2005-01", 3},
        {"001001", "Rose soap", "Book", "12", "2004-12", 1},
        {"000007", "élan", "Book", "na", "2005-01", 2.5},
        {"_01002", "Bath salts", "Book", "", "2005-01", 1},
        {nullptr, "Bath salts", "Book", "", "2005-01", 4},
        {"A01002", "Bath salts", nullptr, "12", "2005-01", QVariant()},
        {"a01002", "bath Salts", nullptr, "12", "2005-01", QVariant()},
        {"001001", "rose Soap", "book", "12", "2005-01", 5},
        {"000007", "Elan", "Book", "NA", "2005-01", 1},
    };
    for (const Row &r : rows) {
        const auto text = [](const char *cell) { return cell ? QVariant(QString::fromUtf8(cell)) : QVariant(); };
        exec("insert into invoice (product_id, product_desc, product_catalog_source, product_catalog_page, "
             "campaign_id, item_quantity) values (?, ?, ?, ?, ?, ?)",
             {text(r.product), text(r.description), text(r.source), text(r.page), text(r.campaign), r.quantity});
    }
    std::vector<std::vector<QString>> grouped;
    {
        const DatabaseLease lease;
        // The columns are selected in the purchase order's printing order: source, page, campaign,
        // product number, quantity, description.
        db::Statement q(lease.connection(),
                        "select product_catalog_source, product_catalog_page, campaign_id, product_id, "
                        "sum(item_quantity) as product_count, product_desc from invoice "
                        "group by product_id, product_desc, product_catalog_source, product_catalog_page, campaign_id "
                        "order by product_id, product_desc, product_catalog_source, product_catalog_page, campaign_id");
        while (q.step()) {
            std::vector<QString> line;
            for (int column = 0; column < 6; ++column)
                line.push_back(q.value(column).isValid() ? q.value(column).toString() : QString());
            grouped.push_back(line);
        }
    }
    // The size check keeps the comparison from passing on two empty lists.
    ASSERT_EQ(grouped.size(), 7u);
    EXPECT_EQ(reports::purchaseOrderLines(), grouped);
}

TEST_F(Reporting, aMissingDefinitionFileShowsThePrintErrorBox)
{
    // The definition file does not exist, so the run has to report it and write nothing.
    reports::PurchaseOrderPrintRun run({InvoiceOutput::Pdf, pdf, dir.filePath(QStringLiteral("none.pgd")), {}});
    EXPECT_EQ(run.print(QStringLiteral("2005-01")), InvoiceRunResult::Cancelled);
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_EQ(ui.calls().front().errorBox.location, QStringLiteral("prjReport.frmReport.cmdSelect_Click"));
    EXPECT_TRUE(ui.calls().front().errorBox.description.contains(QStringLiteral("Report does not exists")));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Reporting, eMailHandsAPrivatePdfToTheMailClientOrTellsWhereItIs)
{
    auto screen = openScreen();
    // With e-mail chosen, Select saves a PDF and hands it to the mail program.
    control<QRadioButton>(*screen, "optEMail").click();

    fakeMailProgram(true);
    control<QPushButton>(*screen, "cmdSelect").click();
    ASSERT_EQ(launched.size(), 1u);
    const QStringList &call = launched.front();
    ASSERT_EQ(call.size(), 3);
    // The program found plus "--attach" and the file: three arguments, nothing more.
    EXPECT_EQ(call[0], QStringLiteral("/usr/bin/xdg-email"));
    EXPECT_EQ(call[1], QStringLiteral("--attach"));
    const QString mailed = call[2];
    EXPECT_TRUE(mailed.endsWith(QStringLiteral("purchase-order-2005-01.pdf"))) << mailed.toStdString();
    namespace fs = std::filesystem;
    // The file is readable and writable by its owner only, and its folder open to its owner only;
    // all other permission bits are clear.
    EXPECT_EQ(fs::status(mailed.toStdString()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(QFileInfo(mailed).path().toStdString()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(checkedPdfPages(mailed).size(), 2);
    // A successful start shows no message.
    EXPECT_EQ(ui.count(Kind::Message), 0);

    fakeMailProgram(false);
    control<QPushButton>(*screen, "cmdSelect").click();
    // No mail program: nothing new is started and a message gives the path instead.
    EXPECT_EQ(launched.size(), 1u) << "nothing started without a mail program";
    ASSERT_EQ(ui.count(Kind::Message), 1);
    const QString told = ui.calls().back().message.text;
    const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("(/\\S+\\.pdf)")).match(told);
    ASSERT_TRUE(path.hasMatch()) << told.toStdString();
    // The new path differs from the first, so each e-mail gets its own folder.
    EXPECT_NE(path.captured(1), mailed) << "each e-mail gets its own folder";
    EXPECT_TRUE(QFile::exists(path.captured(1)));
    QDir(QFileInfo(path.captured(1)).path()).removeRecursively();  // kept for the user: tidy up here
    screen.reset();
    EXPECT_TRUE(QFile::exists(mailed)) << "the mail client may read the attachment after the screen is gone";
    QDir(QFileInfo(mailed).path()).removeRecursively();
}

TEST_F(Reporting, aMailProgramThatFailsOrNeverStartsTellsWhereThePdfWasSaved)
{
    // xdg-email on a desktop without a mail client starts, says "no method available" and ends
    // with an error; a program that cannot be run never starts at all.
    const QString failing = dir.filePath(QStringLiteral("xdg-email"));
    {
        QFile script(failing);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes an error to stderr and exits with 3: it starts, then fails.
        script.write("#!/bin/sh\necho 'xdg-email: no method available for opening' >&2\nexit 3\n");
    }
    // Executable by its owner, so the program really starts.
    QFile::setPermissions(failing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString unrunnable = dir.filePath(QStringLiteral("not-a-program"));
    {
        // An empty file without execute permission, which cannot be started at all.
        QFile file(unrunnable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *language;
        QString program;
        const char *said;
    };
    for (const Case &c : {Case{"english", failing, "No e-mail program could take the report"},
                          Case{"french", unrunnable, "Aucun logiciel de courriel n'a pu prendre le rapport"}}) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        // The finder returns the case's program for any name asked. The launcher is not faked
        // here, so the program really runs.
        reports::ReportMail::setProgramFinder([program = c.program](const QString &) { return program; });
        auto screen = openScreen();
        control<QRadioButton>(*screen, "optEMail").click();
        control<QPushButton>(*screen, "cmdSelect").click();
        // Waits for the started programs to end, so the failure's message has been shown before
        // the messages are counted.
        ASSERT_TRUE(reports::ReportMail::waitForMailPrograms(testsupport::SafetyLimitMs));
        ASSERT_EQ(ui.count(Kind::Message), 1);
        const QString told = ui.calls().back().message.text;
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.said))) << told.toStdString();
        // Information rather than a warning, since the PDF is still saved.
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Information) << "no warning: the report is safe";
        const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("(/\\S+\\.pdf)")).match(told);
        ASSERT_TRUE(path.hasMatch()) << told.toStdString();
        // The message's path is a real, valid two-page PDF.
        EXPECT_EQ(checkedPdfPages(path.captured(1)).size(), 2) << "the PDF is where the message says";
        QDir(QFileInfo(path.captured(1)).path()).removeRecursively();  // kept for the user: tidy up here
    }
}

TEST_F(Reporting, anEmptyCampaignIsAskedForInsteadOfPrinted)
{
    int deliveries = 0;
    // The delivery printer is replaced by a counter, so any delivery run would show up.
    ReportingDetail::setDeliveryPrinter([&deliveries](ReportObject &, const reports::DeliveryReportOptions &) {
        ++deliveries;
        return InvoiceRunResult::Printed;
    });
    fakeMailProgram(true);
    auto screen = openScreen();
    auto &campaign = control<QComboBox>(*screen, "cboCampaign");
    EXPECT_EQ(campaign.currentText(), QStringLiteral("2005-01")) << "the current campaign at first";
    // The last entry is the empty one.
    campaign.setCurrentIndex(campaign.count() - 1);
    ASSERT_TRUE(campaign.currentText().isEmpty());
    control<QRadioButton>(*screen, "optEMail").click();
    for (int row : {ReportingDetail::PurchaseOrderRow, ReportingDetail::DeliveryRow}) {
        chooseReport(*screen, row);
        control<QPushButton>(*screen, "cmdSelect").click();
    }
    // One message per report: each asks for a campaign instead of running.
    EXPECT_EQ(ui.count(Kind::Message), 2);
    EXPECT_EQ(ui.calls().back().message.text, QStringLiteral("Please choose a campaign."));
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(launched.empty());
    // An empty work table shows that no build started.
    EXPECT_EQ(rows("select * from invoice"), 0) << "no build ran";

    // A current campaign the list does not hold is not replaced by another one.
    exec("update system_information set campaign_id = '1990-01'");
    // 1990-01 is not in the list, so the box is left empty rather than set to another campaign.
    EXPECT_TRUE(control<QComboBox>(*openScreen(), "cboCampaign").currentText().isEmpty());
}

TEST_F(Reporting, theProcessingCancelStopsBothReportsAndNothingIsMailed)
{
    int asked = 0;
    // Answers yes to every request, while counting how many times it was asked.
    ReportingDetail::setCancelRequest([&asked] { return ++asked > 0; });
    fakeMailProgram(true);
    auto screen = openScreen();
    control<QRadioButton>(*screen, "optEMail").click();
    for (int row : {ReportingDetail::PurchaseOrderRow, ReportingDetail::DeliveryRow}) {
        chooseReport(*screen, row);
        const int before = asked;
        control<QPushButton>(*screen, "cmdSelect").click();
        EXPECT_GT(asked, before) << "report " << row << " asked";
        EXPECT_EQ(screen->lastResult(), InvoiceRunResult::Cancelled) << "report " << row;
        // A cancelled report leaves no mail folder behind in the private temporary root.
        EXPECT_TRUE(temp.mailFolders().isEmpty())
            << "report " << row << ": nothing to mail, yet left " << temp.mailFolders().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(ui.count(Kind::Message), 0);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Reporting, theDeliveryReportGetsTheScreensChoices)
{
    std::vector<reports::DeliveryReportOptions> calls;
    QString campaign;
    ReportingDetail::setDeliveryPrinter([&](ReportObject &header, const reports::DeliveryReportOptions &options) {
        calls.push_back(options);
        campaign = header.Campaign_ID;
        return InvoiceRunResult::Printed;
    });
    auto screen = openScreen();
    chooseReport(*screen, ReportingDetail::DeliveryRow);
    // Address order gives byFileAs false; the call then goes to the printer.
    control<QRadioButton>(*screen, "optAddress").click();
    control<QRadioButton>(*screen, "optPrinter").click();
    control<QPushButton>(*screen, "cmdSelect").click();
    control<QRadioButton>(*screen, "optFileBy").click();
    control<QRadioButton>(*screen, "optScreen").click();
    // The menu command runs the same Print as the button, this time sorted by file-as name and
    // sent to the screen.
    screen->findChild<QAction *>(QStringLiteral("mnuSelect"))->trigger();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(campaign, QStringLiteral("2005-01"));
    EXPECT_FALSE(calls[0].byFileAs);
    EXPECT_EQ(calls[0].output, InvoiceOutput::Printer);
    // The delivery report's definition file is passed on by its file name.
    EXPECT_TRUE(calls[0].definitionFile.endsWith(QStringLiteral("/dvreport3.pgd")));
    EXPECT_TRUE(calls[1].byFileAs);
    EXPECT_EQ(calls[1].output, InvoiceOutput::Screen);
    EXPECT_EQ(screen->lastResult(), InvoiceRunResult::Printed);
}

TEST_F(Reporting, anEMailedDeliveryReportListsTheCampaignsOrders)
{
    fakeMailProgram(true);
    auto screen = openScreen();
    chooseReport(*screen, ReportingDetail::DeliveryRow);
    control<QRadioButton>(*screen, "optEMail").click();
    control<QPushButton>(*screen, "cmdSelect").click();
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(launched.front().last().endsWith(QStringLiteral("delivery-tracking-2005-01.pdf")));
    const QString all = checkedPdfPages(launched.front().last()).join(QLatin1Char('\n'));
    // Order 11: 670.00 of lines and 2.50 of charge; order 12: 35.50 less the 4.50 credit, 2.50.
    // The untaxed lines add no tax; each charge is taxed at its order's 5 % and 7.5 %: 0.13 + 0.19.
    EXPECT_TRUE(hasLine(all, QStringLiteral("Adams, Ann.*\\$672\\.82"))) << all.toStdString();
    EXPECT_TRUE(hasLine(all, QStringLiteral("Baker, Bob.*\\$38\\.32"))) << all.toStdString();
    // The grand total is the two orders' sum: 672.82 + 38.32 = 711.14.
    EXPECT_TRUE(all.contains(QStringLiteral("$711.14")));
    // Removing the folder is left to the test, since the faked mail client never reads it.
    QDir(QFileInfo(launched.front().last()).path()).removeRecursively();  // kept for the mail client: tidy up here
}

TEST_F(Reporting, theScreenShowsTheOptionsOfTheChosenReportInTheWorkingLanguage)
{
    setLanguage(QStringLiteral("french"));
    // The language source is set only while the screen opens, then cleared so that later screens
    // are not affected.
    shell::ScreenTranslator::setLanguageSource([] { return QStringLiteral("french"); });
    auto screen = openScreen();
    shell::ScreenTranslator::setLanguageSource({});
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Rapports"));
    auto &grid = control<ui::FlexGrid>(*screen, "gridReports");
    // Three rows: the heading and the two reports.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("Nom de rapport"));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("Rapport de suivi des livraisons"));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("DV - 1"));
    EXPECT_EQ(control<QRadioButton>(*screen, "optScreen").text(), QString::fromUtf8("À l'écran"));
    // With the purchase order chosen, the sort options and the other reports' panels are hidden.
    for (const char *hidden : {"picCustomer", "picProduct", "picInvoice", "lblSort", "optFileBy", "optAddress"})
        EXPECT_FALSE(control<QWidget>(*screen, hidden).isVisibleTo(screen.get())) << hidden;
    EXPECT_TRUE(control<QLabel>(*screen, "lblReportDesc").text().startsWith(QStringLiteral("Ce rapport dresse")));

    chooseReport(*screen, ReportingDetail::DeliveryRow);
    for (const char *shown : {"picPO", "lblSort", "optFileBy", "optAddress"})
        EXPECT_TRUE(control<QWidget>(*screen, shown).isVisibleTo(screen.get())) << shown;
    control<QRadioButton>(*screen, "optAddress").click();
    // Reactivation chooses the purchase order again and resets the sort to file-as name, undoing
    // the address choice.
    screen->formActivate();
    EXPECT_EQ(grid.row(), ReportingDetail::PurchaseOrderRow) << "activation selects the purchase order again";
    EXPECT_TRUE(control<QRadioButton>(*screen, "optFileBy").isChecked());
}

TEST_F(Reporting, menusRunTheScreensCommandsAndAboutOpensTheAboutBox)
{
    // The shared screen instance; the QPointer becomes null once that instance is deleted.
    auto *screen = &reports::reportingDetail();
    ui::ScreenHost::instance().show(*screen);
    QPointer<ReportingDetail> alive(screen);
    const auto item = [&](const char *name) { return screen->findChild<QAction *>(QLatin1String(name)); };
    item("mnuHelpAbout")->trigger();
    EXPECT_EQ(ui.count(Kind::About), 1);
    item("mnuHelpContents")->trigger();
    ASSERT_EQ(ui.count(Kind::Help), 1);
    // Help Contents asks for help with an empty topic; the Help button asks for the report page.
    EXPECT_TRUE(ui.calls().back().help.topic.isEmpty());
    control<QPushButton>(*screen, "cmdHelp").click();
    EXPECT_EQ(ui.calls().back().help.topic, QStringLiteral("Report.html"));
    auto &campaign = control<QComboBox>(*screen, "cboCampaign");
    // With no campaign chosen, Print shows one message, which proves that mnuSelect reached Print.
    campaign.setCurrentIndex(campaign.count() - 1);
    item("mnuSelect")->trigger();
    EXPECT_EQ(ui.count(Kind::Message), 1) << "Select Report runs Print";
    item("mnuClose")->trigger();
    EXPECT_FALSE(screen->isVisible());
    // Delivers pending deferred deletions, so a deleteLater from closing has already taken effect
    // when alive is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "closing unloads the screen";
}

TEST_F(Reporting, theDashboardLinkOpensTheScreenModelessly)
{
    // Clears any opener already stored under the name, so the lookup can only find one that
    // registerReportScreens added.
    shell::setScreenOpener(QStringLiteral("linkGenerateReport"), {});
    reports::registerReportScreens();
    const shell::ScreenOpener open = shell::screenOpener(QStringLiteral("linkGenerateReport"));
    ASSERT_TRUE(static_cast<bool>(open));
    open();
    ReportingDetail &screen = reports::reportingDetail();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_FALSE(screen.isModal());
    // Closing through the handler hides the screen.
    screen.cmdClose_Click();
    EXPECT_FALSE(screen.isVisible());
}

} // namespace

TEST_F(Reporting, theCustomerBoxKeepsTheNamesakeSteppedToAndAWholeNameNamesItsCustomer)
{
    // A second "Adams, Ann" (23) listed after the first (21), and "Adams, Anne" (24).
    addCustomer({.id = 23, .fileBy = QStringLiteral("Adams, Ann"), .last = QStringLiteral("Adams")});
    // Two extra customers: a second customer with the same file-as name, and one whose name
    // extends it.
    addCustomer({.id = 24, .fileBy = QStringLiteral("Adams, Anne"), .last = QStringLiteral("Adams")});
    struct Case {
        const char *name;
        bool stepped;       // the second namesake stepped to with the arrow keys first
        const char *typed;  // then put in the box (nullptr: left as stepped to)
        int customer;       // the customer the box names
    };
    const Case cases[] = {
        {"second namesake stepped to", true, nullptr, 23},
        {"her whole name typed again", true, "  adams, ANN", 23},
        {"a prefix of her name", true, "Adams, A", 23},
        {"another's whole name typed", true, "Adams, Anne", 24},
        {"a whole name that begins a longer one", false, "adams, ann", 21},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openScreen();
        auto &customer = control<QComboBox>(*screen, "cboCustomer");
        const auto &numbers = control<QListWidget>(*screen, "listcustomer");
        // The box starts on item 0, and item 1 is the first "Adams, Ann".
        ASSERT_EQ(customer.currentIndex(), 0);
        ASSERT_EQ(customer.itemText(1), u"Adams, Ann");
        if (c.stepped) {
            QTest::keyClick(&customer, Qt::Key_Down);
            ASSERT_EQ(customer.currentIndex(), 1);
        }
        if (c.typed)
            customer.setEditText(QString::fromUtf8(c.typed));
        const QListWidgetItem *named = numbers.currentItem();
        // The customer list's current item carries the customer id in Qt::UserRole; -1 stands for
        // no item.
        EXPECT_EQ(named ? named->data(Qt::UserRole).toInt() : -1, c.customer);
    }
}

// Verify product opens the product search without waiting; the product chosen there (or nothing,
// after Cancel) is shown once, as the search closes, inside the handling of the click that closed it.
TEST_F(Reporting, verifyProductShowsTheProductChosenAsTheSearchCloses)
{
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        auto screen = openScreen();
        auto &number = control<QLineEdit>(*screen, "txtProductId");
        auto &name = control<QLineEdit>(*screen, "txtProductName");
        number.setText(QStringLiteral("1002"));
        // A search the click waited for would be ended by this, and gone when the click returned.
        answerNextModal([](QWidget &modal) { static_cast<QDialog &>(modal).done(QDialog::Rejected); });
        control<QPushButton>(*screen, "cdmProduct").click();
        testsupport::endUnusedModalAnswers();
        // innermostModal finds the search that stays open once the click has returned.
        const QPointer<QDialog> search = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(search);  // the click returned with the search up
        EXPECT_EQ(search->objectName(), u"ProductSearch");
        // Nothing is shown before the search closes.
        EXPECT_EQ(name.text(), QString());
        QCoreApplication::sendPostedEvents();  // its activation: the number searched at once
        QCoreApplication::processEvents();
        control<QPushButton>(*search, choose ? "cmdSelect" : "cmdCancel").click();
        // Cancel clears both the name and the number; Select shows the product.
        EXPECT_EQ(name.text(), choose ? u"Bath salts" : u"");
        EXPECT_EQ(number.text(), choose ? u"1002" : u"");
        // Deletes the closed search and its screen before the next pass opens new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Reporting, addAnOrderReturnsWithTheSearchUpAndListsWhatWasPickedOnceItCloses)
{
    // Add an order returns with the order search up; Select lists the orders picked and tells how
    // many, once, before its own handling returns; a close without a choice lists nothing.
    auto screen = openScreen();
    ui::FlexGrid &orders = control<ui::FlexGrid>(*screen, "GridOrder");
    // Opens the order search, checks that no order was added while it is up, runs the given steps
    // in it, then checks that it closed.
    const auto pick = [&](const std::function<void(QDialog &)> &inTheSearch) {
        control<QPushButton>(*screen, "cmdFindOrder").click();
        const QPointer<QDialog> search = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(search);
        ASSERT_EQ(search->objectName(), u"OrderSearch");
        EXPECT_EQ(orders.rows(), 1);
        inTheSearch(*search);
        EXPECT_FALSE(search && search->isVisible());
    };
    // Counts calls made before the picks, so the message check is relative to this point.
    const qsizetype told = ui.calls().size();
    pick([](QDialog &search) {
        screentest::box(search, "txtOrderCode").setText(QStringLiteral("12"));
        screentest::element(search, "cmdMenu", 0).click();  // Find
        screentest::button(search, "cmdView").click();      // Select
    });
    ASSERT_EQ(orders.rows(), 2);
    EXPECT_EQ(orders.textMatrix(1, 0), u"12");
    ASSERT_EQ(ui.calls().size(), told + 1);
    // The count leads with a space.
    EXPECT_EQ(ui.calls().back().text, u" 1 order(s) added.");
    // Back to the heading row only, so the second pick starts empty.
    orders.setRows(1);
    pick([](QDialog &search) { search.close(); });
    EXPECT_EQ(orders.rows(), 1);
    // Closing without a choice adds no row and shows no message.
    EXPECT_EQ(ui.calls().size(), told + 1);
}
