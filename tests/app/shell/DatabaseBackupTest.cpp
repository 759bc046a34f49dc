#include "app/shell/DatabaseBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/StartJournal.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/shell/BusyLimit.h"
#include "tests/app/shell/FileBytes.h"
#include "tests/app/shell/WriterCommits.h"
#include "tests/app/shell/WriterProgram.h"
#include "tests/platform/db/PlainDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

using shell::BackupProblem;
using shell::DatabaseBackup;
using namespace std::chrono_literals;
using filebytes::contents;
using filebytes::fileHash;
using filebytes::writeFile;

namespace {

// Root writes into read-only folders; the test takes the rights of an ordinary user for the
// scope so the folder's mode counts. Permitted capabilities stay, so the scope can end.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(65534) == 0;
    }
    ~OrdinaryUser()
    {
        if (m_switched)
            (void)::seteuid(0);  // back to the test runner's identity; nothing to report if refused
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

QString repName(const QString &path)
{
    db::Connection c(path, DataLocation::databasePassword());
    return c.query("SELECT rep_name FROM system_information").text(QStringLiteral("rep_name"));
}

void setRepName(const QString &name)
{
    const DatabaseLease lease;
    lease.connection().execute("UPDATE system_information SET rep_name = ?", {name});
}

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::Hidden);
}

/// True when `folder` holds one partial copy and its backup holds it: a backup makes the file, then
/// takes its lock, and a copy seen between the two is one the next sweep may still remove.
bool onePartialCopyInUse(const QString &folder)
{
    const QStringList names = leftovers(folder);
    if (names.size() != 1)
        return false;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(names.front()));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // lets go of the lock if it was taken here
    return held;
}

/// What the engine's own check finds wrong in the file `path` ("cannot be read: ..." when it
/// cannot read it at all); empty when it is whole.
QString damageIn(const QString &path)
{
    try {
        db::Connection copy(path, DataLocation::databasePassword());
        return copy.integrityProblems().join(u'|');
    } catch (const db::DbError &error) {
        return QStringLiteral("cannot be read: ") + error.description();
    }
}

/// The rows of the writer program's own table in the database `path`; -1 when it has no such table.
qlonglong writerRows(const QString &path)
{
    db::Connection c(path, DataLocation::databasePassword());
    if (c.query("SELECT name FROM sqlite_master WHERE name = 'writer_rows'").eof())
        return -1;
    return c.query("SELECT count(*) AS n FROM writer_rows").text(QStringLiteral("n")).toLongLong();
}

QString journalOf(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

/// The database files of `folder` beside the live one: kept databases and partial copies.
QStringList besideTheDatabase(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden | QDir::System);
    names.removeOne(QStringLiteral("dorvanta.mdb"));
    return names;
}

/// Waits until `condition` holds, or testsupport::SafetyLimitMs have passed.
bool eventually(const std::function<bool()> &condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::SafetyLimitMs);
    while (!condition() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    return condition();
}

/// Hears a restore's phases on the restore's thread: notes each phase reached, and holds the
/// restore at the phases named until the test lets it go.
class PhaseGate : public shell::BackupProgress {
public:
    explicit PhaseGate(std::set<Phase> holdAt = {}) : m_holdAt(std::move(holdAt)) {}

    void advanced(Phase phase, qint64, qint64) override
    {
        std::unique_lock lock(m_mutex);
        if (!m_reached.insert(phase).second)
            return;
        m_changed.notify_all();
        if (m_holdAt.count(phase) > 0)
            m_changed.wait(lock, [&] { return m_letGo.count(phase) > 0 || m_all; });
    }
    bool cancelled() const override { return false; }

    /// True once the restore reached `phase`; false when it ended first (see ended()).
    bool reached(Phase phase)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(testsupport::SafetyLimitMs),
                           [&] { return m_reached.count(phase) > 0 || m_ended; });
        return m_reached.count(phase) > 0;
    }
    void letGo(Phase phase)
    {
        const std::lock_guard lock(m_mutex);
        m_letGo.insert(phase);
        m_changed.notify_all();
    }
    /// Lets the restore go on from wherever it is held, and from every phase to come.
    void letAllGo()
    {
        const std::lock_guard lock(m_mutex);
        m_all = true;
        m_changed.notify_all();
    }
    /// Says that the restore has returned.
    void ended()
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

private:
    const std::set<Phase> m_holdAt;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<Phase> m_reached;
    std::set<Phase> m_letGo;
    bool m_all = false;
    bool m_ended = false;
};

/// A restore on a thread of its own, telling `gate`; the gate lets everything go before the
/// thread is joined, however the test ends.
class RestoreRunning {
public:
    RestoreRunning(const DatabaseBackup &files, const QString &file, PhaseGate &gate)
        : m_gate(gate), m_thread([&files, file, &gate, this] {
              m_outcome = files.restoreFrom(file, &gate);
              gate.ended();
          })
    {
    }
    ~RestoreRunning()
    {
        m_gate.letAllGo();
        if (m_thread.joinable())
            m_thread.join();
    }
    RestoreRunning(const RestoreRunning &) = delete;
    RestoreRunning &operator=(const RestoreRunning &) = delete;

    shell::BackupOutcome outcome()
    {
        m_gate.letAllGo();
        m_thread.join();
        return m_outcome;
    }

private:
    PhaseGate &m_gate;
    shell::BackupOutcome m_outcome;
    std::thread m_thread;
};

class DatabaseBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareDatabase();
        setRepName(QStringLiteral("Zoé L'Heureux"));
    }

    /// Starts the test writer program, a second program on this data folder's database, with
    /// `options` before the database's path; its errors go to this program's.
    static void startWriter(QProcess &writer, QStringList options = {})
    {
        writerprogram::start(writer, std::move(options));
    }

    /// Changes the settings row (after a backup), then starts the writer program, a second program on
    /// the database, and opens its write transaction: true once it holds the write lock.
    static bool typeThenBeginInAnotherProgram(QProcess &writer)
    {
        setRepName(QStringLiteral("typed after the backup"));
        closeDatabase();
        return writerprogram::startTransaction(writer) && ask(writer, "begin") == "begun";
    }
    static QByteArray answer(QProcess &writer) { return writerprogram::answer(writer); }
    static QByteArray ask(QProcess &writer, const char *command) { return writerprogram::ask(writer, command); }
    static bool crash(QProcess &writer) { return writerprogram::crash(writer); }

    DataFolder folder;
    QTemporaryDir target;
    DatabaseBackup backup = DatabaseBackup::forProgram();
};

} // namespace

TEST_F(DatabaseBackupTest, backupWritesACopyThatOpensAndReplacesAnEarlierOne)
{
    // The kept connection is open when the backup starts; the backup closes it first.
    setRepName(QStringLiteral("first"));
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("second"));
    const shell::BackupOutcome again = backup.backupTo(target.path() + u'/');
    ASSERT_TRUE(again.ok()) << again.detail.toStdString();

    const QString copy = target.path() + QStringLiteral("/dorvanta.mdb");
    EXPECT_EQ(backup.copyPathIn(target.path()), copy);
    EXPECT_TRUE(DatabaseBackup::checkDatabase(copy, DataLocation::databasePassword()).ok());
    EXPECT_EQ(repName(copy), QStringLiteral("second"));
    EXPECT_TRUE(leftovers(target.path()).isEmpty());
    // The data access opens the live file again on its next use.
    EXPECT_EQ(repName(DataLocation::databasePath()), QStringLiteral("second"));
    setRepName(QStringLiteral("third"));
}

TEST_F(DatabaseBackupTest, theNextBackupRemovesWhatAKilledBackupLeftInItsFolder)
{
    const QString left = target.path() + QStringLiteral("/dorvanta.mdb.partial-Ab12Cd");
    QFile file(left);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a database");
    file.close();
    ASSERT_EQ(leftovers(target.path()).size(), 1);

    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    EXPECT_TRUE(leftovers(target.path()).isEmpty());
    EXPECT_EQ(repName(target.path() + QStringLiteral("/dorvanta.mdb")), QStringLiteral("Zoé L'Heureux"));
}

// Two programs back up into one folder at the same moment. The other program's database is
// locked by a third, so its backup waits halfway, its partial copy made, until the lock goes (it
// waits as long as the test takes, not the program's 30 s).
TEST_F(DatabaseBackupTest, aBackupLeavesTheCopyAnotherProgramIsWritingAndSaysTheFolderIsBusy)
{
    closeDatabase();
    const BusyLimit waitsForTheLock{1ms * testsupport::SafetyLimitMs};
    QTemporaryDir otherFolder;
    const QString otherDatabase = otherFolder.filePath(QStringLiteral("dorvanta.mdb"));
    ASSERT_TRUE(QFile::copy(DataLocation::databasePath(), otherDatabase));
    db::Connection locker(otherDatabase, DataLocation::databasePassword());
    locker.executeScript("BEGIN EXCLUSIVE");
    const DatabaseBackup other(otherDatabase, DataLocation::databasePassword(), nullptr);
    shell::BackupOutcome otherOutcome;
    std::jthread running([&] { otherOutcome = other.backupTo(target.path()); });
    ASSERT_TRUE(eventually([&] { return onePartialCopyInUse(target.path()); }));

    const shell::BackupOutcome busy = backup.backupTo(target.path());
    EXPECT_EQ(busy.problem, BackupProblem::Busy);
    EXPECT_TRUE(busy.detail.contains(QDir::toNativeSeparators(target.path()))) << busy.detail.toStdString();
    EXPECT_EQ(leftovers(target.path()).size(), 1);  // the other program's copy is left alone
    EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/dorvanta.mdb")));

    locker.executeScript("ROLLBACK");
    running.join();
    EXPECT_TRUE(otherOutcome.ok()) << otherOutcome.detail.toStdString();
    EXPECT_EQ(repName(target.path() + QStringLiteral("/dorvanta.mdb")), QStringLiteral("Zoé L'Heureux"));
    EXPECT_TRUE(leftovers(target.path()).isEmpty());

    // Once the other backup is over, the folder takes this one.
    setRepName(QStringLiteral("this program's"));
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    EXPECT_EQ(repName(target.path() + QStringLiteral("/dorvanta.mdb")), QStringLiteral("this program's"));
}

// Another program holds the database locked for longer than a backup waits.
TEST_F(DatabaseBackupTest, aDatabaseLockedForTheWholeWaitIsNamedBusyAndLeavesNoFile)
{
    closeDatabase();
    shell::BackupOutcome locked;
    {
        const BusyLimit briefly{200ms};
        db::Connection locker(DataLocation::databasePath(), DataLocation::databasePassword());
        locker.executeScript("BEGIN EXCLUSIVE");
        locked = backup.backupTo(target.path());
        locker.executeScript("ROLLBACK");
    }
    EXPECT_EQ(locked.problem, BackupProblem::DatabaseBusy) << locked.detail.toStdString();
    EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
}

// A real second program commits all the time while the backups run; each copy must be a whole
// database as it stood between two of its commits. Each backup waits for the program's lock as
// long as a starved runner keeps it, not the program's 10 s.
TEST_F(DatabaseBackupTest, fiftyBackupsWhileAnotherProgramCommitsAreAllWhole)
{
    closeDatabase();
    const BusyLimit waitsForTheWriter{1ms * testsupport::SafetyLimitMs};
    QProcess writer;
    startWriter(writer);
    ASSERT_TRUE(writer.waitForStarted(testsupport::SafetyLimitMs));
    WriterCommits commits(writer);

    const QString copy = backup.copyPathIn(target.path());
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Each backup starts while the writer is at work: it committed since the previous one.
        ASSERT_TRUE(commits.next()) << "the writer stopped";
        const shell::BackupOutcome outcome = backup.backupTo(target.path());
        ASSERT_TRUE(outcome.ok()) << outcome.detail.toStdString();
        ASSERT_EQ(damageIn(copy), QString());
        EXPECT_TRUE(repName(copy).startsWith(u"writer "));
        EXPECT_TRUE(leftovers(target.path()).isEmpty());
    }
    EXPECT_TRUE(commits.next());
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(damageIn(DataLocation::databasePath()), QString());
}

// CPU time and voluntary context switches (each a wake from a sleep) of the calling thread.
struct ThreadUsage {
    std::chrono::microseconds cpu{0};
    long wakes = 0;

    static ThreadUsage now()
    {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        const auto micros = [](const timeval &t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
        return {micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_nvcsw};
    }
};

// A program waiting for another program's write lock sleeps most of the time: its tries grow to
// a few milliseconds apart instead of one every quarter of a millisecond (some 15 % of a core and
// 1,100 to 1,600 wakes a second).
TEST_F(DatabaseBackupTest, aProgramWaitingForAnotherProgramsWriteLockSleepsMostOfTheTime)
{
    closeDatabase();
    QProcess holder;
    startWriter(holder, {QStringLiteral("--hold")});
    ASSERT_TRUE(holder.waitForStarted(testsupport::SafetyLimitMs));
    while (!holder.canReadLine())
        ASSERT_TRUE(holder.waitForReadyRead(testsupport::SafetyLimitMs)) << "the other program took no lock";
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));

    constexpr auto Wait = 3s;
    db::Connection waiting(DataLocation::databasePath(), DataLocation::databasePassword(),
                           db::Connection::OpenMode::ExistingOnly, Wait);
    const auto start = std::chrono::steady_clock::now();
    const ThreadUsage before = ThreadUsage::now();
    bool busy = false;
    try {
        db::Transaction tx(waiting);
    } catch (const db::DbError &error) {
        busy = error.kind() == db::ErrorKind::Busy;
    }
    const ThreadUsage after = ThreadUsage::now();
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(holder.exitCode(), 0);

    ASSERT_TRUE(busy) << "the lock was not waited for";
    ASSERT_GE(waited, Wait);
    const double seconds = std::chrono::duration<double>(waited).count();
    const double cpuShare = std::chrono::duration<double>(after.cpu - before.cpu).count() / seconds;
    const double wakesPerSecond = double(after.wakes - before.wakes) / seconds;
    // The tries are counted by the wakes: about 200 a second, against 1,100 to 1,600 for tries a
    // quarter of a millisecond apart. What one wake costs in CPU is not the schedule's: it grows
    // with the machine's load and under the sanitizers (1 % of a core on an idle machine, 5 to 9 %
    // with every core busy), so the CPU share only tells a wait that sleeps from one that spins.
    EXPECT_LT(wakesPerSecond, 600.0);
    EXPECT_LT(cpuShare, 0.25);
}

TEST_F(DatabaseBackupTest, recognisesTheLiveFolderByItsCanonicalPath)
{
    const QString live = folder.path();
    ASSERT_TRUE(QDir(live).mkdir(QStringLiteral("sub")));
    const QString link = target.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(live, link));
    struct Case { const char *name; QString folder; bool refused; };
    const Case cases[] = {
        {"the folder itself", live, true},
        {"with a trailing slash and blanks", QStringLiteral("  %1/  ").arg(live), true},
        {"through ..", live + QStringLiteral("/sub/.."), true},
        {"through a symbolic link", link, true},
        {"a subfolder", live + QStringLiteral("/sub"), false},
        {"another folder", target.path(), false},
        {"a folder that does not exist", live + QStringLiteral("/nowhere"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backup.isDatabaseFolder(c.folder), c.refused);
    }
}

TEST_F(DatabaseBackupTest, readOnlyOrMissingFolderLeavesNoFile)
{
    ASSERT_EQ(::chmod(QFile::encodeName(target.path()).constData(), 0555), 0);
    // The live file must stay readable for the ordinary user, only the target is closed to it.
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    ::chmod(QFile::encodeName(DataLocation::databasePath()).constData(), 0644);
    shell::BackupOutcome readOnly;
    {
        const OrdinaryUser user;
        readOnly = backup.backupTo(target.path());
    }
    ::chmod(QFile::encodeName(target.path()).constData(), 0755);
    EXPECT_EQ(readOnly.problem, BackupProblem::PermissionDenied) << readOnly.detail.toStdString();
    EXPECT_TRUE(readOnly.detail.contains(QStringLiteral("ermission denied"))) << readOnly.detail.toStdString();
    EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    const shell::BackupOutcome missing = backup.backupTo(target.path() + QStringLiteral("/gone"));
    EXPECT_EQ(missing.problem, BackupProblem::NotFound);
}

TEST_F(DatabaseBackupTest, restoreBringsBackTheBackedUpData)
{
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));

    const shell::BackupOutcome restored = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    EXPECT_TRUE(leftovers(folder.path()).isEmpty());

    reloadDatabaseSettings();  // as the next start of the program
    EXPECT_EQ(repName(DataLocation::databasePath()), QStringLiteral("Zoé L'Heureux"));
}

// A backup keeps the mark of the start-up steps its database went through. A backup made by an
// earlier version passes the restore's checks all the same, and the next start brings it up to
// date: its customers' zero charges, stored for a charge box left empty, are emptied. A backup of
// a database already brought up to date keeps a 0 typed since.
TEST_F(DatabaseBackupTest, aRestoredBackupIsBroughtUpToDateByTheNextStartOnlyIfItIsFromAnEarlierVersion)
{
    const auto charge = [](const QString &path) {
        db::Connection c(path, DataLocation::databasePassword());
        return c.query("SELECT customer_processing_charge AS t FROM customer WHERE customer_id = 2")
            .text(QStringLiteral("t"))
            .toStdString();
    };
    {
        const DatabaseLease lease;
        lease.connection().execute("INSERT INTO customer (customer_id, customer_file_by, customer_processing_charge) "
                                   "VALUES (2, ?, '0')",
                                   {QStringLiteral("Dion, Lea")});
    }
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    const QString copy = backup.copyPathIn(target.path());
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "from an earlier version" : "from this version");
        if (earlier) {
            db::Connection c(copy, DataLocation::databasePassword());
            c.execute("PRAGMA user_version = 0");
        }
        const shell::BackupOutcome restored = backup.restoreFrom(copy);
        ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
        EXPECT_EQ(charge(DataLocation::databasePath()), "0") << "the restore itself changes nothing";
        reloadDatabaseSettings();  // as the next start of the program
        ASSERT_EQ(prepareDatabase(), StartupDatabase::Existing);
        closeDatabase();
        EXPECT_EQ(charge(DataLocation::databasePath()), earlier ? "" : "0");
    }
}

TEST_F(DatabaseBackupTest, theBackupAndTheRestoredDatabaseAreTheOwnersOnly)
{
    const auto mode = [](const QString &path) {
        return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    EXPECT_EQ(mode(backup.copyPathIn(target.path())), ownerOnly);
    // A copy made readable by all is restored private all the same.
    QFile::setPermissions(backup.copyPathIn(target.path()), ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_TRUE(backup.restoreFrom(backup.copyPathIn(target.path())).ok());
    EXPECT_EQ(mode(DataLocation::databasePath()), ownerOnly);
}

TEST_F(DatabaseBackupTest, restoreKeepsTheDatabaseItReplacesBesideItPrivately)
{
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();
    const QByteArray replaced = fileHash(DataLocation::databasePath());

    const shell::BackupOutcome restored = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("dorvanta-*.mdb")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dorvanta-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.mdb$")).match(kept.front()).hasMatch())
        << kept.front().toStdString();
    EXPECT_EQ(restored.keptAs, QDir(folder.path()).filePath(kept.front()));
    EXPECT_NE(fileHash(DataLocation::databasePath()), replaced);
    EXPECT_EQ(damageIn(restored.keptAs), QString());
    EXPECT_EQ(QFile::permissions(restored.keptAs) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(repName(DataLocation::databasePath()), QStringLiteral("Zoé L'Heureux"));
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));

    // A second restore in the same second keeps the database it replaces under a name of its own.
    const shell::BackupOutcome again = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(again.ok()) << again.detail.toStdString();
    EXPECT_NE(again.keptAs, restored.keptAs);
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
    EXPECT_EQ(repName(again.keptAs), QStringLiteral("Zoé L'Heureux"));
}

TEST_F(DatabaseBackupTest, restoreRefusesADamagedOrForeignFileAndLeavesTheLiveFileByteForByte)
{
    const QString dir = target.path() + u'/';
    // A backup of some size, with the page of a table that the program reads only on some screens.
    {
        const DatabaseLease lease;
        for (int i = 0; i < 200; ++i)
            lease.connection().execute("INSERT INTO calendar (calDate, calTime, activity) VALUES (?, ?, ?)",
                                       {QStringLiteral("01/01/2099"), QStringLiteral("09:00"),
                                        QStringLiteral("Visit number %1 of the year").arg(i)});
    }
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    const QByteArray good = contents(backup.copyPathIn(target.path()));
    qint64 pageSize = 0;
    qint64 calendarPage = 0;
    {
        db::Connection copy(backup.copyPathIn(target.path()), DataLocation::databasePassword());
        pageSize = copy.query("PRAGMA page_size").text(QStringLiteral("page_size")).toLongLong();
        calendarPage = copy.query("SELECT rootpage FROM sqlite_master WHERE name = 'calendar'")
                           .text(QStringLiteral("rootpage"))
                           .toLongLong();
    }
    ASSERT_GT(calendarPage, 1);
    QByteArray flipped = good;
    for (qint64 at = (calendarPage - 1) * pageSize + pageSize / 2, i = 0; i < 3; ++i)
        flipped[at + i] = char(flipped[at + i] ^ 0x5a);
    ASSERT_TRUE(writeFile(dir + QStringLiteral("flipped.mdb"), flipped));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("cut-between-pages.mdb"), good.left(good.size() / pageSize / 2 * pageSize)));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("cut-inside-a-page.mdb"), good.left(good.size() / 2 + 100)));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("padded.mdb"), good + QByteArray(3 * pageSize, '\0')));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("twice.mdb"), good + good));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("notes.txt"), "just some notes\n"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("empty.mdb"), QByteArray()));
    ASSERT_TRUE(fx::writePlainDatabase(dir + QStringLiteral("plain.db"),
                                       "CREATE TABLE customer(x); INSERT INTO customer VALUES (1);"));
    {   // our password, but not our tables
        db::Connection other(dir + QStringLiteral("other.mdb"), DataLocation::databasePassword(),
                             db::Connection::OpenMode::CreateNew);
        other.execute("CREATE TABLE customer(x)");
    }
    {   // our tables but one column
        ASSERT_TRUE(QFile::copy(backup.copyPathIn(target.path()), dir + QStringLiteral("column.mdb")));
        db::Connection other(dir + QStringLiteral("column.mdb"), DataLocation::databasePassword());
        other.execute("ALTER TABLE calendar RENAME TO old_calendar");
        other.execute("CREATE TABLE calendar (calDate TEXT, calTime TEXT)");
    }
    {   // our tables under another password
        DataFolder elsewhere;
        qputenv("DORVANTA_DB_PASSWORD", "another password");
        reloadDatabaseSettings();
        prepareDatabase();
        closeDatabase();
        QFile::copy(DataLocation::databasePath(), dir + QStringLiteral("keyed.mdb"));
    }
    closeDatabase();
    const QByteArray liveBefore = fileHash(DataLocation::databasePath());

    struct Case { const char *name; const char *file; BackupProblem problem; };
    const Case cases[] = {
        {"three flipped bytes in a data page", "flipped.mdb", BackupProblem::Damaged},
        {"a file cut between pages", "cut-between-pages.mdb", BackupProblem::Damaged},
        {"a file cut inside a page", "cut-inside-a-page.mdb", BackupProblem::Damaged},
        {"whole pages of zeros after the database", "padded.mdb", BackupProblem::Damaged},
        {"a second copy after the database", "twice.mdb", BackupProblem::Damaged},
        {"another password", "keyed.mdb", BackupProblem::WrongPassword},
        {"another program's database", "plain.db", BackupProblem::ForeignDatabase},
        {"our password, other tables", "other.mdb", BackupProblem::ForeignDatabase},
        {"our tables but a column missing", "column.mdb", BackupProblem::ForeignDatabase},
        {"a text file", "notes.txt", BackupProblem::NotADatabase},
        {"an empty file", "empty.mdb", BackupProblem::NotADatabase},
        {"a file that is gone", "gone.mdb", BackupProblem::NotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::BackupOutcome refused = backup.restoreFrom(dir + QLatin1String(c.file));
        EXPECT_EQ(refused.problem, c.problem) << refused.detail.toStdString();
        if (c.problem != BackupProblem::NotFound) {
            EXPECT_TRUE(refused.detail.startsWith(u'"' + dir + QLatin1String(c.file) + u'"')) << refused.detail.toStdString();
        }
        EXPECT_EQ(fileHash(DataLocation::databasePath()), liveBefore);
        EXPECT_TRUE(leftovers(folder.path()).isEmpty());
        EXPECT_TRUE(refused.keptAs.isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("dorvanta-*")}, QDir::Files), QStringList());
    }
    EXPECT_EQ(repName(DataLocation::databasePath()), QStringLiteral("Zoé L'Heureux"));
}

// A second program has a write transaction open on the database when the user restores a backup:
// its lock taken, or pages of its transaction already written into the file (and their earlier
// contents into its journal). The restore waits for it, is refused as busy and changes nothing. The program then writes
// more and dies in the middle of its transaction: the database opens whole, as it was before it.
TEST_F(DatabaseBackupTest, aRestoreBesideAnotherProgramsWriteTransactionIsRefusedAndTheDatabaseStaysWhole)
{
    struct Case { const char *name; bool writtenFirst; BackupProblem problem; };
    const Case cases[] = {
        {"its lock taken, nothing written yet", false, BackupProblem::DatabaseBusy},
        {"pages of its transaction written into the file", true, BackupProblem::DatabaseBusy},
    };
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();
    const QString live = DataLocation::databasePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess writer;
        ASSERT_TRUE(writerprogram::startTransaction(writer));
        ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
        if (c.writtenFirst) {
            ASSERT_EQ(ask(writer, "write"), QByteArray("wrote"));
            ASSERT_TRUE(QFile::exists(journalOf(live)));
        }
        const QByteArray before = fileHash(live);
        shell::BackupOutcome refused;
        {
            const BusyLimit briefly{200ms};
            refused = backup.restoreFrom(backup.copyPathIn(target.path()));
        }
        EXPECT_EQ(refused.problem, c.problem) << refused.detail.toStdString();
        EXPECT_TRUE(refused.detail.contains(QDir::toNativeSeparators(live))) << refused.detail.toStdString();
        EXPECT_TRUE(refused.keptAs.isEmpty());
        EXPECT_EQ(fileHash(live), before) << "the live database was changed";

        // The other program goes on writing after the restore returned, and dies halfway.
        EXPECT_EQ(ask(writer, "write"), QByteArray("wrote"));
        ASSERT_TRUE(crash(writer));
        EXPECT_TRUE(QFile::exists(journalOf(live))) << "the dead program left no journal to play back";
        EXPECT_EQ(damageIn(live), QString());
        if (!refused.keptAs.isEmpty()) {
            EXPECT_EQ(damageIn(refused.keptAs), QString()) << "the kept database";
            QFile::remove(refused.keptAs);
        }
        EXPECT_EQ(repName(live), QStringLiteral("typed after the backup"));
        EXPECT_EQ(writerRows(live), 0);
        EXPECT_EQ(besideTheDatabase(folder.path()), QStringList());
    }
}

// A second program is in a write transaction when the restore begins: its lock taken, or pages of
// its transaction already written into the file. The restore waits for it without keeping it from
// committing, and goes through as soon as it ends, however it ends: the database it replaced is
// kept whole with what the program committed, and none of what it did not. A program that still
// has the database open afterwards works on the restored one: it finds no table of its own there.
TEST_F(DatabaseBackupTest, aRestoreWaitsForAnotherProgramsTransactionWithoutStoppingItAndGoesThroughOnceItEnds)
{
    enum class End : std::uint8_t { Commits, Quits, IsKilled };
    struct Case { const char *name; bool writtenFirst; End end; qlonglong keptRows; };
    const Case cases[] = {
        {"its lock taken, then it writes and commits", false, End::Commits, 40},
        {"pages written into the file, then it commits", true, End::Commits, 40},
        {"its lock taken, then it quits", false, End::Quits, 0},
        {"pages written into the file, then it is killed", true, End::IsKilled, 0},
    };
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    const QString live = DataLocation::databasePath();
    // Waited for as long as the other program takes, as the restore waits for a short transaction.
    const BusyLimit waitsForTheLock{1ms * testsupport::SafetyLimitMs};
    const DatabaseBackup restoring(live, DataLocation::databasePassword(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess writer;
        ASSERT_TRUE(typeThenBeginInAnotherProgram(writer));
        if (c.writtenFirst) {
            ASSERT_EQ(ask(writer, "write"), QByteArray("wrote"));
        }

        PhaseGate gate;
        RestoreRunning running(restoring, backup.copyPathIn(target.path()), gate);
        ASSERT_TRUE(gate.reached(shell::BackupProgress::Phase::Waiting)) << "the restore did not wait";
        switch (c.end) {
        case End::Commits:
            if (!c.writtenFirst) {
                EXPECT_EQ(ask(writer, "write"), QByteArray("wrote"));
            }
            EXPECT_EQ(ask(writer, "commit"), QByteArray("committed"));
            break;
        case End::Quits:
            writer.closeWriteChannel();
            ASSERT_TRUE(writer.waitForFinished(testsupport::SafetyLimitMs));
            EXPECT_EQ(writer.exitCode(), 0);
            break;
        case End::IsKilled:
            ASSERT_TRUE(crash(writer));
            break;
        }
        const shell::BackupOutcome restored = running.outcome();
        ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
        EXPECT_FALSE(QFile::exists(journalOf(live)));
        if (c.end == End::Commits) {
            // Its write begins with the state mark of the restored database, then fails: what its
            // crash leaves is its own journal of that state, which the engine rolls back.
            EXPECT_EQ(ask(writer, "begin"), QByteArray("begun"));
            EXPECT_TRUE(ask(writer, "write").startsWith("refused: ")) << "the program wrote into a database it kept";
            ASSERT_TRUE(crash(writer));
        }
        EXPECT_EQ(damageIn(live), QString());
        EXPECT_EQ(repName(live), QStringLiteral("Zoé L'Heureux"));
        EXPECT_EQ(writerRows(live), -1);
        EXPECT_EQ(damageIn(restored.keptAs), QString());
        EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
        EXPECT_EQ(writerRows(restored.keptAs), c.keptRows);
        ASSERT_TRUE(QFile::remove(restored.keptAs));
    }
}

// While the restore copies the database it replaces and then writes the backup into it, no other
// program begins a write: one that tries is refused at once. Once the restore is over, the program
// writes into the restored database.
TEST_F(DatabaseBackupTest, noOtherProgramBeginsAWriteWhileARestoreKeepsAndReplacesTheDatabase)
{
    using Phase = shell::BackupProgress::Phase;
    const QString live = DataLocation::databasePath();
    closeDatabase();
    QProcess writer;
    ASSERT_TRUE(writerprogram::startTransaction(writer));  // it makes its table, which the backup then holds
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();

    PhaseGate gate({Phase::Keeping, Phase::Replacing});
    const DatabaseBackup restoring(live, DataLocation::databasePassword(), nullptr);
    RestoreRunning running(restoring, backup.copyPathIn(target.path()), gate);
    for (const Phase phase : {Phase::Keeping, Phase::Replacing}) {
        SCOPED_TRACE(int(phase));
        ASSERT_TRUE(gate.reached(phase));
        EXPECT_TRUE(ask(writer, "trybegin").startsWith("refused: ")) << "another program began a write";
        gate.letGo(phase);
    }
    const shell::BackupOutcome restored = running.outcome();
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();

    EXPECT_EQ(ask(writer, "begin"), QByteArray("begun"));
    EXPECT_EQ(ask(writer, "write"), QByteArray("wrote"));
    EXPECT_EQ(ask(writer, "commit"), QByteArray("committed"));
    writer.closeWriteChannel();
    EXPECT_TRUE(writer.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(damageIn(live), QString());
    EXPECT_EQ(repName(live), QStringLiteral("Zoé L'Heureux"));
    EXPECT_EQ(writerRows(live), 40);
    EXPECT_EQ(damageIn(restored.keptAs), QString());
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
    EXPECT_EQ(writerRows(restored.keptAs), 0);
}

// A journal beside the live file left by a program that died halfway through a transaction: the
// engine rolls it back when the restore opens the file, and the restore goes through. A journal of
// another file (a program writing a file that another took the place of, then dying) refuses the
// restore, is not played into the live file and stays; the next start keeps both and, another
// file's journal, sets it aside unplayed; the restore then goes through.
TEST_F(DatabaseBackupTest, aJournalOfTheDatabaseIsRolledBackAndOneOfAnotherFileRefusesTheRestoreUntilSetAside)
{
    struct Case { const char *name; bool replacedUnderIt; };
    const Case cases[] = {
        {"left by a program that died halfway", false},
        {"of a program writing a file that another took the place of", true},
    };
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    const QString copy = backup.copyPathIn(target.path());
    const QString live = DataLocation::databasePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess writer;
        ASSERT_TRUE(typeThenBeginInAnotherProgram(writer));
        ASSERT_EQ(ask(writer, "write"), QByteArray("wrote"));
        QString expectedRep = QStringLiteral("typed after the backup");
        if (c.replacedUnderIt) {
            const QString replacement = folder.path() + QStringLiteral("/replacement");
            ASSERT_TRUE(QFile::copy(copy, replacement));
            ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(live).constData()),
                      0);
            expectedRep = QStringLiteral("Zoé L'Heureux");
        }
        ASSERT_TRUE(crash(writer));
        ASSERT_TRUE(QFile::exists(journalOf(live)));
        const QByteArray before = fileHash(live);

        shell::BackupOutcome restored = backup.restoreFrom(copy);
        if (c.replacedUnderIt) {
            EXPECT_EQ(restored.problem, BackupProblem::ForeignJournal) << restored.detail.toStdString();
            EXPECT_TRUE(restored.detail.contains(QDir::toNativeSeparators(live))) << restored.detail.toStdString();
            EXPECT_EQ(fileHash(live), before) << "the journal was played into the live file";
            EXPECT_EQ(besideTheDatabase(folder.path()), QStringList{QStringLiteral("dorvanta.mdb-journal")});
            // The next start keeps both and sets the journal, another file's, aside unplayed.
            const QByteArray journalBefore = fileHash(journalOf(live));
            const shell::StartJournal::Outcome settled =
                shell::StartJournal::settle(live, db::CipherKeys(DataLocation::databasePassword()));
            ASSERT_EQ(settled.settled, shell::StartJournal::Settled::SetAside) << settled.reason.toStdString();
            EXPECT_TRUE(settled.told());
            EXPECT_EQ(fileHash(live), before);
            EXPECT_EQ(fileHash(settled.keptDatabase), before);
            EXPECT_EQ(fileHash(settled.keptJournal), journalBefore);
            EXPECT_FALSE(QFile::exists(journalOf(live)));
            ASSERT_TRUE(QFile::remove(settled.keptDatabase));
            ASSERT_TRUE(QFile::remove(settled.keptJournal));
            restored = backup.restoreFrom(copy);
        }
        ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
        EXPECT_FALSE(QFile::exists(journalOf(live)));
        EXPECT_EQ(damageIn(live), QString());
        EXPECT_EQ(repName(live), QStringLiteral("Zoé L'Heureux"));
        EXPECT_EQ(damageIn(restored.keptAs), QString());
        EXPECT_EQ(repName(restored.keptAs), expectedRep);
        EXPECT_EQ(writerRows(restored.keptAs), c.replacedUnderIt ? -1 : 0) << "the dead program's rows were kept";
        ASSERT_TRUE(QFile::remove(restored.keptAs));
    }
}

// A program killed before its journal's header was written (its changes still in its cache)
// leaves a journal that the engine ignores. It never blocks a restore: the restore's own write
// settles it, as the engine's next write would.
TEST_F(DatabaseBackupTest, aJournalTheEngineIgnoresNeverBlocksARestore)
{
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();
    const QString live = DataLocation::databasePath();
    QProcess writer;
    ASSERT_TRUE(writerprogram::startTransaction(writer));
    ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
    ASSERT_EQ(ask(writer, "touch"), QByteArray("touched"));
    ASSERT_TRUE(crash(writer));
    const QByteArray journal = contents(journalOf(live));
    ASSERT_FALSE(journal.isEmpty()) << "the killed program left no journal";
    ASSERT_EQ(journal.front(), '\0') << "the journal's header was written";

    const shell::BackupOutcome restored = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    EXPECT_FALSE(QFile::exists(journalOf(live)));
    EXPECT_EQ(damageIn(live), QString());
    EXPECT_EQ(repName(live), QStringLiteral("Zoé L'Heureux"));
    EXPECT_EQ(damageIn(restored.keptAs), QString());
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
}

// Another program keeps the database open without a transaction across a restore. It then reads
// while a third program is writing the restored database, and that writer is killed halfway: the
// engine rolls its transaction back, and both the restored database and the kept one are whole.
TEST_F(DatabaseBackupTest, anIdleReaderAcrossARestoreReadsTheRestoredDatabaseAndAWriterKilledLaterLeavesBothWhole)
{
    const QString live = DataLocation::databasePath();
    closeDatabase();
    QProcess reader;
    ASSERT_TRUE(writerprogram::startTransaction(reader));  // it makes its table, which the backup then holds
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();
    ASSERT_EQ(ask(reader, "read"), QByteArray("read 0"));

    const shell::BackupOutcome restored = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();

    QProcess writer;
    ASSERT_TRUE(writerprogram::startTransaction(writer));
    ASSERT_EQ(ask(writer, "begin"), QByteArray("begun"));
    ASSERT_EQ(ask(writer, "write"), QByteArray("wrote"));
    ASSERT_TRUE(QFile::exists(journalOf(live)));
    reader.write("read\n");  // waits for the writer's lock, or reads at once what it must not
    ASSERT_TRUE(crash(writer));
    EXPECT_EQ(answer(reader), QByteArray("read 0"));
    reader.closeWriteChannel();
    EXPECT_TRUE(reader.waitForFinished(testsupport::SafetyLimitMs));

    EXPECT_FALSE(QFile::exists(journalOf(live)));
    EXPECT_EQ(damageIn(live), QString());
    EXPECT_EQ(repName(live), QStringLiteral("Zoé L'Heureux"));
    EXPECT_EQ(writerRows(live), 0);
    EXPECT_EQ(damageIn(restored.keptAs), QString()) << "the kept database";
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
}

// The kept database is a copy of its own, private, never a second name of the live file: a
// change of either leaves the other as it was.
TEST_F(DatabaseBackupTest, theKeptDatabaseIsAWholePrivateCopyAndNoSecondNameOfTheLiveFile)
{
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    setRepName(QStringLiteral("typed after the backup"));
    closeDatabase();
    const shell::BackupOutcome restored = backup.restoreFrom(backup.copyPathIn(target.path()));
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    EXPECT_EQ(besideTheDatabase(folder.path()), QStringList{QFileInfo(restored.keptAs).fileName()});
    EXPECT_EQ(QFile::permissions(restored.keptAs) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);
    struct stat live {};
    struct stat kept {};
    ASSERT_EQ(::stat(QFile::encodeName(DataLocation::databasePath()).constData(), &live), 0);
    ASSERT_EQ(::stat(QFile::encodeName(restored.keptAs).constData(), &kept), 0);
    EXPECT_NE(live.st_ino, kept.st_ino);
    EXPECT_EQ(live.st_nlink, 1U);
    EXPECT_EQ(kept.st_nlink, 1U);
    EXPECT_EQ(damageIn(restored.keptAs), QString());
    EXPECT_EQ(repName(restored.keptAs), QStringLiteral("typed after the backup"));
    EXPECT_EQ(repName(DataLocation::databasePath()), QStringLiteral("Zoé L'Heureux"));
}

TEST(DatabaseBackupProblems, systemErrorsInWords)
{
    struct Case { const char *name; int error; BackupProblem problem; };
    const Case cases[] = {
        {"no error", 0, BackupProblem::None},
        {"access refused", EACCES, BackupProblem::PermissionDenied},
        {"read-only file system", EROFS, BackupProblem::PermissionDenied},
        {"disk full", ENOSPC, BackupProblem::DiskFull},
        {"quota reached", EDQUOT, BackupProblem::DiskFull},
        {"folder gone", ENOENT, BackupProblem::NotFound},
        {"a file where a folder should be", ENOTDIR, BackupProblem::NotFound},
        {"stopped by the user", ECANCELED, BackupProblem::Cancelled},
        {"device error", EIO, BackupProblem::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseBackup::problemOf(c.error), c.problem);
    }
}
