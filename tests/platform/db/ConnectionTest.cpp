/*
 * Tests for opening an encrypted database file through Connection: missing files, wrong or empty
 * keys, foreign files, keeping data across reopening, encryption on disk, never replacing on
 * create, the journal mode, file permissions and interruption of a running statement. Each test
 * works in its own temporary directory. makeDatabase first creates a file with table t in
 * CreateNew mode, and the test then reopens it in the default mode. openError expects the
 * constructor to throw DbError, checks that the description names the file and omits the key, and
 * returns the error code.
 */
#include "platform/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"

using db::Connection;
using db::DbError;

namespace {

const QByteArray Key = "s3cret-Key";

class ConnectionFile : public ::testing::Test {
protected:
    // QTemporaryDir removes the directory and its files when the fixture is destroyed.
    QString path(const char *name = "test.mdb") const { return dir.filePath(QLatin1String(name)); }

    void makeDatabase(const QString &file, const QByteArray &key = Key)
    {
        // CreateNew refuses an existing file (see createNeverReplacesAnExistingFile); the
        // connection closes at the end of this scope.
        Connection c(file, key, Connection::OpenMode::CreateNew);
        c.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)");
    }

    // The code of the DbError that opening `file` throws, and checks its description for the key.
    int openError(const QString &file, const QByteArray &key)
    {
        try {
            Connection c(file, key);
        } catch (const DbError &e) {
            EXPECT_FALSE(e.description().contains(QString::fromLatin1(key))) << "the key leaked";
            EXPECT_TRUE(e.description().contains(file)) << "the message should name the file";
            return e.code();
        }
        ADD_FAILURE() << "opening did not fail";
        // SQLITE_OK is returned so the caller's comparison with an expected error code fails too.
        return SQLITE_OK;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConnectionFile, missingFileFailsAndIsNotCreated)
{
    // The default open mode neither creates a missing file nor succeeds on one.
    EXPECT_EQ(openError(path(), Key), SQLITE_CANTOPEN);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ConnectionFile, wrongPasswordAndForeignFilesAreReportedAsNotADatabase)
{
    makeDatabase(path());
    EXPECT_EQ(openError(path(), "wrong-key"), SQLITE_NOTADB);

    QFile text(path("notes.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no database header, so they read as no database with any key.
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_EQ(openError(path("notes.mdb"), Key), SQLITE_NOTADB);
}

TEST_F(ConnectionFile, emptyPasswordIsRefused)
{
    makeDatabase(path());
    EXPECT_THROW(Connection(path(), QByteArray()), DbError);
}

TEST_F(ConnectionFile, reopensWithTheRightKeyAndKeepsData)
{
    makeDatabase(path());
    {
        Connection c(path(), Key);
        EXPECT_EQ(c.execute("INSERT INTO t (id, name) VALUES (?, ?)", {7, QStringLiteral("seven")}), 1);
    }
    Connection c(path(), Key);
    db::ResultSet rs = c.query("SELECT name FROM t WHERE id = ?", {7});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text("name"), QStringLiteral("seven"));
}

TEST_F(ConnectionFile, fileIsEncryptedAndUnreadableWithoutTheKey)
{
    makeDatabase(path());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with the header "SQLite format 3\0"; an encrypted one must not.
    EXPECT_NE(file.read(16), QByteArray("SQLite format 3\0", 16));
    file.close();

    // What a plain SQLite reader sees: no key, so no schema.
    sqlite3 *plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Without the key even the schema table cannot be read.
    EXPECT_EQ(sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_NOTADB);
    sqlite3_close(plain);
}

TEST_F(ConnectionFile, createNeverReplacesAnExistingFile)
{
    makeDatabase(path());
    // The file's bytes are kept to show the failed create left them unchanged.
    const QByteArray before = [&] { QFile f(path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_THROW(Connection(path(), Key, Connection::OpenMode::CreateNew), DbError);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ConnectionFile, usesARollbackJournalSoTheDatabaseIsOneFile)
{
    makeDatabase(path());
    Connection c(path(), Key);
    // In "delete" mode the journal is removed at commit, so no side file stays beside the
    // database.
    EXPECT_EQ(c.query("PRAGMA journal_mode").text("journal_mode"), QStringLiteral("delete"));
}

TEST_F(ConnectionFile, aNewDatabaseAndItsJournalAreReadableByTheirOwnerOnly)
{
    makeDatabase(path());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto mode = [](const QString &file) {
        // Qt's ReadUser, WriteUser and ExeUser repeat the owner bits for the current user; they
        // are masked off so only the owner, group and other bits are compared.
        return QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);  // Qt's alias bits
    };
    EXPECT_EQ(mode(path()), ownerOnly);
    Connection c(path(), Key);
    c.executeScript("BEGIN IMMEDIATE; INSERT INTO t (name) VALUES ('Roy, Ann');");
    ASSERT_TRUE(QFile::exists(path() + QStringLiteral("-journal")));
    EXPECT_EQ(mode(path() + QStringLiteral("-journal")), ownerOnly);
    c.executeScript("COMMIT;");
}

// A statement asks the interruption as it runs and stops once it says so; removed, it asks no more.
TEST_F(ConnectionFile, anInterruptionStopsARunningStatementUntilItIsRemoved)
{
    makeDatabase(path());
    Connection c(path(), Key);
    const char *longCount = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) "
                            "SELECT count(*) AS total FROM n";
    int asked = 0;
    // The callback counts its calls and asks to stop on the third.
    c.setInterruption([&asked] { return ++asked >= 3; });
    EXPECT_THROW(c.query(longCount), DbError);
    EXPECT_EQ(asked, 3);
    c.setInterruption({});
    // With the interruption removed, the full count of 2000000 runs, and the unchanged count of 3
    // shows the callback was not called again.
    EXPECT_EQ(c.query(longCount).text(QStringLiteral("total")), QStringLiteral("2000000"));
    EXPECT_EQ(asked, 3);
}
