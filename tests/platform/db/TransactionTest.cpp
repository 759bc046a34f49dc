#include "platform/db/Transaction.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Statement.h"
#include "tests/support/SafetyLimit.h"

#include <sqlite3.h>

using db::Connection;
using db::Transaction;

namespace {

class TransactionDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = std::make_unique<Connection>(dir.filePath(QStringLiteral("t.mdb")), "k", Connection::OpenMode::CreateNew);
        c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY)");
    }
    void insert(int id) { c->execute("INSERT INTO t (id) VALUES (?)", {id}); }
    qint64 count() { return c->query("SELECT count(*) AS n FROM t").value("n").toLongLong(); }

    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

} // namespace

TEST_F(TransactionDb, commitKeepsAndDestructorRollsBack)
{
    {
        Transaction tx(*c);
        insert(1);
        tx.commit();
    }
    {
        Transaction tx(*c);
        insert(2);
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->transactionDepth(), 0);
}

TEST_F(TransactionDb, rollsBackWhenAnExceptionLeavesTheScope)
{
    try {
        Transaction tx(*c);
        insert(1);
        insert(1);  // duplicate key throws
        tx.commit();
    } catch (const db::DbError &) {
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionDb, innerRollbackKeepsOuterWork)
{
    Transaction outer(*c);
    insert(1);
    {
        Transaction inner(*c);
        insert(2);
    }
    insert(3);
    outer.commit();
    EXPECT_EQ(count(), 2);  // rows 1 and 3
}

TEST_F(TransactionDb, outerRollbackUndoesCommittedInnerWork)
{
    {
        Transaction outer(*c);
        insert(1);
        Transaction inner(*c);
        insert(2);
        inner.commit();
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(c->inTransaction());
}

namespace {

// Another program writing to the same file: it takes the write lock, holds it for `holdMs`, then
// commits. `locked` is released once it holds the lock.
void writeElsewhere(const QString &path, int holdMs, std::promise<void> &locked)
{
    Connection other(path, "k");
    other.executeScript("BEGIN IMMEDIATE; INSERT INTO t (id) VALUES (100);");
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    other.executeScript("COMMIT;");
}

} // namespace

TEST_F(TransactionDb, aWriteWaitsForAnotherProgramsWriteInsteadOfFailing)
{
    // The guard reads before it writes, as a save does; a deferred transaction would then fail at
    // once on its first write with "database is locked", busy wait or not.
    std::promise<void> locked;
    std::thread writer(writeElsewhere, c->path(), 300, std::ref(locked));
    locked.get_future().wait();
    // The other writer's 300 ms can grow to seconds on a busy machine: the guard waits for it as
    // long as it takes, not for the program's 10 s.
    c->setBusyTimeout(testsupport::SafetyLimitMs);
    try {
        Transaction tx(*c);
        EXPECT_EQ(count(), 1);  // the other program's row, committed while the guard began
        insert(1);
        tx.commit();
    } catch (const db::DbError &e) {
        ADD_FAILURE() << e.description().toStdString();
    }
    writer.join();
    EXPECT_EQ(count(), 2);
}

TEST_F(TransactionDb, aLockHeldLongerThanTheBusyWaitFailsAtTheBeginWithAClearMessage)
{
    Connection other(c->path(), "k");
    other.executeScript("BEGIN IMMEDIATE;");
    c->setBusyTimeout(50);
    try {
        Transaction tx(*c);
        ADD_FAILURE() << "the guard began while another connection held the write lock";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.code(), SQLITE_BUSY);
        EXPECT_TRUE(e.description().contains(u"another program")) << e.description().toStdString();
    }
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->transactionDepth(), 0);
    other.executeScript("ROLLBACK;");
    Transaction tx(*c);  // free again
    insert(1);
    tx.commit();
    EXPECT_EQ(count(), 1);
}

namespace {

/// Sets the state mark of the database `path` (password "k") as another program would: through a
/// plain connection of the engine, which keeps no mark of its own.
void setMarkElsewhere(const QString &path, std::int32_t mark)
{
    sqlite3 *plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_key(plain, "k", 1), SQLITE_OK);
    const std::string set = "PRAGMA application_id = " + std::to_string(mark) + ';';
    EXPECT_EQ(sqlite3_exec(plain, set.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(plain);
}

/// The database file's bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The state mark, over a generated run of the ways the program writes and reads: each committed
// transaction that wrote advances it by exactly one (rows inserted outside a transaction, in one,
// through a statement of its own, a table made, a savepoint rolled back inside a transaction that
// commits), and nothing else moves it (a transaction that only read, one rolled back, a write the
// engine refused); the file changes exactly when it moves. A script that writes outside a
// transaction is refused, and leaves the file as it was.
TEST_F(TransactionDb, everyWriteTransactionAdvancesTheStateMarkByOneAndNothingElseMovesIt)
{
    enum class Action : std::uint8_t {
        InsertAlone, InsertInTransaction, StatementInTransaction, TableMade, SavepointRolledBackThenInsert,
        OnlySavepointRolledBack, OnlyRead, RolledBack, ScriptOutsideATransaction, DuplicateKeyAlone
    };
    constexpr int Actions = 10;
    const QString path = c->path();
    insert(0);  // a row that stays
    std::uint32_t expected = c->stateMark();
    int nextId = 1;
    int tables = 0;
    unsigned seed = 104;
    for (int step = 0; step < 300; ++step) {
        seed = seed * 1103515245U + 12345U;
        const auto action = Action((seed >> 16) % Actions);
        SCOPED_TRACE("step " + std::to_string(step) + ", action " + std::to_string(int(action)));
        const QByteArray before = fileBytes(path);
        bool writes = true;
        switch (action) {
        case Action::InsertAlone:
            insert(nextId++);
            break;
        case Action::InsertInTransaction: {
            Transaction tx(*c);
            insert(nextId++);
            insert(nextId++);
            tx.commit();
            break;
        }
        case Action::StatementInTransaction: {
            Transaction tx(*c);
            db::Statement statement(*c, "INSERT INTO t (id) VALUES (?)");
            statement.bind(1, nextId++);
            statement.step();
            tx.commit();
            break;
        }
        case Action::TableMade: {
            Transaction tx(*c);
            c->executeScript("CREATE TABLE made_" + std::to_string(++tables) + " (n INTEGER);");
            tx.commit();
            break;
        }
        case Action::SavepointRolledBackThenInsert:
        case Action::OnlySavepointRolledBack: {
            Transaction tx(*c);
            {
                Transaction inner(*c);
                insert(nextId++);
            }  // rolled back to its savepoint
            if (action == Action::SavepointRolledBackThenInsert)
                insert(nextId++);
            tx.commit();
            break;
        }
        case Action::OnlyRead: {
            Transaction tx(*c);
            count();
            tx.commit();
            writes = false;
            break;
        }
        case Action::RolledBack: {
            Transaction tx(*c);
            insert(nextId++);
            writes = false;
            break;
        }
        case Action::ScriptOutsideATransaction:
            EXPECT_THROW(c->executeScript("INSERT INTO t (id) VALUES (" + std::to_string(nextId++) + ");"), db::DbError);
            writes = false;
            break;
        case Action::DuplicateKeyAlone:
            EXPECT_THROW(insert(0), db::DbError);
            writes = false;
            break;
        }
        expected += writes ? 1 : 0;
        EXPECT_EQ(c->stateMark(), expected);
        EXPECT_EQ(fileBytes(path) != before, writes) << "the file changed without its mark, or the mark without it";
        EXPECT_FALSE(c->inTransaction());
    }
}

// A database made before the mark existed reads 0 and gets its mark at its next write; the mark
// goes round past the largest number the field holds. A transaction's journal holds the first
// page's image first: a cache too small for the transaction writes pages into the file before any
// commit, and the journal records the first page before them.
TEST_F(TransactionDb, aDatabaseWithoutAMarkGetsOneAtItsNextWriteAndTheJournalBeginsWithTheFirstPage)
{
    setMarkElsewhere(c->path(), 0);  // as an earlier version left the field
    EXPECT_EQ(c->stateMark(), 0U);
    insert(1);
    EXPECT_EQ(c->stateMark(), 1U);
    setMarkElsewhere(c->path(), -1);
    EXPECT_EQ(c->stateMark(), 0xffffffffU);
    insert(2);
    EXPECT_EQ(c->stateMark(), 0U);

    c->executeScript("PRAGMA cache_size=4;");
    Transaction tx(*c);
    for (int i = 0; i < 2000; ++i)
        c->execute("INSERT INTO t (id) VALUES (?)", {1000 + i});
    const QByteArray journal = fileBytes(c->path() + QStringLiteral("-journal"));
    ASSERT_GE(journal.size(), 28);
    const auto number = [&journal](qsizetype at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(journal.at(at + i));
        return value;
    };
    ASSERT_NE(number(8), 0U) << "no page went into the file before the commit";
    const std::uint32_t sector = number(20);
    ASSERT_GT(journal.size(), qsizetype(sector) + 4);
    EXPECT_EQ(number(sector), 1U) << "the journal's first record is not the first page";
}
