// What lies beside a database as its journal, told before the engine opens it. The journals are
// real ones: a second program (AnotherProgram.cpp, a plain client of the engine) writes the
// database and is killed (SIGKILL) in the middle of its transaction or of its commit. Then either
// the database is the one it wrote, or another database (same password, its own salt, smaller)
// was put in its place, as a user who copies a backup over the database after a crash does.

#include "platform/db/JournalCheck.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/db/Connection.h"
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

// A writer killed at each point leaves a hot journal. Beside the database it wrote it is the
// database's own, and the engine's rollback gives back the committed rows; beside another
// database put in its place it cannot be the database's, and that database stays as it was.
TEST_F(JournalCheckTest, aKilledWritersJournalBelongsOnlyToTheDatabaseItWrote)
{
    struct Case { const char *mode; const char *said; const char *tells; };
    const Case cases[] = {
        // The first page (the schema) changed: its original image, with the salt, is in the journal.
        {"spill", "spilled", "salt"},
        // Killed in its commit, right after writing the first page.
        {"commit", "page one written", "salt"},
        // Rows rewritten in place: no image of the first page, the original size tells.
        {"update", "spilled", "pages"},
    };
    for (const Case &c : cases) {
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(std::string(c.mode) + (replaced ? ", another database in its place" : ", its own database"));
            const QString file = newDatabase();
            const QString journal = JournalCheck::journalOf(file);
            QProcess writer;
            ASSERT_EQ(journal_check_test::start(writer, c.mode, file), QByteArray(c.said));
            ASSERT_TRUE(QFile::exists(journal));
            EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::Ignored) << "its writer holds the lock";
            journal_check_test::kill(writer);
            if (replaced) {
                const QString other = newDatabase(journal_check_test::TableRows / 4);
                ASSERT_TRUE(QFile::remove(file));
                ASSERT_TRUE(QFile::rename(other, file));
            }
            const QByteArray before = journal_check_test::fileHash(file);
            const JournalCheck::Result result = JournalCheck::inspect(file);
            if (!replaced) {
                EXPECT_EQ(result.finding, JournalCheck::Finding::Own) << result.reason.toStdString();
                Connection rolledBack(file, journal_check_test::TestKey);
                EXPECT_EQ(rolledBack.integrityProblems(), QStringList());
                EXPECT_EQ(rolledBack.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s")),
                          journal_check_test::CommittedSum);
                EXPECT_FALSE(QFile::exists(journal));
                continue;
            }
            EXPECT_EQ(result.finding, JournalCheck::Finding::Foreign);
            EXPECT_TRUE(result.reason.contains(QLatin1String(c.tells))) << result.reason.toStdString();
            EXPECT_EQ(journal_check_test::fileHash(file), before) << "looking changed the database";
            EXPECT_TRUE(QFile::exists(journal));
        }
    }
}

// A writer killed before its journal's header was written leaves a journal the engine ignores;
// without a journal there is nothing to tell.
TEST_F(JournalCheckTest, aJournalWhoseHeaderWasNeverWrittenIsIgnoredAndNoJournalIsNone)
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
    EXPECT_EQ(JournalCheck::inspect(file).finding, JournalCheck::Finding::Ignored);
}
