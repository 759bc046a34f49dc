#pragma once

#include <QString>

#include <cstdint>

namespace db {
class Connection;
}

// The module-level state of the data access, shared by every DataAccessLayer instance: the one
// kept connection (gDatabase while a method holds it) and the working language gLanguage.
// Everything here runs on the user-interface thread, one data-access call at a time.

/// What start-up found in the data folder.
enum class StartupDatabase : std::uint8_t { Existing = 0, Created };

/// At start-up: when the data folder holds no database, makes the folder and a new database with
/// the tables and the code tables. An existing file is never touched (not even opened here).
/// Throws db::DbError when the folder or the file cannot be made.
StartupDatabase prepareDatabase();

/// Acquires the kept connection, opening and keying the file on first use. Throws db::DbError
/// (missing file, wrong password, not a database); the caller's error box reports it.
db::Connection &OpenDatabaseConnection();
/// "Set gDatabase to nothing": one user fewer. The file stays open for the next call.
void dropDatabase() noexcept;
/// gDatabase: the connection while some caller holds it; throws db::DbError otherwise.
db::Connection &gDatabase();
/// True while gDatabase is something.
bool hasDatabase();

/// Closes the file completely (backup and restore copy it then). Throws db::DbError while a
/// data-access call is using it.
void closeDatabase();
/// Closes the file and reads the data folder and the password settings again (a restore, a
/// test that switches DORVANTA_HOME).
void reloadDatabaseSettings();

/// gLanguage: the working language as last read from the settings row ("english" or
/// "french"); empty until dbLoadSystemInformation first runs.
QString &gLanguage();

/// Holds gDatabase for a scope: OpenDatabaseConnection in the constructor, dropDatabase in
/// the destructor. For the report screens and the dashboard, which read through gDatabase.
class DatabaseLease {
public:
    DatabaseLease() : m_connection(OpenDatabaseConnection()) {}
    ~DatabaseLease() { dropDatabase(); }
    DatabaseLease(const DatabaseLease &) = delete;
    DatabaseLease &operator=(const DatabaseLease &) = delete;

    db::Connection &connection() const { return m_connection; }

private:
    db::Connection &m_connection;
};
