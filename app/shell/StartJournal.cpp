#include "app/shell/StartJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/shell/DatabaseBackup.h"
#include "app/shell/KeptPair.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/JournalCheck.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"
#include "platform/files/StagedFile.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcStartJournal, "dorvanta.shell.journal")

using db::JournalCheck;

const int CantOpen = db::DbError::codeOf(db::ErrorKind::CannotOpen);

/// The permission bits of `mode` as "ls -l" writes them ("-rw-------").
QString modeText(mode_t mode)
{
    QString text = S_ISREG(mode) ? QStringLiteral("-") : S_ISDIR(mode) ? QStringLiteral("d") : S_ISLNK(mode) ? QStringLiteral("l") : QStringLiteral("?");
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QChar::fromLatin1(letters[bit]) : u'-';
    return text;
}

/// The user who owns `uid`, by name where the system has one.
QString ownerName(uid_t uid)
{
    if (const passwd *user = ::getpwuid(uid))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

qint64 sizeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

void removeFile(const QString &path)
{
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

/// The engine's check of the database beside the journal: empty when it passed (or no database
/// lies there: a new one is made), or what it found.
QString checkFound(const QString &databasePath, const db::CipherKeys &keys)
{
    if (!QFileInfo::exists(databasePath))
        return {};
    const BackupOutcome checked = DatabaseBackup::checkDatabase(databasePath, keys);
    return checked.ok() ? QString() : checked.detail;
}

/// Throws when a step of the pair's record could not be written: the start stops there, and the
/// next one finds the record of the step before.
void require(const BackupOutcome &written)
{
    if (!written.ok())
        throw db::DbError(CantOpen, QStringLiteral("a journal lies beside it, and the start could not note what it "
                                                   "does: %1")
                                        .arg(written.detail));
}

/// The engine's first read of the database, which plays a hot journal back into it: empty, or
/// what the engine said. Then the start's own repairs, each noted first (`beforeRepair`, which
/// notes that a journal beside the database is the start's own): a file longer than the pages its
/// header counts is rewritten by the engine; a journal the engine ignores (its header never
/// written) is settled by a write of the engine's own, which takes the journal's name for its own
/// journal and removes it at its commit: a setting written with the value it has (not in a file
/// the user made read-only, which the start then reports as such).
QString playJournal(const QString &databasePath, const db::CipherKeys &keys, bool ignoredByTheEngine,
                    const std::function<void()> &beforeRepair)
{
    try {
        db::Connection connection(databasePath, keys, db::Connection::OpenMode::ExistingOnly);
        connection.query("SELECT count(*) AS n FROM sqlite_master");
        // A restore killed once it had written the backup, before it cut the file to the
        // backup's size: the engine's own rewrite ends the file where the database ends.
        const qint64 pages = connection.query("PRAGMA page_count").value(QStringLiteral("page_count")).toLongLong();
        const qint64 pageSize = connection.query("PRAGMA page_size").value(QStringLiteral("page_size")).toLongLong();
        if (QFileInfo(databasePath).size() > pages * pageSize) {
            beforeRepair();
            connection.executeScript("VACUUM;");
        }
        if (ignoredByTheEngine && QFileInfo(databasePath).isWritable()) {
            const int version = connection.query("PRAGMA user_version").value(QStringLiteral("user_version")).toInt();
            beforeRepair();
            db::Transaction transaction(connection);
            connection.executeScript("PRAGMA user_version = " + std::to_string(version) + ';');
            transaction.commit();
        }
    } catch (const db::DbError &error) {
        return error.description();
    }
    return {};
}

/// Plays the journal beside the database (noted first in the pair's record), repairs what the
/// start repairs, and checks the database: empty when it passed, or what went wrong.
QString playAndCheck(KeptPair &pair, const db::CipherKeys &keys, bool ignoredByTheEngine)
{
    const QString databasePath = pair.liveDatabase();
    QString failed = playJournal(databasePath, keys, ignoredByTheEngine, [&pair] {
        if (pair.step() != KeptPair::Step::Repairing)
            require(pair.record(KeptPair::Step::Repairing, pair.tell(), pair.reason()));
    });
    if (failed.isEmpty())
        failed = checkFound(databasePath, keys);
    return failed;
}

/// A restore's record beside the database, with what a start killed while writing it left, once
/// no journal lies there for it to tell.
void removeRestoreRecord(const QString &databasePath)
{
    const QString record = JournalCheck::restoreRecordOf(databasePath);
    files::sweepStagedFiles(record);
    removeFile(record);
}

StartJournal::Outcome outcomeOf(const KeptPair &pair, StartJournal::Settled settled, const QString &reason)
{
    StartJournal::Outcome outcome;
    outcome.settled = settled;
    outcome.reason = reason;
    outcome.journal = JournalCheck::journalOf(pair.liveDatabase());
    outcome.keptDatabase = QFileInfo::exists(pair.database()) ? pair.database() : QString();
    outcome.keptJournal = pair.journal();
    outcome.record = pair.recordPath();
    return outcome;
}

/// The database failed its check: both files as found go back in their places (the journal
/// first), and the start stops naming them. Their record says so first.
StartJournal::Outcome putBack(KeptPair &pair, const QString &failed)
{
    require(pair.record(KeptPair::Step::PuttingBack, pair.tell(), failed));
    if (const BackupOutcome back = pair.putBack(); !back.ok())
        throw db::DbError(CantOpen, QStringLiteral("the database and its journal as they were found could not be put "
                                                   "back (%1); they are kept as \"%2\" and \"%3\"")
                                        .arg(back.detail, QDir::toNativeSeparators(pair.database()),
                                             QDir::toNativeSeparators(pair.journal())));
    require(pair.record(KeptPair::Step::Stopped, pair.tell(), failed));
    return outcomeOf(pair, StartJournal::Settled::PutBack, failed);
}

/// After the journal was played (`failed`: what went wrong, empty when the database passed its
/// check): the pair goes, or stays to be told of, or goes back in place.
StartJournal::Outcome afterPlaying(KeptPair &pair, const QString &failed, const QString &reason)
{
    if (!failed.isEmpty())
        return putBack(pair, failed);
    removeRestoreRecord(pair.liveDatabase());
    if (pair.tell() == KeptPair::Tell::Nothing) {
        pair.remove();
        StartJournal::Outcome outcome;
        outcome.settled = StartJournal::Settled::RolledBack;
        outcome.reason = reason;
        outcome.journal = JournalCheck::journalOf(pair.liveDatabase());
        return outcome;
    }
    require(pair.record(KeptPair::Step::Telling, pair.tell(), reason));
    return outcomeOf(pair, StartJournal::Settled::Unproven, reason);
}

/// After the journal was taken away unplayed: the database as found opens only once it passed
/// its check.
StartJournal::Outcome afterSettingAside(KeptPair &pair, const db::CipherKeys &keys, const QString &reason)
{
    removeRestoreRecord(pair.liveDatabase());
    if (const QString failed = checkFound(pair.liveDatabase(), keys); !failed.isEmpty())
        return putBack(pair, failed);
    require(pair.record(KeptPair::Step::Telling, KeptPair::Tell::SetAside, reason));
    return outcomeOf(pair, StartJournal::Settled::SetAside, reason);
}

/// Takes the journal beside the database away unplayed (its kept copy holds it).
void removeJournal(const QString &journal)
{
    if (::unlink(QFile::encodeName(journal).constData()) != 0 && errno != ENOENT)
        throw db::DbError(CantOpen, QStringLiteral("the journal beside the database could not be set aside: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void writeToLog(const StartJournal::Outcome &outcome, const QString &databasePath)
{
    const QString database = QDir::toNativeSeparators(databasePath);
    const QString keptDatabase = QDir::toNativeSeparators(outcome.keptDatabase);
    const QString keptJournal = QDir::toNativeSeparators(outcome.keptJournal);
    switch (outcome.settled) {
    case StartJournal::Settled::None:
    case StartJournal::Settled::RolledBack:
        return;
    case StartJournal::Settled::Unreadable:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("The journal \"%1\" beside the database cannot be read (%2; permissions %3, owner %4): "
                              "the database was not opened.")
                   .arg(QDir::toNativeSeparators(outcome.journal), outcome.reason, outcome.mode, outcome.owner);
        return;
    case StartJournal::Settled::WrongPassword:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal lies beside the database \"%1\", and the password does not open the database "
                              "(%2): nothing was played or changed, and the database was not opened.")
                   .arg(database, outcome.reason);
        return;
    case StartJournal::Settled::NoRoom:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal lies beside the database \"%1\", and the disk has no room to keep both first "
                              "(%2 bytes needed, %3 free): nothing was changed, and the database was not opened.")
                   .arg(database)
                   .arg(outcome.roomNeeded)
                   .arg(outcome.roomFree);
        return;
    case StartJournal::Settled::Unproven:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal beside the database \"%1\" could not be shown to be of its state (%2); it was "
                              "rolled back and the database passed its check. As they were found they are kept as "
                              "\"%3\" and \"%4\".")
                   .arg(database, outcome.reason, keptDatabase, keptJournal);
        return;
    case StartJournal::Settled::SetAside:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal beside the database \"%1\" is not of its state (%2); it was not played, and "
                              "the database opens as it was found. As they were found they are kept as \"%3\" and "
                              "\"%4\".")
                   .arg(database, outcome.reason, keptDatabase, keptJournal);
        return;
    case StartJournal::Settled::PutBack:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal beside the database \"%1\" could not be rolled back (%2); the database and "
                              "the journal as they were found are back in their places, and the database was not "
                              "opened. They are kept as \"%3\" and \"%4\".")
                   .arg(database, outcome.reason, keptDatabase, keptJournal);
        return;
    }
}

/// The pair an earlier start left unfinished (killed, or stopped), and the pairs it left to tell
/// of, which the program tells once the database opens: a pair being kept is undone (nothing had
/// acted on the files beside the database yet).
std::optional<KeptPair> unfinishedPair(const QString &databasePath)
{
    std::optional<KeptPair> unfinished;
    for (KeptPair &pair : KeptPair::besideDatabase(databasePath)) {
        switch (pair.step()) {
        case KeptPair::Step::Keeping:
            pair.remove();
            break;
        case KeptPair::Step::Telling:
            break;
        case KeptPair::Step::Playing:
        case KeptPair::Step::Repairing:
        case KeptPair::Step::SettingAside:
        case KeptPair::Step::PuttingBack:
        case KeptPair::Step::Stopped:
            // One start works on one pair at a time; an older one still open is told of.
            if (unfinished)
                require(unfinished->record(KeptPair::Step::Telling, KeptPair::Tell::SetAside, unfinished->reason()));
            unfinished = pair;
            break;
        }
    }
    return unfinished;
}

StartJournal::Outcome settleFound(const QString &databasePath, const db::CipherKeys &keys,
                                  const std::function<void(qint64)> &beforeKeeping)
{
    StartJournal::Outcome outcome;
    outcome.journal = JournalCheck::journalOf(databasePath);
    std::optional<KeptPair> unfinished = unfinishedPair(databasePath);
    if (unfinished && unfinished->step() == KeptPair::Step::PuttingBack)
        return putBack(*unfinished, unfinished->reason());
    const JournalCheck::Result found = JournalCheck::inspect(databasePath);
    const bool journalFound = found.finding == JournalCheck::Finding::Found;
    if (unfinished && unfinished->step() == KeptPair::Step::Repairing) {
        // Killed during its own repair: a journal beside the database is that repair's, which the
        // engine rolls back (one it ignores is taken over again); then the repair and the check.
        const bool ignored = journalFound && JournalCheck::judge(databasePath, outcome.journal, keys, 0, {}).state ==
                                                 JournalCheck::State::Unwritten;
        return afterPlaying(*unfinished, playAndCheck(*unfinished, keys, ignored), unfinished->reason());
    }
    if (unfinished && (unfinished->step() == KeptPair::Step::Playing ||
                       unfinished->step() == KeptPair::Step::SettingAside)) {
        const bool playing = unfinished->step() == KeptPair::Step::Playing;
        const QString reason = unfinished->reason();
        if (!journalFound) {
            // Played (or taken away) whole before the start was killed: what the start repairs after
            // a play, then the check decide.
            if (playing)
                return afterPlaying(*unfinished, playAndCheck(*unfinished, keys, false), reason);
            return afterSettingAside(*unfinished, keys, reason);
        }
        if (!unfinished->holdsTheJournalBeside()) {
            // Another journal lies there now: the pair holds what an earlier start found, and the
            // user is told where; this one is kept and settled anew.
            require(unfinished->record(KeptPair::Step::Telling, KeptPair::Tell::SetAside, reason));
            unfinished.reset();
        } else if (!playing) {
            removeJournal(outcome.journal);
            return afterSettingAside(*unfinished, keys, reason);
        }
    }
    if (unfinished && unfinished->step() == KeptPair::Step::Stopped &&
        !(journalFound && unfinished->holdsTheFilesBeside())) {
        // The files beside are no longer those the start stopped on, which named the pair.
        unfinished->forget();
        unfinished.reset();
    }

    switch (found.finding) {
    case JournalCheck::Finding::None:
        removeRestoreRecord(databasePath);
        return {};
    case JournalCheck::Finding::Ignored:
        return {};
    case JournalCheck::Finding::Unreadable: {
        outcome.settled = StartJournal::Settled::Unreadable;
        outcome.reason = found.reason;
        struct stat info {};
        if (::lstat(QFile::encodeName(outcome.journal).constData(), &info) == 0) {
            outcome.mode = modeText(info.st_mode);
            outcome.owner = ownerName(info.st_uid);
        }
        return outcome;
    }
    case JournalCheck::Finding::Found:
        break;
    }

    // Both kept first, whatever they hold; room for both is asked before a byte is written. A pair
    // an earlier start made of these very files serves again.
    const bool keptBefore = unfinished.has_value();
    KeptPair pair;
    if (keptBefore) {
        pair = *unfinished;
    } else {
        const qint64 bytes = sizeOf(databasePath) + sizeOf(outcome.journal);
        const qint64 needed = StartJournal::roomToKeep(sizeOf(databasePath), sizeOf(outcome.journal));
        const qint64 free = DatabaseBackup::freeSpaceIn(QFileInfo(databasePath).absolutePath());
        const auto noRoom = [&](qint64 freeNow) {
            outcome.settled = StartJournal::Settled::NoRoom;
            outcome.roomNeeded = needed;
            outcome.roomFree = freeNow;
            return outcome;
        };
        if (free >= 0 && free < needed)
            return noRoom(free);
        if (beforeKeeping)
            beforeKeeping(bytes);
        BackupOutcome kept = KeptPair::claim(databasePath, pair);
        if (kept.ok()) {
            kept = pair.keepFiles();
            if (!kept.ok())
                pair.remove();
        }
        if (kept.problem == BackupProblem::DiskFull)
            return noRoom(DatabaseBackup::freeSpaceIn(QFileInfo(databasePath).absolutePath()));
        if (!kept.ok())
            throw db::DbError(CantOpen, QStringLiteral("a journal lies beside it, and it could not be kept first: %1")
                                            .arg(kept.detail));
    }

    // The password proven on the database as found, on the copy (no journal beside it under the
    // engine's name, so nothing is played). A first page that does not read while the journal's
    // image of it does is the journal's own torn commit.
    const bool databaseFound = sizeOf(pair.database()) > 0;
    const int pageSize = databaseFound ? JournalCheck::pageSizeOf(pair.database(), keys) : 0;
    const JournalCheck::Judgement state =
        JournalCheck::judge(databasePath, outcome.journal, keys, pageSize, JournalCheck::restoreRecordOf(databasePath));
    if (databaseFound && pageSize == 0 && state.state != JournalCheck::State::Torn) {
        if (!keptBefore)
            pair.remove();
        outcome.settled = StartJournal::Settled::WrongPassword;
        outcome.reason = QStringLiteral("the password opens neither the database's first page nor the journal's image "
                                        "of it");
        return outcome;
    }
    if (state.state == JournalCheck::State::Another) {
        require(pair.record(KeptPair::Step::SettingAside, KeptPair::Tell::SetAside, state.reason));
        removeJournal(outcome.journal);
        return afterSettingAside(pair, keys, state.reason);
    }
    const KeptPair::Tell tell =
        state.state == JournalCheck::State::Unproven ? KeptPair::Tell::Unproven : KeptPair::Tell::Nothing;
    require(pair.record(KeptPair::Step::Playing, tell, state.reason));
    return afterPlaying(pair, playAndCheck(pair, keys, state.state == JournalCheck::State::Unwritten), state.reason);
}

} // namespace

qint64 StartJournal::roomToKeep(qint64 database, qint64 journal)
{
    constexpr qint64 Margin = 16 * 4096;
    return database + journal + Margin;
}

StartJournal::Outcome StartJournal::settle(const QString &databasePath, const db::CipherKeys &keys,
                                           const std::function<void(qint64 bytes)> &beforeKeeping)
{
    const Outcome outcome = settleFound(databasePath, keys, beforeKeeping);
    writeToLog(outcome, databasePath);
    return outcome;
}

std::vector<StartJournal::Outcome> StartJournal::toTell(const QString &databasePath)
{
    std::vector<Outcome> told;
    for (const KeptPair &pair : KeptPair::besideDatabase(databasePath)) {
        if (pair.step() == KeptPair::Step::Telling)
            told.push_back(outcomeOf(pair,
                                     pair.tell() == KeptPair::Tell::Unproven ? Settled::Unproven : Settled::SetAside,
                                     pair.reason()));
    }
    return told;
}

void StartJournal::told(const Outcome &outcome)
{
    if (!outcome.record.isEmpty())
        removeFile(outcome.record);
}

} // namespace shell
