/*
 * Tests the administration screen's database maintenance commands (backup to a chosen folder,
 * restore from a chosen file, and deletion of one campaign's data) in English and French. The
 * Maintenance fixture fixes the date clock, swaps the program-end hook for a counter, seeds the
 * system information row and loads the screen into a host. Each test scripts file choices and
 * confirmation answers on the scripted UI service, runs a command through finishes, then checks
 * the messages, their icons, the live database's hash and the files left on disk. Most tests loop
 * over cases that differ only in language or input. A few use real window-system input, a second
 * process that holds the write lock, or a lowered effective uid.
 */
#include "app/shell/AdminMaintenanceDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AdminScreenTest.h"
#include "app/data/DataLocation.h"
#include "app/shell/DatabaseBackup.h"
#include "platform/basic/Dates.h"
#include "platform/db/Connection.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/orders/WriteLockHolder.h"
#include "tests/app/shell/BusyLimit.h"
#include "tests/app/shell/ReportedFreeSpace.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/WindowSystemInput.h"
#include "tests/platform/db/PlainDatabase.h"

using basic::ScriptedUiService;
using shell::AdminMaintenanceDetail;
// The fixture's helpers beside writePlainDatabase, all under one short name.
namespace fx {
using namespace OrderFixture;
}

namespace {

// Used as the campaign of every row addCampaignData adds, and as the text chosen in cboCampaign
// before a deletion.
const QString Old = QStringLiteral("1999-01");  // holds the reserved order 0 and product 1

// Members are destroyed in reverse order: screen first, then host, then the temporary target
// folder.
class Maintenance : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        // With the clock fixed at 2007-03-05, a successful backup stores "03/05/2007", which the
        // backup test compares against.
        basic::setDateClock([] { return QDate(2007, 3, 5); });
        // A restore calls this hook in place of ending the program, so the tests can count the
        // ends in programEnds and keep running.
        AdminMaintenanceDetail::setProgramEnd([this] { ++programEnds; });
        // rep_name 'Before' is what a backup taken now holds, so after a restore it shows which
        // database is live; the refusal tests check that the date '01/02/2007' stays.
        fx::exec("UPDATE system_information SET rep_name = 'Before', backup_date = '01/02/2007'");
        // The screen is attached before it is loaded; the host keeps no ownership, since the
        // fixture owns the screen as a member.
        host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
        host.load(screen);
    }

    void TearDown() override
    {
        // The hook captures this, so it is cleared before the fixture goes; otherwise a later call
        // would reach a destroyed counter.
        AdminMaintenanceDetail::setProgramEnd({});
        basic::setDateClock({});
        AdminScreenTest::TearDown();
    }

    // The path is queued before the click, so the scripted service answers the file dialog that
    // the click opens.
    void chooseFolder(const QString &path)
    {
        ui.queueFileChoice(path);
        child<QPushButton>(screen, "cmdChooseFolder").click();
    }

    // As for chooseFolder, but through the cdmFind button, which picks the file a restore reads.
    void chooseFile(const QString &path)
    {
        ui.queueFileChoice(path);
        child<QPushButton>(screen, "cdmFind").click();
    }

    // Adds data to the Old campaign for the deletion tests: after a partial deletion the tests
    // expect orders "0 10" and products "1 50", so product 70 goes and the ordered product 50
    // stays; after a full deletion only the reserved "0" and "1" remain.
    static void addCampaignData()
    {
        fx::addProduct({.key = 50, .number = 1, .campaign = Old});  // on an order of its campaign
        fx::addProduct({.key = 70, .number = 3, .campaign = Old});  // on no order
        fx::addOrder({.number = 10, .customer = 2, .campaign = Old});
        fx::addLine({.order = 10, .product = 50});
    }

    // Hashes the whole live file with SHA-256; the tests close the database first. If the file
    // cannot be opened the result is empty, and two such results compare equal.
    static QByteArray liveHash()
    {
        QFile live(DataLocation::databasePath());
        return live.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(live.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }

    // Order numbers, and on the next line product keys, in ascending order; the tests compare them
    // with space-separated strings such as "0 10".
    static QString orders() { return fx::texts("SELECT order_no AS t FROM orders ORDER BY order_no"); }
    static QString products() { return fx::texts("SELECT product_key AS t FROM product ORDER BY product_key"); }

    // Counts calls to the program-end hook that SetUp installs; only restores that succeed are
    // expected to raise it.
    int programEnds = 0;
    // A fresh temporary folder per test, used as the backup target and as the source of the files
    // a restore reads.
    QTemporaryDir target;
    ui::ScreenHost host;
    AdminMaintenanceDetail screen;
};

// Runs one of the screen's commands that ask first to its end (the scripted service answers at
// once): true when it did its work.
bool finishes(AdminMaintenanceDetail &screen, void (AdminMaintenanceDetail::*command)(AdminMaintenanceDetail::Finished))
{
    // Stays empty if the command never calls back. value_or(false) then counts a command that is
    // still waiting as not done, and the EXPECT reports it.
    std::optional<bool> done;
    (screen.*command)([&done](bool d) { done = d; });
    EXPECT_TRUE(done.has_value()) << "the command is still waiting";
    return done.value_or(false);
}

} // namespace

TEST_F(Maintenance, backupWritesACopyAndStoresItsDate)
{
    // The backup folder starts at the home directory, shown with native separators.
    EXPECT_EQ(child<QLineEdit>(screen, "DirBackup").text(), QDir::toNativeSeparators(QDir::homePath()));
    const QLineEdit &folder = child<QLineEdit>(screen, "DirBackup");
    EXPECT_TRUE(folder.isReadOnly());  // chosen through cmdChooseFolder, and it looks it
    // The read-only field is painted with the window colour as its base, so it does not look
    // editable.
    EXPECT_EQ(folder.palette().color(QPalette::Base), QApplication::palette(&folder).color(QPalette::Window));
    chooseFolder(target.path());
    ui.queueConfirmAnswer(true);
    ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click));

    // The backup is always written under this file name inside the chosen folder.
    const QString copy = target.path() + QStringLiteral("/dorvanta.mdb");
    // The copy must open with the live database's password and pass the backup check.
    EXPECT_TRUE(shell::DatabaseBackup::checkDatabase(copy, DataLocation::databasePassword()).ok());
    // The fixed clock date, written month first.
    EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("03/05/2007"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Backup Complete.")});
    // The question is expected as the second recorded call, after the one for the folder choice.
    const ScriptedUiService::Call &question = ui.calls()[1];
    EXPECT_EQ(question.confirm.title, QStringLiteral("Database management"));
    EXPECT_EQ(question.confirm.question,
              QStringLiteral("Are you sure you want to make a backup copy of the Dorvanta database file in the "
                             "following location: \r\n\r\n%1  ?").arg(QDir::toNativeSeparators(target.path())));
}

// Yes and Close typed at once reach the program together: Close waits for the backup Yes began,
// as it would had the backup been instant (it then comes before the "Backup Complete." message it
// cannot answer, and closes nothing). Typed inside the question's own loop it closed the screen
// before the copy was written.
TEST_F(Maintenance, closeTypedWithYesWaitsForTheBackup)
{
    namespace input = testsupport::windowsystem;
    chooseFolder(target.path());
    ::ui::QtUiService service;
    const basic::ScopedUiService real(service);
    host.show(screen);
    // Key events are only sent once the program window is active, so they reach the right window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&::ui::ProgramWindow::instance(), testsupport::SafetyLimitMs));
    const QString copy = target.path() + QStringLiteral("/dorvanta.mdb");
    std::optional<bool> copyWrittenAtClose;
    // Records whether the backup file existed at the first close only; value_or keeps the first
    // value on any later finish.
    QObject::connect(&screen, &QDialog::finished, &screen,
                     [&] { copyWrittenAtClose = copyWrittenAtClose.value_or(QFile::exists(copy)); });

    // Once the question is on screen, Alt+Y and Alt+C are sent inside one Busy scope, with
    // timestamps one and two after it appeared, so both reach the program together and in this
    // order.
    answerNextModal([](QWidget &question) {
        const quint64 since = input::waitUntilOnScreen(question);
        const input::Busy busy;
        input::key(Qt::Key_Y, Qt::AltModifier, {}, since + 1);
        input::key(Qt::Key_C, Qt::AltModifier, {}, since + 2);
    });
    // The message, once up (inside whatever loop shows it), is answered.
    QTimer answerTheMessage;
    // Polls every 5 ms for a modal named messageBox, stops polling, then presses Return once the
    // message is shown.
    QObject::connect(&answerTheMessage, &QTimer::timeout, [&] {
        QWidget *message = ::ui::ProgramWindow::modalScreen();
        if (!message || message->objectName() != u"messageBox")
            return;
        answerTheMessage.stop();
        input::waitUntilOnScreen(*message);
        input::key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    answerTheMessage.start(5);
    input::click(child<QPushButton>(screen, "cmdBackup"));
    // Done when the copy exists and no modal window is left, that is, once the completion message
    // has been answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy) && !::ui::ProgramWindow::modalScreen(); },
                                testsupport::SafetyLimitMs));
    // Passes when the screen never closed (no value) or when it closed after the copy existed.
    EXPECT_NE(copyWrittenAtClose, std::optional<bool>(false)) << "Close, typed with Yes, closed the screen before the backup";
    // Close, which arrived before the completion message, must have closed nothing.
    EXPECT_TRUE(screen.isVisible());
}

TEST_F(Maintenance, backupRefusalsLeaveNoFileAndTheOldDate)
{
    // asked tells whether the question comes before the refusal; a target in the live database's
    // folder is refused before any question.
    struct Case { const char *name; bool french; bool readOnly; QString folder; bool asked; const char *message; };
    // The first case adds "/." to the live folder, so a path that only looks different is still
    // recognised as the live folder.
    const Case cases[] = {
        {"the live database's folder", false, false, folder.path() + QStringLiteral("/."), false,
         "Cannot create a backup file in this folder. Please choose another folder and try again."},
        {"the same in french", true, false, folder.path(), false,
         "Impossible de créer une copie de sauvegarde dans ce dossier. Veuillez choisir un autre dossier et réessayer."},
        {"a read-only folder", false, true, target.path(), true, "Permission denied. Please try another location."},
        {"a folder that is gone", true, false, target.path() + QStringLiteral("/gone"), true,
         "L'emplacement choisi pour sauvegarder Dorvanta n'est plus valide. Veuillez sélectionner un emplacement "
         "valide."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its language before choosing the folder, and clears the recorded calls so
        // only this run's calls are counted.
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        chooseFolder(c.folder);
        ui.clear();
        ui.queueConfirmAnswer(true);
        if (c.readOnly)
            ::chmod(QFile::encodeName(target.path()).constData(), 0555);
        bool done = true;
        if (c.readOnly && ::geteuid() == 0) {
            // Root writes anywhere: the backup runs with an ordinary user's rights, who may still
            // write the live database (the backup date) but not into the target folder.
            closeDatabase();
            ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
            ::chmod(QFile::encodeName(DataLocation::databasePath()).constData(), 0666);
            ASSERT_EQ(::seteuid(65534), 0);
            done = finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click);
            // Closes the connection that the backup opened under the lowered uid before root's
            // rights come back.
            closeDatabase();
            ASSERT_EQ(::seteuid(0), 0);
        } else {
            done = finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click);
        }
        ::chmod(QFile::encodeName(target.path()).constData(), 0755);
        EXPECT_FALSE(done);
        EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), c.asked ? 1 : 0);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // Hidden entries are counted too, so no partial or temporary file may be left behind.
        EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // A refused backup must not store a new backup date.
        EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("01/02/2007"));
    }
}

// Another program writing its backup into the chosen folder holds a lock on its partial copy.
TEST_F(Maintenance, aFolderAnotherProgramBacksUpIntoRightNowIsNamedBusy)
{
    // A partial copy with a made-up suffix, as another program writing a backup there would leave.
    const QByteArray partial = QFile::encodeName(target.path() + QStringLiteral("/dorvanta.mdb.partial-Qx81Lm"));
    const int held = ::open(partial.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    // The shared flock on the open descriptor is held until the close at the end of the test; the
    // screen is expected to see the lock and call the folder busy.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    struct Case { bool french; const char *message; };
    const Case cases[] = {
        {false, "Another copy of Dorvanta is writing a backup into this folder right now. Please wait until it is "
                "done, or choose another folder, then try again."},
        {true, "Une autre copie de Dorvanta est en train d'écrire une sauvegarde dans ce dossier. Veuillez attendre "
               "qu'elle ait terminé, ou choisir un autre dossier, puis réessayer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        chooseFolder(target.path());
        ui.clear();
        ui.queueConfirmAnswer(true);
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // Shown as a critical message, not as an error box with choices.
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        // The other program's partial file is left alone and stays the only file in the folder.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dorvanta.mdb.partial-Qx81Lm")});
        EXPECT_EQ(fx::text("SELECT backup_date AS t FROM system_information"), QStringLiteral("01/02/2007"));
    }
    ::close(held);
}

TEST_F(Maintenance, restoreBringsBackTheCopyKeepsTheReplacedDatabaseAndEndsTheProgram)
{
    struct Case { const char *language; const char *done; const char *kept; };
    const Case cases[] = {
        {"english",
         "Restore Complete.  Dorvanta will now exit. You must restart Dorvanta for the changes to take effect.",
         "The database it replaced was kept as:"},
        {"french",
         "Restauration Complète. Dorvanta va quitter. Vous devez redémarrer Dorvanta pour mettre les changements en "
         "vigueur.",
         "La base de données remplacée a été conservée sous le nom :"},
    };
    // Restore stays disabled until a file has been chosen.
    EXPECT_FALSE(child<QPushButton>(screen, "cmdRestore").isEnabled());
    chooseFolder(target.path());
    ui.queueConfirmAnswer(true);
    // The backup holds rep_name 'Before'; each case then writes 'After' to the live database so
    // the two can be told apart.
    ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        fx::exec("UPDATE system_information SET rep_name = 'After'");
        // Closed before hashing, so the hash reflects the file on disk that the restore replaces.
        closeDatabase();
        const QByteArray replaced = liveHash();
        const auto keptFiles = [this] {
            return QDir(folder.path()).entryList({QStringLiteral("dorvanta-*.mdb")}, QDir::Files);
        };
        // The first case's kept file stays in the data folder, so only names that are new after
        // this restore are counted.
        const QStringList keptBefore = keptFiles();
        chooseFile(target.path() + QStringLiteral("/dorvanta.mdb"));
        EXPECT_TRUE(child<QPushButton>(screen, "cmdRestore").isEnabled());
        // The full path of the chosen file is in the label's tool tip.
        EXPECT_EQ(child<QLabel>(screen, "lblFilename").toolTip(), target.path() + QStringLiteral("/dorvanta.mdb"));
        ui.clear();
        ui.queueConfirmAnswer(true);
        const int endsBefore = programEnds;
        ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        // A successful restore ends the program exactly once.
        EXPECT_EQ(programEnds, endsBefore + 1);

        // The database the restore replaced stays in the data folder, private, and the message
        // says where.
        QStringList kept = keptFiles();
        for (const QString &name : keptBefore)
            kept.removeOne(name);
        ASSERT_EQ(kept.size(), 1);
        const QString keptPath = QDir(folder.path()).filePath(kept.front());
        // The message is the done text, a blank line, the kept label, a line break, and the kept
        // file's path.
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.done) + QStringLiteral("\r\n\r\n") +
                                          QString::fromUtf8(c.kept) + QStringLiteral("\r\n") + keptPath});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::None);
        // Masking the current-user bits leaves owner, group and other: only owner read and write
        // may remain, so group and other get no access and the owner no execute.
        EXPECT_EQ(QFile::permissions(keptPath) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner);
        // The live file changed, since it now holds the backup.
        EXPECT_NE(liveHash(), replaced);
        {
            // In its own scope, so the kept database is closed again before the settings are
            // reloaded.
            db::Connection keptDatabase(keptPath, DataLocation::databasePassword());
            EXPECT_EQ(keptDatabase.integrityProblems(), QStringList());
            // The kept file holds the data from just before the restore.
            EXPECT_EQ(keptDatabase.query("SELECT rep_name FROM system_information").text(QStringLiteral("rep_name")),
                      QStringLiteral("After"));
        }

        // After the reload the live database is the restored backup, with 'Before'; the next case
        // starts from that state.
        reloadDatabaseSettings();  // the next start
        EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));
    }
}

TEST_F(Maintenance, restoreRefusesADamagedOrForeignFileNamingTheCauseAndLeavesTheDatabase)
{
    const QString dir = target.path() + u'/';
    // The backup is taken straight through DatabaseBackup, without the screen.
    ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(target.path()).ok());
    QFile good(dir + QStringLiteral("dorvanta.mdb"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The good copy's bytes are read before the connection below opens the file.
    QByteArray damaged = good.readAll();
    good.close();
    qint64 page = 0;
    {
        db::Connection copy(good.fileName(), DataLocation::databasePassword());
        page = copy.query("SELECT rootpage FROM sqlite_master WHERE name = 'calendar'").text(QStringLiteral("rootpage")).toLongLong();
        const qint64 size = copy.query("PRAGMA page_size").text(QStringLiteral("page_size")).toLongLong();
        // Page numbers start at 1, so this is the middle of the root page of the calendar table;
        // for root page 3 and a page size of 4096 it is 2*4096 + 2048 = 10240.
        page = (page - 1) * size + size / 2;
    }
    // Inverting three bytes damages that page while the file keeps its size.
    for (int i = 0; i < 3; ++i)
        damaged[page + i] = char(~damaged[page + i]);
    // Returns false when the file cannot be opened or the write is short.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write("damaged.mdb", damaged));
    ASSERT_TRUE(write("notes.txt", "not a database"));
    // A plain database with one table, as another program would make.
    ASSERT_TRUE(fx::writePlainDatabase(dir + QStringLiteral("other.db"), "CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    {
        // A keyed database created with a different password, which the live password cannot open.
        db::Connection keyed(dir + QStringLiteral("keyed.mdb"), "another password", db::Connection::OpenMode::CreateNew);
        keyed.execute("CREATE TABLE customer(x)");
    }
    struct Case { const char *file; bool french; const char *message; };
    const Case cases[] = {
        {"damaged.mdb", false,
         "The chosen file is a damaged database: some of its contents are broken or missing (a changed or cut file). "
         "It cannot be restored. The Dorvanta database was not changed."},
        {"damaged.mdb", true,
         "Le fichier choisi est une base de données endommagée : une partie de son contenu est abîmée ou manquante "
         "(un fichier modifié ou tronqué). Il ne peut pas être restauré. La base de données Dorvanta n'a pas été "
         "modifiée."},
        {"keyed.mdb", false,
         "The chosen file cannot be opened with the password of this Dorvanta database: it was saved with another "
         "password, or it is not a Dorvanta database. The Dorvanta database was not changed."},
        {"keyed.mdb", true,
         "Le fichier choisi ne s'ouvre pas avec le mot de passe de cette base de données Dorvanta : il a été "
         "enregistré avec un autre mot de passe, ou ce n'est pas une base de données Dorvanta. La base de données "
         "Dorvanta n'a pas été modifiée."},
        {"other.db", false,
         "The chosen file is the database of another program, not a Dorvanta database backup. The Dorvanta database "
         "was not changed."},
        {"other.db", true,
         "Le fichier choisi est la base de données d'un autre programme, pas une copie de sauvegarde de la base de "
         "données Dorvanta. La base de données Dorvanta n'a pas été modifiée."},
        {"notes.txt", false, "The chosen file is not a Dorvanta database backup. The Dorvanta database was not changed."},
        {"notes.txt", true,
         "Le fichier choisi n'est pas une copie de sauvegarde de la base de données Dorvanta. La base de données "
         "Dorvanta n'a pas été modifiée."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.french ? " french" : " english"));
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        // Each case closes the database first, so the hash before and after compares the file on
        // disk.
        closeDatabase();
        const QByteArray before = liveHash();
        chooseFile(dir + QLatin1String(c.file));
        ui.clear();
        ui.queueConfirmAnswer(true);
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        // None of these refusals ends the program.
        EXPECT_EQ(programEnds, 0);
        EXPECT_EQ(liveHash(), before);
        // No dorvanta-* file appears in the data folder, so nothing was kept aside.
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("dorvanta-*")}, QDir::Files).isEmpty());
    }
    EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));

    // A declined question and a cancelled file choice do nothing.
    ui.clear();
    // No answer is queued, so the question is declined, and it is the only call made.
    EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
    EXPECT_EQ(ui.calls().size(), 1U);
    // No file choice is queued, so the dialog is cancelled, and the file chosen earlier no longer
    // enables Restore.
    child<QPushButton>(screen, "cdmFind").click();
    EXPECT_FALSE(child<QPushButton>(screen, "cmdRestore").isEnabled());
}

TEST_F(Maintenance, deletesACampaignInEitherMode)
{
    struct Case { const char *name; const char *option; bool french; const char *orders; const char *products; const char *message; };
    const Case cases[] = {
        {"partial keeps the orders", "optPartial", false, "0 10", "1 50",
         "Campaign 1999-01 information has been deleted."},
        {"full", "optFull", true, "0", "1", "L'information de la campagne 1999-01 a été effacée."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The campaign's data is added again each case, since the end of the loop removes what is
        // left.
        addCampaignData();
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        QComboBox &campaign = child<QComboBox>(screen, "cboCampaign");
        campaign.setCurrentText(Old);
        child<QRadioButton>(screen, c.option).setChecked(true);
        ui.clear();
        ui.queueConfirmAnswer(true);
        ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cdmDelete_Click));
        EXPECT_EQ(ui.calls()[0].confirm.title,
                  c.french ? QStringLiteral("Administration de la base de données") : QStringLiteral("Database management"));
        EXPECT_EQ(orders(), QLatin1String(c.orders));
        EXPECT_EQ(products(), QLatin1String(c.products));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // After a deletion the campaign list goes back to its first entry.
        EXPECT_EQ(campaign.currentIndex(), 0);
        // Clears what the case left so the next addCampaignData can insert the same keys; order
        // lines go before their order. After the full case these rows are already gone and nothing
        // is deleted.
        fx::exec("DELETE FROM order_item WHERE order_no = 10");
        fx::exec("DELETE FROM orders WHERE order_no = 10");
        fx::exec("DELETE FROM product WHERE product_key IN (50, 70)");
    }
}

TEST_F(Maintenance, deletionWithoutACampaignSaysWhatIsMissingAndWithoutAConfirmationDoesNothing)
{
    addCampaignData();
    // The campaign list starts on a blank entry, and the partial mode is chosen by default.
    EXPECT_EQ(child<QComboBox>(screen, "cboCampaign").currentText(), QStringLiteral(" "));
    EXPECT_TRUE(child<QRadioButton>(screen, "optPartial").isChecked());
    struct Case { const char *language; const char *message; };
    const Case cases[] = {
        {"english", "Please select the campaign to delete, then choose Delete again."},
        {"french", "Veuillez choisir la campagne à effacer, puis choisir Effacer de nouveau."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        // Refused before any question, with a warning.
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cdmDelete_Click));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Warning);
        EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), 0);
        // Nothing was deleted.
        EXPECT_EQ(products(), QStringLiteral("1 50 70"));
    }
    setLanguage(QStringLiteral("english"));
    ui.clear();

    child<QComboBox>(screen, "cboCampaign").setCurrentText(Old);
    EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cdmDelete_Click));  // the question is answered no
    EXPECT_EQ(products(), QStringLiteral("1 50 70"));
}

TEST_F(Maintenance, failedDeletionLeavesEverythingAndReportsNoSuccess)
{
    addCampaignData();
    // The trigger aborts every delete on product with an error, so the full deletion fails after
    // it has already deleted orders.
    fx::exec("CREATE TRIGGER refuse BEFORE DELETE ON product BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    child<QComboBox>(screen, "cboCampaign").setCurrentText(Old);
    child<QRadioButton>(screen, "optFull").setChecked(true);
    ui.queueConfirmAnswer(true);
    EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cdmDelete_Click));
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 1);  // answered Cancel
    // No success message follows the failure.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(orders(), QStringLiteral("0 10"));  // the orders deleted before the failure are back
    // The order's line is back along with the order.
    EXPECT_EQ(fx::number("SELECT count(*) AS n FROM order_item WHERE order_no = 10"), 1);
    EXPECT_EQ(products(), QStringLiteral("1 50 70"));
}

TEST_F(Maintenance, frenchCaptionAndHelp)
{
    setLanguage(QStringLiteral("french"));
    // A second screen is loaded after the switch to French, since the fixture's screen was loaded
    // in English in SetUp.
    AdminMaintenanceDetail french;
    host.attach(french, french, ui::ScreenHost::Ownership::Keep);
    host.load(french);
    EXPECT_EQ(french.windowTitle(), QStringLiteral("Gestion de base de données"));
    child<QPushButton>(french, "cmdHelp").click();
    ASSERT_EQ(count(ScriptedUiService::Kind::Help), 1);
    // The help topic is the same in both languages; only the language passed with it changes.
    EXPECT_EQ(ui.calls().back().help.topic, QStringLiteral("DBMaintenance.html"));
    EXPECT_EQ(ui.calls().back().help.language, basic::Language::French);
}

TEST_F(Maintenance, aLongRestorePathKeepsTheWindowSize)
{
    // "/home/representative" has 20 characters and each added segment 21, so the loop stops after
    // 14 segments at 314 characters. left(313) drops the last one and ".mdb" brings the path to
    // 317.
    QString path = QStringLiteral("/home/representative");
    while (path.size() < 300)
        path += QStringLiteral("/copies-de-sauvegarde");
    path = path.left(313) + QStringLiteral(".mdb");
    host.show(screen);
    // Posted layout requests are handled now, so the size read next is the settled one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize before = screen.size();

    chooseFile(path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(screen.size(), before);
    EXPECT_EQ(screen.sizeHint().width(), before.width());
    const QLabel &name = child<QLabel>(screen, "lblFilename");
    EXPECT_EQ(name.toolTip(), path);
    // The shown text is shortened to fit the label, while the full path stays in the tool tip.
    EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), name.width());
    EXPECT_TRUE(name.text().startsWith(u"/home/"));  // shortened in the middle
    EXPECT_TRUE(name.text().endsWith(u".mdb"));
    // Closes the screen that this test showed.
    screen.cmdClose_Click();
}

// The chosen file is copied and checked under a progress dialog while the screen goes on handling
// its events (a timer fires meanwhile); Cancel in the dialog leaves the database as it was.
TEST_F(Maintenance, restoreShowsItsProgressKeepsHandlingEventsAndCancelChangesNothing)
{
    chooseFolder(target.path());
    ui.queueConfirmAnswer(true);
    ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdBackup_Click));
    fx::exec("UPDATE system_information SET rep_name = 'After'");
    closeDatabase();
    chooseFile(target.path() + QStringLiteral("/dorvanta.mdb"));

    // As after a program that was asked to end (the start-up tests do): a nested event loop started
    // now would return at once, so the screen's events must still be handled some other way.
    QCoreApplication::exit(0);
    int firedWhileShown = 0;
    QTimer timer;
    timer.setInterval(1);
    // Counts ticks only while exactly one progress view is open, that is, while the restore's
    // progress dialog is up.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ui.openProgressViews() == 1)
            ++firedWhileShown;
    });
    timer.start();

    // Cancelled: it says so, the program goes on, the database unchanged.
    struct Cancelled { const char *language; const char *message; };
    const Cancelled stops[] = {
        {"english", "The restore was cancelled. The Dorvanta database was not changed."},
        {"french", "La restauration a été annulée. La base de données Dorvanta n'a pas été modifiée."},
    };
    for (const Cancelled &c : stops) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        closeDatabase();
        const QByteArray before = liveHash();
        ui.clear();
        ui.queueConfirmAnswer(true);
        // Queues a Cancel for the progress dialog, so the restore stops during its copy.
        ui.queueProgressCancel(0);
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        EXPECT_EQ(count(ScriptedUiService::Kind::Progress), 1);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // The user asked for it: news, not an error.
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Information);
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        EXPECT_EQ(programEnds, 0);
        EXPECT_EQ(liveHash(), before);
        // Only the live database is in the data folder: neither a kept copy nor a partial copy was
        // left.
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dorvanta.mdb")});
    }

    struct Case { const char *language; const char *title; const char *copying; const char *cancel; };
    const Case cases[] = {
        {"french", "Restauration de la base de données Dorvanta",
         "Copie du fichier choisi à côté de la base de données Dorvanta...", "Annuler"},
        {"english", "Restore Dorvanta database", "Copying the chosen file beside the Dorvanta database...", "Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        closeDatabase();
        ui.clear();
        ui.queueConfirmAnswer(true);
        firedWhileShown = 0;
        // Without a queued cancel the restore runs to its end, once per case.
        ASSERT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        const auto progress = std::find_if(ui.calls().begin(), ui.calls().end(), [](const ScriptedUiService::Call &call) {
            return call.kind == ScriptedUiService::Kind::Progress;
        });
        ASSERT_NE(progress, ui.calls().end());
        EXPECT_EQ(progress->title, QString::fromUtf8(c.title));
        EXPECT_EQ(progress->text, QString::fromUtf8(c.copying));
        EXPECT_EQ(progress->progress.cancelCaption, QString::fromUtf8(c.cancel));
        EXPECT_FALSE(ui.progressSteps().empty());
        // The progress dialog is closed again once the restore is done.
        EXPECT_EQ(ui.openProgressViews(), 0);
        // The timer must have fired while the dialog was open, even though the event loop was told
        // to exit.
        EXPECT_GT(firedWhileShown, 0) << "no event was handled while the restore ran";
    }
    // One end for each of the two successful restores; the cancelled ones added none.
    EXPECT_EQ(programEnds, 2);
}

// What the chosen file shows is refused at once, in words, in either language.
TEST_F(Maintenance, restoreRefusesAFolderAndAFileTheDiskHasNoRoomFor)
{
    ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(target.path()).ok());
    struct Case { const char *file; bool french; bool noRoom; const char *message; };
    const Case cases[] = {
        {"", false, false,
         "The chosen item is not a file but a folder, a device or a pipe, so it cannot be a Dorvanta database "
         "backup. The Dorvanta database was not changed."},
        {"", true, false,
         "L'élément choisi n'est pas un fichier mais un dossier, un périphérique ou un tube : ce ne peut pas être une "
         "copie de sauvegarde de la base de données Dorvanta. La base de données Dorvanta n'a pas été modifiée."},
        {"/dorvanta.mdb", false, true,
         "There is not enough free space on the disk of the Dorvanta database for the restore: it needs %1 MB free, "
         "for a copy of the chosen file, a copy of the database it replaces and the database's journal. Please make "
         "room on the disk, then try again. The Dorvanta database was not changed."},
        {"/dorvanta.mdb", true, true,
         "Le disque de la base de données Dorvanta n'a pas assez d'espace libre pour la restauration : elle a besoin "
         "de %1 Mo d'espace libre, pour une copie du fichier choisi, une copie de la base de données qu'elle remplace "
         "et le journal de la base de données. Veuillez libérer de l'espace sur le disque, puis réessayer. La base de "
         "données Dorvanta n'a pas été modifiée."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.french ? " french" : " english"));
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        // The free-space report of 1000 holds only while the command runs; reset ends it before
        // the expected text is built.
        std::optional<ReportedFreeSpace> noRoom;
        if (c.noRoom)
            noRoom.emplace(1000);
        closeDatabase();
        const QByteArray before = liveHash();
        chooseFile(target.path() + QLatin1String(c.file));
        ui.clear();
        ui.queueConfirmAnswer(true);
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        noRoom.reset();
        QString expected = QString::fromUtf8(c.message);
        if (c.noRoom) {
            // The room the restore takes, in megabytes rounded up to a tenth, as the language writes them.
            const qint64 needed = shell::DatabaseBackup::forProgram().roomForRestore(target.path() + QLatin1String(c.file));
            // The room needed must be more than three times the live database's size, because it
            // covers the chosen file's copy, the replaced database's copy and the journal.
            ASSERT_GT(needed, 3 * QFileInfo(DataLocation::databasePath()).size());
            // Bytes to megabytes, rounded up to a tenth: 2,345,678 bytes gives 23.45678, ceil to
            // 24, then 2.4, shown as "2.4", or "2,4" in French.
            QString figure = QString::number(std::ceil(double(needed) / 1e5) / 10, 'f', 1);
            expected = expected.arg(c.french ? figure.replace(u'.', u',') : figure);
        }
        EXPECT_EQ(messages(), QStringList{expected});
        // The refusal comes before any copy, so no progress dialog is shown.
        EXPECT_EQ(count(ScriptedUiService::Kind::Progress), 0) << "copied before the refusal";
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        EXPECT_EQ(liveHash(), before);
    }
    EXPECT_EQ(programEnds, 0);
}

namespace {

/// A UI service that runs `onErrorBox` once, when an error box comes up, before its answer.
class LettingGoUiService : public ScriptedUiService {
public:
    // Cleared by std::exchange before it is called, so it runs once even if another error box
    // follows.
    std::function<void()> onErrorBox;

protected:
    basic::ErrorBoxAnswer showErrorBox(const basic::ErrorBoxRequest &request) override
    {
        if (onErrorBox)
            std::exchange(onErrorBox, {})();
        // The scripted answer is still returned after the callback has run.
        return ScriptedUiService::showErrorBox(request);
    }
};

/// Writes at `path` the synced journal of a transaction on another database of 100,000 pages,
/// holding that database's first page: its salt is not the live file's.
bool writeForeignJournal(const QString &path)
{
    // The layout below uses a 512-byte header sector and 4096-byte pages.
    constexpr int SectorSize = 512;
    constexpr int PageSize = 4096;
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    // The fixed eight header bytes followed by five big-endian fields: 1, 0x1234, a page count of
    // 100000, the sector size and the page size.
    QByteArray bytes = QByteArray::fromHex("d9d505f920a163d7") + bigEndian(1) + bigEndian(0x1234) +
                       bigEndian(100000) + bigEndian(SectorSize) + bigEndian(PageSize);
    // The header is padded with zeros to one full sector.
    bytes.append(SectorSize - bytes.size(), '\0');
    // One record follows the header: page number 1, a page filled with 'x', then a zero word.
    bytes += bigEndian(1) + QByteArray(PageSize, 'x') + bigEndian(0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Another program (a real second program) holds the database's write lock for the whole wait, or a
// journal not provably its own lies beside the database. The lock gets the busy box, as on every
// screen (its Cancel stops the restore); the journal, its message. Both in the working language,
// and the database stays as it was.
TEST_F(Maintenance, aRestoreBesideAnotherProgramsWriteSaysSoAndLeavesTheDatabase)
{
    ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(target.path()).ok());
    chooseFile(target.path() + QStringLiteral("/dorvanta.mdb"));
    // The journal's path is the database path with "-journal" added.
    const QString journal = DataLocation::databasePath() + QStringLiteral("-journal");
    // The busy box shows the database path with native separators.
    const QString live = QDir::toNativeSeparators(DataLocation::databasePath());
    struct Case { bool french; bool journal; QString busyBox; const char *message; };
    const Case cases[] = {
        {false, false,
         QStringLiteral("The database \"%1\" is locked: another program is writing to it. Try again when it has "
                        "finished.").arg(live),
         "The restore was cancelled. The Dorvanta database was not changed."},
        {true, false,
         QStringLiteral("La base de données « %1 » est verrouillée : un autre programme y écrit. Réessayez quand il "
                        "aura fini.").arg(live),
         "La restauration a été annulée. La base de données Dorvanta n'a pas été modifiée."},
        {false, true, {},
         "A journal of an interrupted write lies beside the Dorvanta database, and Dorvanta cannot prove that it "
         "belongs to the database as it stands, so the backup was not restored. Please close Dorvanta and start it "
         "again: it keeps the database and that journal aside and tells you where, or tells you why it cannot read "
         "the journal. The Dorvanta database was not changed."},
        {true, true, {},
         "Un journal d'une écriture interrompue se trouve à côté de la base de données Dorvanta, et Dorvanta ne peut "
         "pas prouver qu'il appartient à la base de données telle qu'elle est : la sauvegarde n'a pas été restaurée. "
         "Veuillez fermer Dorvanta et le redémarrer : il met cette base de données et ce journal de côté et vous "
         "indique où, ou vous dit pourquoi il ne peut pas lire le journal. La base de données Dorvanta n'a pas été "
         "modifiée."},
    };
    // Shortens the wait for the lock to 300 ms, so the busy box comes up quickly.
    const BusyLimit briefly{std::chrono::milliseconds(300)};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.journal ? "journal" : "lock") + (c.french ? " french" : " english"));
        setLanguage(QLatin1String(c.french ? "french" : "english"));
        closeDatabase();
        const QByteArray before = liveHash();
        // Used only in the lock cases, where a second process holds the database's write lock.
        QProcess holder;
        if (c.journal) {
            ASSERT_TRUE(writeForeignJournal(journal));
        } else {
            writelock::hold(holder);
        }
        ui.clear();
        ui.queueConfirmAnswer(true);
        // No answer is queued for the busy box; in the lock cases the restore ends as cancelled,
        // as the expected message shows.
        EXPECT_FALSE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
        if (!c.journal)
            writelock::release(holder);
        // Removed in every case; in the lock cases no journal was written.
        QFile::remove(journal);
        // Exactly one busy box comes up in the lock cases, and none in the journal cases.
        EXPECT_EQ(screentest::callTexts(ui, ScriptedUiService::Kind::ErrorBox).size(), c.journal ? 0 : 1);
        for (const ScriptedUiService::Call &call : ui.calls()) {
            if (call.kind == ScriptedUiService::Kind::ErrorBox) {
                EXPECT_EQ(call.errorBox.description, c.busyBox);
            }
        }
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(liveHash(), before);
        // Nothing was kept aside or left half copied beside the live database.
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dorvanta.mdb")});
    }
    EXPECT_EQ(programEnds, 0);
    // After all cases the live database still holds the data from SetUp.
    EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));
}

// The busy box's Retry, once the other program let go of its lock, restores the backup.
TEST_F(Maintenance, theBusyBoxsRetryRestoresOnceTheOtherProgramLetGo)
{
    ASSERT_TRUE(shell::DatabaseBackup::forProgram().backupTo(target.path()).ok());
    // The backup keeps 'Before', while the live database now holds 'After'.
    fx::exec("UPDATE system_information SET rep_name = 'After'");
    chooseFile(target.path() + QStringLiteral("/dorvanta.mdb"));
    // Closed before the other process takes the lock, so only that process holds it.
    closeDatabase();
    QProcess holder;
    writelock::hold(holder);
    LettingGoUiService acting;
    // The lock is released inside the busy box, before its Retry answer is returned, so the
    // retried restore finds the lock free.
    acting.onErrorBox = [&holder] { writelock::release(holder); };
    // The letting-go service replaces the fixture's UI service for the rest of this test.
    const basic::ScopedUiService scope(acting);
    acting.queueConfirmAnswer(true);
    acting.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Retry);
    const BusyLimit briefly{std::chrono::milliseconds(300)};
    EXPECT_TRUE(finishes(screen, &AdminMaintenanceDetail::cmdRestore_Click));
    // A single busy box: the retry succeeded without asking again.
    EXPECT_EQ(acting.count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(programEnds, 1);
    reloadDatabaseSettings();
    // After the next start the restored backup, with 'Before', is live.
    EXPECT_EQ(fx::text("SELECT rep_name AS t FROM system_information"), QStringLiteral("Before"));
}
