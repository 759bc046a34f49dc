#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace shell {

/// A hot journal found beside the database when the program starts, settled before anything else
/// opens the file (the engine's first read would play it into whatever file bears the database's
/// name).
///
/// A journal the program may not read stops the start: the engine could not play it and would open
/// the file without its rollback, so nothing is opened, moved or copied. Any other journal the
/// engine would play is first kept with the database as they lie (DatabaseBackup::keepAsFound:
/// dated copies, the owner's only, nothing moved or removed); the engine then plays it, and the
/// database must pass the engine's integrity check and hold the program's tables
/// (DatabaseBackup::checkDatabase). When it does not, the database as it was found is put back in
/// its place and the journal, kept, no longer lies beside it. A journal that provably belongs to
/// the database as it is now (db::JournalCheck) and whose rollback passes is settled without a
/// word on screen; every other outcome is for the user to hear of. Every outcome but None is
/// written to the program's log with the names of the kept files; the kept copies stay, also
/// after a silent rollback (nothing the program did not make is removed, and the copies are the
/// only record of what lay there).
class StartJournal {
public:
    enum class Settled : std::uint8_t {
        None = 0,    // no journal the engine would play
        RolledBack,  // the database's own journal, played; the database passed its check
        Unproven,    // a journal not shown to belong to the database, played; it passed its check
        PutBack,     // played, the database failed its check: the database as found is back
        Unreadable,  // a journal this program may not read: the database was not opened
    };

    struct Outcome {
        Settled settled = Settled::None;
        QString reason;        // what told it, in English, for the log
        QString keptDatabase;  // the database as it was found
        QString keptJournal;   // the journal as it was found
        QString journal;       // the journal beside the database
        QString mode;          // Unreadable: the journal's permissions, as "ls -l" shows them
        QString owner;         // Unreadable: the journal's owner
        /// True for the outcomes the user is told of when the database opens.
        bool told() const { return settled == Settled::Unproven || settled == Settled::PutBack; }
    };

    /// Settles the journal beside `databasePath` (password `key`). Throws db::DbError (CannotOpen)
    /// when the journal could not be kept first, nothing played, or when the database as found
    /// could not be put back.
    static Outcome settle(const QString &databasePath, const QByteArray &key);
};

} // namespace shell
