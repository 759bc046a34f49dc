#include "app/shell/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/db/Connection.h"
#include "tests/app/data/DataFolder.h"
#include "tests/platform/db/PlainDatabase.h"

using shell::BackupProblem;
using shell::DatabaseBackup;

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

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::Hidden);
}

class DatabaseBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareDatabase();
        setRepName(QStringLiteral("Zoé L'Heureux"));
    }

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

// Two programs back up into one folder at the same moment. The other program's database is a
// pipe, so its backup stops halfway through its copy until the test writes the rest.
TEST_F(DatabaseBackupTest, aBackupLeavesTheCopyAnotherProgramIsWritingAndSaysTheFolderIsBusy)
{
    QTemporaryDir otherFolder;
    const QByteArray pipe = QFile::encodeName(otherFolder.path() + QStringLiteral("/dorvanta.mdb"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const DatabaseBackup other(QFile::decodeName(pipe), DataLocation::databasePassword(), nullptr);
    shell::BackupOutcome otherOutcome;
    std::jthread running([&] { otherOutcome = other.backupTo(target.path()); });
    const int feed = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);  // once the other backup reads it
    ASSERT_GE(feed, 0);
    // More than the pipe holds: the write ends once the backup has read, so after it made its
    // partial copy.
    const QByteArray half(::fcntl(feed, F_GETPIPE_SZ) + 1, 'a');
    ASSERT_EQ(::write(feed, half.constData(), std::size_t(half.size())), half.size());
    ASSERT_EQ(leftovers(target.path()).size(), 1);

    const shell::BackupOutcome busy = backup.backupTo(target.path());
    EXPECT_EQ(busy.problem, BackupProblem::Busy);
    EXPECT_TRUE(busy.detail.contains(QDir::toNativeSeparators(target.path()))) << busy.detail.toStdString();
    EXPECT_EQ(leftovers(target.path()).size(), 1);  // the other program's copy is left alone
    EXPECT_FALSE(QFile::exists(target.path() + QStringLiteral("/dorvanta.mdb")));

    ASSERT_EQ(::write(feed, half.constData(), std::size_t(half.size())), half.size());
    ::close(feed);
    running.join();
    EXPECT_TRUE(otherOutcome.ok()) << otherOutcome.detail.toStdString();
    EXPECT_EQ(contents(target.path() + QStringLiteral("/dorvanta.mdb")), half + half);
    EXPECT_TRUE(leftovers(target.path()).isEmpty());

    // Once the other backup is over, the folder takes this one.
    ASSERT_TRUE(backup.backupTo(target.path()).ok());
    EXPECT_EQ(repName(target.path() + QStringLiteral("/dorvanta.mdb")), QStringLiteral("Zoé L'Heureux"));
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

TEST_F(DatabaseBackupTest, restoreRefusesWhatIsNotOurDatabaseAndKeepsTheLiveFile)
{
    closeDatabase();
    const QByteArray liveBefore = contents(DataLocation::databasePath());
    const QString dir = target.path() + u'/';

    QFile text(dir + QStringLiteral("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes\n");
    text.close();
    QFile(dir + QStringLiteral("empty.mdb")).open(QIODevice::WriteOnly);

    ASSERT_TRUE(fx::writePlainDatabase(dir + QStringLiteral("plain.db"),
                                       "CREATE TABLE customer(x); INSERT INTO customer VALUES (1);"));
    {   // our password, but not our tables
        db::Connection other(dir + QStringLiteral("other.mdb"), DataLocation::databasePassword(),
                             db::Connection::OpenMode::CreateNew);
        other.executeScript("CREATE TABLE customer(x);");
    }
    {   // our tables under another password
        DataFolder elsewhere;
        qputenv("DORVANTA_DB_PASSWORD", "another password");
        reloadDatabaseSettings();
        prepareDatabase();
        QFile::copy(DataLocation::databasePath(), dir + QStringLiteral("keyed.mdb"));
    }

    struct Case { const char *name; const char *file; BackupProblem problem; };
    const Case cases[] = {
        {"a text file", "notes.txt", BackupProblem::NotADatabase},
        {"an empty file", "empty.mdb", BackupProblem::NotADatabase},
        {"a plain SQLite database", "plain.db", BackupProblem::NotADatabase},
        {"our password, other tables", "other.mdb", BackupProblem::NotADatabase},
        {"another password", "keyed.mdb", BackupProblem::NotADatabase},
        {"a file that is gone", "gone.mdb", BackupProblem::NotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const shell::BackupOutcome refused = backup.restoreFrom(dir + QLatin1String(c.file));
        EXPECT_EQ(refused.problem, c.problem) << refused.detail.toStdString();
        EXPECT_EQ(contents(DataLocation::databasePath()), liveBefore);
        EXPECT_TRUE(leftovers(folder.path()).isEmpty());
    }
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
        {"device error", EIO, BackupProblem::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseBackup::problemOf(c.error), c.problem);
    }
}
