#pragma once

#include <QString>

#include <cstdint>

namespace db {

/// What lies beside a database file as its rollback journal ("<path>-journal"), told before the
/// engine opens the file. The engine names a journal after the database's path and plays a hot
/// journal back into whatever file bears that name at its next read; this tells whether that
/// would happen, and whether the journal was made for this file at all.
///
/// Hot, as the engine decides it: the journal exists, its first byte is not zero (a journal whose
/// header is still zero was never synced, and the engine ignores it), the database is not empty,
/// and no program holds the database's reserved lock. The lock is asked of the engine itself: a
/// connection opened on the file that has not read it yet, whose file object answers through the
/// engine's own xCheckReservedLock (SQLITE_FCNTL_FILE_POINTER); nothing here touches a lock byte.
///
/// Belonging is read from what the journal records of the file it was made for (the rollback
/// journal's header: magic, record count, original size in pages, sector size, page size; then
/// records of a page number, the page's original image and a checksum):
/// - the original image of page 1, when the journal holds it: in an encrypted database its first
///   16 bytes are the file's salt, chosen at random when the file was made and never changed, so
///   they must be the first 16 bytes of the database file. Any transaction that reached its
///   commit journals page 1 (the change counter lives there) before it shrinks the file.
/// - without page 1, the transaction never reached its commit and so never shrank the file: the
///   database must still hold at least the original size the journal records (and a whole number
///   of its pages). Playing such a journal into a smaller file would first grow the file to that
///   size.
/// A journal that fails either cannot belong to the file. One whose header is no journal header at
/// all is played by the engine as nothing (and removed); it is left to the engine.
class JournalCheck {
public:
    enum class Finding : std::uint8_t {
        None = 0,  // no journal beside the file
        Ignored,   // a journal the engine would not play: a zero or short header, a writer's lock held,
                   // an empty database
        Own,       // a hot journal made for this file: the engine rolls it back at its next read
        Foreign,   // a hot journal that cannot have been made for this file
    };

    struct Result {
        Finding finding = Finding::None;
        QString reason;  // for Foreign: what tells it (for the log and the detail of a message)
    };

    /// Looks at the journal beside `databasePath`. Never throws; a journal that cannot be read is
    /// taken as Foreign (the engine could not be trusted to play it either).
    static Result inspect(const QString &databasePath);

    /// The engine's name for the journal of `databasePath`.
    static QString journalOf(const QString &databasePath);
};

} // namespace db
