#include "platform/db/Transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"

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
