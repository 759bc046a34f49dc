#include "app/shell/StartJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/shell/DatabaseBackup.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/JournalCheck.h"
#include "platform/db/ResultSet.h"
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

/// The engine's first read of the database, which plays a hot journal back into it: empty, or
/// what the engine said. A journal the engine ignores (its header never written) is then settled
/// by a write of the engine's own, which takes the journal's name for its own journal and removes
/// it at its commit: a setting written with the value it has (not in a file the user made
/// read-only, which the start then reports as such).
QString playJournal(const QString &databasePath, const QByteArray &key, bool ignoredByTheEngine)
{
    try {
        db::Connection connection(databasePath, key, db::Connection::OpenMode::ExistingOnly);
        connection.query("SELECT count(*) AS n FROM sqlite_master");
        // A file longer than the pages its header counts: a restore killed once it had written
        // the backup, before it cut the file to the backup's size. The engine's own rewrite ends
        // the file where the database ends.
        const qint64 pages = connection.query("PRAGMA page_count").value(QStringLiteral("page_count")).toLongLong();
        const qint64 pageSize = connection.query("PRAGMA page_size").value(QStringLiteral("page_size")).toLongLong();
        if (QFileInfo(databasePath).size() > pages * pageSize)
            connection.executeScript("VACUUM;");
        if (ignoredByTheEngine && QFileInfo(databasePath).isWritable()) {
            const int version = connection.query("PRAGMA user_version").value(QStringLiteral("user_version")).toInt();
            connection.executeScript("BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(version) + "; COMMIT;");
        }
    } catch (const db::DbError &error) {
        return error.description();
    }
    return {};
}

/// Puts the kept copy `kept` back under `target` (written beside, renamed over it).
void putBackOne(const QString &kept, const QString &target)
{
    files::StagedFile staged;
    BackupOutcome back = stageCopy(kept, target, staged);
    if (back.ok())
        back = moveStaged(staged, target);
    if (!back.ok())
        throw db::DbError(CantOpen, QStringLiteral("\"%1\" as it was found could not be put back (%2); it is kept as "
                                                   "\"%3\"")
                                        .arg(QDir::toNativeSeparators(target), back.detail,
                                             QDir::toNativeSeparators(kept)));
}

/// Puts both files as they were found back in their places: the journal first, so that a start
/// killed in between finds the journal beside a database it plays into as before.
void putBack(const StartJournal::Outcome &outcome, const QString &databasePath)
{
    putBackOne(outcome.keptJournal, outcome.journal);
    if (!outcome.keptDatabase.isEmpty())
        putBackOne(outcome.keptDatabase, databasePath);
}

/// A restore's record beside the database, with what a start killed while writing it left, once
/// no journal lies there for it to tell.
void removeRestoreRecord(const QString &databasePath)
{
    const QString record = JournalCheck::restoreRecordOf(databasePath);
    files::sweepStagedFiles(record);
    removeFile(record);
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

StartJournal::Outcome settleFound(const QString &databasePath, const QByteArray &key,
                                  const std::function<void(qint64)> &beforeKeeping)
{
    StartJournal::Outcome outcome;
    outcome.journal = JournalCheck::journalOf(databasePath);
    const JournalCheck::Result found = JournalCheck::inspect(databasePath);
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

    // Both kept first, whatever they hold; room for both is asked before a byte is written.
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
    const BackupOutcome kept = DatabaseBackup(databasePath, key, {}).keepAsFound(outcome.keptJournal);
    if (kept.problem == BackupProblem::DiskFull)
        return noRoom(DatabaseBackup::freeSpaceIn(QFileInfo(databasePath).absolutePath()));
    if (!kept.ok())
        throw db::DbError(CantOpen, QStringLiteral("a journal lies beside it, and it could not be kept first: %1")
                                        .arg(kept.detail));
    outcome.keptDatabase = kept.keptAs;
    const auto dropCopies = [&outcome] {
        removeFile(outcome.keptDatabase);
        removeFile(outcome.keptJournal);
        outcome.keptDatabase.clear();
        outcome.keptJournal.clear();
    };

    // The password proven on the database as found, through the engine, on the copy (no journal
    // beside it under the engine's name, so nothing is played).
    int pageSize = 0;
    if (!outcome.keptDatabase.isEmpty() && sizeOf(outcome.keptDatabase) > 0) {
        pageSize = JournalCheck::pageSizeOf(outcome.keptDatabase, key);
        if (pageSize == 0) {
            dropCopies();
            outcome.settled = StartJournal::Settled::WrongPassword;
            outcome.reason = QStringLiteral("the password is wrong, or the database's first page is damaged");
            return outcome;
        }
    }

    const JournalCheck::Judgement state = JournalCheck::judge(databasePath, outcome.journal, key, pageSize,
                                                              JournalCheck::restoreRecordOf(databasePath));
    outcome.reason = state.reason;
    if (state.state == JournalCheck::State::Another) {
        // Not played: its copy holds it, and the engine no longer finds it beside the database.
        if (::unlink(QFile::encodeName(outcome.journal).constData()) != 0 && errno != ENOENT)
            throw db::DbError(CantOpen, QStringLiteral("the journal beside the database could not be set aside: %1")
                                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
        removeRestoreRecord(databasePath);
        outcome.settled = StartJournal::Settled::SetAside;
        return outcome;
    }

    QString failed = playJournal(databasePath, key, state.state == JournalCheck::State::Unwritten);
    if (failed.isEmpty()) {
        const BackupOutcome checked = DatabaseBackup::checkDatabase(databasePath, key);
        if (!checked.ok())
            failed = checked.detail;
    }
    if (!failed.isEmpty()) {
        putBack(outcome, databasePath);
        outcome.settled = StartJournal::Settled::PutBack;
        outcome.reason = failed;
        return outcome;
    }
    removeRestoreRecord(databasePath);
    if (state.state == JournalCheck::State::Unproven) {
        outcome.settled = StartJournal::Settled::Unproven;
        return outcome;
    }
    dropCopies();
    outcome.settled = StartJournal::Settled::RolledBack;
    return outcome;
}

} // namespace

qint64 StartJournal::roomToKeep(qint64 database, qint64 journal)
{
    constexpr qint64 Margin = 16 * 4096;
    return database + journal + Margin;
}

StartJournal::Outcome StartJournal::settle(const QString &databasePath, const QByteArray &key,
                                           const std::function<void(qint64 bytes)> &beforeKeeping)
{
    const Outcome outcome = settleFound(databasePath, key, beforeKeeping);
    writeToLog(outcome, databasePath);
    return outcome;
}

} // namespace shell
