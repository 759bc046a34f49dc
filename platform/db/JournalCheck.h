#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace db {

/// What lies beside a database file as its rollback journal ("<path>-journal"), told before the
/// engine opens the file. The engine names a journal after the database's path and plays a hot
/// journal back into whatever file bears that name at its next read; this tells whether that
/// would happen, and whether the journal provably belongs to the file as it is now.
///
/// Hot, as the engine decides it: the journal exists, its first byte is not zero (a journal whose
/// header is still zero was never synced, and the engine ignores it), the database is not empty,
/// and no program holds the database's reserved lock. The lock is asked of the engine itself: a
/// connection opened on the file that has not read it yet, whose file object answers through the
/// engine's own xCheckReservedLock (SQLITE_FCNTL_FILE_POINTER); nothing here touches a lock byte.
///
/// Belonging is decided by the file's state, never by its lineage (every file copy of a database
/// shares its salt). The journal records the original image of each page its transaction changed
/// (the rollback journal's header: magic, record count, original size in pages, sector size, page
/// size; then records of a page number, the page's image and a checksum). The engine writes the
/// first page, whose change counter every commit changes, only in the commit, after the journal
/// holds its image; until then it keeps that page in memory. So the first page of the file still
/// reads as the journal's image of it, byte for byte once both are decrypted, exactly when the
/// file is in the state the transaction began from, but for the pages the journal gives back:
/// playing it then restores that state. Anything else is unproven: a journal without that image
/// (the transaction changed no header; or a new database's, which had no page then), a first page
/// rewritten since (a commit was under way, or another copy of the database, older or newer, lies
/// there now) or of another file. The engine's check after a play is the caller's, and it stays the
/// guard where a commit leaves the first page as it was (a writer in exclusive locking mode changes
/// the counter once per lock, not at each commit).
class JournalCheck {
public:
    enum class Finding : std::uint8_t {
        None = 0,    // no journal beside the file
        Ignored,     // a journal the engine would not play: a zero or short header, a writer's lock
                     // held, an empty database, no journal header at all (played as nothing)
        Own,         // a hot journal of the file as it is now: its rollback gives back the state
                     // the transaction began from
        Unproven,    // a hot journal that cannot be shown to belong to the file as it is now
        Unreadable,  // a journal this program may not read, or no file: the engine cannot play it
                     // and opens the file without its rollback
    };

    struct Result {
        Finding finding = Finding::None;
        QString reason;  // for Unproven and Unreadable: what tells it (for the log)
    };

    /// Looks at the journal beside `databasePath`, whose password is `key`. Never throws.
    static Result inspect(const QString &databasePath, const QByteArray &key);

    /// The engine's name for the journal of `databasePath`.
    static QString journalOf(const QString &databasePath);
};

} // namespace db
