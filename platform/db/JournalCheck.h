#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace db {

class CipherKeys;

/// What lies beside a database file as its rollback journal ("<path>-journal"), told before the
/// engine opens the file, and which state of the database the journal belongs to. The engine
/// names a journal after the database's path and plays a hot journal back into whatever file
/// bears that name at its next read; a journal that is not of this file's state then makes the
/// file a mix of two states.
///
/// A journal with content and no writer's lock held is Found first, whatever its bytes say: the
/// caller keeps it and the database before anything acts on them. The reserved lock is asked of
/// the engine itself: a connection opened on the file that has not read it yet, whose file object
/// answers through the engine's own xCheckReservedLock (SQLITE_FCNTL_FILE_POINTER); nothing here
/// touches a lock byte.
///
/// The state (judge) is read from the journal as the engine's file format documents it: a header
/// (magic, record count, checksum seed, the database's size in pages before the transaction,
/// sector size, page size, where 0 stands for the database's own), then records of a page number,
/// the page's original image and a checksum, in segments that each begin with a header. Only a
/// record the engine would play counts (its checksum right, before the first it would stop at).
/// Every write transaction records the original first page before the file's first page changes;
/// the commit writes the new first page first, after the journal's last write, and then the other
/// pages in order. Every write transaction of the program advances the database's state mark (a
/// number in its first page, Connection) from the mark it began with, which the journal's image of
/// the first page holds. So, once both images are decrypted (the engine draws a new IV at each
/// write), by what the files hold and never by their dates:
///  - the file's first page bears the image's mark (or reads as the image): the database is the
///    state the journal began from, the transaction had not reached its commit (or a writer that
///    keeps no mark, the engine's own tools, was committing);
///  - the file's first page bears the image's mark plus one: this state's own commit was under way
///    (its writes, its sync, the journal's removal), and the journal gives every page back;
///  - the file's first page does not read while the journal's image of it does (the same salt):
///    the page the commit was writing, torn by a power cut; the journal holds its whole image;
///  - a restore's own journal is told by the record the restore writes beside the database before
///    its transaction (restoreRecord): the journal's image is the database it replaces, and the
///    file's first page is the replacement's (but for what a commit changes in it);
///  - no image of the first page (a cache spilled before the first page changed), begun on the
///    size the database's first page says: of the database's own state;
///  - anything else that reads is another state (another salt, another mark: an older or newer
///    copy, a journal of an empty database, no journal header, a page size that is not the
///    database's) and is never played;
///  - what this program cannot read (other cipher settings) is unproven: the caller plays it only
///    after both files are kept, and checks.
class JournalCheck {
public:
    enum class Finding : std::uint8_t {
        None = 0,    // no journal beside the file, or an empty one
        Ignored,     // a running program's journal: it holds the database's reserved lock
        Unreadable,  // a journal this program may not read, or no file: the engine cannot play it
                     // and opens the file without its rollback
        Found,       // a journal with content: to be kept with the database before anything acts
    };

    struct Result {
        Finding finding = Finding::None;
        QString reason;  // for Unreadable: what tells it (for the log)
    };

    /// Looks at the journal beside `databasePath`. Never throws, never reads the database.
    static Result inspect(const QString &databasePath);

    enum class State : std::uint8_t {
        Unwritten = 0,  // a header never written (its first byte zero): the engine leaves it, and
                        // the file is as its last commit left it
        Present,        // the journal of the file as it is: its transaction had not reached its commit
        Committing,     // the journal of this state's own commit in progress
        Torn,           // the journal of the commit that tore the database's first page
        Restore,        // the journal of a restore into this file, as its record says
        Unproven,       // a state this program cannot read: played only after both are kept
        Another,        // the journal of another state or another file: never played
    };

    struct Judgement {
        State state = State::Another;
        QString reason;  // what tells it, in English, for the log
    };

    /// Judges the journal `journal` beside the database file `database` (either may be a kept
    /// copy), with the keys of the password `keys`. `pageSize` is the database's page size as the
    /// engine reads it (pageSizeOf), 0 when its first page does not read: then it is read with the
    /// journal's, and the judgement is Torn when the journal's image of it reads, and Unproven or
    /// Another when not. `restoreRecord` is the file a restore writes beside the database
    /// (restoreRecordOf). Only reads; never throws.
    static Judgement judge(const QString &database, const QString &journal, const CipherKeys &keys, int pageSize,
                           const QString &restoreRecord);

    /// The page size of the database file `path` with `keys`: what its first page says, read by
    /// PageOneReader, or else the engine's answer through a connection (on a copy without a
    /// journal beside it under the engine's name, so nothing is played); 0 when the password does
    /// not open it.
    static int pageSizeOf(const QString &path, const CipherKeys &keys);

    /// The engine's name for the journal of `databasePath`.
    static QString journalOf(const QString &databasePath);
    /// The record a restore into `databasePath` keeps beside it while it writes.
    static QString restoreRecordOf(const QString &databasePath);
    /// What that record says of a restore of `replacement` into `databasePath` (both read with
    /// `keys`): their first pages, by content; empty when either does not read.
    static QByteArray restoreRecordText(const QString &databasePath, const QString &replacement,
                                        const CipherKeys &keys);
};

} // namespace db
