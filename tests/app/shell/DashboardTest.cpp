// Start-up, splash screen and dashboard, driven as the user would under the offscreen platform.

#include "app/shell/Dashboard.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QMouseEvent>
#include <QTimer>

#include "ShellTestBase.h"
#include "app/data/DataFolderLock.h"
#include "app/data/DataLocation.h"
#include "app/shell/AboutDorvanta.h"
#include "app/shell/AdminSplashScreenDetail.h"
#include "app/shell/DashboardFunctions.h"
#include "app/shell/DashboardLinks.h"
#include "app/shell/DatabaseBackup.h"
#include "platform/db/Connection.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/data/OrderFixture.h"
#include "WriterProgram.h"
#include "FileBytes.h"
#include "ReportedFreeSpace.h"
#include "tests/support/FileDates.h"
#include "tests/support/LogNotes.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = basic::ScriptedUiService::Kind;

void send(QWidget &target, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF inside(2, 2);
    QMouseEvent event(type, inside, target.mapToGlobal(inside), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

void click(QWidget &target)
{
    send(target, QEvent::MouseButtonPress);
    send(target, QEvent::MouseButtonRelease);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pressKey(QWidget &target)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&target, &event);
}

/// Begins a transaction in the writer (started, its table made) that writes changed pages into
/// the database file, and kills the writer there: true once it died so.
bool crashHalfwayThroughAWrite(QProcess &writer)
{
    return writerprogram::ask(writer, "begin") == "begun" && writerprogram::ask(writer, "write") == "wrote" &&
           writerprogram::crash(writer);
}

class Startup : public ShellTest {
protected:
    void TearDown() override
    {
        if (shell::Dashboard *screen = shell::dashboard())
            ui::ScreenHost::instance().unload(*screen);
        DataFolderLock::release();
        ShellTest::TearDown();
    }

    /// Main, then a key on the splash screen: the dashboard as the user first sees it.
    shell::Dashboard &startToDashboard()
    {
        EXPECT_EQ(shell::Main(), shell::StartResult::Started);
        shell::AdminSplashScreenDetail *splash = shell::splashScreen();
        EXPECT_TRUE(splash && splash->isVisible());
        if (splash)
            pressKey(*splash);
        flushDeletes();
        EXPECT_EQ(shell::splashScreen(), nullptr);
        shell::Dashboard *screen = shell::dashboard();
        EXPECT_TRUE(screen && screen->isVisible());
        return *screen;
    }

    static QString text(const QWidget &screen, const char *label)
    {
        const auto *control = screen.findChild<QLabel *>(QLatin1String(label));
        return control ? control->text() : QStringLiteral("<missing %1>").arg(QLatin1String(label));
    }

    /// Campaign 2005-07, ending in ten days, with goals of 500 customers at 30; three orders of
    /// 33.33, 33.33 and 33.34, one line of order 0 and an order of another campaign.
    static void writeCampaign()
    {
        using namespace OrderFixture;
        prepareDatabase();
        exec("UPDATE system_information SET campaign_id = '2005-07', campaignEndDate = '15/04/2005', "
             "campaignCustomersServed = 500, campaignAvgOrder = '30'");
        addCustomer(2, QStringLiteral("Roy, Ann"));
        addCustomer(3, QStringLiteral("Côté, Luc"), 1);
        addProduct({.key = 10, .number = 42, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("Soap")});
        addOrder({.number = 5, .customer = 2, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 6, .customer = 3, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 7, .customer = 2, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 8, .customer = 3, .campaign = QStringLiteral("2005-08")});
        exec("UPDATE orders SET campaign_id = '2005-07' WHERE order_no = 0");
        addLine({.order = 5, .product = 10, .quantity = 3, .price = QStringLiteral("11.11")});
        addLine({.order = 6, .product = 10, .quantity = 1, .price = QStringLiteral("33.33")});
        addLine({.order = 7, .product = 10, .quantity = 2, .price = QStringLiteral("16.67")});
        addLine({.order = 0, .product = 10, .quantity = 1, .price = QStringLiteral("900")});
        addLine({.order = 8, .product = 10, .quantity = 1, .price = QStringLiteral("50")});
    }
};

TEST_F(Startup, aFreshDataFolderGetsItsDatabaseAndTheSplashHandsOverToTheDashboard)
{
    ASSERT_FALSE(QFile::exists(DataLocation::databasePath()));
    shell::Dashboard &screen = startToDashboard();
    EXPECT_TRUE(QFile::exists(DataLocation::databasePath()));
    EXPECT_FALSE(screen.isModal());
    EXPECT_EQ(screen.windowModality(), Qt::NonModal);
    // A new database has no goals and no end date: blanks and zeros, no error box.
    EXPECT_EQ(text(screen, "lblDaysLeftNumber"), QString());
    EXPECT_EQ(text(screen, "lblGoalSales"), QStringLiteral("$0.00"));
    EXPECT_EQ(text(screen, "lblActualCustomers"), QStringLiteral("0"));
    EXPECT_EQ(text(screen, "lblActualAvgOrder"), QStringLiteral("$0.00"));
    EXPECT_EQ(text(screen, "lblActualSales"), QStringLiteral("$0.00"));
    EXPECT_EQ(count(Kind::ErrorBox), 0);
    EXPECT_EQ(count(Kind::Message), 0);
    EXPECT_FALSE(ui::isBusyPointer());
}

TEST_F(Startup, showsTheCampaignFiguresInEnglishAndFrench)
{
    struct Case {
        const char *language;
        const char *title;
        const char *date;
        const char *goalSales;
        const char *goalAverage;
        const char *average;
        const char *sales;
        const char *addOrder;     // id 28 / 528
        const char *administration;  // id 287 / 787
    };
    const Case cases[] = {
        {"english", "Dorvanta 2006", "   Tuesday April 05 2005", "$15,000.00", "$30.00", "$33.33", "$100.00", "Add a New Order",
         "Dorvanta Administration"},
        {"french", "Dorvanta", "   mardi avril 05 2005", "$15 000,00", "$30,00", "$33,33", "$100,00",
         "Ajouter une nouvelle commande", "Administration de Dorvanta"},
    };
    writeCampaign();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        OrderFixture::setLanguage(QLatin1String(c.language));
        shell::Dashboard &screen = startToDashboard();
        EXPECT_EQ(screen.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(text(screen, "lblCampaignNumber"), QStringLiteral("2005-07"));
        EXPECT_EQ(text(screen, "lblMonthYear"), QString::fromUtf8(c.date));
        EXPECT_EQ(text(screen, "lblDaysLeftNumber"), QStringLiteral("10"));
        EXPECT_EQ(text(screen, "lblGoalCustomers"), QStringLiteral("500"));
        EXPECT_EQ(text(screen, "lblGoalAvgOrder"), QString::fromUtf8(c.goalAverage));
        EXPECT_EQ(text(screen, "lblGoalSales"), QString::fromUtf8(c.goalSales));
        EXPECT_EQ(text(screen, "lblActualCustomers"), QStringLiteral("3"));
        EXPECT_EQ(text(screen, "lblActualAvgOrder"), QString::fromUtf8(c.average));
        EXPECT_EQ(text(screen, "lblActualSales"), QString::fromUtf8(c.sales));
        EXPECT_EQ(text(screen, "linkAddOrder"), QString::fromUtf8(c.addOrder));
        EXPECT_EQ(text(screen, "lblDorvantaAdministration"), QString::fromUtf8(c.administration));
        EXPECT_EQ(text(screen, "linkBackup"), QStringLiteral("Backup & Restore"));  // no id
        EXPECT_EQ(count(Kind::ErrorBox), 0);
        ui::ScreenHost::instance().unload(screen);
        flushDeletes();
        EXPECT_EQ(shell::dashboard(), nullptr);
    }
}

TEST_F(Startup, theActualFiguresFollowTheOrdersWhenTheDashboardIsShownAgain)
{
    writeCampaign();
    shell::Dashboard &screen = startToDashboard();
    flushDeletes();  // the first showing's activation
    EXPECT_EQ(text(screen, "lblActualSales"), QStringLiteral("$100.00"));
    // An order taken on a screen shown over the dashboard, which then closes.
    OrderFixture::addOrder({.number = 9, .customer = 2, .campaign = QStringLiteral("2005-07")});
    OrderFixture::addLine({.order = 9, .product = 10, .quantity = 1, .price = QStringLiteral("20.00")});
    screen.formActivate();
    EXPECT_EQ(text(screen, "lblActualCustomers"), QStringLiteral("4"));
    EXPECT_EQ(text(screen, "lblActualSales"), QStringLiteral("$120.00"));
    EXPECT_EQ(count(Kind::ErrorBox), 0);
}

TEST_F(Startup, theProgramEndsWhenTheDashboardCloses)
{
    shell::Dashboard &screen = startToDashboard();
    // The window's own close button; the event loop must then end by itself.
    QTimer::singleShot(0, &screen, [&screen] { screen.close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    flushDeletes();
    EXPECT_EQ(shell::dashboard(), nullptr);
}

TEST_F(Startup, theTimedStartEndsTheSplashByItselfAndEndsTheProgramOnceTheDashboardIsPainted)
{
    writeCampaign();
    qputenv("DORVANTA_QUIT_AT_DASHBOARD", "1");
    ASSERT_EQ(shell::Main(), shell::StartResult::Started);
    // No key on the splash: the event loop must end by itself, with the dashboard up and filled
    // (one that has not ended by the safety limit never will).
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(testsupport::SafetyLimitMs);
    const int code = QCoreApplication::exec();
    qunsetenv("DORVANTA_QUIT_AT_DASHBOARD");
    EXPECT_EQ(code, 0);
    flushDeletes();
    EXPECT_EQ(shell::splashScreen(), nullptr);
    shell::Dashboard *screen = shell::dashboard();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(text(*screen, "lblActualSales"), QStringLiteral("$100.00"));
    EXPECT_EQ(count(Kind::ErrorBox), 0);
}

// A program killed halfway through its transaction (changed pages already in the file), and its
// journal lies beside the database at the next start, with the database it wrote or a file put in
// its place by hand: an older or a newer copy of the same database, a backup of the same size, or
// the journal of a new database whose first start died while it made it. Each database is dated a
// day before the journal or a day after it, as copies, clocks and tools leave them (cp, cp -p,
// touch): dates decide nothing. Whatever the road, the start keeps both files as it found them
// (dated, the owner's only) before anything acts on them. The database's own journal is rolled
// back without a word, and its copies go again: nothing is left behind. A journal of another state
// is not played: the database opens as found (it passed its check) and the user hears where both
// kept files are, in the working language, as the log says.
TEST_F(Startup, aJournalBesideTheDatabaseIsKeptFirstAndOnlyItsOwnIsPlayedWithoutAWord)
{
    enum class Road : std::uint8_t { Own, OlderCopy, NewerCopy, SameSizeBackupOver, NewDatabasesJournal };
    enum class Told : std::uint8_t { Nothing, SetAside };
    struct Case {
        Road road;
        qint64 datedAfterJournal;
        const char *language;
        Told told;
        const char *rep;
        const char *text;
    };
    const char *const setAside = "A journal (what a program stopped in the middle of a change leaves) lay beside the "
                                 "database \"%1\", but it belongs to another state of the database or to another "
                                 "file (for example a copy put back by hand). Dorvanta did not apply it";
    const char *const setAsideFr = "Un journal (ce que laisse un programme arrêté au milieu d'une modification) se "
                                   "trouvait à côté de la base de données « %1 », mais il appartient à un autre état "
                                   "de la base de données ou à un autre fichier";
    constexpr qint64 Day = 86400;
    const Case cases[] = {
        {Road::Own, Day, "english", Told::Nothing, "Typed later", ""},
        {Road::Own, -Day, "french", Told::Nothing, "Typed later", ""},
        {Road::OlderCopy, -Day, "english", Told::SetAside, "In the copy", setAside},
        {Road::OlderCopy, Day, "french", Told::SetAside, "In the copy", setAsideFr},
        {Road::NewerCopy, -Day, "french", Told::SetAside, "Newer", setAsideFr},
        {Road::NewerCopy, Day, "english", Told::SetAside, "Newer", setAside},
        // A backup is another file (its own salt), though it is of the same size.
        {Road::SameSizeBackupOver, Day, "english", Told::SetAside, "Typed later", setAside},
        {Road::NewDatabasesJournal, Day, "english", Told::SetAside, "Typed later", setAside},
        {Road::NewDatabasesJournal, -Day, "french", Told::SetAside, "Typed later", setAsideFr},
    };
    using namespace writerprogram;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + ", road " + std::to_string(int(c.road)) + ", dated " +
                     std::to_string(c.datedAfterJournal) + " s after the journal");
        const DataFolder data;
        prepareDatabase();
        const auto write = [](const char *sql, const QString &value) {
            const DatabaseLease lease;
            lease.connection().execute(sql, {value});
        };
        write("UPDATE system_information SET language = ?", QLatin1String(c.language));
        write("UPDATE system_information SET rep_name = ?", QStringLiteral("In the copy"));
        closeDatabase();
        const QString live = DataLocation::databasePath();
        const QString journal = live + QStringLiteral("-journal");
        QProcess writer;
        ASSERT_TRUE(writerprogram::startTransaction(writer));
        ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
        ASSERT_EQ(ask(writer, "write"), QByteArray("wrote"));
        ASSERT_EQ(ask(writer, "small"), QByteArray("small"));
        ASSERT_EQ(ask(writer, "commit"), QByteArray("committed"));
        // A file copy of the database, one more change, and a backup of it as it is then; a newer
        // copy goes on from there: two more saves.
        const QString older = data.path() + QStringLiteral("/older copy");
        ASSERT_TRUE(QFile::copy(live, older));
        write("UPDATE system_information SET rep_name = ?", QStringLiteral("Typed later"));
        QTemporaryDir backups;
        ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(backups.path()).ok());
        const QString backup = shell::DatabaseBackup::forProgram().copyPathIn(backups.path());
        closeDatabase();
        const QString newer = data.path() + QStringLiteral("/newer copy");
        ASSERT_TRUE(QFile::copy(live, newer));
        {
            db::Connection copy(newer, DataLocation::databasePassword());
            copy.execute("INSERT INTO calendar (calDate, calTime, activity) VALUES ('01/01/2099', '09:00', ?)",
                         {QStringLiteral("Newer")});
            copy.execute("UPDATE system_information SET rep_name = ?", {QStringLiteral("Newer")});
        }
        const qint64 sizeBefore = QFileInfo(live).size();

        if (c.road == Road::NewDatabasesJournal) {
            writer.closeWriteChannel();
            ASSERT_TRUE(writer.waitForFinished(testsupport::SafetyLimitMs));
            const QString made = data.path() + QStringLiteral("/new.mdb");
            QProcess first;
            start(first, {QStringLiteral("--new")}, made);
            ASSERT_EQ(answer(first), QByteArray("spilled"));
            ASSERT_TRUE(crash(first));
            ASSERT_TRUE(QFile::rename(made + QStringLiteral("-journal"), journal));
        } else {
            ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
            const bool inPlace = c.road == Road::SameSizeBackupOver;
            ASSERT_EQ(ask(writer, inPlace ? "rewrite" : "write"), QByteArray(inPlace ? "rewrote" : "wrote"));
            ASSERT_TRUE(crash(writer));
        }
        ASSERT_TRUE(QFile::exists(journal));
        const auto putOverLive = [&live](const QString &from) {
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(live).constData()) == 0;
        };
        if (c.road == Road::OlderCopy) {
            ASSERT_TRUE(putOverLive(older));
        } else if (c.road == Road::NewerCopy) {
            ASSERT_TRUE(putOverLive(newer));
        } else if (c.road == Road::SameSizeBackupOver) {
            ASSERT_EQ(QFileInfo(backup).size(), sizeBefore);
            ASSERT_TRUE(QFile::copy(backup, data.path() + QStringLiteral("/copied by hand")));
            ASSERT_TRUE(putOverLive(data.path() + QStringLiteral("/copied by hand")));
        }
        QFile::remove(older);
        QFile::remove(newer);
        ASSERT_TRUE(testsupport::dateBy(journal, 0));
        ASSERT_TRUE(testsupport::dateBy(live, c.datedAfterJournal));
        const QByteArray databaseFound = fileBytes(live);
        const QByteArray journalFound = fileBytes(journal);

        ui.clear();
        const LogNotes log;
        const shell::StartResult started = shell::Main();
        ASSERT_EQ(started, shell::StartResult::Started);
        const QStringList keptDatabases =
            QDir(data.path()).entryList({QStringLiteral("dorvanta-found-*.mdb")}, QDir::Files);
        const QStringList keptJournals =
            QDir(data.path()).entryList({QStringLiteral("dorvanta-found-*.journal")}, QDir::Files);
        EXPECT_FALSE(QFile::exists(journal));
        if (c.told == Told::Nothing) {
            EXPECT_EQ(keptDatabases, QStringList()) << "an ordinary crash left copies behind";
            EXPECT_EQ(keptJournals, QStringList());
            EXPECT_EQ(log.notes().filter(QStringLiteral("journal")), QStringList());
            EXPECT_EQ(count(Kind::Message), 0);
        } else {
            ASSERT_EQ(keptDatabases.size(), 1);
            ASSERT_EQ(keptJournals.size(), 1);
            const QString keptDatabase = QDir(data.path()).filePath(keptDatabases.front());
            const QString keptJournal = QDir(data.path()).filePath(keptJournals.front());
            EXPECT_EQ(fileBytes(keptDatabase), databaseFound);
            EXPECT_EQ(fileBytes(keptJournal), journalFound);
            for (const QString &kept : {keptDatabase, keptJournal})
                EXPECT_EQ(QFile::permissions(kept) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                          QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(log.notes().filter(keptDatabase).filter(keptJournal).size(), 1)
                << log.notes().join(u'\n').toStdString();
            EXPECT_EQ(fileBytes(live), databaseFound) << "the database is not as it was found";
            ASSERT_EQ(count(Kind::Message), 1);
            const basic::ScriptedUiService::Call &told = ui.calls().front();
            EXPECT_TRUE(told.text.startsWith(QString::fromUtf8(c.text).arg(live))) << told.text.toStdString();
            EXPECT_TRUE(told.text.contains(keptDatabase) && told.text.contains(keptJournal)) << told.text.toStdString();
            EXPECT_EQ(told.message.icon, basic::MessageIcon::Warning);
            EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("dorvanta-found-*.record")}, QDir::Files),
                      QStringList())
                << "told, and still noted to be told";
        }
        EXPECT_TRUE(shell::DatabaseBackup::checkDatabase(live, DataLocation::databasePassword()).ok());
        EXPECT_EQ(gPreference().SalesDealerName, QString::fromUtf8(c.rep));
        EXPECT_EQ(count(Kind::ErrorBox), 0);

        ui::ScreenHost::instance().unload(*shell::splashScreen());
        flushDeletes();
        DataFolderLock::release();
        closeDatabase();
    }
}

// The database's own journal of a program killed halfway through its transaction, then starts
// that cannot settle it. A start with another password changes nothing, plays nothing and says so;
// one on a disk without room for the two copies says how much it needs, in both languages; one
// whose rollback fails its check (a page outside the journal damaged) puts both files back and
// names them. The journal stays beside the database through each, so that the next start, with the
// right password, room, and the page mended, rolls the transaction back without a word.
TEST_F(Startup, aStartThatCannotSettleTheDatabasesOwnJournalChangesNothingAndTheNextOneRollsItBack)
{
    enum class Road : std::uint8_t { AnotherPassword, NoRoom, DamagedPage };
    struct Case { Road road; const char *english; const char *french; };
    const Case cases[] = {
        {Road::AnotherPassword, "the password Dorvanta was given does not open the database",
         "le mot de passe donné à Dorvanta n'ouvre pas la base de données"},
        {Road::NoRoom, "needs 0.3 MB free on that disk, and it has 0.1 MB.",
         "ce qui demande 0,3 Mo d'espace libre sur ce disque, et il en a 0,1 Mo."},
        {Road::DamagedPage, "and Dorvanta could not roll it back", "et Dorvanta n'a pas pu l'annuler"},
    };
    using namespace writerprogram;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.road));
        const DataFolder data;
        prepareDatabase();
        closeDatabase();
        const QString live = DataLocation::databasePath();
        const QString journal = live + QStringLiteral("-journal");
        QProcess writer;
        ASSERT_TRUE(writerprogram::startTransaction(writer));
        ASSERT_TRUE(crashHalfwayThroughAWrite(writer));
        ASSERT_TRUE(QFile::exists(journal));
        QByteArray mended;
        if (c.road == Road::DamagedPage) {
            // A byte of the second page, the root of the program's first table, which the
            // transaction never touched.
            mended = fileBytes(live);
            QByteArray damaged = mended;
            const qsizetype at = 1024 + 100;
            damaged[at] = char(damaged[at] ^ 0x5a);
            ASSERT_TRUE(filebytes::writeFile(live, damaged));
        }
        const QByteArray databaseFound = fileBytes(live);
        const QByteArray journalFound = fileBytes(journal);
        const QStringList found = QDir(data.path()).entryList(QDir::Files | QDir::Hidden);

        ui.clear();
        {
            const QByteArray password = qgetenv("DORVANTA_DB_PASSWORD");
            const bool hadPassword = qEnvironmentVariableIsSet("DORVANTA_DB_PASSWORD");
            std::optional<ReportedFreeSpace> room;
            if (c.road == Road::AnotherPassword)
                qputenv("DORVANTA_DB_PASSWORD", "another password");
            if (c.road == Road::NoRoom)
                room.emplace(100000);
            const shell::StartResult started = shell::Main();
            if (hadPassword)
                qputenv("DORVANTA_DB_PASSWORD", password);
            else
                qunsetenv("DORVANTA_DB_PASSWORD");
            EXPECT_EQ(started, shell::StartResult::DatabaseUnavailable);
        }
        EXPECT_EQ(fileBytes(live), databaseFound);
        EXPECT_EQ(fileBytes(journal), journalFound) << "the journal is not beside the database as it was found";
        ASSERT_EQ(count(Kind::Message), 1);
        const QString told = ui.calls().front().text;
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.english)) && told.contains(QString::fromUtf8(c.french)))
            << told.toStdString();
        QStringList left = QDir(data.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.road == Road::DamagedPage) {
            // The two copies stay, named in the message, and their record beside them; the user
            // deletes the copies once the page is mended.
            const QStringList kept = left.filter(QStringLiteral("dorvanta-found-"));
            ASSERT_EQ(kept.size(), 3) << left.join(u' ').toStdString();
            const QStringList copies = kept.filter(QRegularExpression(QStringLiteral("\\.(mdb|journal)$")));
            ASSERT_EQ(copies.size(), 2) << kept.join(u' ').toStdString();
            for (const QString &name : copies)
                EXPECT_TRUE(told.contains(QDir(data.path()).filePath(name))) << told.toStdString();
            for (const QString &name : copies)
                ASSERT_TRUE(QFile::remove(QDir(data.path()).filePath(name)));
            left = QDir(data.path()).entryList(QDir::Files | QDir::Hidden);
            left.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".record")); });
            ASSERT_TRUE(filebytes::writeFile(live, mended));
        }
        EXPECT_EQ(left, found) << "the start left files behind";

        ui.clear();
        ASSERT_EQ(shell::Main(), shell::StartResult::Started);
        EXPECT_EQ(count(Kind::Message), 0);
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("dorvanta-found-*")}, QDir::Files), QStringList());
        EXPECT_TRUE(shell::DatabaseBackup::checkDatabase(live, DataLocation::databasePassword()).ok());
        {
            db::Connection check(live, DataLocation::databasePassword());
            EXPECT_EQ(check.query("SELECT count(*) AS n FROM writer_rows").text(QStringLiteral("n")),
                      QStringLiteral("0"))
                << "rows of the transaction that never committed";
        }
        ui::ScreenHost::instance().unload(*shell::splashScreen());
        flushDeletes();
        DataFolderLock::release();
        closeDatabase();
    }
}

// A program killed before the header of its journal was written (its changes still in its cache)
// leaves a journal the engine ignores. The start keeps it with the database first all the same
// (it has content), then lets the engine's own write take it away: nothing is said, and nothing
// stays beside the database.
TEST_F(Startup, aJournalWhoseHeaderWasNeverWrittenIsKeptFirstAndThenLeavesNothingBehind)
{
    using namespace writerprogram;
    prepareDatabase();
    closeDatabase();
    const QString live = DataLocation::databasePath();
    const QString journal = live + QStringLiteral("-journal");
    QProcess writer;
    ASSERT_TRUE(writerprogram::startTransaction(writer));
    ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
    ASSERT_EQ(ask(writer, "touch"), QByteArray("touched"));
    ASSERT_TRUE(crash(writer));
    const QByteArray found = fileBytes(journal);
    ASSERT_FALSE(found.isEmpty());
    ASSERT_EQ(found.front(), '\0');
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

    const LogNotes log;
    ASSERT_EQ(shell::Main(), shell::StartResult::Started);
    EXPECT_EQ(count(Kind::Message), 0);
    EXPECT_EQ(log.notes().filter(QStringLiteral("journal")), QStringList());
    QStringList after = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    after.removeOne(QStringLiteral("dorvanta.lock"));
    EXPECT_EQ(after, QStringList{QStringLiteral("dorvanta.mdb")}) << "before: " << before.join(u' ').toStdString();
    EXPECT_TRUE(shell::DatabaseBackup::checkDatabase(live, DataLocation::databasePassword()).ok());
    ui::ScreenHost::instance().unload(*shell::splashScreen());
    flushDeletes();
}

// Journal headers that no start may play into the database: pages of 0 bytes (the database's own
// size, as the engine reads it) begun on an empty database, which would cut the database to
// nothing, and pages of 512 bytes beside a database of 1,024-byte pages. The start keeps both,
// plays neither, opens the database as found and names both kept files.
TEST_F(Startup, aJournalHeaderOfAnotherPageSizeOrAnEmptyDatabaseIsNeverPlayed)
{
    struct Case { const char *name; quint32 originalPages; quint32 pageSize; };
    const Case cases[] = {
        {"pages of 0 bytes, begun on an empty database", 0, 0},
        {"pages of 512 bytes", 0xffffffffU, 512},
    };
    using namespace writerprogram;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DataFolder data;
        prepareDatabase();
        {
            const DatabaseLease lease;
            lease.connection().execute("UPDATE system_information SET rep_name = ?", {QStringLiteral("Committed")});
        }
        closeDatabase();
        const QString live = DataLocation::databasePath();
        const QString journal = live + QStringLiteral("-journal");
        QProcess writer;
        ASSERT_TRUE(writerprogram::startTransaction(writer));
        const QByteArray committed = fileBytes(live);
        ASSERT_TRUE(crashHalfwayThroughAWrite(writer));
        // The spilled pages taken back, as though the journal had been played: the database whole.
        ASSERT_TRUE(filebytes::writeFile(live, committed));
        QByteArray header = fileBytes(journal);
        ASSERT_GE(header.size(), 28);
        const auto put = [&header](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = char((value >> (8 * (3 - i))) & 0xff);
        };
        if (c.originalPages != 0xffffffffU)
            put(16, c.originalPages);
        put(24, c.pageSize);
        ASSERT_TRUE(filebytes::writeFile(journal, header));
        const QByteArray databaseFound = fileBytes(live);

        ui.clear();
        ASSERT_EQ(shell::Main(), shell::StartResult::Started);
        EXPECT_EQ(fileBytes(live), databaseFound) << "the journal was played into the database";
        EXPECT_FALSE(QFile::exists(journal));
        const QStringList kept = QDir(data.path()).entryList({QStringLiteral("dorvanta-found-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 2);
        EXPECT_EQ(fileBytes(QDir(data.path()).filePath(kept.filter(QStringLiteral(".journal")).value(0))), header);
        ASSERT_EQ(count(Kind::Message), 1);
        for (const QString &name : kept)
            EXPECT_TRUE(ui.calls().front().text.contains(QDir(data.path()).filePath(name)));
        EXPECT_EQ(gPreference().SalesDealerName, QStringLiteral("Committed"));

        ui::ScreenHost::instance().unload(*shell::splashScreen());
        flushDeletes();
        DataFolderLock::release();
        closeDatabase();
    }
}

// The database's own journal, which the program may not read (its mode 000, the program run by an
// ordinary user: here a child process of the test that became that user and starts the program):
// the start opens nothing, changes nothing, and says which file it could not read and its
// permissions, in both languages. Root reads any file, so the test needs root to become another.
TEST_F(Startup, aJournalTheProgramMayNotReadStopsTheStartAndIsNamedWithItsPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start the program as an ordinary user in a child process";
    const passwd *user = ::getpwnam("nobody");
    ASSERT_NE(user, nullptr);
    prepareDatabase();
    closeDatabase();
    const QString live = DataLocation::databasePath();
    const QString journal = live + QStringLiteral("-journal");
    QProcess writer;
    ASSERT_TRUE(writerprogram::startTransaction(writer));
    ASSERT_EQ(writerprogram::ask(writer, "begin"), QByteArray("begun"));
    ASSERT_EQ(writerprogram::ask(writer, "write"), QByteArray("wrote"));
    ASSERT_TRUE(writerprogram::crash(writer));
    // The data folder and all in it become that user's, as a user's own files are.
    QStringList owned = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    owned << QString();
    for (const QString &name : owned)
        ASSERT_EQ(::chown(QFile::encodeName(QDir(folder.path()).filePath(name)).constData(), user->pw_uid,
                          user->pw_gid),
                  0);
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);
    const QByteArray databaseFound = fileBytes(live);
    const QByteArray journalFound = fileBytes(journal);

    int told[2] = {-1, -1};
    ASSERT_EQ(::pipe(told), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(told[0]);
        if (::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
            ::_exit(100);
        const shell::StartResult result = shell::Main();
        QByteArray said;
        for (const basic::ScriptedUiService::Call &call : ui.calls())
            said += call.text.toUtf8() + '\0';
        const bool written = ::write(told[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(written ? int(result) : 101);
    }
    ::close(told[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(told[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(told[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), int(shell::StartResult::DatabaseUnavailable));
    const QStringList messages = QString::fromUtf8(said).split(u'\0', Qt::SkipEmptyParts);
    ASSERT_EQ(messages.size(), 1);
    for (const char *part : {"cannot be read by Dorvanta (permissions ----------, owner nobody)",
                             "ne peut pas être lu par Dorvanta (permissions ----------, propriétaire nobody)"})
        EXPECT_TRUE(messages.front().contains(QString::fromUtf8(part))) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(journal)) << messages.front().toStdString();
    EXPECT_EQ(fileBytes(live), databaseFound);
    EXPECT_EQ(fileBytes(journal), journalFound);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("dorvanta.mdb"), QStringLiteral("dorvanta.mdb-journal")}));
}

TEST_F(Startup, aDatabaseThatCannotBeOpenedIsReportedOnceInBothLanguages)
{
    QFile file(DataLocation::databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    EXPECT_EQ(shell::Main(), shell::StartResult::DatabaseUnavailable);
    EXPECT_EQ(count(Kind::ErrorBox), 0);
    ASSERT_EQ(count(Kind::Message), 1);
    const QString message = ui.calls().front().text;
    EXPECT_TRUE(message.contains(u"could not be opened")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"n'a pas pu être ouverte")) << message.toStdString();
    EXPECT_TRUE(message.contains(DataLocation::databasePath()));
    EXPECT_EQ(shell::splashScreen(), nullptr);
}

TEST_F(Startup, aSecondCopyOnTheSameDataFolderIsRefusedInBothLanguagesUntilTheFirstEnds)
{
    prepareDatabase();
    QLockFile running(folder.path() + QStringLiteral("/dorvanta.lock"));  // the copy already running
    ASSERT_TRUE(running.tryLock(0));

    EXPECT_EQ(shell::Main(), shell::StartResult::AlreadyRunning);
    ASSERT_EQ(count(Kind::Message), 1);
    const QString message = ui.calls().front().text;
    EXPECT_TRUE(message.contains(u"already running")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"déjà ouvert")) << message.toStdString();
    EXPECT_TRUE(message.contains(folder.path()));
    EXPECT_EQ(shell::splashScreen(), nullptr);
    EXPECT_EQ(count(Kind::ErrorBox), 0);

    running.unlock();  // the first copy ends
    startToDashboard();
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/dorvanta.lock")));
    DataFolderLock::release();  // this copy ends
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/dorvanta.lock")));
}

TEST_F(Startup, theLockOfACopyThatCrashedIsTakenOver)
{
    prepareDatabase();
    // The lock file of a process that no longer exists.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const QString lockPath = folder.path() + QStringLiteral("/dorvanta.lock");
    {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(gone) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n');
    }

    startToDashboard();
    EXPECT_EQ(count(Kind::Message), 0);
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
}

TEST_F(Startup, theLockFileIsReadAndWrittenByItsOwnerOnly)
{
    prepareDatabase();
    // A user whose other files are readable by all (umask 022); restored at the end.
    const mode_t umaskBefore = ::umask(022);
    startToDashboard();
    ::umask(umaskBefore);
    const QString lockPath = folder.path() + QStringLiteral("/dorvanta.lock");
    ASSERT_TRUE(QFile::exists(lockPath));
    EXPECT_EQ(QFile::permissions(lockPath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);  // Qt's alias bits aside
}

TEST_F(Startup, aLockFromAnotherComputerNamesItAndOpensOnlyOnYes)
{
    prepareDatabase();
    const QString lockPath = folder.path() + QStringLiteral("/dorvanta.lock");
    {
        // A running process on this computer: only the host name says the lock is not ours.
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(::getppid()) + '\n' + QCoreApplication::applicationName().toUtf8() +
                   "\nlaptop-of-ann\n");
    }
    ui.queueConfirmAnswer(false);
    EXPECT_EQ(shell::Main(), shell::StartResult::AlreadyRunning);
    ASSERT_EQ(count(Kind::Confirm), 1);
    const QString question = ui.calls().front().text;
    EXPECT_TRUE(question.contains(u"\"laptop-of-ann\"")) << question.toStdString();
    EXPECT_TRUE(question.contains(u"« laptop-of-ann »")) << question.toStdString();
    EXPECT_TRUE(question.contains(folder.path()));
    EXPECT_TRUE(ui.calls().front().confirm.noByDefault);  // Enter does not open a folder in use
    EXPECT_EQ(count(Kind::Message), 0);
    EXPECT_EQ(shell::splashScreen(), nullptr);
    QFile kept(lockPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("laptop-of-ann"));  // No leaves the lock alone
    kept.close();

    ui.clear();
    ui.queueConfirmAnswer(true);
    startToDashboard();
    EXPECT_EQ(count(Kind::Confirm), 1);
    EXPECT_EQ(count(Kind::Message), 0);
    QFile taken(lockPath);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
}

TEST_F(Startup, partialCopiesLeftInTheDataFolderAreRemovedAtStart)
{
    prepareDatabase();
    const QString partial = folder.path() + QStringLiteral("/dorvanta.mdb.partial-Ab12Cd");
    const QString other = folder.path() + QStringLiteral("/notes.partial-Ab12Cd");
    for (const QString &path : {partial, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half a database");
    }
    startToDashboard();
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_TRUE(QFile::exists(other));  // not this program's
    EXPECT_EQ(count(Kind::Message), 0);
}

TEST_F(Startup, aReadOnlyDatabaseIsReportedOnceInBothLanguages)
{
    prepareDatabase();
    const QString path = DataLocation::databasePath();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    reloadDatabaseSettings();

    EXPECT_EQ(shell::Main(), shell::StartResult::DatabaseReadOnly);
    ASSERT_EQ(count(Kind::Message), 1);
    const QString message = ui.calls().front().text;
    EXPECT_TRUE(message.contains(u"read-only")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"en lecture seule")) << message.toStdString();
    EXPECT_TRUE(message.contains(path));
    EXPECT_EQ(count(Kind::ErrorBox), 0);
    EXPECT_EQ(shell::splashScreen(), nullptr);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Startup, anEmptyDatabaseLeftByAKilledFirstStartIsRebuiltAndKept)
{
    QFile(DataLocation::databasePath()).open(QIODevice::WriteOnly);
    shell::Dashboard &screen = startToDashboard();
    EXPECT_EQ(text(screen, "lblActualCustomers"), QStringLiteral("0"));
    EXPECT_EQ(count(Kind::ErrorBox), 0);
    EXPECT_EQ(count(Kind::Message), 0);
    EXPECT_TRUE(QFile::exists(DataLocation::databasePath() + QStringLiteral(".broken-")
                              + QDate::currentDate().toString(Qt::ISODate)));
}

TEST(SplashScreen, endsOnceWhicheverEventComesFirst)
{
    struct Case {
        const char *name;
        std::function<void(shell::AdminSplashScreenDetail &)> first;
    };
    const Case cases[] = {
        {"click", [](auto &s) { click(s); }},
        {"double click", [](auto &s) { send(s, QEvent::MouseButtonDblClick); }},
        {"key", [](auto &s) { pressKey(s); }},
        {"timer", [](auto &s) { s.finish(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScreenHost host;
        int handOvers = 0;
        auto *splash = new shell::AdminSplashScreenDetail([&handOvers] { ++handOvers; });
        host.attach(*splash, *splash, ui::ScreenHost::Ownership::Keep);
        host.show(*splash);
        const auto *timer = splash->findChild<QTimer *>(QStringLiteral("Timer1"));
        ASSERT_TRUE(timer);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 6000);
        EXPECT_EQ(splash->size(), QSize(401, 201));
        c.first(*splash);
        pressKey(*splash);  // a second event changes nothing
        EXPECT_EQ(handOvers, 1);
        EXPECT_FALSE(splash->isVisible());
        EXPECT_FALSE(timer->isActive());
        delete splash;
    }
}

TEST_F(Startup, linksOpenTheirRegisteredScreenAndHighlightUnderTheMouse)
{
    int opened = 0;
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), [&opened] {
        ++opened;
        EXPECT_TRUE(ui::isBusyPointer());  // set before the screen opens
        ui::setDefaultPointer();
    });
    shell::Dashboard &screen = startToDashboard();
    auto *addOrder = screen.findChild<QLabel *>(QStringLiteral("linkAddOrder"));
    auto *productNew = screen.findChild<QLabel *>(QStringLiteral("linkProductNew"));
    auto *exit = screen.findChild<QLabel *>(QStringLiteral("linkExit"));
    ASSERT_TRUE(addOrder && productNew && exit);
    EXPECT_TRUE(addOrder->isEnabled());
    EXPECT_FALSE(productNew->isEnabled());  // its screen is not there yet
    // ... and it looks it: greyed, unlike the working links.
    EXPECT_EQ(productNew->palette().color(QPalette::WindowText), shell::Dashboard::disabledColour());
    EXPECT_EQ(addOrder->palette().color(QPalette::WindowText), shell::Dashboard::normalColour());
    EXPECT_TRUE(screen.findChild<QLabel *>(QStringLiteral("linkPreferences"))->isEnabled());
    click(*addOrder);
    EXPECT_EQ(opened, 1);
    click(*productNew);
    EXPECT_EQ(count(Kind::ErrorBox), 0);

    const auto colour = [](const QLabel *l) { return l->palette().color(QPalette::WindowText); };
    send(*addOrder, QEvent::MouseMove);
    EXPECT_EQ(colour(addOrder), shell::Dashboard::highlightColour());
    send(*exit, QEvent::MouseMove);
    EXPECT_EQ(colour(addOrder), shell::Dashboard::normalColour());
    EXPECT_EQ(colour(exit), shell::Dashboard::highlightColour());
    send(screen, QEvent::MouseMove);
    EXPECT_EQ(colour(exit), shell::Dashboard::normalColour());
    EXPECT_EQ(colour(productNew), shell::Dashboard::disabledColour());  // a reset keeps it grey

    click(*exit);
    flushDeletes();
    EXPECT_EQ(shell::dashboard(), nullptr);
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), {});
}

TEST_F(Startup, linksAreReachedByTabAndOpenWithEnterOrSpace)
{
    int opened = 0;
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), [&opened] {
        ++opened;
        ui::setDefaultPointer();
    });
    shell::Dashboard &screen = startToDashboard();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
    auto *addOrder = screen.findChild<QLabel *>(QStringLiteral("linkAddOrder"));
    ASSERT_TRUE(addOrder);
    // Tab walks the links: from the first one, every working link is reached, the greyed ones never.
    QStringList reached;
    screen.findChild<QLabel *>(QStringLiteral("linkHelp"))->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 20; ++step) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (!reached.contains(focused->objectName()))
            reached << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("linkAddOrder")));
    EXPECT_TRUE(reached.contains(QStringLiteral("linkPreferences")));
    EXPECT_TRUE(reached.contains(QStringLiteral("linkExit")));
    EXPECT_FALSE(reached.contains(QStringLiteral("linkProductNew")));  // no screen registered: disabled

    addOrder->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(addOrder->palette().color(QPalette::WindowText), shell::Dashboard::highlightColour());
    QTest::keyClick(addOrder, Qt::Key_Return);
    QTest::keyClick(addOrder, Qt::Key_Space);
    EXPECT_EQ(opened, 2);

    // The About box tells the version the dashboard shows.
    shell::showAboutBox();
    ASSERT_EQ(count(Kind::About), 1);
    EXPECT_EQ(text(screen, "Label1"), ui.calls().back().about.version);
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), {});
}

// Every caption of the menu in both languages: a link with a caption id shows that id's text in
// English and the id + 500 text in French; the section headings, Backup & Restore, Campaign
// Management, Help, Exit and the other labels have no id and read the same in both.
TEST_F(Startup, theMenuCaptionsFollowTheCaptionTableInBothLanguages)
{
    struct Caption {
        const char *control;
        const char *english;
        const char *french;
    };
    const Caption captions[] = {
        {"Label2", "Customer Management", "Customer Management"},
        {"linkCustomerNew", "Add a new customer", "Ajouter un nouveau client"},                // 22
        {"linkCustomerChange", "Change an Existing Customer", "Trouver un client"},           // 21
        {"linkPrepareInvoice", "Prepare Customer Invoices", "Calendrier"},                    // 32
        {"Label3", "Product Management", "Product Management"},
        {"linkProductNew", "Add a New Product", "Ajouter un nouveau produit"},                // 25
        {"linkProductChange", "Change an Existing Product", "Trouver un produit"},            // 24
        {"linkProductImport", "Import Product Catalog", "Importer le fichier de produits"},   // 198
        {"Label4", "Order Management", "Order Management"},
        {"linkAddOrder", "Add a New Order", "Ajouter une nouvelle commande"},                 // 28
        {"linkChangeOrder", "Change an Existing Order", "Trouver une commande"},              // 27
        {"linkGenerateReport", "Print Reports", "Générer un rapport"},                        // 124
        {"lblDorvantaAdministration", "Dorvanta Administration", "Administration de Dorvanta"},  // 287
        {"linkPreferences", "Preferences", "Campagne et province"},                           // 30
        {"linkBackup", "Backup & Restore", "Backup & Restore"},
        {"linkCampaignManagement", "Campaign Management", "Campaign Management"},
        {"linkHelp", "Help", "Help"},
        {"linkExit", "Exit", "Exit"},
        {"lblMenu", "Main Menu", "Main Menu"},
        {"lblCurrentCampaign", "Current Campaign:", "Current Campaign:"},
        {"lblDaysLeft", "Days Left:", "Days Left:"},
        {"lblActual", "Actual", "Actual"},
        {"lblGoal", "Goal", "Goal"},
        {"Label9", "Customers Served:", "Customers Served:"},
        {"Label10", "Average Customer Order:", "Average Customer Order:"},
        {"Label8", "Total Sales:", "Total Sales:"},
        {"lblNews", "Dorvanta News", "Dorvanta News"},
    };
    prepareDatabase();
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "french" : "english");
        OrderFixture::setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        shell::Dashboard &screen = startToDashboard();
        for (const Caption &c : captions)
            EXPECT_EQ(text(screen, c.control), QString::fromUtf8(french ? c.french : c.english)) << c.control;
        ui::ScreenHost::instance().unload(screen);
        flushDeletes();
    }
}

// Help opens the contents page, which tells what the main menu shows, in the working language:
// by a click and from the keyboard.
TEST_F(Startup, helpOpensTheContentsInTheWorkingLanguage)
{
    struct Case {
        const char *language;
        basic::Language help;
    };
    prepareDatabase();
    for (const Case &c : {Case{"english", basic::Language::English}, Case{"french", basic::Language::French}}) {
        SCOPED_TRACE(c.language);
        OrderFixture::setLanguage(QLatin1String(c.language));
        shell::Dashboard &screen = startToDashboard();
        auto *help = screen.findChild<QLabel *>(QStringLiteral("linkHelp"));
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isEnabled());
        ui.clear();
        click(*help);
        help->setFocus(Qt::TabFocusReason);
        QTest::keyClick(help, Qt::Key_Return);
        ASSERT_EQ(count(Kind::Help), 2);
        for (const basic::ScriptedUiService::Call &call : ui.calls()) {
            if (call.kind != Kind::Help)
                continue;
            EXPECT_EQ(call.help.topic, QString());  // the contents page
            EXPECT_EQ(call.help.language, c.help);
        }
        EXPECT_EQ(count(Kind::ErrorBox), 0);
        EXPECT_FALSE(ui::isBusyPointer());
        ui::ScreenHost::instance().unload(screen);
        flushDeletes();
    }
}

// A screen left open beside the dashboard, with unsaved edits it may refuse to drop.
class OpenScreen : public QDialog, public ui::ScreenEvents {
public:
    bool formQueryUnload() override
    {
        ++asked;
        return mayClose;
    }
    int asked = 0;
    bool mayClose = false;
};

TEST_F(Startup, exitFirstClosesEveryOtherScreenThroughItsOwnClose)
{
    for (const char *how : {"linkExit", "close box"}) {
        SCOPED_TRACE(how);
        shell::Dashboard &screen = startToDashboard();
        OpenScreen other;
        ui::ScreenHost::instance().attach(other, other, ui::ScreenHost::Ownership::Keep);
        ui::ScreenHost::instance().show(other);
        const auto exit = [&] {
            if (std::string(how) == "linkExit")
                click(*screen.findChild<QLabel *>(QStringLiteral("linkExit")));
            else
                screen.close();
            flushDeletes();
        };

        exit();  // the other screen keeps its edits: everything stays
        EXPECT_EQ(other.asked, 1);
        EXPECT_TRUE(other.isVisible());
        ASSERT_EQ(shell::dashboard(), &screen);
        EXPECT_TRUE(screen.isVisible());

        other.mayClose = true;
        int ended = 0;
        QObject::connect(&screen, &shell::Dashboard::unloaded, [&ended] { ++ended; });
        exit();
        EXPECT_EQ(other.asked, 2);
        EXPECT_FALSE(other.isVisible());
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(shell::dashboard(), nullptr);
    }
}

// A restore killed halfway (a crash, or the user ending it) leaves files of its own beside the
// database: the checked copy of the chosen file, and while it copies the database it replaces, a
// part of that copy. The next start removes them: the database opens as the restore found it, and
// nothing lies under a kept database's name but a whole database.
TEST_F(Startup, theNextStartRemovesWhatARestoreKilledHalfwayLeftAndKeepsOnlyWholeDatabases)
{
    struct Case { const char *killedWhile; bool keptWhole; };
    const Case cases[] = {
        {"keeping", false},   // copying the database it replaces
        {"replacing", true},  // about to write the backup into the database, the replaced one kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.killedWhile);
        const DataFolder data;
        prepareDatabase();
        const auto setRep = [](const QString &name) {
            const DatabaseLease lease;
            lease.connection().execute("UPDATE system_information SET rep_name = ?", {name});
        };
        // Some pages, so that the kept copy is written in several parts.
        {
            const DatabaseLease lease;
            for (int i = 0; i < 2000; ++i)
                lease.connection().execute("INSERT INTO calendar (calDate, calTime, activity) VALUES (?, ?, ?)",
                                           {QStringLiteral("01/01/2099"), QStringLiteral("09:00"),
                                            QString(2000, QChar(u'a' + i % 26))});
        }
        setRep(QStringLiteral("In the backup"));
        QTemporaryDir backups;
        ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(backups.path()).ok());
        setRep(QStringLiteral("Typed later"));
        closeDatabase();

        QProcess restorer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
        restorer.setProcessEnvironment(environment);
        restorer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        restorer.start(QStringLiteral(DORVANTA_TEST_RESTORER),
                       {QStringLiteral("--stop-at"), QLatin1String(c.killedWhile), DataLocation::databasePath(),
                        shell::DatabaseBackup::forProgram().copyPathIn(backups.path())});
        QByteArray said;
        while (said != "stopped") {
            while (!restorer.canReadLine())
                ASSERT_TRUE(restorer.waitForReadyRead(testsupport::SafetyLimitMs)) << "the restore ended first";
            said = restorer.readLine().trimmed();
        }
        restorer.kill();
        ASSERT_TRUE(restorer.waitForFinished(testsupport::SafetyLimitMs));
        ASSERT_EQ(restorer.exitStatus(), QProcess::CrashExit);
        ASSERT_FALSE(QDir(data.path()).entryList({QStringLiteral("*.partial-*")}, QDir::Files).isEmpty());

        ui.clear();
        ASSERT_EQ(shell::Main(), shell::StartResult::Started);
        EXPECT_EQ(gPreference().SalesDealerName, QStringLiteral("Typed later"));
        QStringList beside = QDir(data.path()).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden);
        beside.removeOne(QStringLiteral("dorvanta.mdb"));
        beside.removeOne(QStringLiteral("dorvanta.lock"));  // the data folder's, this start's
        if (c.keptWhole) {
            ASSERT_EQ(beside.size(), 1) << beside.join(u' ').toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^dorvanta-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.mdb$"))
                            .match(beside.front())
                            .hasMatch())
                << beside.front().toStdString();
            const QString kept = QDir(data.path()).filePath(beside.front());
            const shell::BackupOutcome whole = shell::DatabaseBackup::checkDatabase(kept, DataLocation::databasePassword());
            EXPECT_TRUE(whole.ok()) << whole.detail.toStdString();
            db::Connection keptDatabase(kept, DataLocation::databasePassword());
            EXPECT_EQ(keptDatabase.query("SELECT rep_name FROM system_information").text(QStringLiteral("rep_name")),
                      QStringLiteral("Typed later"));
        } else {
            EXPECT_EQ(beside, QStringList());
        }
        EXPECT_EQ(count(Kind::ErrorBox), 0);

        ui::ScreenHost::instance().unload(*shell::splashScreen());
        flushDeletes();
        DataFolderLock::release();
        closeDatabase();
    }
}

} // namespace
