#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace db {

class Statement;

/// A read-only snapshot of a SELECT: all rows are read when it is made, so it keeps showing them
/// even when the same connection changes the table afterwards, holds no lock and no statement.
/// Read forward: `eof()` is true at once for an empty result and after `moveNext()` passes the
/// last row. Columns are found by name (or alias) ignoring case, as DAO's Fields did; a name the
/// SELECT does not have throws DbError. Values keep NULL apart from the empty text.
class ResultSet {
public:
    /// Steps `statement` to its end (its values must already be bound).
    explicit ResultSet(Statement &statement);

    bool eof() const { return m_position >= m_rows.size(); }
    void moveNext();
    std::size_t rowCount() const { return m_rows.size(); }

    /// The current row's value of `column`: invalid QVariant for NULL. Throws DbError at eof.
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const { return !value(column).isValid(); }
    /// The value as text: NULL gives the empty text, numbers their plain decimal form.
    QString text(const QString &column) const;

    int columnIndex(const QString &column) const;

private:
    std::vector<QString> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    std::size_t m_position = 0;
};

} // namespace db
