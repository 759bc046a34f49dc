#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace db {
class CipherKeys;
} // namespace db

namespace shell {

/// A journal found beside the database when the program starts, settled before anything else
/// opens the file (the engine's first read would play it into whatever file bears the database's
/// name). It is decided by what the files hold, never by their dates.
///
/// A journal the program may not read stops the start: the engine could not play it and would open
/// the file without its rollback, so nothing is opened, moved or copied. A running program's
/// journal (its writer holds the lock) is its own to settle. Any other journal with content, whatever
/// its bytes say, is first kept with the database as they lie (a KeptPair: dated "found" copies,
/// the owner's only, nothing moved or removed), once the disk has room for both. Then the
/// database's state decides (db::JournalCheck::judge):
///  - a password that opens neither the database nor the journal's image of its first page:
///    nothing is played or changed, the copies go again, and the start stops;
///  - the journal of the present state, of this state's own commit in progress (by the state mark
///    of the database's first page), of the commit that tore the first page, of a restore into the
///    file, or one the engine ignores: the engine plays it, the database must pass the engine's
///    integrity check and hold the program's tables (DatabaseBackup::checkDatabase), and the copies
///    go again: an ordinary crash leaves nothing behind and says nothing;
///  - a journal whose state the program cannot read: played and checked the same way, the copies
///    stay and the user is told where they are;
///  - a journal of another state or file: never played. It no longer lies beside the database
///    (its kept copy holds it), the database is checked as found, the user is told where both are.
/// Whatever was decided, a database that fails its check is never opened: the journal as found and
/// then the database as found go back in their places, and the start stops naming the kept pair.
/// Each step is noted in the pair's record before it is taken, so that a start killed anywhere is
/// finished or undone by the next one (see KeptPair); the pairs the user is to be told of stay
/// noted until the program told it (toTell, told). Every outcome but None and a silent
/// RolledBack is written to the program's log (standard error) with the kept files' names.
class StartJournal {
public:
    enum class Settled : std::uint8_t {
        None = 0,       // no journal to settle
        RolledBack,     // the database's own journal, played; it passed its check; nothing kept
        Unproven,       // a journal of a state the program cannot read, played; it passed its check
        SetAside,       // a journal of another state or file: not played, kept; the database as found
        PutBack,        // played, the play or the check failed: both files as found are back; the start stops
        Unreadable,     // a journal this program may not read: the database was not opened
        WrongPassword,  // the password does not open the database: nothing played or changed; the start stops
        NoRoom,         // no room on the disk to keep the two files first: nothing changed; the start stops
    };

    struct Outcome {
        Settled settled = Settled::None;
        QString reason;        // what told it, in English, for the log
        QString keptDatabase;  // the database as it was found (empty when none lay there)
        QString keptJournal;   // the journal as it was found
        QString journal;       // the journal beside the database
        QString mode;          // Unreadable: the journal's permissions, as "ls -l" shows them
        QString owner;         // Unreadable: the journal's owner
        qint64 roomNeeded = 0; // NoRoom: the bytes the two copies take
        qint64 roomFree = -1;  // NoRoom: the bytes free on the disk, -1 when unknown
        QString record;        // the kept pair's record, while it is noted there
        /// True for the outcomes the user is told of.
        bool told() const { return settled != Settled::None && settled != Settled::RolledBack; }
        /// True when the start goes on to open the database.
        bool opens() const
        {
            return settled == Settled::None || settled == Settled::RolledBack || settled == Settled::Unproven ||
                   settled == Settled::SetAside;
        }
    };

    /// Settles the journal beside `databasePath` (the keys of its password `keys`), and first what
    /// an earlier start left unfinished. Throws db::DbError (CannotOpen) when the journal could not
    /// be kept first for another reason than room (nothing played), when a step could not be
    /// noted, or when the files as found could not be put back.
    /// `beforeKeeping`, when given, hears the bytes about to be copied before the copies begin (the
    /// start puts a window up for a large database).
    static Outcome settle(const QString &databasePath, const db::CipherKeys &keys,
                          const std::function<void(qint64 bytes)> &beforeKeeping = {});

    /// The kept pairs beside `databasePath` the user is still to be told of (Unproven or SetAside),
    /// this start's and those of earlier starts killed before they told.
    static std::vector<Outcome> toTell(const QString &databasePath);
    /// The user was told of `outcome`'s pair: its record goes, the pair stays.
    static void told(const Outcome &outcome);

    /// The room keeping the database and the journal as found takes: both, and a margin for the
    /// file system's blocks.
    static qint64 roomToKeep(qint64 database, qint64 journal);
};

} // namespace shell
