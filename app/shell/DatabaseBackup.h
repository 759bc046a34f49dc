#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace db {
class CipherKeys;
class Connection;
class DbError;
} // namespace db

namespace files {
class FileHandle;
class StagedFile;
} // namespace files

namespace shell {

/// Why a backup or restore did not happen, in the words the maintenance screen shows.
enum class BackupProblem : std::uint8_t {
    None = 0,
    PermissionDenied,  // the folder or file may not be read or written
    DiskFull,          // no room left (or a quota reached) while writing
    NotFound,          // the folder or file no longer exists
    NotAFile,          // a restore source that is no file once links are followed (a folder, a device, a pipe)
    NotADatabase,      // a restore source that is no database at all (a text, an empty file)
    Busy,              // another running program is writing a backup into the same folder
    Damaged,           // a database with broken or missing pages (a changed byte, a cut file)
    WrongPassword,     // a file our password does not open: another password, or no database
    ForeignDatabase,   // a database, but not this program's (another program's, other tables)
    DatabaseBusy,      // another program kept the database locked for the whole time allowed
    ForeignJournal,    // a journal of another state (or one not read or judged) lies beside it; the engine would play it
    Cancelled,         // the user stopped a restore before it replaced anything
    Failed,            // anything else; `detail` says what
};

/// The outcome of one backup or restore. `code` is the system's error number (errno) or the
/// database engine's code; `detail` is a sentence for the error box and the log, without the
/// password.
struct BackupOutcome {
    BackupProblem problem = BackupProblem::None;
    int code = 0;
    QString detail;
    /// After a restore: where the database it replaced was kept.
    QString keptAs;
    bool ok() const { return problem == BackupProblem::None; }
};

/// `bytes` in megabytes with one decimal, rounded up, as the working language writes them
/// ("12.4 MB", "12,4 Mo").
QString megabytesText(qint64 bytes, bool english);

/// What a long restore tells while it works, and how it is told to stop. Called on the thread
/// that does the work; implementations are thread-safe.
class BackupProgress {
public:
    enum class Phase : std::uint8_t {
        Copying = 0,  // the chosen file is copied beside the database
        Checking,     // that copy is checked
        Waiting,      // another program's write transaction is waited for
        Keeping,      // the live database is copied to its dated name, under the restore's lock
        Replacing,    // the checked copy is written into the live database, under the same lock
    };
    virtual ~BackupProgress() = default;
    /// `done` bytes of `total`; a total of 0 for work without a measure (the check, the wait).
    virtual void advanced(Phase phase, qint64 done, qint64 total) = 0;
    /// True once the user asked to stop: the work ends as soon as it can, having changed nothing.
    virtual bool cancelled() const = 0;
};

/// A restore source copied beside the live database and checked, ready to take its place; the
/// copy is removed when this is destroyed before it did.
class PreparedRestore {
public:
    PreparedRestore();
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore &) = delete;
    PreparedRestore &operator=(const PreparedRestore &) = delete;

private:
    friend class DatabaseBackup;
    std::unique_ptr<files::StagedFile> m_staged;
};

/// Copies the program's database to a backup folder and back. No widgets: the maintenance
/// screen asks and reports, this class only moves files.
///
/// A backup copies through the engine's online backup (db::OnlineBackup): a consistent snapshot
/// even while another program commits, waited for at most busyLimit() when another program
/// holds the database locked. The copy is written to a temporary file beside its destination,
/// checked page by page (the engine's integrity check), flushed to disk, and only then renamed
/// over the destination, so a failure at any point leaves the destination as it was and no
/// partial or unchecked file under its name. The temporary file's writer holds a lock on it
/// (flock) until the rename, so a sweep tells the file of a program still writing from what a
/// killed one left.
///
/// A restore source is first looked at where it is: what is no file (a folder, a device, a pipe),
/// what our password does not open and a file cut inside a page are refused at once, and so is a
/// copy the disk of the data folder has no room for. It is then copied beside the live database
/// and checked completely (it must open with the password, pass the integrity check and hold the
/// program's tables and columns); the live file is untouched until the check passed. The copy and
/// the check may run on a thread of their own (prepareRestore), telling their progress. Then the
/// restore takes the live database's exclusive lock through a connection of its own (waiting at
/// most busyLimit() for another program's transaction to end, holding no lock between its tries,
/// so that program can commit) and, holding it, copies the live database's file byte for byte
/// through the engine's own file object into a file under a dated name beside it
/// ("dorvanta-2024-05-31-142500.mdb", the owner's only, checked once), then copies the checked
/// copy into the live database through the engine, as one transaction of that connection. Both
/// copies are written under the live file's partial name until whole, so the start's sweep
/// (sweepPartialCopies) removes what a restore killed halfway left; a kept copy takes its dated
/// name in one step, never over a file. The room checked first is what all of it takes at once
/// (roomForRestore). No file is renamed
/// under the live name, so no program with the file open is left on another file, and a restore
/// that dies halfway leaves the live file's own journal, which the engine rolls back. A journal
/// of another database beside the live file refuses the restore, and so does a lock held for the
/// whole wait: the live file is then left as it was. Both directions close the kept connection
/// (`closeLive`) before they read or replace the file.
///
/// Never throws; every failure comes back as an outcome. User-interface thread only, but for
/// prepareRestore.
class DatabaseBackup {
public:
    /// Closes the kept connection; may throw (db::DbError while a data-access call holds it).
    using CloseLive = std::function<void()>;

    DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive);
    /// The same with the keys of the password, shared with other users of the same files (each
    /// file's key is then derived once for all of them).
    DatabaseBackup(QString databasePath, std::shared_ptr<const db::CipherKeys> keys, CloseLive closeLive);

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
    /// Removes the partial copies ("dorvanta.mdb.partial-" and six letters or digits, files of
    /// this user) that a backup or restore killed halfway left in `folder`, and leaves those a
    /// running program still writes (files::sweepStagedFiles).
    Sweep sweepPartialCopies(const QString &folder) const;
    /// Writes a checked copy of the database into `folder`, replacing a copy of the same name
    /// (and removing what an earlier backup there left halfway). Busy, with nothing written,
    /// while another program writes a backup there; DatabaseBusy when another program kept the
    /// database locked for busyLimit().
    BackupOutcome backupTo(const QString &folder) const;
    /// Replaces the database with `file` once it passed checkRestoreSource() and checkDatabase(),
    /// keeping the replaced database in the data folder (`keptAs` of the outcome). The caller
    /// ends the program afterwards: nothing may write through an old connection.
    BackupOutcome restoreFrom(const QString &file, BackupProgress *progress = nullptr) const;
    /// What can be told of a restore source at once, before anything is copied: no file, no
    /// database of ours, a cut one, or no room for its copy on the data folder's disk.
    BackupOutcome checkRestoreSource(const QString &file) const;
    /// The first half of restoreFrom() after checkRestoreSource(): copies `file` beside the
    /// database and checks the copy, telling `progress` (may be null). Touches neither the live
    /// database nor its connection, so it may run on another thread.
    BackupOutcome prepareRestore(const QString &file, PreparedRestore &prepared, BackupProgress *progress) const;
    /// The second half: closes the kept connection, takes the live database's write lock, keeps
    /// the live database and puts the prepared copy in its place. DatabaseBusy when another program
    /// kept its lock for busyLimit() (the prepared copy is kept for another try), ForeignJournal
    /// when another database's journal lies beside it (the prepared copy is removed); the live
    /// database is then left as it was.
    /// `progress` (may be null) hears the wait, the keeping and the replacing; it cannot stop them.
    BackupOutcome completeRestore(PreparedRestore &prepared, BackupProgress *progress = nullptr) const;

    /// The free space a restore of `file` takes at its peak on the disk of the data folder, which
    /// checkRestoreSource() asks for: the checked copy of the file, the copy of the database it
    /// replaces and the engine's journal while the copy is written into the database.
    qint64 roomForRestore(const QString &file) const;
    /// The same for a chosen file of `source` bytes and a database of `live` bytes.
    static qint64 restoreRoom(qint64 source, qint64 live);

    /// Free bytes on the disk of a folder, -1 when unknown. Tests put in their own; an empty
    /// function puts back the disk's own (statvfs).
    using FreeSpace = std::function<qint64(const QString &folder)>;
    static void setFreeSpace(FreeSpace freeSpace);

    /// The longest a backup or restore waits for another program's lock on the database before
    /// it says so: the data calls' own wait (db::Connection::DefaultBusyTimeout), shorter only in
    /// tests.
    static std::chrono::milliseconds busyLimit();
    static void setBusyLimit(std::chrono::milliseconds limit);

    /// Opens `path` with `key`, runs the engine's integrity check and checks that it holds every
    /// table and column of the program's schema (less what the start-up upgrade adds to an older
    /// database) and the settings row. Opening may rewrite the journal mode of the file, so
    /// callers check a copy.
    static BackupOutcome checkDatabase(const QString &path, const QByteArray &key);
    static BackupOutcome checkDatabase(const QString &path, const db::CipherKeys &keys);
    /// The problem an errno value stands for.
    static BackupProblem problemOf(int errorNumber);

    /// Free bytes on the disk of `folder` as setFreeSpace() tells them, -1 when unknown.
    static qint64 freeSpaceIn(const QString &folder);

private:
    BackupOutcome closeLiveDatabase() const;
    BackupOutcome copyInto(const QString &staged) const;
    /// The restore's copy into the live database, under its exclusive lock.
    BackupOutcome replaceLiveDatabase(files::StagedFile &staged, BackupProgress *progress) const;
    /// Opens `holder` on the live database and takes its exclusive lock, waiting at most what is
    /// left of busyLimit() since `start` (telling `progress` when it must wait); throws DbError.
    void lockLiveDatabase(std::optional<db::Connection> &holder, std::chrono::steady_clock::time_point start,
                          BackupProgress *progress) const;
    /// The refusal when a journal of another state of the live database (or one not judged) lies beside it.
    BackupOutcome refuseForeignJournal(const QString &reason) const;
    /// The refusal when another program kept the database locked for busyLimit().
    BackupOutcome databaseBusy() const;
    /// What an engine error of a copy or of the restore's lock comes to.
    BackupOutcome engineFailure(const db::DbError &error) const;
    /// Copies the live database through `holder`, which holds its exclusive lock, into a checked
    /// file under a dated name beside it (`keptAs`).
    /// `staged` is the size of the checked copy, on the disk already.
    BackupOutcome keepLiveDatabase(db::Connection &holder, qint64 staged, QString &keptAs,
                                   BackupProgress *progress) const;
    /// Renames `staged` to the first free dated name beside the database (`keptAs`).
    BackupOutcome moveUnderNewName(files::StagedFile &staged, QString &keptAs) const;
    /// A refusal when the disk of the data folder has less than `needed` bytes free.
    BackupOutcome roomFor(qint64 needed) const;

    QString m_databasePath;
    std::shared_ptr<const db::CipherKeys> m_keys;
    CloseLive m_closeLive;
};

} // namespace shell
