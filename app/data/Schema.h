#pragma once

#include <QString>

namespace db {
class Connection;
}

/// The tables of the database and the content a new database starts with.
///
/// Column types: keys, counts and codes INTEGER; money, rates and flags TEXT in canonical form
/// ("." decimal, no grouping); dates TEXT dd/mm/yyyy. Every TEXT column compares ignoring case
/// (collation FOLD), as the program's searches and flag tests expect.
namespace Schema {

/// Every table name, in creation order.
const QStringList &tableNames();

/// Creates every table and index on an empty database.
void createTables(db::Connection &connection);
/// Writes the code tables, the reserved rows and the settings row.
void writeSeed(db::Connection &connection);

/// Makes a new database at `path` (which must not exist) with the tables and the seed, all in
/// one transaction. On failure the half-made file is removed and DbError is thrown; an existing
/// file is never touched.
void createDatabase(const QString &path, const QByteArray &key);

} // namespace Schema
