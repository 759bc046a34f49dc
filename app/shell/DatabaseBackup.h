#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace shell {

/// Why a backup or restore did not happen, in the words the maintenance screen shows.
enum class BackupProblem : std::uint8_t {
    None = 0,
    PermissionDenied,  // the folder or file may not be read or written
    DiskFull,          // no room left (or a quota reached) while writing
    NotFound,          // the folder or file no longer exists
    NotADatabase,      // a restore source that is not a database of this program with our password
    Busy,              // another running program is writing a backup into the same folder
    Failed,            // anything else; `detail` says what
};

/// The outcome of one backup or restore. `code` is the system's error number (errno) or the
/// database engine's code; `detail` is a sentence for the error box and the log, without the
/// password.
struct BackupOutcome {
    BackupProblem problem = BackupProblem::None;
    int code = 0;
    QString detail;
    bool ok() const { return problem == BackupProblem::None; }
};

/// Copies the program's database file to a backup folder and back. No widgets: the maintenance
/// screen asks and reports, this class only moves files.
///
/// Both directions first close the kept connection (`closeLive`), so the file on disk is whole
/// and consistent (the database runs with journal_mode=DELETE, one file). Each copy is written
/// to a temporary file beside its destination, flushed to disk, and only then renamed over the
/// destination, so a failure at any point leaves the destination as it was and no partial file
/// behind. The temporary file's writer holds a lock on it (flock) until the rename, so a sweep
/// tells the file of a program still writing from what a killed one left. A restore source is copied and checked first (it must open with the password and hold
/// every table of the program); the live file is replaced only once the check passed.
///
/// Never throws; every failure comes back as an outcome. User-interface thread only.
class DatabaseBackup {
public:
    /// Closes the kept connection; may throw (db::DbError while a data-access call holds it).
    using CloseLive = std::function<void()>;

    DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive);

    /// The program's database (DataLocation) with its password; closes through closeDatabase().
    static DatabaseBackup forProgram();

    /// True when `folder` is the folder holding the live database, compared by canonical path
    /// (symbolic links, "..", a trailing slash all resolved). A backup there would overwrite the
    /// live file with itself.
    bool isDatabaseFolder(const QString &folder) const;
    /// Where a backup into `folder` goes: the folder and the database file's own name.
    QString copyPathIn(const QString &folder) const;

    /// What a sweep of partial copies found.
    struct Sweep {
        int removed = 0;  // left by a backup or restore that was killed halfway
        int inUse = 0;    // still being written by a running program
    };
    /// Removes the partial copies ("dorvanta.mdb.partial-*") that a backup or restore killed
    /// halfway left in `folder`, and leaves those a running program still writes.
    Sweep sweepPartialCopies(const QString &folder) const;
    /// Writes a copy of the database into `folder`, replacing a copy of the same name (and
    /// removing what an earlier backup there left halfway). Busy, with nothing written, while
    /// another program writes a backup there.
    BackupOutcome backupTo(const QString &folder) const;
    /// Replaces the database with `file` once it passed checkDatabase(). The caller ends the
    /// program afterwards: nothing may write through an old connection.
    BackupOutcome restoreFrom(const QString &file) const;

    /// Opens `path` with `key` and checks that it holds every table of the program's schema.
    /// Opening may rewrite the journal mode of the file, so callers check a copy.
    static BackupOutcome checkDatabase(const QString &path, const QByteArray &key);
    /// The problem an errno value stands for.
    static BackupProblem problemOf(int errorNumber);

private:
    BackupOutcome closeLiveDatabase() const;

    QString m_databasePath;
    QByteArray m_key;
    CloseLive m_closeLive;
};

} // namespace shell
