// The program's own writes killed as a power cut would, then the next start. A second program
// (SavingProgram.cpp: a save, a back order, an import; RestoringProgram.cpp: a restore) runs under
// strace, which kills it (SIGKILL) before the N-th call of one file operation. A first run, whole
// under strace, lists its calls on the files of its data folder: each sync of the journal, the
// database, a copy or the folder, each removal and rename, and each page written; each of them is
// then the N of one run, so every such point of the write is met once. Then the start: partial
// copies swept, the journal settled (shell::StartJournal::settle) and the database opened and
// checked, the files on disk the oracle.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseBackup.h"
#include "app/shell/StartJournal.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/app/shell/FileBytes.h"
#include "tests/support/DatabaseContent.h"
#include "tests/support/SafetyLimit.h"

namespace {

// The file operations a kill is put before: syncs, removals, renames, and pages written.
const char *const SyncsAndRemovals[] = {"fdatasync", "fsync", "unlink", "unlinkat", "rename", "renameat", "renameat2"};
constexpr const char *PageWrites = "pwrite64";
#if defined(__SANITIZE_ADDRESS__)
#define DORVANTA_KILLS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVANTA_KILLS_SANITIZED 1
#endif
#endif
// The page writes where a write is killed. The data access's writes: every one, or under the
// sanitizers, where each run takes several times as long, this many spread evenly from the first to
// the last (the build users get meets every one). A restore writes hundreds of pages into the
// database and its journal (every one of them killed once took minutes, and each came back whole):
// this many of them, spread so.
#ifdef DORVANTA_KILLS_SANITIZED
constexpr std::size_t OwnPageKills = 16;
constexpr std::size_t RestorePageKills = 8;
#else
constexpr std::size_t OwnPageKills = std::numeric_limits<std::size_t>::max();
constexpr std::size_t RestorePageKills = 24;
#endif

/// The content of the database at `path` (testsupport::databaseContent); empty when it does not open.
QByteArray contentOf(const QString &path)
{
    try {
        db::Connection connection(path, DataLocation::databasePassword());
        return testsupport::databaseContent(connection);
    } catch (const db::DbError &error) {
        ADD_FAILURE() << error.description().toStdString();
        return {};
    }
}

/// What a start after the kill found and left.
struct Start {
    bool journalFound = false;      // a journal with content lay beside the database
    bool refused = false;           // settle threw: the start stopped
    shell::StartJournal::Outcome outcome;
    QString check;                  // why the database did not open or failed the engine's check
    QByteArray content;             // the database's content once opened (equal content: the same tables too)
    QStringList left;               // what lies in the folder but the database (and an empty journal)
    QString journal;                // the journal's name beside the database
};

/// The start after a crash, as the program's start does it before its first read: what a killed
/// backup or restore left halfway swept, the journal settled, then the database opened and checked.
/// Nothing is opened or closed after the folder is listed.
Start startOn(const QString &folder, const QString &database)
{
    Start start;
    start.journal = database + QStringLiteral("-journal");
    start.journalFound = QFileInfo(start.journal).size() > 0;
    const QByteArray key = DataLocation::databasePassword();
    try {
        shell::DatabaseBackup(database, key, {}).sweepPartialCopies(folder);
        start.outcome = shell::StartJournal::settle(database, db::CipherKeys(key));
    } catch (const db::DbError &error) {
        start.refused = true;
        start.check = error.description();
        return start;
    }
    // Opened once, as the program's first read does: the engine's check, then every row.
    try {
        db::Connection opened(database, key);
        start.check = opened.integrityProblems().join(u' ');
        start.content = testsupport::databaseContent(opened);
    } catch (const db::DbError &error) {
        start.check = error.description();
    }
    start.left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    start.left.removeOne(QFileInfo(database).fileName());
    // A journal file without content (the write was killed before the journal's header) holds
    // nothing to keep or to play: the engine writes its next transaction's journal into it. One with
    // content, played or not (before its first sync its header does not yet tell the engine that it
    // is one), is the start's to settle.
    if (!start.journalFound && QFileInfo(start.journal).size() == 0)
        start.left.removeOne(QFileInfo(start.journal).fileName());
    return start;
}

/// A data folder of its own for one run, holding `database` under the program's name, and a
/// temporary folder for the program run in it (a restore's check makes a database there, which a
/// kill leaves behind).
class RunFolder {
public:
    explicit RunFolder(const QByteArray &database)
    {
        m_database = m_dir.filePath(QFileInfo(DataLocation::databasePath()).fileName());
        EXPECT_TRUE(filebytes::writeFile(m_database, database));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DORVANTA_HOME"), m_dir.path());
        m_environment.insert(QStringLiteral("TMPDIR"), m_temporary.path());
        m_environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
    }
    QString path() const { return m_dir.path(); }
    QString database() const { return m_database; }
    const QProcessEnvironment &environment() const { return m_environment; }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_temporary;
    QString m_database;
    QProcessEnvironment m_environment;
};

/// Where a program is killed: before the `n`-th of its calls of `call`, as strace counts them.
struct KillPoint {
    const char *call;
    int n;
};

/// The calls of `calls` that the program makes on the files of its data folder (the database, its
/// journal, the folder, copies beside it), found by running it whole once under strace: each with
/// its number among all of its calls of that operation. A call on a file elsewhere (a check's
/// scratch database in the temporary folder) leaves the data folder as the call before it did.
std::vector<KillPoint> killPoints(const QString &program, const QStringList &arguments, const RunFolder &folder,
                                  const std::vector<const char *> &calls)
{
    const QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("calls.log"));
    QStringList names;
    for (const char *call : calls)
        names << QLatin1String(call);
    QProcess run;
    run.setProcessEnvironment(folder.environment());
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
              QStringList{QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                          QStringLiteral("-e"), QStringLiteral("trace=") + names.join(u','), QStringLiteral("--"),
                          program}
                  << arguments);
    EXPECT_TRUE(run.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().constData();
    // Counted per process and thread: the programs make these calls from one thread.
    QSet<QByteArray> threads;
    std::map<QByteArray, int> counts;
    std::vector<KillPoint> points;
    const QByteArray inFolder = QFile::encodeName(folder.path());
    for (const QByteArray &line : filebytes::contents(log).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const qsizetype open = line.indexOf('(');
        if (space < 0 || open < space)
            continue;
        threads.insert(line.left(space));
        const QByteArray name = line.mid(space + 1, open - space - 1).trimmed();  // the number padded
        const int n = ++counts[name];
        if (!line.contains(inFolder + '/') && !line.contains(inFolder + '>') && !line.contains(inFolder + '"'))
            continue;
        for (const char *call : calls) {
            if (name == call)
                points.push_back({call, n});
        }
    }
    EXPECT_EQ(threads.size(), 1) << "the calls are counted for each thread";
    return points;
}

/// At most `most` of the points of `call`, spread evenly over them, the first and the last among them.
std::vector<KillPoint> evenly(const std::vector<KillPoint> &points, const char *call, std::size_t most)
{
    std::vector<KillPoint> all;
    for (const KillPoint &point : points) {
        if (point.call == call)
            all.push_back(point);
    }
    if (all.size() <= most || most < 2)
        return all;
    std::vector<KillPoint> some;
    for (std::size_t i = 0; i < most; ++i)
        some.push_back(all[i * (all.size() - 1) / (most - 1)]);
    return some;
}

/// The program run under strace, killed before its `point.n`-th call of `point.call`; true when it
/// was killed there. A run that completed first or failed fails the test.
bool runKilledAt(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                 const KillPoint &point)
{
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList traced{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                             QStringLiteral("/dev/null"), QStringLiteral("-e"),
                             QStringLiteral("trace=%1").arg(QLatin1String(point.call)), QStringLiteral("-e"),
                             QStringLiteral("inject=%1:signal=KILL:when=%2").arg(QLatin1String(point.call)).arg(point.n),
                             QStringLiteral("--"), program};
    run.start(QStandardPaths::findExecutable(QStringLiteral("strace")), traced + arguments);
    EXPECT_TRUE(run.waitForFinished(testsupport::SafetyLimitMs)) << point.call << " #" << point.n;
    const bool killed = run.exitStatus() == QProcess::CrashExit || run.exitCode() == 128 + 9;
    EXPECT_TRUE(killed) << point.call << " #" << point.n << ": not killed (exit " << run.exitCode() << ", "
                        << run.readAllStandardOutput().constData() << ")";
    return killed;
}

/// The database every run starts from: customers, products, an order of customer 2 holding
/// product 50 and some hundreds of order lines, so that each write changes pages all over a file
/// of some dozens of pages.
QByteArray startingDatabase()
{
    using namespace OrderFixture;
    const DataFolder folder;
    prepareDatabase();
    addCustomer(2, QStringLiteral("Roy, Ann"), 0);
    addCustomer(3, QStringLiteral("Côté, Luc"), 1);
    addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07")});
    addProduct({.key = 60, .number = 99, .campaign = QStringLiteral("2005-07")});
    addOrder({.number = 100, .customer = 2, .campaign = QStringLiteral("2005-07"), .message = QStringLiteral("Old A")});
    addLine({.order = 100, .product = 50, .quantity = 2});
    addManyOrders(QStringLiteral("2005-06"), 200, 80, 3, 20);
    closeDatabase();
    return filebytes::contents(DataLocation::databasePath());
}

/// One kill's row of the table, for the messages.
std::string rowName(const char *write, const char *call, int n)
{
    return std::string(write) + " killed at " + call + " #" + std::to_string(n);
}

/// The kills of one write at one operation, and what the starts after them did.
struct Tally {
    std::string kills;  // "save at fdatasync"
    int killed = 0;
    int journals = 0;  // a journal with content lay beside the database
    int told = 0;  // the start had something to tell
    int left = 0;  // the start left files beside the database
    int journalLeft = 0;  // among them the journal, unsettled

    /// One more kill, and the start after it.
    void add(const Start &start)
    {
        ++killed;
        journals += start.journalFound ? 1 : 0;
        told += start.outcome.told() ? 1 : 0;
        left += start.left.isEmpty() ? 0 : 1;
        journalLeft += start.left.contains(QFileInfo(start.journal).fileName()) ? 1 : 0;
    }
};

/// The tallies as lines of a table.
std::string tableOf(const std::vector<Tally> &tallies)
{
    std::string table = "\n  killed at          kills  journals  told  left files  of them the journal";
    char line[128];
    for (const Tally &t : tallies) {
        if (t.killed == 0)
            continue;
        std::snprintf(line, sizeof line, "\n  %-22s %5d  %8d  %4d  %10d  %19d", t.kills.c_str(), t.killed, t.journals, t.told,
                      t.left, t.journalLeft);
        table += line;
    }
    return table;
}

} // namespace

// A save, a back order and an import killed at every sync, removal and page write of their
// transaction: the next start opens the old or the new database whole, says nothing and leaves
// nothing beside it.
TEST(KilledWriteStart, anOwnWriteKilledAtAnyPointIsRolledBackOrCommittedWholeSilentlyLeavingNothing)
{
    const QByteArray database = startingDatabase();
    ASSERT_FALSE(database.isEmpty());
    std::vector<Tally> tallies;
    int kills = 0;
    QElapsedTimer timer;
    timer.start();
    for (const char *write : {"save", "backorder", "import"}) {
        SCOPED_TRACE(write);
        std::vector<const char *> calls(std::begin(SyncsAndRemovals), std::end(SyncsAndRemovals));
        calls.push_back(PageWrites);
        // Once whole under strace, which finds where to kill it.
        std::vector<KillPoint> points;
        QByteArray before;
        QByteArray after;
        {
            RunFolder folder(database);
            before = contentOf(folder.database());
            points = killPoints(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, folder, calls);
            after = contentOf(folder.database());
            ASSERT_NE(before, after) << "the write changed nothing";
        }
        const int killsBefore = kills;
        for (const char *call : calls) {
            Tally &tally = tallies.emplace_back(Tally{std::string(write) + " at " + call});
            for (const KillPoint &point : evenly(points, call, call == PageWrites ? OwnPageKills : points.size())) {
                RunFolder folder(database);
                if (!runKilledAt(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, folder.environment(),
                                 point))
                    continue;
                ++kills;
                const std::string row = rowName(write, call, point.n);
                const Start start = startOn(folder.path(), folder.database());
                tally.add(start);
                ASSERT_FALSE(start.refused) << row << ": " << start.check.toStdString();
                EXPECT_EQ(start.check, QString()) << row;
                EXPECT_TRUE(start.content == before || start.content == after) << row << ": a mix of two states";
                EXPECT_FALSE(start.outcome.told()) << row << ": told (" << start.outcome.reason.toStdString() << ")";
                EXPECT_TRUE(start.left.isEmpty()) << row << ": left " << start.left.join(u' ').toStdString();
            }
        }
        // Its journal's and its database's syncs and the journal's removal at least.
        EXPECT_GE(kills - killsBefore, 4) << "strace killed the write nowhere";
    }
    std::printf("%d kills in %.1f s:%s\n", kills, double(timer.elapsed()) / 1000, tableOf(tallies).c_str());
}

// A restore killed at every sync, removal and rename, and at pages it writes: the next start opens
// the database it replaced or the backup, whole, never a mix of both.
TEST(KilledWriteStart, aRestoreKilledAtAnyPointComesBackAsTheOldDatabaseOrTheBackupWhole)
{
    const QByteArray database = startingDatabase();
    ASSERT_FALSE(database.isEmpty());
    // The backup: the same database with a hundred more orders and another representative.
    QTemporaryDir backups;
    QByteArray backup;
    {
        RunFolder made(database);
        {
            db::Connection connection(made.database(), DataLocation::databasePassword());
            connection.execute("UPDATE system_information SET rep_name = ?", {QStringLiteral("In the backup")});
            connection.execute(
                "INSERT INTO orders (order_no, location_id, campaign_id, customer_id, order_tax_compound, "
                "order_tax1, order_tax2) SELECT order_no + 1000, location_id, '2005-05', customer_id, "
                "order_tax_compound, order_tax1, order_tax2 FROM orders WHERE order_no >= 200");
        }
        const shell::DatabaseBackup files(made.database(), DataLocation::databasePassword(), {});
        ASSERT_TRUE(files.backupTo(backups.path()).ok());
        backup = filebytes::contents(files.copyPathIn(backups.path()));
    }
    const QString backupPath = QDir(backups.path()).filePath(QStringLiteral("chosen.mdb"));
    ASSERT_TRUE(filebytes::writeFile(backupPath, backup));
    const QByteArray before = [&] {
        RunFolder folder(database);
        return contentOf(folder.database());
    }();
    const QByteArray restored = contentOf(backupPath);
    ASSERT_FALSE(restored.isEmpty());
    ASSERT_NE(before, restored);

    std::vector<const char *> calls(std::begin(SyncsAndRemovals), std::end(SyncsAndRemovals));
    calls.push_back(PageWrites);
    const std::vector<KillPoint> points = [&] {
        RunFolder folder(database);
        return killPoints(QStringLiteral(DORVANTA_TEST_RESTORER), {folder.database(), backupPath}, folder, calls);
    }();
    int kills = 0;
    std::vector<Tally> tallies;
    QElapsedTimer timer;
    timer.start();
    for (const char *call : calls) {
        Tally &tally = tallies.emplace_back(Tally{std::string("restore at ") + call});
        for (const KillPoint &point : evenly(points, call, call == PageWrites ? RestorePageKills : points.size())) {
            RunFolder folder(database);
            if (!runKilledAt(QStringLiteral(DORVANTA_TEST_RESTORER), {folder.database(), backupPath},
                             folder.environment(), point))
                continue;
            ++kills;
            const std::string row = rowName("restore", call, point.n);
            const Start start = startOn(folder.path(), folder.database());
            tally.add(start);
            ASSERT_FALSE(start.refused) << row << ": " << start.check.toStdString();
            EXPECT_EQ(start.check, QString()) << row;
            EXPECT_TRUE(start.content == before || start.content == restored) << row << ": a mix of two states";
        }
    }
    std::printf("%d kills in %.1f s:%s\n", kills, double(timer.elapsed()) / 1000, tableOf(tallies).c_str());
    // The live journal's and database's syncs, the kept copy's, its rename, the journal's removal.
    EXPECT_GE(kills, 5) << "strace killed the restore nowhere";
}
