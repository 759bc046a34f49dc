// What lies beside a database as its journal, told before the engine opens it. The journals are
// real ones: a second program (AnotherProgram.cpp, a plain client of the engine) writes a database
// and is killed (SIGKILL) in the middle of its transaction or of its commit. Then the database it
// wrote lies beside its journal, or a file put in its place, as a user who copies a file back after
// a crash does: an older file copy of the same database, a backup of the same size, another
// database.

#include "platform/db/JournalCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

using db::JournalCheck;

// A namespace of its own: in one unit with the other lock tests, their helpers keep their names.
namespace journal_check_test {

using db::Connection;

const QByteArray TestKey = "journal-check-test-key";
constexpr int TableRows = 400;
const QString CommittedSum = QString::number(TableRows * (TableRows + 1) / 2);

void makeDatabase(const QString &file, int rows)
{
    Connection c(file, TestKey, Connection::OpenMode::CreateNew);
    c.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, seq INTEGER, filler TEXT);");
    db::Transaction tx(c);
    for (int i = 1; i <= rows; ++i)
        c.execute("INSERT INTO t (seq, filler) VALUES (?, ?)", {qlonglong(i), QString(600, QChar(u'a' + i % 26))});
    tx.commit();
}

QByteArray fileHash(const QString &file)
{
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256);
}

/// Starts the other program in `mode` on `file` and returns its first line.
QByteArray start(QProcess &other, const char *mode, const QString &file)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromLatin1(TestKey));
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral(DORVANTA_ANOTHER_PROGRAM), {QString::fromLatin1(mode), file});
    while (!other.canReadLine() && other.waitForReadyRead(testsupport::SafetyLimitMs)) {
    }
    return other.readLine().trimmed();
}

void kill(QProcess &other)
{
    other.kill();
    other.waitForFinished(testsupport::SafetyLimitMs);
}

class JournalCheckTest : public ::testing::Test {
protected:
    QString newDatabase(int rows = TableRows)
    {
        const QString file = dir.filePath(QStringLiteral("db-%1.mdb").arg(++m_databases));
        makeDatabase(file, rows);
        return file;
    }

    QTemporaryDir dir;
    int m_databases = 0;
};

} // namespace journal_check_test

using journal_check_test::Connection;
using journal_check_test::JournalCheckTest;

// A writer killed at each point leaves a hot journal. It is the database's own, and rolled back
// without a word, only when the database's first page is still the one the journal recorded: the
// transaction never reached its commit, and the file is the state it began from. A file copy made
// before the last commit shares the salt but not that page; a commit under way rewrote it; a
// journal without that page, or a new database's, proves nothing.
TEST_F(JournalCheckTest, aHotJournalIsTheDatabasesOwnOnlyWhenItsFirstPageIsStillTheJournalsImage)
{
    enum class Beside : std::uint8_t { ItsDatabase, OlderFileCopy, SameSizeBackup, AnotherDatabase, SoundDatabase };
    struct Case { const char *mode; const char *said; Beside beside; JournalCheck::Finding finding; const char *tells; };
    using F = JournalCheck::Finding;
    const Case cases[] = {
        // A table made: the first page changed, its image is in the journal, the page is not yet written.
        {"spill", "spilled", Beside::ItsDatabase, F::Own, ""},
        {"spill", "spilled", Beside::OlderFileCopy, F::Unproven, "changed"},
        {"spill", "spilled", Beside::AnotherDatabase, F::Unproven, "salt"},
        // Killed in its commit, right after writing the first page.
        {"commit", "page one written", Beside::ItsDatabase, F::Unproven, "changed"},
        {"commit", "page one written", Beside::OlderFileCopy, F::Unproven, "changed"},
        // Rows rewritten in place: no image of the first page.
        {"update", "spilled", Beside::ItsDatabase, F::Unproven, "no image"},
        {"update", "spilled", Beside::SameSizeBackup, F::Unproven, "no image"},
        // A new database's first transaction: it had no page to keep.
        {"create", "spilled", Beside::SoundDatabase, F::Unproven, "empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", beside case " + std::to_string(int(c.beside)));
        const bool created = std::string_view(c.mode) == "create";
        const QString file = created ? dir.filePath(QStringLiteral("new-%1.mdb").arg(++m_databases)) : newDatabase();
        const QString older = file + QStringLiteral(".older");
        const QString backup = file + QStringLiteral(".backup");
        if (!created) {
            // A file copy and a backup of the database, then one more commit.
            ASSERT_TRUE(QFile::copy(file, older));
            Connection source(file, journal_check_test::TestKey);
            Connection copy(backup, journal_check_test::TestKey, Connection::OpenMode::CreateNew);
            ASSERT_EQ(db::OnlineBackup(source, copy).run(std::chrono::milliseconds(testsupport::SafetyLimitMs)),
                      db::OnlineBackup::Result::Done);
            source.execute("UPDATE t SET filler = ? WHERE id = 1", {QStringLiteral("committed after the copy")});
        }  // closed: the writer finds the file as a program left it
        const QString journal = JournalCheck::journalOf(file);
        QProcess writer;
        ASSERT_EQ(journal_check_test::start(writer, c.mode, file), QByteArray(c.said));
        ASSERT_TRUE(QFile::exists(journal));
        EXPECT_EQ(JournalCheck::inspect(file, journal_check_test::TestKey).finding, F::Ignored)
            << "its writer holds the lock";
        journal_check_test::kill(writer);
        QString inspected = file;
        switch (c.beside) {
        case Beside::ItsDatabase:
            break;
        case Beside::OlderFileCopy:
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::rename(older, file));
            break;
        case Beside::SameSizeBackup:
            ASSERT_EQ(QFileInfo(backup).size(), QFileInfo(older).size());
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::rename(backup, file));
            break;
        case Beside::AnotherDatabase: {
            const QString other = newDatabase(journal_check_test::TableRows / 4);
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::rename(other, file));
            break;
        }
        case Beside::SoundDatabase:
            inspected = newDatabase();
            ASSERT_TRUE(QFile::rename(journal, JournalCheck::journalOf(inspected)));
            break;
        }
        const QByteArray before = journal_check_test::fileHash(inspected);
        const JournalCheck::Result result = JournalCheck::inspect(inspected, journal_check_test::TestKey);
        EXPECT_EQ(result.finding, c.finding) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.tells))) << result.reason.toStdString();
        EXPECT_EQ(journal_check_test::fileHash(inspected), before) << "looking changed the database";
        EXPECT_TRUE(QFile::exists(JournalCheck::journalOf(inspected)));
        if (c.finding == F::Own) {
            Connection rolledBack(inspected, journal_check_test::TestKey);
            EXPECT_EQ(rolledBack.integrityProblems(), QStringList());
            EXPECT_EQ(rolledBack.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s")),
                      journal_check_test::CommittedSum);
            EXPECT_FALSE(QFile::exists(journal));
        }
    }
}

// The database's own journal, which this program may not read (its mode 000, the program run by an
// ordinary user, here a child process of the test that became that user): told as unreadable, never
// as another database's, and left as it is. Root reads any file, so the test needs root to become
// another user.
TEST_F(JournalCheckTest, aJournalThisProgramMayNotReadIsToldAsSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the check as an ordinary user in a child process";
    const passwd *user = ::getpwnam("nobody");
    ASSERT_NE(user, nullptr);
    const QString file = newDatabase();
    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "spill", file), QByteArray("spilled"));
    journal_check_test::kill(writer);
    const QString journal = JournalCheck::journalOf(file);
    for (const QString &path : {dir.path(), file, journal})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);
    const QByteArray before = journal_check_test::fileHash(journal);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0)
            ::_exit(100);
        ::_exit(int(JournalCheck::inspect(file, journal_check_test::TestKey).finding));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), int(JournalCheck::Finding::Unreadable));
    EXPECT_EQ(journal_check_test::fileHash(journal), before);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(journal).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0U);
}

// A writer killed before its journal's header was written leaves a journal the engine ignores;
// without a journal there is nothing to tell.
TEST_F(JournalCheckTest, aJournalWhoseHeaderWasNeverWrittenIsIgnoredAndNoJournalIsNone)
{
    const QString file = newDatabase();
    EXPECT_EQ(JournalCheck::inspect(file, journal_check_test::TestKey).finding, JournalCheck::Finding::None);
    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "touch", file), QByteArray("touched"));
    journal_check_test::kill(writer);
    QFile journal(JournalCheck::journalOf(file));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray bytes = journal.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(bytes.front(), '\0');
    EXPECT_EQ(JournalCheck::inspect(file, journal_check_test::TestKey).finding, JournalCheck::Finding::Ignored);
}
