#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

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
/// one transaction. The database is built under a temporary name in the same folder (0600) and
/// renamed to `path` only once committed, so `path` either does not exist or holds a whole
/// database. On failure the temporary file is removed and DbError is thrown; an existing file is
/// never touched.
void createDatabase(const QString &path, const QByteArray &key);

/// Start-up step for a database made before the compound setting travelled with lines and
/// reports: adds the column order_item.item_tax_compound ("y" when the line's second rate is
/// stored compounded on its first, "n" otherwise), giving every line the mark the item screen
/// used to work out from the rates, and the work table's column OrderTaxCompound (the order's
/// compound flag), in one transaction. Adds only what is missing; true when it added anything.
/// Throws db::DbError (nothing changed then).
bool addCompoundMarks(db::Connection &connection);

/// Start-up step for a database made before the order search had its index: adds the index
/// orders_search_index (campaign, number, customer, date) in one transaction, once; true when it
/// added it. Throws db::DbError (nothing changed then).
bool addSearchIndex(db::Connection &connection);

/// Start-up step for a database made before the lines' amounts had an index of their own: adds
/// it (the campaign sums read the lines from it). True when it added it. Throws db::DbError
/// (nothing changed then).
bool addLineAmountsIndex(db::Connection &connection);

/// The mark (PRAGMA user_version) of the start-up steps that change rows rather than tables,
/// which cannot tell from the database whether they ran: a database carries the number of the
/// last step it went through, and a new one starts at the last of them.
inline constexpr int CurrentVersion = 1;

/// Start-up step 1, for a database made before a customer's charge box left empty was stored
/// empty: every customer's charge that reads as zero ("0", "0.00", "0,00", ...) was stored for an
/// empty box and becomes empty (no charge of her own), as the order screen of that time mostly
/// took it. Runs once: the step and the database's mark are one transaction, and a database
/// marked 1 or above is left alone, so a 0 typed since stays. True when it ran. Throws
/// db::DbError (nothing changed then).
bool emptyZeroCustomerCharges(db::Connection &connection);

/// The points of createDatabase at which a test may stop it, as a kill would.
enum class BuildStep : std::uint8_t { FileMade = 0, TablesWritten, Committed };
/// Called at each BuildStep with the temporary file's path; throwing from it abandons the build.
using BuildInterruption = std::function<void(BuildStep, const QString &buildingPath)>;
/// Installs (or, with an empty function, removes) the interruption. For tests only.
void setBuildInterruption(BuildInterruption interruption);

} // namespace Schema
