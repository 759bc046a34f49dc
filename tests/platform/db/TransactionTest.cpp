#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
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
        c->executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY);");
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
