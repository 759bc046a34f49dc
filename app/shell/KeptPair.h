#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "app/shell/DatabaseBackup.h"

namespace shell {

/// The database and its journal as a start found them, kept before anything acts on them:
/// "dorvanta-found-2024-05-31-142500.mdb" and ".journal" beside the database (the copy of the
/// journal under a name the engine gives no database, so it is never played into the copy), and
/// beside them a small record, ".record", of what the start is about to do with them. The record
/// is written before each step it names (whole: written beside the database under its partial
/// name, flushed, renamed; the owner's only), so that a start killed at any point leaves a record
/// that tells the next start what to finish or undo, and no kept pair lies in the folder that
/// no record names until the user was told of it or it was removed.
class KeptPair {
public:
    /// What the start was about to do, or did last, with the pair.
    enum class Step : std::uint8_t {
        Keeping = 0,   // the copies were being made: none acted on the files beside the database
        Playing,       // the journal beside the database is played, then the database checked
        Repairing,     // the start's own rewrite of the database runs: a journal beside it is its own
        SettingAside,  // the journal beside the database is removed unplayed, then the database checked
        PuttingBack,   // the database failed its check: the kept files go back in their places
        Stopped,       // they went back, and the start stopped naming them
        Telling,       // the database passed its check: the user is to be told where the pair is
    };
    /// What the user is told of a pair once the database passed its check (Playing, Telling).
    enum class Tell : std::uint8_t {
        Nothing = 0,  // the database's own journal: the pair is removed, nothing is said
        Unproven,     // a journal whose state the program cannot read, played
        SetAside,     // a journal of another state, not played
    };

    /// Claims a new pair beside `databasePath` under the first free dated name, its record
    /// written (Keeping) before anything else; `pair` then names its files.
    static BackupOutcome claim(const QString &databasePath, KeptPair &pair);
    /// The pairs whose records lie beside `databasePath`, in the order they were made.
    static std::vector<KeptPair> besideDatabase(const QString &databasePath);

    /// Copies the database (when one lies there) and the journal beside `databasePath` into the
    /// pair's files, each whole and durable, never over a file.
    BackupOutcome keepFiles() const;
    /// True when the files beside the database are, byte for byte, the pair's.
    bool holdsTheFilesBeside() const;
    /// True when the journal beside the database is, byte for byte, the pair's.
    bool holdsTheJournalBeside() const;
    /// Puts the pair's files back in the places they were found in, the journal first (each
    /// written beside, then renamed over its name). The kept files stay.
    BackupOutcome putBack() const;

    /// Writes the record anew: about to take `step`, telling `tell` once the database passed its
    /// check, `reason` what decided it (for the log).
    BackupOutcome record(Step step, Tell tell, const QString &reason);
    /// Removes the kept files, then the record.
    void remove() const;
    /// Removes the record alone (the kept files stay: the user was told of them).
    void forget() const;

    Step step() const { return m_step; }
    Tell tell() const { return m_tell; }
    QString reason() const { return m_reason; }
    QString database() const;  // the kept database ("…-found-….mdb"); it may be missing
    QString journal() const;   // the kept journal ("…-found-….journal")
    QString recordPath() const;
    /// The live database beside which the pair was found.
    QString liveDatabase() const { return m_databasePath; }

private:
    QString m_databasePath;
    QString m_stem;  // the kept files' path without their suffix
    Step m_step = Step::Keeping;
    Tell m_tell = Tell::Nothing;
    QString m_reason;
};

} // namespace shell
