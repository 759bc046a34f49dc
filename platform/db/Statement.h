#pragma once

#include "platform/db/Value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace db {

class Connection;

/// A compiled SQL statement on one connection. Every value is bound by its 1-based index,
/// never spliced into the SQL. Construction throws DbError when the SQL does not compile;
/// nothing leaks then. Not thread-safe; not copyable.
class Statement {
public:
    Statement(Connection &connection, std::string_view sql);
    ~Statement();  // finalizes; never throws
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    /// Binds one value (see Value.h for the types); a type the engine cannot store throws DbError.
    void bind(int index, const QVariant &value);
    /// Binds the text of `column` of `row`'s current row, as the cell's QVariant text would bind
    /// (NULL binds the empty text), without making a QString of it: for copying cells.
    void bindTextOf(int index, const Statement &row, int column);
    /// Binds `params` to the indexes 1..n; a count that does not match the SQL throws DbError.
    void bindAll(const Params &params);

    /// Runs to the next row: true while a row is available, false when done. Throws DbError.
    bool step();
    /// True when the statement makes no change to the database file.
    bool isReadOnly() const;
    /// Makes the statement ready to run again with the same bindings.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    /// The 0-based index of the column named `name` (or so aliased), ignoring case; a name the
    /// statement does not have throws DbError. Look it up once, then read by index.
    int columnIndex(QStringView name) const;
    /// The current row's value of `column` (0-based); NULL gives an invalid QVariant.
    QVariant value(int column) const;

    /// The storage type of the current row's cell, for readers that take a cell as what it is
    /// without a QVariant (loops over tens of thousands of rows).
    enum class CellType : std::uint8_t { Null = 0, Integer, Real, Text, Blob };
    CellType cellType(int column) const;
    /// The cell as a whole number (an INTEGER cell's value).
    qint64 integer(int column) const;
    /// The cell's text, read once from the engine's UTF-8; NULL gives the null QString.
    QString text(int column) const;
    /// The cell's text as the engine holds it (UTF-8), valid until the next step or reset.
    QByteArrayView textBytes(int column) const;

    /// A cell of the current row as the engine holds it, for loops that read each cell of tens of
    /// thousands of rows: it is fetched from the statement once, and its reads then skip the
    /// checks that each column call above makes again. Valid until the next step or reset; read
    /// it on the thread that uses the statement.
    class Cell {
    public:
        CellType type() const;
        /// The cell as a whole number (an INTEGER cell's value).
        qint64 integer() const;
        /// The cell's text as the engine holds it (UTF-8).
        QByteArrayView textBytes() const;

    private:
        friend class Statement;
        friend class FunctionCall;
        explicit Cell(void *value) : m_value(value) {}
        void *m_value;  // the engine's sqlite3_value, whose struct is named apart in some versions
    };
    /// The current row's cell `column` (0-based).
    Cell cell(int column) const;

private:
    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace db
