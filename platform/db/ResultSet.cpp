/*
 * Reads every row of a statement into memory when made, then serves them through a forward-only
 * cursor over the copied rows.
 */
#include "platform/db/ResultSet.h"

#include <sqlite3.h>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace db {

ResultSet::ResultSet(Statement &statement)
{
    const int count = statement.columnCount();
    m_columns.reserve(count);
    for (int c = 0; c < count; ++c)
        m_columns.push_back(statement.columnName(c));
    // step throws on an engine error, so no ResultSet is made from a half-read result.
    while (statement.step()) {
        std::vector<QVariant> row;
        row.reserve(count);
        for (int c = 0; c < count; ++c)
            row.push_back(statement.value(c));
        m_rows.push_back(std::move(row));
    }
}

void ResultSet::moveNext()
{
    if (eof())
        throw DbError(SQLITE_RANGE, QStringLiteral("No current record."));
    ++m_position;
}

int ResultSet::columnIndex(const QString &column) const
{
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        // A linear scan on each call; with duplicate names the first column wins.
        if (m_columns[c].compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    }
    throw DbError(SQLITE_RANGE, QStringLiteral("The result has no column named \"%1\".").arg(column));
}

QVariant ResultSet::value(const QString &column) const
{
    // The name is checked first, so a wrong name throws even at eof.
    const int c = columnIndex(column);
    if (eof())
        throw DbError(SQLITE_RANGE, QStringLiteral("No current record."));
    return m_rows[m_position][c];
}

QString ResultSet::text(const QString &column) const
{
    const QVariant v = value(column);
    if (!v.isValid())
        return QString();
    // Doubles get 15 significant digits, e.g. 2.5 gives "2.5" and 1e20 gives "1e+20".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace db
