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
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/PageOneReader.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"
#include "tests/support/FileDates.h"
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
    db::Transaction tx(c);
    c.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, seq INTEGER, filler TEXT)");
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

namespace journal_check_test {

// The state a journal belongs to, judged with the page size the engine reads from a copy of
// the database (no journal beside it, so nothing is played).
JournalCheck::Judgement judged(const QString &file)
{
    const QString copy = file + QStringLiteral(".as-found");
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return {JournalCheck::State::Unproven, QStringLiteral("no copy")};
    const db::CipherKeys keys(journal_check_test::TestKey);
    const int pageSize = JournalCheck::pageSizeOf(copy, keys);
    QFile::remove(copy);
    return JournalCheck::judge(file, JournalCheck::journalOf(file), keys, pageSize, JournalCheck::restoreRecordOf(file));
}

} // namespace journal_check_test

// A writer killed at each point of its transaction leaves a hot journal. It is of the present
// state while the database's first page bears the journal's image's state mark (the commit not
// begun, or a writer that keeps no mark committing); of this state's own commit while that page
// bears the image's mark plus one (killed after the commit wrote the first page, after it synced
// the database, as it removed the journal). A file copy made before the last commit shares the
// salt but not that state; another database has another salt; a journal without the first page's
// image (a spilled cache) is of the state whose size it was begun on; a new database's journal was
// begun on an empty file and is never played into a database.
TEST_F(JournalCheckTest, aHotJournalIsJudgedByTheStateOfTheDatabasesFirstPage)
{
    enum class Beside : std::uint8_t { ItsDatabase, OlderFileCopy, SameSizeBackup, AnotherDatabase, SoundDatabase };
    struct Case { const char *mode; const char *said; Beside beside; JournalCheck::State state; const char *tells; };
    using S = JournalCheck::State;
    const Case cases[] = {
        // A table made: the first page changed, its image is in the journal, the page is not yet written.
        {"spill", "spilled", Beside::ItsDatabase, S::Present, ""},
        {"spill", "spilled", Beside::OlderFileCopy, S::Another, "another state"},
        {"spill", "spilled", Beside::AnotherDatabase, S::Another, "salt"},
        // Killed in its commit: right after writing the first page, after syncing the database, as
        // it removes the journal.
        {"commit", "page one written", Beside::ItsDatabase, S::Committing, ""},
        {"commit-unmarked", "page one written", Beside::ItsDatabase, S::Present, "began from"},
        {"commit-synced", "database synced", Beside::ItsDatabase, S::Committing, ""},
        {"commit-removing", "removing journal", Beside::ItsDatabase, S::Committing, ""},
        {"commit", "page one written", Beside::OlderFileCopy, S::Another, "another state"},
        {"commit-synced", "database synced", Beside::OlderFileCopy, S::Another, "another state"},
        {"commit-removing", "removing journal", Beside::AnotherDatabase, S::Another, "salt"},
        // Rows rewritten in place: no image of the first page. A backup of the same size cannot be
        // told apart without it: the start's check after the play does (another salt's pages).
        {"update", "spilled", Beside::ItsDatabase, S::Present, "no image"},
        {"update", "spilled", Beside::SameSizeBackup, S::Present, "no image"},
        // A new database's first transaction: it had no page to keep.
        {"create", "spilled", Beside::SoundDatabase, S::Another, "empty"},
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
        EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::Ignored) << "its writer holds the lock";
        journal_check_test::kill(writer);
        EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::Found);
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
        const QByteArray journalBefore = journal_check_test::fileHash(JournalCheck::journalOf(inspected));
        const JournalCheck::Judgement result = journal_check_test::judged(inspected);
        EXPECT_EQ(result.state, c.state) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.tells))) << result.reason.toStdString();
        EXPECT_EQ(journal_check_test::fileHash(inspected), before) << "looking changed the database";
        EXPECT_EQ(journal_check_test::fileHash(JournalCheck::journalOf(inspected)), journalBefore);
        if ((c.state == S::Present || c.state == S::Committing) && c.beside == Beside::ItsDatabase) {
            Connection rolledBack(inspected, journal_check_test::TestKey);
            EXPECT_EQ(rolledBack.integrityProblems(), QStringList());
            EXPECT_EQ(rolledBack.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s")),
                      journal_check_test::CommittedSum);
            EXPECT_FALSE(QFile::exists(journal));
        }
    }
}

namespace journal_check_test {

QString sumOf(const QString &file)
{
    Connection c(file, TestKey);
    return c.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s"));
}

/// One more commit of this program on `file`: its state mark advances by one.
void commitOnce(const QString &file, int row)
{
    Connection c(file, TestKey);
    c.execute("UPDATE t SET filler = ? WHERE id = ?", {QStringLiteral("committed later"), qlonglong(row)});
}

} // namespace journal_check_test

// The database beside a journal of this program's commit, killed once the commit was whole in the
// file (synced, the journal still there), told by its state mark alone: the commit's own database
// (the image's mark plus one), the state the journal began from (a plain copy of it), an older
// and a newer copy of the same database (the same salt), each dated a day in the past, now, and a
// day in the future. Dates tell nothing.
TEST_F(JournalCheckTest, theStateBesideAJournalIsToldByItsMarkWhateverItsDate)
{
    using S = JournalCheck::State;
    const QString file = newDatabase();
    const QString older = dir.filePath(QStringLiteral("older.mdb"));
    ASSERT_TRUE(QFile::copy(file, older));
    journal_check_test::commitOnce(file, 1);
    const QString began = dir.filePath(QStringLiteral("began.mdb"));
    ASSERT_TRUE(QFile::copy(file, began));
    const QString newer = dir.filePath(QStringLiteral("newer.mdb"));
    ASSERT_TRUE(QFile::copy(file, newer));
    journal_check_test::commitOnce(newer, 2);
    journal_check_test::commitOnce(newer, 3);
    const QString beganSum = journal_check_test::sumOf(began);

    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "commit-synced", file), QByteArray("database synced"));
    journal_check_test::kill(writer);
    const QByteArray journal = [&] {
        QFile bytes(JournalCheck::journalOf(file));
        return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray();
    }();
    ASSERT_FALSE(journal.isEmpty());
    struct Case { const char *name; QString database; S state; };
    const Case cases[] = {
        {"its own commit's database", file, S::Committing},
        {"a copy of the state it began from", began, S::Present},
        {"an older copy", older, S::Another},
        {"a newer copy", newer, S::Another},
    };
    for (const Case &c : cases) {
        for (const qint64 shift : {-86400LL, 0LL, 86400LL}) {
            SCOPED_TRACE(std::string(c.name) + ", dated " + std::to_string(shift) + " s from now");
            const QString beside = dir.filePath(QStringLiteral("beside-%1.mdb").arg(++m_databases));
            ASSERT_TRUE(QFile::copy(c.database, beside));
            QFile journalCopy(JournalCheck::journalOf(beside));
            ASSERT_TRUE(journalCopy.open(QIODevice::WriteOnly));
            ASSERT_EQ(journalCopy.write(journal), journal.size());
            journalCopy.close();
            ASSERT_TRUE(testsupport::dateBy(beside, shift));
            const JournalCheck::Judgement result = journal_check_test::judged(beside);
            EXPECT_EQ(result.state, c.state) << result.reason.toStdString();
            if (c.state == S::Another) {
                EXPECT_TRUE(result.reason.contains(QLatin1String("another state"))) << result.reason.toStdString();
            } else {
                EXPECT_EQ(journal_check_test::sumOf(beside), beganSum) << "not rolled back to the state it began from";
                EXPECT_EQ(Connection(beside, journal_check_test::TestKey).integrityProblems(), QStringList());
            }
        }
    }
}

// A power cut while the commit wrote the database's first page leaves it torn: one half new, the
// other as it was, either way round. It reads with neither image, while the journal's image of it
// does (the same salt): the journal's own commit, which the engine rolls back whole. With another
// password neither reads: no torn page then.
TEST_F(JournalCheckTest, aFirstPageTornByAPowerCutIsTheJournalsOwnCommit)
{
    const QString file = newDatabase();
    constexpr qsizetype PageBytes = 1024;
    const auto firstPage = [&file] {
        QFile bytes(file);
        return bytes.open(QIODevice::ReadOnly) ? bytes.read(PageBytes) : QByteArray();
    };
    const QByteArray oldPage = firstPage();
    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "commit", file), QByteArray("page one written"));
    journal_check_test::kill(writer);
    const QByteArray newPage = firstPage();
    ASSERT_EQ(oldPage.size(), PageBytes);
    ASSERT_NE(oldPage, newPage);
    for (const bool newFirstHalf : {true, false}) {
        SCOPED_TRACE(newFirstHalf ? "its first half new" : "its second half new");
        const QString torn = dir.filePath(QStringLiteral("torn-%1.mdb").arg(++m_databases));
        ASSERT_TRUE(QFile::copy(file, torn));
        ASSERT_TRUE(QFile::copy(JournalCheck::journalOf(file), JournalCheck::journalOf(torn)));
        const QByteArray page = newFirstHalf ? newPage.left(PageBytes / 2) + oldPage.mid(PageBytes / 2)
                                             : oldPage.left(PageBytes / 2) + newPage.mid(PageBytes / 2);
        {
            QFile over(torn);
            ASSERT_TRUE(over.open(QIODevice::ReadWrite));
            ASSERT_EQ(over.write(page), page.size());
        }
        // Read on a copy without the journal beside it (the engine would play it).
        const QString alone = torn + QStringLiteral(".alone");
        ASSERT_TRUE(QFile::copy(torn, alone));
        EXPECT_EQ(JournalCheck::pageSizeOf(alone, db::CipherKeys(journal_check_test::TestKey)), 0);
        const JournalCheck::Judgement other =
            JournalCheck::judge(torn, JournalCheck::journalOf(torn), db::CipherKeys("another password"), 0,
                                JournalCheck::restoreRecordOf(torn));
        EXPECT_NE(other.state, JournalCheck::State::Torn) << other.reason.toStdString();
        const JournalCheck::Judgement result = journal_check_test::judged(torn);
        EXPECT_EQ(result.state, JournalCheck::State::Torn) << result.reason.toStdString();
        EXPECT_EQ(journal_check_test::sumOf(torn), journal_check_test::CommittedSum);
        EXPECT_EQ(Connection(torn, journal_check_test::TestKey).integrityProblems(), QStringList());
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
        ::_exit(int(JournalCheck::inspect(file).finding));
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

// A writer killed before its journal's header was written leaves a journal the engine ignores,
// found all the same (it has content: it is kept before anything acts on it) and judged as
// unwritten; without a journal there is nothing to tell.
TEST_F(JournalCheckTest, aJournalWhoseHeaderWasNeverWrittenIsFoundAndUnwrittenAndNoJournalIsNone)
{
    const QString file = newDatabase();
    EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::None);
    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "touch", file), QByteArray("touched"));
    journal_check_test::kill(writer);
    QFile journal(JournalCheck::journalOf(file));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray bytes = journal.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(bytes.front(), '\0');
    EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::Found);
    EXPECT_EQ(journal_check_test::judged(file).state, JournalCheck::State::Unwritten);
}

// The database's own journal of a transaction killed before its commit, its header then changed
// as other engine versions write it or as a torn write leaves it. A page size of 0 stands for the
// database's own, as the engine reads it; any other page size than the database's, a journal
// begun on an empty database or on more pages than the file holds (the engine would make the file
// grow to them), a sector the engine refuses or no journal magic is another state's journal,
// never played; a first byte of 0 is a header the engine leaves. Judging only reads.
TEST_F(JournalCheckTest, aJournalHeaderIsJudgedAsTheEngineReadsItAndOnlyReads)
{
    using S = JournalCheck::State;
    struct Field { int at; std::uint32_t value; };
    struct Case { const char *name; std::vector<Field> fields; S state; const char *tells; };
    const Case cases[] = {
        {"as written", {}, S::Present, ""},
        {"page size 0: the database's", {{24, 0}}, S::Present, ""},
        {"page size 0 on an empty database", {{24, 0}, {16, 0}}, S::Another, "empty"},
        {"pages of 512 bytes", {{24, 512}}, S::Another, "512 bytes"},
        {"pages of 4096 bytes", {{24, 4096}}, S::Another, "4096 bytes"},
        {"pages of 1000 bytes", {{24, 1000}}, S::Another, "1000 bytes"},
        {"a sector of 0 bytes", {{20, 0}}, S::Another, "sector"},
        {"a sector of 24 bytes", {{20, 24}}, S::Another, "sector"},
        {"begun on an empty database", {{16, 0}}, S::Another, "empty"},
        {"begun on more pages than the file holds", {{16, 0x6c657068U}}, S::Another, "file holds"},
        {"a torn magic", {{4, 0x20a163ffU}}, S::Another, "header"},
        {"a first byte of 0", {{0, 0x00d505f9U}}, S::Unwritten, ""},
    };
    const QString file = newDatabase();
    QProcess writer;
    ASSERT_EQ(journal_check_test::start(writer, "spill", file), QByteArray("spilled"));
    journal_check_test::kill(writer);
    const QString journal = JournalCheck::journalOf(file);
    QFile written(journal);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray original = written.readAll();
    written.close();
    const QByteArray databaseBefore = journal_check_test::fileHash(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = original;
        for (const Field &field : c.fields)
            for (int i = 0; i < 4; ++i)
                bytes[field.at + i] = char((field.value >> (8 * (3 - i))) & 0xff);
        {
            QFile changed(journal);
            ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(changed.write(bytes), bytes.size());
        }
        const JournalCheck::Judgement result = journal_check_test::judged(file);
        EXPECT_EQ(result.state, c.state) << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.tells))) << result.reason.toStdString();
        EXPECT_EQ(journal_check_test::fileHash(file), databaseBefore);
        EXPECT_EQ(journal_check_test::fileHash(journal), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
}

// The program reads the first page of a database its own connection makes, with the cipher
// settings the engine uses: the moment an engine's settings change, this fails, and the start's
// judgement of journals (which then reads nothing) must be looked at again.
TEST_F(JournalCheckTest, theProgramReadsTheFirstPageOfItsOwnNewDatabase)
{
    const QString file = newDatabase(10);
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray page = stored.read(1024);
    ASSERT_EQ(page.size(), 1024);
    const QByteArray plain = db::PageOneReader(journal_check_test::TestKey, page.left(db::PageOneReader::SaltBytes))
                                 .plainBytes(page);
    ASSERT_FALSE(plain.isEmpty()) << "this program no longer reads its own database's first page";
    EXPECT_EQ(static_cast<unsigned char>(plain.at(0)) * 256 + static_cast<unsigned char>(plain.at(1)), 1024);
    EXPECT_EQ(JournalCheck::pageSizeOf(file, db::CipherKeys(journal_check_test::TestKey)), 1024);
    EXPECT_EQ(JournalCheck::pageSizeOf(file, db::CipherKeys("another password")), 0);
    // The state mark, where the engine keeps it: one commit made the table and its rows.
    const auto markAt = [&plain](int offset) {
        std::uint32_t mark = 0;
        for (int i = 0; i < 4; ++i)
            mark = mark << 8 | static_cast<unsigned char>(plain.at(offset - db::PageOneReader::SaltBytes + i));
        return mark;
    };
    EXPECT_EQ(markAt(68), Connection(file, journal_check_test::TestKey).stateMark());
    EXPECT_EQ(markAt(68), 1U);
}
