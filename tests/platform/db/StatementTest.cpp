/*
 * Exercises the statement layer through a Connection: binding and reading NULL versus empty text,
 * exact text round trips including lone surrogates, copying cells as text, single-cell fetches,
 * column lookup by name, snapshots, rows affected, and how engine error codes map to ErrorKind.
 * Each fixture test opens a new database in its own temporary directory with a table `t` whose
 * `name` column uses FOLD.
 */
#include "platform/db/Statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iterator>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"

using db::Connection;
using db::DbError;

namespace {

class StatementDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // `c` is declared after `dir`, so it is destroyed first and the connection is closed
        // before the temporary directory is removed.
        c = std::make_unique<Connection>(dir.filePath(QStringLiteral("s.mdb")), "k", Connection::OpenMode::CreateNew);
        c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT COLLATE FOLD, amount TEXT)");
    }
    QTemporaryDir dir;
    std::unique_ptr<Connection> c;
};

} // namespace

TEST_F(StatementDb, keepsNullApartFromTheEmptyText)
{
    // A null QString is bound as text, while db::null() is bound as SQL NULL; the checks below
    // show that the two stay apart.
    c->execute("INSERT INTO t (id, name, amount) VALUES (?, ?, ?)", {1, QString(), db::null()});
    db::ResultSet rs = c->query("SELECT name, amount FROM t");
    ASSERT_FALSE(rs.eof());
    EXPECT_FALSE(rs.isNull("name"));  // a null QString is still text
    EXPECT_EQ(rs.value("name").toString(), QString());
    EXPECT_TRUE(rs.isNull("amount"));
    // Reading a NULL cell as text gives the empty QString, so only isNull tells it apart from
    // stored empty text.
    EXPECT_EQ(rs.text("amount"), QString());
}

TEST_F(StatementDb, textRoundTripsUnchanged)
{
    // The text carries quotes, LIKE wildcards, a statement separator, a comment marker, a
    // backslash and non-Latin letters; bound as a parameter, none of them takes effect.
    const QString nasty = QStringLiteral("L'Heureux \"dit\" 50% _x_ ; DROP TABLE t; -- Élève ÇA \\ 日本");
    c->execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, nasty});
    EXPECT_EQ(c->query("SELECT name FROM t WHERE id = 1").text("name"), nasty);
    // One row still counted shows that the DROP TABLE inside the text never ran.
    EXPECT_EQ(c->query("SELECT count(*) AS n FROM t").value("n").toLongLong(), 1);
}

// A surrogate without its pair (text cut inside a character, say) is stored as U+FFFD; the
// characters around it stay as they are.
TEST_F(StatementDb, storesALoneSurrogateAsTheReplacementCharacter)
{
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDC00));
    const QChar fffd(QChar::ReplacementCharacter);
    // before + middle + after
    const auto joined = [](const char *before, QString middle, const char *after) {
        return QString::fromUtf8(before) + middle + QString::fromUtf8(after);
    };
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, a surrogate pair
    struct Case { const char *name; QString typed; QString stored; };
    const Case cases[] = {
        {"low before a letter", joined("Lone", low, "Surrogate"), joined("Lone", fffd, "Surrogate")},
        {"high before a letter", joined("Lone", high, "Surrogate"), joined("Lone", fffd, "Surrogate")},
        {"high at the end", joined("Fin", high, ""), joined("Fin", fffd, "")},
        {"low at the start", joined("", low, "Début"), joined("", fffd, "Début")},
        {"two lows", joined("", QString(low) + low, "é"), joined("", QString(fffd) + fffd, "é")},
        {"a whole pair", joined("a", pair, "b"), joined("a", pair, "b")},
    };
    int id = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Only one row exists at a time, so the count below sees this case's row alone.
        c->execute("DELETE FROM t");
        c->execute("INSERT INTO t (id, name) VALUES (?, ?)", {++id, k.typed});
        // The search binds the typed text, lone surrogate included, and finds the row only if the
        // bound value is turned into the same stored text as on insert.
        EXPECT_EQ(c->query("SELECT name FROM t WHERE id = ?", {id}).text("name"), k.stored);
        // A search with the same text finds what was stored.
        EXPECT_EQ(c->query("SELECT count(*) AS n FROM t WHERE name = ?", {k.typed}).value("n").toLongLong(), 1);
    }
}

// Rows copied one by one from a reading statement into an insert, each cell as its text, as the
// cell's own text reads: NULL as the empty text, numbers as their text.
TEST_F(StatementDb, copiesCellsAsText)
{
    c->execute("CREATE TABLE copied (id INTEGER PRIMARY KEY, kept TEXT)");
    const QString accented = QStringLiteral("Élève, L'Heureux 日本");
    // Rows 1 to 3 hold the accented name, NULL and empty text; the union below adds computed
    // numbers for ids 11–13 and 21–23.
    c->execute("INSERT INTO t (id, name, amount) VALUES (1, ?, 'a'), (2, NULL, 'b'), (3, '', 'c')", {accented});
    db::Statement read(*c, "SELECT id, name FROM t UNION ALL SELECT 10 + id, 2.5 * id FROM t UNION ALL "
                           "SELECT 20 + id, -7 * id FROM t ORDER BY 1");
    db::Statement insert(*c, "INSERT INTO copied (id, kept) VALUES (?, ?)");
    // All inserts commit together when `tx.commit()` runs after the loop.
    db::Transaction tx(*c);
    while (read.step()) {
        // The one prepared insert is reset before it is bound again, so each pass runs it with the
        // new row's values.
        insert.reset();
        insert.bind(1, QVariant(read.integer(0)));
        insert.bindTextOf(2, read, 1);
        insert.step();
    }
    tx.commit();
    db::ResultSet rs = c->query("SELECT id, kept FROM copied ORDER BY id");
    QStringList rows;
    for (; !rs.eof(); rs.moveNext()) {
        EXPECT_FALSE(rs.isNull("kept")) << rs.value("id").toLongLong(); // NULL is copied as the empty text
        rows << rs.text("kept");
    }
    // The real 2.5 * 2 = 5.0 comes back as "5", and -7 * 3 as "-21": each number is kept as its
    // own text.
    EXPECT_EQ(rows, (QStringList{accented, QString(), QString(), QStringLiteral("2.5"), QStringLiteral("5"),
                                 QStringLiteral("7.5"), QStringLiteral("-7"), QStringLiteral("-14"),
                                 QStringLiteral("-21")}));
}

// A cell fetched once reads as the column calls read the same cell, in every storage type.
TEST_F(StatementDb, aCellFetchedOnceReadsAsTheColumnCallsRead)
{
    using Type = db::Statement::CellType;
    const QByteArray accented = QStringLiteral("Élève 日本").toUtf8();
    // The third column is one below -2^53, which a double cannot hold exactly, so reading it
    // through a floating value would change it.
    db::Statement read(*c, "SELECT NULL, 42, -9007199254740993, 2.5, ?, '', x'00ff'");
    read.bind(1, QString::fromUtf8(accented));
    ASSERT_TRUE(read.step());
    const Type types[] = {Type::Null, Type::Integer, Type::Integer, Type::Real, Type::Text, Type::Text, Type::Blob};
    for (int column = 0; column < int(std::size(types)); ++column) {
        SCOPED_TRACE(column);
        const db::Statement::Cell cell = read.cell(column);
        EXPECT_EQ(cell.type(), types[column]);
        EXPECT_EQ(cell.type(), read.cellType(column));
        if (types[column] == Type::Integer) {
            EXPECT_EQ(cell.integer(), read.integer(column));
        }
        if (types[column] == Type::Text) {
            EXPECT_EQ(cell.textBytes(), read.textBytes(column));
        }
    }
    EXPECT_EQ(read.cell(2).integer(), -9007199254740993LL);
    EXPECT_EQ(read.cell(4).textBytes(), accented);
    // Empty text is typed as Text with no bytes, not as Null.
    EXPECT_TRUE(read.cell(5).textBytes().isEmpty());
    // The query yields a single row, so a second step reports the end.
    EXPECT_FALSE(read.step());
}

TEST_F(StatementDb, readsColumnsByNameOrAliasIgnoringCase)
{
    c->execute("INSERT INTO t (id, name) VALUES (?, ?)", {4, QStringLiteral("four")});
    // With id 4 stored, max(id) + 1 gives 5; the alias and the column are then looked up in other
    // letter cases.
    db::ResultSet rs = c->query("SELECT max(id) + 1 AS new_id, name FROM t");
    EXPECT_EQ(rs.value("NEW_ID").toLongLong(), 5);
    EXPECT_EQ(rs.text("Name"), QStringLiteral("four"));
    EXPECT_THROW(rs.value("missing"), DbError);
}

TEST_F(StatementDb, snapshotKeepsTheRowsOfItsOpening)
{
    for (int id = 1; id <= 3; ++id)
        c->execute("INSERT INTO t (id) VALUES (?)", {id});
    db::ResultSet rs = c->query("SELECT id FROM t ORDER BY id");
    // The rows are removed after the ResultSet was opened, yet it still yields 1, 2, 3, and moving
    // past its end throws.
    c->execute("DELETE FROM t");
    std::vector<qint64> seen;
    for (; !rs.eof(); rs.moveNext())
        seen.push_back(rs.value("id").toLongLong());
    EXPECT_EQ(seen, (std::vector<qint64>{1, 2, 3}));
    EXPECT_THROW(rs.moveNext(), DbError);
}

TEST_F(StatementDb, executeReportsRowsAffected)
{
    for (int id = 1; id <= 3; ++id)
        c->execute("INSERT INTO t (id, name) VALUES (?, 'a')", {id});
    // Only ids 2 and 3 satisfy `id >= 2`, so execute returns 2, and rowsAffected reports the same
    // count afterwards.
    EXPECT_EQ(c->execute("UPDATE t SET name = ? WHERE id >= ?", {QStringLiteral("b"), 2}), 2);
    EXPECT_EQ(c->rowsAffected(), 2);
    EXPECT_EQ(c->execute("DELETE FROM t WHERE id = ?", {99}), 0);
}

// Extended codes (the engine's primary code plus a detail in the high bits) keep their kind.
TEST(DbErrorKind, enginesCodesAndTheirKinds)
{
    // SQLITE_IOERR_WRITE and SQLITE_CONSTRAINT_UNIQUE are extended codes; they must map to the
    // kind of their primary code.
    const std::pair<int, db::ErrorKind> cases[] = {
        {SQLITE_FULL, db::ErrorKind::DiskFull},           {SQLITE_IOERR, db::ErrorKind::IoError},
        {SQLITE_IOERR_WRITE, db::ErrorKind::IoError},     {SQLITE_BUSY, db::ErrorKind::Busy},
        {SQLITE_LOCKED, db::ErrorKind::Busy},             {SQLITE_CONSTRAINT_UNIQUE, db::ErrorKind::Constraint},
        {SQLITE_CANTOPEN, db::ErrorKind::CannotOpen},     {SQLITE_NOTADB, db::ErrorKind::NotADatabase},
        {SQLITE_ERROR, db::ErrorKind::Other},             {SQLITE_MISUSE, db::ErrorKind::Other},
    };
    for (const auto &[code, kind] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DbError::errorKind(code), kind);
        if (kind != db::ErrorKind::Other) {
            // Other is skipped here because more than one code maps to it, so it has no single
            // code to go back to.
            EXPECT_EQ(DbError::errorKind(DbError::codeOf(kind)), kind);
        }
    }
}

TEST_F(StatementDb, badStatementsThrowWithTheEngineCode)
{
    struct Case {
        const char *name;
        const char *sql;
        db::Params params;
        int code;
        db::ErrorKind kind;  // what callers outside the layer see of the code
    };
    const Case cases[] = {
        {"syntax error", "SELEC id FROM t", {}, SQLITE_ERROR, db::ErrorKind::Other},
        {"unknown column", "SELECT nope FROM t", {}, SQLITE_ERROR, db::ErrorKind::Other},
        {"too few values", "INSERT INTO t (id, name) VALUES (?, ?)", {1}, SQLITE_RANGE, db::ErrorKind::Other},
        {"duplicate key", "INSERT INTO t (id) VALUES (?)", {1}, SQLITE_CONSTRAINT, db::ErrorKind::Constraint},
    };
    // Row 1 exists before the cases run, so the duplicate-key case collides with it, while the
    // earlier cases fail without writing.
    c->execute("INSERT INTO t (id) VALUES (1)");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        try {
            c->execute(k.sql, k.params);
            ADD_FAILURE() << "no error";
        } catch (const DbError &e) {
            // The expected value is the primary code, so the duplicate key shows up as
            // SQLITE_CONSTRAINT.
            EXPECT_EQ(e.code(), k.code);
            EXPECT_EQ(e.kind(), k.kind);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}
