#include "platform/db/Function.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Statement.h"

using db::Connection;
using db::FunctionCall;

namespace {

class FunctionDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = std::make_unique<Connection>(dir.filePath(QStringLiteral("f.mdb")), "k", Connection::OpenMode::CreateNew);
        c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, cell)");
        c->execute("INSERT INTO t (id, cell) VALUES (1, NULL), (2, 7), (3, 2.5), (4, 'Élève'), (5, x'6869')");
    }

    /// What `sql` (one column named r) gives for every row of t, in order.
    QStringList results(std::string_view sql)
    {
        QStringList out;
        for (db::ResultSet rs = c->query(sql); !rs.eof(); rs.moveNext()) {
            const QVariant r = rs.value("r");
            out << (r.isValid() ? QLatin1String(r.typeName()) + u':' + r.toString() : QStringLiteral("NULL"));
        }
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

} // namespace

// A function reads its arguments as a statement reads cells, and gives back an argument as it is
// or a value stored as a bound one would be.
TEST_F(FunctionDb, readsArgumentsAsCellsAndStoresResultsAsBoundValues)
{
    ASSERT_TRUE(c->defineFunction("described", 1, [](FunctionCall &call) {
        const QVariant v = call.value(0);
        switch (call.cellType(0)) {
        case db::Statement::CellType::Null:
            call.result(QString());  // the empty text, not NULL
            break;
        case db::Statement::CellType::Integer:
            call.result(call.integer(0) * 10);
            break;
        case db::Statement::CellType::Text:
            EXPECT_EQ(QString::fromUtf8(call.textBytes(0).toByteArray()), v.toString());
            call.result(v.toString() + u'!');
            break;
        case db::Statement::CellType::Real:
        case db::Statement::CellType::Blob:
            call.resultArgument(0);
            break;
        }
    }));
    EXPECT_EQ(results("SELECT described(cell) AS r FROM t ORDER BY id"),
              (QStringList{QStringLiteral("QString:"), QStringLiteral("qlonglong:70"), QStringLiteral("double:2.5"),
                           QStringLiteral("QString:Élève!"), QStringLiteral("QByteArray:hi")}));
}

// A name is defined once per connection: the first definition stays, and statements that use it
// go on working.
TEST_F(FunctionDb, keepsTheFirstDefinitionOfAName)
{
    ASSERT_TRUE(c->defineFunction("answer", 0, [](FunctionCall &call) { call.result(42); }));
    db::Statement prepared(*c, "SELECT answer() AS r");
    EXPECT_FALSE(c->defineFunction("answer", 0, [](FunctionCall &call) { call.result(0); }));
    ASSERT_TRUE(prepared.step());
    EXPECT_EQ(prepared.value(0).toLongLong(), 42);
    EXPECT_TRUE(c->defineFunction("answer", 1, [](FunctionCall &call) { call.resultArgument(0); }));  // another count
    EXPECT_EQ(results("SELECT answer(id) AS r FROM t WHERE id = 2"), QStringList{QStringLiteral("qlonglong:2")});
}

// What a function throws fails its statement and comes out of the statement's step as it was
// thrown, not as an engine error; the connection goes on.
TEST_F(FunctionDb, aFunctionThatThrowsFailsItsStatementWithItsOwnException)
{
    ASSERT_TRUE(c->defineFunction("checked", 1, [](FunctionCall &call) {
        if (call.cellType(0) == db::Statement::CellType::Text)
            throw std::domain_error("no text here");
        call.resultArgument(0);
    }));
    c->execute("CREATE TABLE copy (cell)");
    EXPECT_THROW(c->execute("INSERT INTO copy SELECT checked(cell) FROM t ORDER BY id"), std::domain_error);
    EXPECT_THROW(c->execute("INSERT INTO copy SELECT checked(cell) FROM t ORDER BY id"), std::domain_error);
    EXPECT_THROW(c->executeScript("INSERT INTO copy SELECT checked(cell) FROM t;"), std::domain_error);
    EXPECT_EQ(c->execute("INSERT INTO copy SELECT checked(cell) FROM t WHERE id <> 4"), 4);
    try {
        c->execute("SELECT nothing_of_the_kind(1)");
        FAIL() << "an unknown function compiles";
    } catch (const db::DbError &) {
        // the engine's own errors stay DbError
    }
}
