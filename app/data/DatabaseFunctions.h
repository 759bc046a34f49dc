#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace db {
class CipherKeys;
class Connection;
}

// The module-level state of the data access, shared by every DataAccessLayer instance: the one
// kept connection (gDatabase while a method holds it) and the working language gLanguage.
// Everything here runs on the user-interface thread, one data-access call at a time.

/// What start-up found in the data folder.
enum class StartupDatabase : std::uint8_t {
    Existing = 0,  // a database with its settings table
    Created,       // none: a new one was made
    Rebuilt,       // an unfinished one (no settings table): set aside, and a new one made
};

/// At start-up: makes the data folder (0700) if needed and, when it holds no database, a new one
/// with the tables and the code tables (0600, see Schema::createDatabase). A file without the
/// settings table (0 bytes, or keyed with no tables: a first start that was killed) is kept aside
/// as "dorvanta.mdb.broken-<yyyy-mm-dd>" and replaced by a new database; so is a journal left
/// without its database. An existing database keeps its content; group and others lose their
/// access to it. Throws db::DbError when the folder or the file cannot be made, or when the
/// existing file does not open (another password, not a database).
StartupDatabase prepareDatabase();

/// True when the program could not save in the database: the file is marked read-only (no write
/// permission for its owner) or this user may not write it or the folder that holds its journal.
bool databaseIsReadOnly();

/// The keys of the database password (DataLocation), shared by the kept connection, the start's
/// reading of a journal, backups and restores: each file's key is derived once. Read again with
/// the settings (reloadDatabaseSettings).
std::shared_ptr<const db::CipherKeys> databaseKeys();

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
/// At the program's end, before static objects are destroyed: closes the file and drops the engine
/// with its key. A connection still in use (a batch cut off by the quit) is left to its users,
/// which roll back as they end.
void endDatabase() noexcept;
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
