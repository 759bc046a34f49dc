#pragma once

#include <QByteArray>
#include <QString>

/// Where the database lives and how it is keyed.
///
/// The data folder is DORVANTA_HOME when that variable is set (tests set it), else the per-user
/// data folder (QStandardPaths::AppDataLocation), so reinstalling the program never touches the
/// representative's data. The password is DORVANTA_DB_PASSWORD when set, else the built-in
/// default; callers hand it to the engine and never show or log it.
namespace DataLocation {

inline constexpr char DatabaseFileName[] = "dorvanta.mdb";

QString dataFolder();
/// Makes the data folder when it does not exist: readable by its owner only (0700), as is
/// everything the program keeps there. Throws db::DbError when it cannot be made.
void makeDataFolder();
/// The data folder followed by "/dorvanta.mdb".
QString databasePath();
QByteArray databasePassword();

} // namespace DataLocation
