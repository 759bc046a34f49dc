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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseBackup.h"
#include "app/shell/KeptPair.h"
#include "app/shell/StartJournal.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/JournalCheck.h"
#include "platform/db/ResultSet.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/app/shell/FileBytes.h"
#include "tests/support/DatabaseContent.h"
#include "tests/support/FileDates.h"
#include "tests/support/SafetyLimit.h"

using db::JournalCheck;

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
// The start's own steps on each crash, and the syncs of each write after which the folder is
// copied: every one, or under the sanitizers this many, spread so over all of them.
#ifdef DORVANTA_KILLS_SANITIZED
constexpr std::size_t OwnPageKills = 16;
constexpr std::size_t RestorePageKills = 8;
constexpr std::size_t StartKills = 5;
constexpr std::size_t CopiedSyncKills = 1;
#else
constexpr std::size_t OwnPageKills = std::numeric_limits<std::size_t>::max();
constexpr std::size_t RestorePageKills = 24;
constexpr std::size_t StartKills = std::numeric_limits<std::size_t>::max();
constexpr std::size_t CopiedSyncKills = std::numeric_limits<std::size_t>::max();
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
    // Opened once, as the program's first read does, when the start goes on: the engine's check,
    // then every row.
    try {
        if (!start.outcome.opens())
            throw db::DbError(db::DbError::codeOf(db::ErrorKind::CannotOpen), QStringLiteral("the start stopped"));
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
/// The files of a data folder, by name.
using FolderFiles = std::map<QString, QByteArray>;

class RunFolder {
public:
    explicit RunFolder(const QByteArray &database) : RunFolder(FolderFiles{{databaseName(), database}}) {}
    /// Holding `files`, the database among them under the program's name.
    explicit RunFolder(const FolderFiles &files)
    {
        m_database = m_dir.filePath(databaseName());
        for (const auto &[name, bytes] : files)
            EXPECT_TRUE(filebytes::writeFile(m_dir.filePath(name), bytes));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DORVANTA_HOME"), m_dir.path());
        m_environment.insert(QStringLiteral("TMPDIR"), m_temporary.path());
        m_environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
    }
    QString path() const { return m_dir.path(); }
    QString database() const { return m_database; }
    const QProcessEnvironment &environment() const { return m_environment; }
    /// What lies in the data folder now.
    FolderFiles files() const
    {
        FolderFiles files;
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = filebytes::contents(m_dir.filePath(name));
        return files;
    }
    QString temporaryPath() const { return m_temporary.path(); }
    /// What a program run in the folder left in its temporary folder.
    QStringList temporaryLeft() const
    {
        return QDir(m_temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QString databaseName() { return QFileInfo(DataLocation::databasePath()).fileName(); }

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
    QByteArray target;  // the file or folder it acts on, as strace names it
};

/// The calls of `calls` that the program makes on the files of its data folder (the database, its
/// journal, the folder, copies beside it) and of its temporary folder (where a scratch file would
/// outlive a kill), found by running it whole once under strace: each with its number among all
/// of its calls of that operation. A call on a file elsewhere leaves both as the call before it did.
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
    const QByteArray inTemporary = QFile::encodeName(folder.temporaryPath());
    const auto inside = [](const QByteArray &line, const QByteArray &place) {
        return line.contains(place + '/') || line.contains(place + '>') || line.contains(place + '"');
    };
    for (const QByteArray &line : filebytes::contents(log).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const qsizetype open = line.indexOf('(');
        if (space < 0 || open < space)
            continue;
        threads.insert(line.left(space));
        const QByteArray name = line.mid(space + 1, open - space - 1).trimmed();  // the number padded
        const int n = ++counts[name];
        if (!inside(line, inFolder) && !inside(line, inTemporary))
            continue;
        // The file a call acts on: its descriptor's path (<...>) or its first path argument ("..."),
        // past the folder of a relative one (AT_FDCWD<...>).
        const qsizetype relative = line.indexOf("AT_FDCWD<", open);
        const qsizetype after = relative >= 0 ? line.indexOf('>', relative) : open;
        const qsizetype angle = line.indexOf('<', after);
        const qsizetype quote = line.indexOf('"', after);
        const bool byDescriptor = angle >= 0 && (quote < 0 || angle < quote);
        const qsizetype from = (byDescriptor ? angle : quote) + 1;
        const qsizetype to = from > 0 ? line.indexOf(byDescriptor ? '>' : '"', from) : -1;
        const QByteArray target = to > from ? line.mid(from, to - from) : QByteArray();
        for (const char *call : calls) {
            if (name == call)
                points.push_back({call, n, target});
        }
    }
    EXPECT_EQ(threads.size(), 1) << "the calls are counted for each thread";
    return points;
}

/// At most `most` of `points`, spread evenly over them: the first and the last among them, or the
/// middle one alone.
std::vector<KillPoint> spread(const std::vector<KillPoint> &points, std::size_t most)
{
    if (points.size() <= most)
        return points;
    if (most == 1)
        return {points[points.size() / 2]};
    std::vector<KillPoint> some;
    for (std::size_t i = 0; i < most; ++i)
        some.push_back(points[i * (points.size() - 1) / (most - 1)]);
    return some;
}

/// At most `most` of the points of `call`, spread evenly over them.
std::vector<KillPoint> evenly(const std::vector<KillPoint> &points, const char *call, std::size_t most)
{
    std::vector<KillPoint> all;
    for (const KillPoint &point : points) {
        if (point.call == call)
            all.push_back(point);
    }
    return spread(all, std::max<std::size_t>(most, 2));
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


/// A write of the program's (SavingProgram) run whole under strace in a folder holding `database`:
/// where it can be killed among `calls`, and the database's content before and after it.
struct WholeWrite {
    std::vector<KillPoint> points;
    QByteArray before;
    QByteArray after;
};

WholeWrite wholeWrite(const QByteArray &database, const char *write, const std::vector<const char *> &calls)
{
    RunFolder folder(database);
    WholeWrite whole;
    whole.before = contentOf(folder.database());
    whole.points = killPoints(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, folder, calls);
    whole.after = contentOf(folder.database());
    return whole;
}

/// A crash's data folder: the program's `write` (SavingProgram) run in a folder holding `database`,
/// made ready by `prepare`, killed before `pick` of its kill points among `calls` (the points of
/// a whole run under strace), then changed by `after` as a user might. The folder's files.
FolderFiles crashedFolder(const QByteArray &database, const char *write, const std::vector<const char *> &calls,
                          const std::function<KillPoint(const std::vector<KillPoint> &)> &pick,
                          const std::function<void(RunFolder &)> &prepare = {},
                          const std::function<void(RunFolder &)> &after = {})
{
    std::vector<KillPoint> points;
    {
        RunFolder listed(database);
        if (prepare)
            prepare(listed);
        points = killPoints(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, listed, calls);
    }
    if (points.empty()) {
        ADD_FAILURE() << write << ": no kill point";
        return {};
    }
    RunFolder folder(database);
    if (prepare)
        prepare(folder);
    const KillPoint point = pick(points);
    if (!runKilledAt(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, folder.environment(), point))
        return {};
    if (after)
        after(folder);
    return folder.files();
}

/// The point among `points` where the write removes its journal: its commit is whole in the
/// database, the journal still beside it.
KillPoint atTheJournalsRemoval(const std::vector<KillPoint> &points)
{
    for (const KillPoint &point : points) {
        if (point.target.endsWith("-journal") && std::string_view(point.call).starts_with("unlink"))
            return point;
    }
    ADD_FAILURE() << "the write never removed its journal";
    return points.front();
}

/// The pairs the start kept beside `database`, by their record's name: the kept database and
/// journal that no record names are listed under "" (a pair no message names).
std::map<QString, QStringList> keptPairs(const QString &folder, const QString &database)
{
    std::map<QString, QStringList> pairs;
    const QString stem = QFileInfo(database).completeBaseName() + QStringLiteral("-found-");
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(stem))
            continue;
        const QString record = QFileInfo(name).completeBaseName() + QStringLiteral(".record");
        pairs[names.contains(record) ? record : QString()] << name;
    }
    return pairs;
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
        const WholeWrite whole = wholeWrite(database, write, calls);
        const std::vector<KillPoint> &points = whole.points;
        const QByteArray &before = whole.before;
        const QByteArray &after = whole.after;
        ASSERT_NE(before, after) << "the write changed nothing";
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
            EXPECT_EQ(folder.temporaryLeft(), QStringList()) << row << ": the restore's scratch outside the data folder";
            EXPECT_EQ(start.left.filter(QStringLiteral(".partial-")), QStringList()) << row << ": partial files left";
        }
    }
    std::printf("%d kills in %.1f s:%s\n", kills, double(timer.elapsed()) / 1000, tableOf(tallies).c_str());
    // The live journal's and database's syncs, the kept copy's, its rename, the journal's removal.
    EXPECT_GE(kills, 5) << "strace killed the restore nowhere";
}

// The data folder of a crash copied as people copy it, then started: after the program's own write
// was killed at each of its syncs, the folder copied with a plain copy, the database before the
// journal (the database then older) and the journal before the database (the journal older), with
// cp -p (the dates as they were), and the database touched a day into the past and into the
// future, as a clock that stepped or a tool that restores dates leaves it. The files hold the same
// state whatever their dates: the start rolls it back or keeps it whole, silently, each time.
TEST(KilledWriteStart, aDataFolderCopiedOrRedatedAfterAKilledWriteIsSettledByWhatItsFilesHold)
{
    const QByteArray database = startingDatabase();
    ASSERT_FALSE(database.isEmpty());
    // Seconds from now each file is dated, or the dates the write left them (cp -p).
    struct Dating { const char *name; qint64 database; qint64 journal; bool keepsDates; };
    const Dating datings[] = {
        {"cp, the database first", -2, -1, false},
        {"cp, the journal first", -1, -2, false},
        {"cp -p", 0, 0, true},
        {"the database touched a day back", -86400, 0, false},
        {"the database touched a day ahead", 86400, 0, false},
    };
    const std::vector<const char *> syncs{"fdatasync", "fsync"};
    int starts = 0;
    QElapsedTimer timer;
    timer.start();
    for (const char *write : {"save", "backorder", "import"}) {
        SCOPED_TRACE(write);
        const WholeWrite whole = wholeWrite(database, write, syncs);
        const QByteArray &before = whole.before;
        const QByteArray &after = whole.after;
        for (const KillPoint &point : spread(whole.points, CopiedSyncKills)) {
            RunFolder killed(database);
            if (!runKilledAt(QStringLiteral(DORVANTA_TEST_SAVER), {QLatin1String(write)}, killed.environment(), point))
                continue;
            const FolderFiles crashed = killed.files();
            for (const Dating &dating : datings) {
                const std::string row = rowName(write, point.call, point.n) + ", " + dating.name;
                RunFolder copied(crashed);
                const QString journal = JournalCheck::journalOf(copied.database());
                for (const QString &name : {copied.database(), journal}) {
                    if (!QFile::exists(name))
                        continue;
                    const QString original = QDir(killed.path()).filePath(QFileInfo(name).fileName());
                    const bool dated = dating.keepsDates
                                           ? testsupport::copyDates(original, name)
                                           : testsupport::dateBy(name, name == journal ? dating.journal : dating.database);
                    EXPECT_TRUE(dated) << name.toStdString();
                }
                ++starts;
                const Start start = startOn(copied.path(), copied.database());
                ASSERT_FALSE(start.refused) << row << ": " << start.check.toStdString();
                EXPECT_EQ(start.check, QString()) << row;
                EXPECT_TRUE(start.content == before || start.content == after) << row << ": a mix of two states";
                EXPECT_FALSE(start.outcome.told()) << row << ": told (" << start.outcome.reason.toStdString() << ")";
                EXPECT_TRUE(start.left.isEmpty()) << row << ": left " << start.left.join(u' ').toStdString();
            }
        }
    }
    std::printf("%d starts in %.1f s\n", starts, double(timer.elapsed()) / 1000);
}

// A start killed at each of its own syncs, renames and removals (its copies, its record, the
// engine's play of the journal, the engine's rewrite of a file longer than its pages, the check,
// the copies' removal, a put-back), then the next start: it finishes or undoes what the killed one
// began. The crashes it starts on: a save killed as it removed its journal (its commit whole in
// the file), the same on a database longer than its pages (the start has the engine rewrite it),
// its first page torn by a power cut (the new page's first half over the old one's second), an
// older copy of the database put back beside such a journal, and a page that the journal does not
// hold damaged. The oracle, the files: an ordinary crash leaves the state before the write, whole,
// and nothing beside it; the older copy opens as it was put back and its pair stays noted to be
// told; the damaged database is never opened: the files as found lie in their places and their
// pair is noted as the stopped start's. No kept file lies there that no record names.
TEST(KilledWriteStart, aStartKilledAtAnyOfItsOwnStepsIsFinishedOrUndoneByTheNext)
{
    const QByteArray database = startingDatabase();
    ASSERT_FALSE(database.isEmpty());
    const QByteArray before = [&] {
        RunFolder folder(database);
        return contentOf(folder.database());
    }();
    enum class Ending : std::uint8_t { Silent, Told, Stopped };
    const std::vector<const char *> writeCalls{"unlink", "unlinkat", PageWrites};
    QByteArray olderContent;
    QByteArray torn;
    struct Scenario { const char *name; Ending ending; FolderFiles crashed; QByteArray content; };
    std::vector<Scenario> scenarios;
    scenarios.push_back({"a save killed as it removed its journal", Ending::Silent,
                         crashedFolder(database, "save", writeCalls, atTheJournalsRemoval), before});
    scenarios.push_back({"the same, the database longer than its pages", Ending::Silent,
                         crashedFolder(database, "save", writeCalls, atTheJournalsRemoval,
                                       [](RunFolder &folder) {
                                           QFile file(folder.database());
                                           ASSERT_TRUE(file.open(QIODevice::Append));
                                           file.write(QByteArray(8 * 1024, '\0'));
                                       }),
                         before});
    // The commit's first write into the database is its first page: killed at the write after it.
    scenarios.push_back({"its first page torn", Ending::Silent,
                         crashedFolder(database, "save", writeCalls,
                                       [](const std::vector<KillPoint> &points) {
                                           bool pageOne = false;
                                           for (const KillPoint &point : points) {
                                               if (point.call != PageWrites || point.target.endsWith("-journal") ||
                                                   !point.target.endsWith(".mdb"))
                                                   continue;
                                               if (pageOne)
                                                   return point;
                                               pageOne = true;
                                           }
                                           ADD_FAILURE() << "the save wrote no second page into the database";
                                           return points.front();
                                       },
                                       {},
                                       [&database](RunFolder &folder) {
                                           QByteArray bytes = filebytes::contents(folder.database());
                                           bytes.replace(512, 512, database.mid(512, 512));
                                           ASSERT_TRUE(filebytes::writeFile(folder.database(), bytes));
                                       }),
                         before});
    scenarios.push_back({"an older copy put back beside the journal", Ending::Told,
                         crashedFolder(database, "save", writeCalls, atTheJournalsRemoval,
                                       [](RunFolder &folder) {
                                           db::Connection c(folder.database(), DataLocation::databasePassword());
                                           c.execute("UPDATE system_information SET rep_name = ?",
                                                     {QStringLiteral("After the copy")});
                                       },
                                       [&database](RunFolder &folder) {
                                           ASSERT_TRUE(filebytes::writeFile(folder.database(), database));
                                       }),
                         before});
    scenarios.push_back({"a page the journal does not hold damaged", Ending::Stopped,
                         crashedFolder(database, "save", writeCalls, atTheJournalsRemoval, {},
                                       [](RunFolder &folder) {
                                           QByteArray bytes = filebytes::contents(folder.database());
                                           bytes[1024 + 100] = char(bytes[1024 + 100] ^ 0x5a);
                                           ASSERT_TRUE(filebytes::writeFile(folder.database(), bytes));
                                       }),
                         {}});
    const std::vector<const char *> startCalls(std::begin(SyncsAndRemovals), std::end(SyncsAndRemovals));
    int kills = 0;
    QElapsedTimer timer;
    timer.start();
    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        ASSERT_FALSE(scenario.crashed.empty());
        const QString databaseName = RunFolder::databaseName();
        const QString journalName = databaseName + QStringLiteral("-journal");
        ASSERT_TRUE(scenario.crashed.count(journalName)) << "no journal beside the database";
        const std::vector<KillPoint> points = [&] {
            RunFolder listed(scenario.crashed);
            return killPoints(QStringLiteral(DORVANTA_TEST_STARTER), {}, listed, startCalls);
        }();
        EXPECT_GE(points.size(), 6U) << "strace killed the start nowhere";
        for (const KillPoint &point : spread(points, StartKills)) {
            RunFolder folder(scenario.crashed);
            if (!runKilledAt(QStringLiteral(DORVANTA_TEST_STARTER), {}, folder.environment(), point))
                continue;
            ++kills;
            const std::string row = std::string("start killed at ") + point.call + " #" + std::to_string(point.n) +
                                    " (" + point.target.constData() + ")";
            const Start start = startOn(folder.path(), folder.database());
            std::map<QString, QStringList> pairs = keptPairs(folder.path(), folder.database());
            EXPECT_EQ(pairs.count(QString()), 0U) << row << ": kept files no record names: "
                                                  << pairs[QString()].join(u' ').toStdString();
            const std::vector<shell::KeptPair> noted = shell::KeptPair::besideDatabase(folder.database());
            switch (scenario.ending) {
            case Ending::Silent:
                ASSERT_FALSE(start.refused) << row << ": " << start.check.toStdString();
                EXPECT_EQ(start.check, QString()) << row;
                EXPECT_EQ(start.content, scenario.content) << row;
                EXPECT_FALSE(start.outcome.told()) << row << ": told (" << start.outcome.reason.toStdString() << ")";
                EXPECT_TRUE(start.left.isEmpty()) << row << ": left " << start.left.join(u' ').toStdString();
                break;
            case Ending::Told:
                ASSERT_FALSE(start.refused) << row << ": " << start.check.toStdString();
                EXPECT_EQ(start.check, QString()) << row;
                EXPECT_EQ(start.content, scenario.content) << row;
                ASSERT_EQ(noted.size(), 1U) << row;
                EXPECT_EQ(noted.front().step(), shell::KeptPair::Step::Telling) << row;
                EXPECT_EQ(filebytes::contents(noted.front().database()), scenario.crashed.at(databaseName)) << row;
                EXPECT_EQ(filebytes::contents(noted.front().journal()), scenario.crashed.at(journalName)) << row;
                EXPECT_EQ(start.left.size(), 3) << row << ": left " << start.left.join(u' ').toStdString();
                break;
            case Ending::Stopped:
                EXPECT_FALSE(start.outcome.opens()) << row << ": the damaged database opened";
                EXPECT_EQ(filebytes::contents(folder.database()), scenario.crashed.at(databaseName)) << row;
                EXPECT_EQ(filebytes::contents(start.journal), scenario.crashed.at(journalName)) << row;
                ASSERT_EQ(noted.size(), 1U) << row;
                EXPECT_EQ(noted.front().step(), shell::KeptPair::Step::Stopped) << row;
                EXPECT_EQ(filebytes::contents(noted.front().database()), scenario.crashed.at(databaseName)) << row;
                EXPECT_EQ(filebytes::contents(noted.front().journal()), scenario.crashed.at(journalName)) << row;
                EXPECT_EQ(start.left.size(), 4) << row << ": left " << start.left.join(u' ').toStdString();
                break;
            }
        }
    }
    std::printf("%d kills of the start in %.1f s\n", kills, double(timer.elapsed()) / 1000);
}
