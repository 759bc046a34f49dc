#include "app/shell/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseCheck.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/JournalCheck.h"
#include "platform/db/OnlineBackup.h"
#include "platform/files/StagedFile.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcBackup, "dorvanta.shell.backup")

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds &busyLimitSetting()
{
    static milliseconds limit{db::Connection::DefaultBusyTimeout};
    return limit;
}

/// What is left of the busy limit `busyLimitSetting()` since `start`, never less than nothing.
milliseconds leftSince(Clock::time_point start)
{
    const auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    return std::max(busyLimitSetting() - spent, milliseconds{0});
}

// Pages of a journal written between two of its headers, at the least: the engine writes a header
// each time it flushes the journal before it writes changed pages into the database file, which it
// does when its cache is full, and the cache holds far more pages than this.
constexpr qint64 JournalPagesAPart = 100;

qint64 freeSpaceOf(const QString &folder)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

DatabaseBackup::FreeSpace &freeSpaceSetting()
{
    static DatabaseBackup::FreeSpace freeSpace = freeSpaceOf;
    return freeSpace;
}

} // namespace

PreparedRestore::PreparedRestore() = default;
PreparedRestore::~PreparedRestore() = default;

DatabaseBackup::DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive)
    : DatabaseBackup(std::move(databasePath), std::make_shared<const db::CipherKeys>(std::move(key)),
                     std::move(closeLive))
{
}

DatabaseBackup::DatabaseBackup(QString databasePath, std::shared_ptr<const db::CipherKeys> keys, CloseLive closeLive)
    : m_databasePath(std::move(databasePath)), m_keys(std::move(keys)), m_closeLive(std::move(closeLive))
{
}

DatabaseBackup DatabaseBackup::forProgram()
{
    return DatabaseBackup(DataLocation::databasePath(), databaseKeys(), [] { closeDatabase(); });
}

milliseconds DatabaseBackup::busyLimit()
{
    return busyLimitSetting();
}

void DatabaseBackup::setBusyLimit(milliseconds limit)
{
    busyLimitSetting() = limit;
}

void DatabaseBackup::setFreeSpace(FreeSpace freeSpace)
{
    freeSpaceSetting() = freeSpace ? std::move(freeSpace) : FreeSpace(freeSpaceOf);
}

bool DatabaseBackup::isDatabaseFolder(const QString &folder) const
{
    const QString chosen = QFileInfo(folder.trimmed()).canonicalFilePath();
    const QString live = QFileInfo(QFileInfo(m_databasePath).absolutePath()).canonicalFilePath();
    return !chosen.isEmpty() && chosen == live;
}

QString DatabaseBackup::copyPathIn(const QString &folder) const
{
    QString path = folder.trimmed();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QFileInfo(m_databasePath).fileName();
}

DatabaseBackup::Sweep DatabaseBackup::sweepPartialCopies(const QString &folder) const
{
    const files::Sweep swept = files::sweepStagedFiles(copyPathIn(folder));
    for (const QString &path : swept.kept)
        qCWarning(lcBackup) << "A partial copy could not be removed:" << path;
    return {swept.removed, swept.inUse};
}

BackupOutcome DatabaseBackup::backupTo(const QString &folder) const
{
    if (BackupOutcome closed = closeLiveDatabase(); !closed.ok())
        return closed;
    if (sweepPartialCopies(folder).inUse > 0)
        return {BackupProblem::Busy, EBUSY,
                QStringLiteral("Another program is writing a backup into \"%1\"")
                    .arg(QDir::toNativeSeparators(folder.trimmed())), {}};
    const QString target = copyPathIn(folder);
    files::StagedFile staged;
    if (BackupOutcome made = stageEmpty(target, staged); !made.ok())
        return made;
    BackupOutcome copied = copyInto(staged.name());
    if (copied.ok()) {
        // Only a copy that reads back whole takes the backup's name.
        copied = checkFile(staged.name(), *m_keys, Check::IntegrityOnly, target, m_databasePath);
        if (!copied.ok())
            copied = {BackupProblem::Failed, copied.code,
                      QStringLiteral("The copy of the database did not pass its check: %1").arg(copied.detail), {}};
    }
    if (copied.ok()) {
        if (const int error = staged.flush())
            copied = fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    if (!copied.ok())
        return copied;  // the staged copy goes with `staged`
    return moveStaged(staged, target);
}

BackupOutcome DatabaseBackup::copyInto(const QString &staged) const
{
    const Clock::time_point start = Clock::now();
    try {
        // Eager tries from the start: the first read, too, needs a moment between a busy writer's commits.
        db::Connection source(m_databasePath, *m_keys, db::Connection::OpenMode::ExistingOnly, busyLimit(),
                              db::Connection::BusyRetry::Eager);
        db::Connection copy(staged, m_keys->password());  // a new file: a salt of its own
        // The copy is the engine's only: no journal beside it, and one flush to disk at the end.
        copy.executeScript("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        db::OnlineBackup backup(source, copy);
        if (backup.run(leftSince(start)) == db::OnlineBackup::Result::Busy)
            return databaseBusy();
    } catch (const db::DbError &error) {
        return engineFailure(error);
    }
    return {};
}

BackupOutcome DatabaseBackup::databaseBusy() const
{
    return {BackupProblem::DatabaseBusy, EBUSY,
            QStringLiteral("Another program kept the database \"%1\" locked for %2 ms")
                .arg(QDir::toNativeSeparators(m_databasePath))
                .arg(busyLimit().count()),
            {}};
}

BackupOutcome DatabaseBackup::engineFailure(const db::DbError &error) const
{
    if (error.kind() == db::ErrorKind::Busy)
        return databaseBusy();
    if (error.kind() == db::ErrorKind::DiskFull)
        return {BackupProblem::DiskFull, ENOSPC, error.description(), {}};
    return {BackupProblem::Failed, error.code(), error.description(), {}};
}

BackupOutcome DatabaseBackup::restoreFrom(const QString &file, BackupProgress *progress) const
{
    if (BackupOutcome refused = checkRestoreSource(file); !refused.ok())
        return refused;
    PreparedRestore prepared;
    if (BackupOutcome checked = prepareRestore(file, prepared, progress); !checked.ok())
        return checked;
    return completeRestore(prepared, progress);
}

BackupOutcome DatabaseBackup::checkRestoreSource(const QString &file) const
{
    if (BackupOutcome refused = checkSourceAtOnce(file, *m_keys, m_databasePath); !refused.ok())
        return refused;
    return roomFor(roomForRestore(file));
}

qint64 DatabaseBackup::roomForRestore(const QString &file) const
{
    return restoreRoom(QFileInfo(file).size(), QFileInfo(m_databasePath).size());
}

// What a restore puts on the disk beside the live database, all of it there at once by the end:
// the checked copy of the chosen file; the copy of the database it replaces; the engine's journal
// while the checked copy is written into the live file, which holds the original of every page
// overwritten or cut off (each with 8 bytes of its own) and a header, one sector, for each part of
// it written before the commit; and what the live file grows by. A margin covers the file
// system's blocks.
qint64 DatabaseBackup::restoreRoom(qint64 source, qint64 live)
{
    constexpr qint64 Sector = 4096;
    constexpr qint64 Margin = 16 * Sector;
    const qint64 pages = (live + DatabasePageSize - 1) / DatabasePageSize;
    const qint64 journal = pages * (DatabasePageSize + 8) + Sector * (1 + pages / JournalPagesAPart);
    return source + live + journal + std::max<qint64>(source - live, 0) + Margin;
}

BackupOutcome DatabaseBackup::roomFor(qint64 needed) const
{
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    const qint64 free = freeSpaceSetting()(folder);
    if (free < 0 || free >= needed)
        return {};
    return {BackupProblem::DiskFull, ENOSPC,
            QStringLiteral("The disk of \"%1\" has %2 bytes free; the restore needs %3")
                .arg(QDir::toNativeSeparators(folder))
                .arg(free)
                .arg(needed),
            {}};
}

BackupOutcome DatabaseBackup::prepareRestore(const QString &file, PreparedRestore &prepared,
                                             BackupProgress *progress) const
{
    // The check opens the copy, never the user's file: opening may rewrite its header.
    prepared.m_staged = std::make_unique<files::StagedFile>();
    files::StagedFile &staged = *prepared.m_staged;
    if (BackupOutcome copied = stageCopy(file, m_databasePath, staged, progress); !copied.ok())
        return copied;
    BackupOutcome checked = checkFile(staged.name(), *m_keys, Check::Complete, file, m_databasePath, progress);
    if (!checked.ok())
        staged.discard();
    return checked;
}

BackupOutcome DatabaseBackup::completeRestore(PreparedRestore &prepared, BackupProgress *progress) const
{
    if (!prepared.m_staged || !prepared.m_staged->isMade())
        return {BackupProblem::Failed, EINVAL, QStringLiteral("No checked copy to restore"), {}};
    BackupOutcome outcome = closeLiveDatabase();
    if (outcome.ok())
        outcome = replaceLiveDatabase(*prepared.m_staged, progress);
    // Kept for another try when another program held the lock; the copy is no longer needed else.
    if (outcome.problem != BackupProblem::DatabaseBusy)
        prepared.m_staged->discard();
    return outcome;
}

// The engine tells the journal of a database by the database's path ("<path>-journal") and plays
// a hot journal back into whatever file bears that name. So the restore never puts another file
// under the live name: it writes the checked copy into the live database through the engine
// itself, as one write transaction of a connection of its own, under the database's exclusive
// lock. Every program with the file open, writing or idle, then sees one file whose journal is
// its own: a program writing it is waited for (within busyLimit()), a program that reads later
// reads the restored pages, and a restore that dies halfway leaves a journal of this very file,
// which the engine rolls back at the next read. The database it replaces is copied first, the
// same way and under the same lock, to a dated file beside it.
BackupOutcome DatabaseBackup::replaceLiveDatabase(files::StagedFile &staged, BackupProgress *progress) const
{
    // Looked at before the engine opens the file: its first read would play a hot journal back
    // into it. One of another state (or one it cannot read or judge) is not this restore's to
    // play, nor to remove. A journal the engine ignores (never synced) or rolls back (this
    // state's) is the engine's to settle.
    const QString journalPath = db::JournalCheck::journalOf(m_databasePath);
    if (const db::JournalCheck::Result journal = db::JournalCheck::inspect(m_databasePath);
        journal.finding == db::JournalCheck::Finding::Unreadable)
        return refuseForeignJournal(journal.reason);
    else if (journal.finding == db::JournalCheck::Finding::Found) {
        const db::JournalCheck::Judgement state =
            db::JournalCheck::judge(m_databasePath, journalPath, *m_keys, int(DatabasePageSize),
                                    db::JournalCheck::restoreRecordOf(m_databasePath));
        if (state.state == db::JournalCheck::State::Another || state.state == db::JournalCheck::State::Unproven)
            return refuseForeignJournal(state.reason);
    }
    if (!somethingAt(m_databasePath))
        return moveStaged(staged, m_databasePath);  // no database to keep, nor to lock
    const Clock::time_point start = Clock::now();
    try {
        std::optional<db::Connection> locked;
        lockLiveDatabase(locked, start, progress);
        db::Connection &holder = *locked;
        QString keptAs;
        if (BackupOutcome kept = keepLiveDatabase(holder, QFileInfo(staged.name()).size(), keptAs, progress);
            !kept.ok())
            return kept;
        // The record that tells this restore's journal from one of another state: a start after
        // the restore was killed plays it, though the first page may already be the backup's.
        // Durable before the engine writes the live file, removed once it is done with it.
        const QString record = db::JournalCheck::restoreRecordOf(m_databasePath);
        if (BackupOutcome recorded =
                writeWholeFile(record, db::JournalCheck::restoreRecordText(keptAs, staged.name(), *m_keys));
            !recorded.ok()) {
            ::unlink(QFile::encodeName(keptAs).constData());
            return recorded;
        }
        // A copy that fails is rolled back by the engine: the live database stays as it was, and
        // so the copy of it made just now goes again.
        BackupOutcome restored;
        try {
            db::Connection checked(staged.name(), *m_keys);
            // Each of its pages is read once: a small cache, not the connections' 64 MB beside the
            // live connection's own.
            checked.executeScript("PRAGMA cache_size=-2048;");
            if (progress)
                progress->advanced(BackupProgress::Phase::Replacing, 0, QFileInfo(staged.name()).size());
            db::OnlineBackup restore(checked, holder);
            if (restore.run(leftSince(start)) == db::OnlineBackup::Result::Busy)
                restored = databaseBusy();
        } catch (const db::DbError &error) {
            restored = engineFailure(error);
        }
        if (restored.ok() || !QFile::exists(journalPath))
            ::unlink(QFile::encodeName(record).constData());
        if (!restored.ok()) {
            ::unlink(QFile::encodeName(keptAs).constData());
            return restored;
        }
        restored.keptAs = keptAs;
        return restored;
    } catch (const db::DbError &error) {
        return engineFailure(error);
    }
}

void DatabaseBackup::lockLiveDatabase(std::optional<db::Connection> &holder, Clock::time_point start,
                                      BackupProgress *progress) const
{
    bool told = false;
    const auto waiting = [&] {
        if (progress && !told)
            progress->advanced(BackupProgress::Phase::Waiting, 0, 0);
        told = true;
    };
    // First without waiting, so that a wait is told.
    try {
        holder.emplace(m_databasePath, *m_keys, db::Connection::OpenMode::ExistingOnly, milliseconds{0});
    } catch (const db::DbError &error) {
        if (error.kind() != db::ErrorKind::Busy)
            throw;
        waiting();
        holder.emplace(m_databasePath, *m_keys, db::Connection::OpenMode::ExistingOnly, leftSince(start));
    }
    // Waited for in the engine's ordinary locking mode: each try that finds another program's
    // transaction lets go of the read lock it took before the busy handler pauses, so that program
    // can commit meanwhile (its commit waits until no program reads). In the exclusive locking mode
    // a try would keep that read lock through the pauses, and the two programs would wait for each
    // other until one gave up.
    holder->setBusyTimeout(0);
    try {
        holder->executeScript("BEGIN EXCLUSIVE;");
    } catch (const db::DbError &error) {
        if (error.kind() != db::ErrorKind::Busy)
            throw;
        waiting();
        holder->setBusyTimeout(int(leftSince(start).count()));
        holder->executeScript("BEGIN EXCLUSIVE;");
    }
    // Held now, the exclusive lock is kept by the connection until it closes
    // (locking_mode=EXCLUSIVE): no other program reads or writes the file while it is copied and
    // rewritten.
    holder->executeScript("PRAGMA locking_mode=EXCLUSIVE; COMMIT;");
}

BackupOutcome DatabaseBackup::refuseForeignJournal(const QString &reason) const
{
    return {BackupProblem::ForeignJournal, EBUSY,
            QStringLiteral("A journal not of this database's state lies beside the database \"%1\" (%2)")
                .arg(QDir::toNativeSeparators(m_databasePath), reason),
            {}};
}

BackupOutcome DatabaseBackup::keepLiveDatabase(db::Connection &holder, qint64 staged, QString &keptAs,
                                              BackupProgress *progress) const
{
    // The room the rest of the restore takes, the checked copy being on the disk already.
    if (BackupOutcome room = roomFor(restoreRoom(staged, QFileInfo(m_databasePath).size()) - staged); !room.ok())
        return room;
    // The file's own bytes: under the exclusive lock, with no journal left, they are the database
    // as it stands, and a copy of them needs no work of the engine's but the check. Written under
    // the live database's staging name, which the start's sweep removes should the program die
    // before it is whole and renamed.
    files::StagedFile kept;
    const QString firstName = datedNameBeside(m_databasePath, 0);
    if (BackupOutcome copied = stageDatabaseFile(holder, m_databasePath, kept, progress); !copied.ok())
        return copied;
    if (BackupOutcome checked = checkFile(kept.name(), *m_keys, Check::IntegrityOnly, firstName, m_databasePath);
        !checked.ok())
        return {BackupProblem::Failed, checked.code,
                QStringLiteral("The copy of the database did not pass its check: %1").arg(checked.detail), {}};
    return moveUnderNewName(kept, keptAs);
}

BackupOutcome DatabaseBackup::moveUnderNewName(files::StagedFile &staged, QString &keptAs) const
{
    for (int attempt = 0; attempt < DatedNameAttempts; ++attempt) {
        const QString kept = datedNameBeside(m_databasePath, attempt);
        const int error = staged.moveToNewName(kept);
        if (error == EEXIST)
            continue;
        if (error != 0) {
            staged.discard();
            return fileFailure(error, QStringLiteral("Cannot keep the database as"), kept);
        }
        keptAs = kept;
        return {};
    }
    staged.discard();
    return fileFailure(EEXIST, QStringLiteral("Cannot keep the database as"), datedNameBeside(m_databasePath, 0));
}

QString megabytesText(qint64 bytes, bool english)
{
    const double tenths = std::ceil(double(bytes) / 100000.0);
    return QLocale(english ? QLocale::English : QLocale::French).toString(tenths / 10.0, 'f', 1) +
           (english ? QStringLiteral(" MB") : QStringLiteral(" Mo"));
}

qint64 DatabaseBackup::freeSpaceIn(const QString &folder)
{
    return freeSpaceSetting()(folder);
}

BackupOutcome DatabaseBackup::checkDatabase(const QString &path, const QByteArray &key)
{
    return checkDatabase(path, db::CipherKeys(key));
}

BackupOutcome DatabaseBackup::checkDatabase(const QString &path, const db::CipherKeys &keys)
{
    return checkFile(path, keys, Check::Complete, path, path);
}

BackupProblem DatabaseBackup::problemOf(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return BackupProblem::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return BackupProblem::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return BackupProblem::DiskFull;
    case ENOENT:
    case ENOTDIR:
        return BackupProblem::NotFound;
    case ECANCELED:
        return BackupProblem::Cancelled;
    default:
        return BackupProblem::Failed;
    }
}

BackupOutcome DatabaseBackup::closeLiveDatabase() const
{
    if (!m_closeLive)
        return {};
    try {
        m_closeLive();
    } catch (const db::DbError &error) {
        return {BackupProblem::Failed, error.code(), error.description(), {}};
    }
    return {};
}

} // namespace shell
