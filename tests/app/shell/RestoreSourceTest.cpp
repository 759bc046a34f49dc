// The restore's first look at the chosen file, its room on the disk, its progress and its Cancel.

#include "app/shell/DatabaseBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <vector>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseCheck.h"
#include "platform/db/Connection.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/shell/FileBytes.h"
#include "tests/app/shell/ReportedFreeSpace.h"
#include "tests/platform/db/PlainDatabase.h"
#include "tests/support/PrivateMount.h"
#include "tests/support/SafetyLimit.h"

using shell::BackupOutcome;
using shell::BackupProblem;
using shell::BackupProgress;
using shell::DatabaseBackup;
using filebytes::fileHash;
using filebytes::writeFile;

namespace {

/// What a restore told of its progress; asks it to stop after `cancelAfter` steps when set.
class Recorder : public BackupProgress {
public:
    // One call to advanced, kept in arrival order so the tests can check the sequence of phases
    // and that done grows.
    struct Step {
        Phase phase;
        qint64 done;
        qint64 total;
    };

    // Every report is recorded, repeats of the same phase included, because cancelled counts all
    // of them.
    void advanced(Phase phase, qint64 done, qint64 total) override { steps.push_back({phase, done, total}); }
    // With cancelAfter left at -1 it never asks to stop. With cancelAfter = 1 it asks as soon as
    // one step of any phase has been recorded, so the restore stops right after its first report.
    bool cancelled() const override { return cancelAfter >= 0 && int(steps.size()) >= cancelAfter; }

    // The progress test also uses this count as the index of the first step after copying, which
    // holds only while every copying report comes before the other phases.
    int copyingSteps() const
    {
        return int(std::count_if(steps.begin(), steps.end(), [](const Step &s) { return s.phase == Phase::Copying; }));
    }

    std::vector<Step> steps;
    int cancelAfter = -1;
};

class RestoreSource : public ::testing::Test {
protected:
    // Each test starts from a prepared database that is then closed, so the hash is taken of the
    // file while no connection holds it; liveBefore is the reference that every
    // expectLiveDatabaseUntouched call compares against.
    void SetUp() override
    {
        prepareDatabase();
        closeDatabase();
        liveBefore = fileHash(DataLocation::databasePath());
    }

    /// The data folder holds only what it held before: no partial copy, no kept database.
    void expectLiveDatabaseUntouched()
    {
        EXPECT_EQ(fileHash(DataLocation::databasePath()), liveBefore);
        // Hidden is included so that a leftover partial copy or a kept database sharing the live
        // file's prefix shows up; any such name makes the list longer than the single live file.
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("dorvanta*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("dorvanta.mdb")});
    }

    /// A backup of the live database, grown to some megabytes with rows of its own.
    QString largeBackup(int megabytes)
    {
        {
            // The lease lives only inside this block, so the inserts are finished before the
            // backup is taken.
            const DatabaseLease lease;
            // Each row carries 2000 characters of one letter, cycling a to z, so 512 rows add
            // roughly a megabyte of text; largeBackup(3) inserts 1536 rows.
            for (int i = 0; i < megabytes * 512; ++i)
                lease.connection().execute("INSERT INTO calendar (calDate, calTime, activity) VALUES (?, ?, ?)",
                                           {QStringLiteral("01/01/2099"), QStringLiteral("09:00"),
                                            QString(2000, QChar(u'a' + i % 26))});
        }
        EXPECT_TRUE(backup.backupTo(scratch.path()).ok());
        // The inserts changed the live file, so it is closed and hashed again; without this the
        // later checks would flag the test's own inserts as damage.
        closeDatabase();
        liveBefore = fileHash(DataLocation::databasePath());
        return backup.copyPathIn(scratch.path());
    }

    // folder is declared before backup, so the data folder is set up before backup is built.
    DataFolder folder;
    QTemporaryDir scratch;
    DatabaseBackup backup = DatabaseBackup::forProgram();
    QByteArray liveBefore;
};

} // namespace

TEST_F(RestoreSource, whatTheFileShowsIsRefusedBeforeAnythingIsCopied)
{
    {   // every database of the program is made of pages of the size the first look counts in
        // The cut and short files below are sized in terms of this page size, so the test first
        // confirms the live database uses it.
        db::Connection live(DataLocation::databasePath(), DataLocation::databasePassword());
        ASSERT_EQ(live.query("PRAGMA page_size").text(QStringLiteral("page_size")).toLongLong(), shell::DatabasePageSize);
    }
    const QString dir = scratch.path() + u'/';
    ASSERT_TRUE(backup.backupTo(scratch.path()).ok());
    closeDatabase();
    // The good backup's bytes are the source of the cut and short files.
    const QString good = backup.copyPathIn(scratch.path());
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder.mdb")));
    // A FIFO that no process writes to; a reader that opened it and waited for data would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("pipe.mdb")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("zero.mdb")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("folder.mdb"), dir + QStringLiteral("folder-link.mdb")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("nothing"), dir + QStringLiteral("dangling.mdb")));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("notes.txt"), "just some notes\n"));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("empty.mdb"), QByteArray()));
    // 4 << 20 is 4,194,304 bytes, all zero.
    ASSERT_TRUE(writeFile(dir + QStringLiteral("zeros.mdb"), QByteArray(4 << 20, '\0')));
    // 100 bytes short of the whole backup, so the file ends inside its last page.
    ASSERT_TRUE(writeFile(dir + QStringLiteral("cut.mdb"), goodBytes.left(goodBytes.size() - 100)));
    ASSERT_TRUE(writeFile(dir + QStringLiteral("short.mdb"), goodBytes.left(300)));
    ASSERT_TRUE(fx::writePlainDatabase(dir + QStringLiteral("plain.db"), "CREATE TABLE customer(x);"));

    struct Case { const char *name; const char *file; BackupProblem problem; };
    const Case cases[] = {
        {"a folder", "folder.mdb", BackupProblem::NotAFile},
        {"a pipe, which nobody writes", "pipe.mdb", BackupProblem::NotAFile},
        {"a link to an endless device", "zero.mdb", BackupProblem::NotAFile},
        {"a link to a folder", "folder-link.mdb", BackupProblem::NotAFile},
        {"a link to nothing", "dangling.mdb", BackupProblem::NotFound},
        {"a text of an odd size", "notes.txt", BackupProblem::NotADatabase},
        {"an empty file", "empty.mdb", BackupProblem::NotADatabase},
        {"4 MB of zeros, whole pages our password does not open", "zeros.mdb", BackupProblem::WrongPassword},
        {"a database of ours cut inside its last page", "cut.mdb", BackupProblem::Damaged},
        {"the first 300 bytes of a database of ours, less than a page", "short.mdb", BackupProblem::NotADatabase},
        {"another program's database", "plain.db", BackupProblem::ForeignDatabase},
    };
    // Each file goes through the first look alone and then through a full restore. Both must
    // report the same problem, the detail must quote the path, and an empty recorder shows the
    // refusal came before any copying or checking was reported.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QLatin1String(c.file);
        EXPECT_EQ(backup.checkRestoreSource(path).problem, c.problem);
        Recorder recorder;
        const BackupOutcome refused = backup.restoreFrom(path, &recorder);
        EXPECT_EQ(refused.problem, c.problem) << refused.detail.toStdString();
        EXPECT_TRUE(refused.detail.contains(u'"' + path + u'"')) << refused.detail.toStdString();
        EXPECT_TRUE(recorder.steps.empty()) << "copied or checked before the refusal";
        expectLiveDatabaseUntouched();
    }
    // The whole backup passes the first look.
    EXPECT_TRUE(backup.checkRestoreSource(good).ok());
}

TEST_F(RestoreSource, aCopyTheDataFoldersDiskCannotHoldIsRefusedBeforeCopying)
{
    ASSERT_TRUE(backup.backupTo(scratch.path()).ok());
    closeDatabase();
    const QString copy = backup.copyPathIn(scratch.path());
    // Room for the checked copy, the copy of the database it replaces and the engine's journal.
    const qint64 size = backup.roomForRestore(copy);
    // The estimate must exceed three times the live file, so it is more than the space needed for
    // three copies of the live database.
    ASSERT_GT(size, 3 * QFileInfo(DataLocation::databasePath()).size());
    {
        // One byte short of the estimate. The detail must give both the reported free space and
        // the room needed. The guard's scope ends before the next step, so the disk's own report
        // comes back.
        const ReportedFreeSpace free(size - 1);
        Recorder recorder;
        const BackupOutcome refused = backup.restoreFrom(copy, &recorder);
        EXPECT_EQ(refused.problem, BackupProblem::DiskFull) << refused.detail.toStdString();
        EXPECT_TRUE(refused.detail.contains(QString::number(size - 1))) << refused.detail.toStdString();
        EXPECT_TRUE(refused.detail.contains(QStringLiteral("needs %1").arg(size))) << refused.detail.toStdString();
        EXPECT_TRUE(recorder.steps.empty());
        expectLiveDatabaseUntouched();
    }
    // Exactly the estimate is enough: only free space below the need is refused. keptAs is
    // non-empty, so the replaced database was kept.
    const ReportedFreeSpace free(size);
    const BackupOutcome restored = backup.restoreFrom(copy);
    EXPECT_TRUE(restored.ok()) << restored.detail.toStdString();
    EXPECT_FALSE(restored.keptAs.isEmpty());
}

TEST_F(RestoreSource, theCopyAndTheCheckTellTheirProgressAndCancelLeavesTheLiveDatabase)
{
    const QString copy = largeBackup(3);
    const qint64 size = QFileInfo(copy).size();
    // 3 << 20 is 3,145,728 bytes, so the copy spans more than three megabytes.
    ASSERT_GT(size, 3 << 20);

    // Stopped after the first megabyte: nothing left, nothing replaced.
    Recorder stopped;
    // The first recorded step is a copying report, so the copy is cancelled after one step.
    stopped.cancelAfter = 1;
    const BackupOutcome cancelled = backup.restoreFrom(copy, &stopped);
    EXPECT_EQ(cancelled.problem, BackupProblem::Cancelled) << cancelled.detail.toStdString();
    EXPECT_EQ(stopped.copyingSteps(), 1);
    expectLiveDatabaseUntouched();

    // Stopped once the check began: the same.
    Recorder checking;
    // This is the number of started megabytes plus one. For example, a size of 3,355,443 gives
    // (3,355,443 + 1,048,575) >> 20 = 4, then 5. With one copying report per started megabyte, the
    // fifth report is the first Checking one, and the restore is stopped there.
    checking.cancelAfter = int((size + (1 << 20) - 1) >> 20) + 1;
    EXPECT_EQ(backup.restoreFrom(copy, &checking).problem, BackupProblem::Cancelled);
    ASSERT_FALSE(checking.steps.empty());
    EXPECT_EQ(checking.steps.back().phase, BackupProgress::Phase::Checking);
    expectLiveDatabaseUntouched();

    // Not stopped: the copy climbs to the file's size, then the check runs without a measure.
    Recorder recorder;
    const BackupOutcome restored = backup.restoreFrom(copy, &recorder);
    ASSERT_TRUE(restored.ok()) << restored.detail.toStdString();
    // Over three megabytes, there must be at least three copying reports. Their done values
    // strictly rise, the last equals the file's size, and total is the size from the first report
    // on.
    ASSERT_GE(recorder.copyingSteps(), 3);
    for (int i = 1; i < recorder.copyingSteps(); ++i)
        EXPECT_GT(recorder.steps[i].done, recorder.steps[i - 1].done);
    EXPECT_EQ(recorder.steps[recorder.copyingSteps() - 1].done, size);
    EXPECT_EQ(recorder.steps[0].total, size);
    // Then the check runs without a measure, the database it replaces is kept, climbing to its
    // size, and the checked copy is written into it.
    const auto phaseAt = [&](std::size_t i) { return recorder.steps[i].phase; };
    // The first step after the copying reports.
    std::size_t at = recorder.copyingSteps();
    ASSERT_LT(at, recorder.steps.size());
    EXPECT_EQ(phaseAt(at), BackupProgress::Phase::Checking);
    // A total of 0 marks a phase with no measure.
    EXPECT_EQ(recorder.steps[at].total, 0);
    while (at < recorder.steps.size() && phaseAt(at) == BackupProgress::Phase::Checking)
        ++at;
    ASSERT_LT(at, recorder.steps.size());
    EXPECT_EQ(phaseAt(at), BackupProgress::Phase::Keeping);
    // Moves to the last Keeping report, whose done must reach both the kept file's size and its
    // own total.
    while (at + 1 < recorder.steps.size() && phaseAt(at + 1) == BackupProgress::Phase::Keeping)
        ++at;
    EXPECT_EQ(recorder.steps[at].done, QFileInfo(restored.keptAs).size());
    EXPECT_EQ(recorder.steps[at].done, recorder.steps[at].total);
    // Exactly one report follows the keeping, and it is Replacing.
    ASSERT_EQ(at + 2, recorder.steps.size());
    EXPECT_EQ(recorder.steps.back().phase, BackupProgress::Phase::Replacing);
    const auto calendarRows = [](const QString &path) {
        db::Connection c(path, DataLocation::databasePassword());
        return c.query("SELECT count(*) AS n FROM calendar").text(QStringLiteral("n"));
    };
    // The live database now has the copy's rows. The kept database has them too, because the
    // backup was taken after the inserts.
    EXPECT_EQ(calendarRows(DataLocation::databasePath()), calendarRows(copy));
    EXPECT_EQ(calendarRows(restored.keptAs), calendarRows(copy));
}

// A restore on a real disk of its own (a small file system in a mount namespace of a second
// program's own, which goes with it): with room for two and a half times the database, which is
// less than a restore takes, it is refused before anything is copied, naming the room it needs;
// with the room it asks for, it goes through.
TEST_F(RestoreSource, onASmallDiskARestoreIsRefusedAtOnceOrGoesThroughNeverFailsHalfway)
{
    // Skips the test when this machine cannot give the test a private mount.
    if (const QString why = testsupport::whyNoPrivateMount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    const QString copy = largeBackup(4);
    const QString live = DataLocation::databasePath();
    const qint64 liveSize = QFileInfo(live).size();
    // Computed in this process before the child runs, so the child's refusal must quote the same
    // number.
    const qint64 needed = backup.roomForRestore(copy);
    struct Case { const char *name; qint64 free; bool restored; };
    const Case cases[] = {
        {"room for two and a half times the database", liveSize * 5 / 2, false},
        {"the room the check asks for", needed, true},
    };
    constexpr qint64 Block = 4096;  // the small file system counts whole blocks of memory
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The live file's size and the case's free space are each rounded up to 4096-byte blocks,
        // then given in KiB. For example, 4,300,000 becomes 4,300,800; adding 10,000,000 and
        // rounding up gives 14,303,232 bytes, which is 13,968 KiB.
        const qint64 kilobytes = ((liveSize + Block - 1) / Block * Block + c.free + Block - 1) / Block * Block / 1024;
        QTemporaryDir mountPoint;
        QProcess restorer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The restoring program reads the password from this variable.
        environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
        restorer.setProcessEnvironment(environment);
        // The child's errors go straight to the test's own output; only its standard output is
        // captured and read.
        restorer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // unshare with private propagation keeps the tmpfs mount inside the child's namespace. In
        // the script, $1 is the mount point, $2 the KiB, $3 the live file, $4 the restorer and $5
        // the backup. Exit 5 means the mount failed and 6 that the copy failed. The restorer
        // replaces the shell and restores onto the copy on the small disk.
        restorer.start(QStringLiteral("unshare"),
                       {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                        QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("mount -t tmpfs -o size=\"$2\"k,mode=0700 tmpfs \"$1\" || exit 5; "
                                       "cp \"$3\" \"$1/dorvanta.mdb\" || exit 6; exec \"$4\" \"$1/dorvanta.mdb\" \"$5\""),
                        QStringLiteral("sh"), mountPoint.path(), QString::number(kilobytes), live,
                        QStringLiteral(DORVANTA_TEST_RESTORER), copy});
        // Bounded wait, so a hung child fails the test instead of stalling it.
        ASSERT_TRUE(restorer.waitForFinished(testsupport::SafetyLimitMs));
        // Exit code 5 comes only from the script's failed mount, so the case is skipped rather
        // than failed.
        if (restorer.exitStatus() == QProcess::NormalExit && restorer.exitCode() == 5)
            GTEST_SKIP() << "no small file system could be mounted here";
        const QList<QByteArray> said = restorer.readAllStandardOutput().trimmed().split('\n');
        ASSERT_FALSE(said.isEmpty());
        if (c.restored) {
            EXPECT_TRUE(said.back().startsWith("restored ")) << said.back().toStdString();
            EXPECT_EQ(restorer.exitCode(), 0);
        } else {
            // The restorer prints a line as each phase begins, so a refusal with no work done
            // leaves just the single "refused" line.
            EXPECT_EQ(said.size(), 1) << "the restore began its work: " << said.join(' ').toStdString();
            EXPECT_TRUE(said.back().startsWith("refused ")) << said.back().toStdString();
            EXPECT_TRUE(said.back().contains(QByteArray("needs ") + QByteArray::number(needed))) << said.back().toStdString();
        }
    }
}
