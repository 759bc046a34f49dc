#include "app/shell/DatabaseBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseCheck.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OnlineBackup.h"
#include "platform/files/FileHandle.h"
#include "platform/files/StagedFile.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcBackup, "dorvanta.shell.backup")

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds &busyLimitSetting()
{
    static milliseconds limit{30000};
    return limit;
}

/// What is left of the busy limit `busyLimitSetting()` since `start`, never less than nothing.
milliseconds leftSince(Clock::time_point start)
{
    const auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    return std::max(busyLimitSetting() - spent, milliseconds{0});
}

bool &secondNamesRefusedSetting()
{
    static bool refused = false;
    return refused;
}

/// The journal the engine keeps beside a database while a transaction writes it
/// (journal_mode=DELETE), and which it plays back into the database when its writer died.
QString journalOf(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

/// True when anything lies under `path`, a link to nothing included; true as well when the folder
/// cannot be looked into.
bool somethingAt(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

// Names tried for the kept database when one of the same second exists already.
constexpr int KeptNameAttempts = 100;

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

/// A name for the database a restore replaces, dated, beside it: "dorvanta-2024-05-31-142500.mdb".
QString keptName(const QString &databasePath, int attempt)
{
    const QFileInfo live(databasePath);
    QString name = live.completeBaseName() + u'-' +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (attempt > 0)
        name += u'-' + QString::number(attempt + 1);
    return live.absoluteDir().filePath(name + u'.' + live.suffix());
}

/// True for the errors of a file system that keeps no second name of a file (a hard link).
bool linksRefused(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == ENOSYS;
}

/// Puts a whole copy of the live database under the new name `kept`, never over an existing file:
/// 0, or errno (EEXIST when that name is taken). `live` is a descriptor of the live file, read
/// while the restore holds the database's write lock.
int copyUnderNewName(int live, const QString &kept)
{
    const QByteArray name = QFile::encodeName(kept);
    // The name is claimed first by a new empty file; the whole copy then takes its place.
    files::FileHandle claim(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   S_IRUSR | S_IWUSR));
    if (!claim.isOpen())
        return errno;
    int error = claim.close();
    struct stat info {};
    if (error == 0 && (::fstat(live, &info) != 0 || ::lseek(live, 0, SEEK_SET) != 0))
        error = errno;
    files::StagedFile staged;
    if (error == 0) {
        const BackupOutcome copied = stageCopyOf(live, info.st_size, kept, staged);
        error = copied.ok() ? 0 : copied.code != 0 ? copied.code : EIO;
    }
    if (error == 0)
        error = staged.moveTo(kept);
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

} // namespace

PreparedRestore::PreparedRestore() = default;
PreparedRestore::~PreparedRestore() = default;

DatabaseBackup::DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive)
    : m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_closeLive(std::move(closeLive))
{
}

DatabaseBackup DatabaseBackup::forProgram()
{
    return DatabaseBackup(DataLocation::databasePath(), DataLocation::databasePassword(), [] { closeDatabase(); });
}

milliseconds DatabaseBackup::busyLimit()
{
    return busyLimitSetting();
}

void DatabaseBackup::setBusyLimit(milliseconds limit)
{
    busyLimitSetting() = limit;
}

void DatabaseBackup::setSecondNamesRefused(bool refused)
{
    secondNamesRefusedSetting() = refused;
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
        copied = checkFile(staged.name(), m_key, Check::IntegrityOnly, target);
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
        db::Connection source(m_databasePath, m_key, db::Connection::OpenMode::ExistingOnly, busyLimit(),
                              db::Connection::BusyRetry::Eager);
        db::Connection copy(staged, m_key);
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
    return completeRestore(prepared);
}

BackupOutcome DatabaseBackup::checkRestoreSource(const QString &file) const
{
    if (BackupOutcome refused = checkSourceAtOnce(file, m_key); !refused.ok())
        return refused;
    // The kept database stays as a second name of the live file: the disk needs room for the copy.
    return roomFor(QFileInfo(file).size());
}

BackupOutcome DatabaseBackup::roomFor(qint64 needed) const
{
    const QString folder = QFileInfo(m_databasePath).absolutePath();
    const qint64 free = freeSpaceSetting()(folder);
    if (free < 0 || free >= needed)
        return {};
    return {BackupProblem::DiskFull, ENOSPC,
            QStringLiteral("The disk of \"%1\" has %2 bytes free; the copy needs %3")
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
    BackupOutcome checked = checkFile(staged.name(), m_key, Check::Complete, file, progress);
    if (!checked.ok())
        staged.discard();
    return checked;
}

BackupOutcome DatabaseBackup::completeRestore(PreparedRestore &prepared) const
{
    if (!prepared.m_staged || !prepared.m_staged->isMade())
        return {BackupProblem::Failed, EINVAL, QStringLiteral("No checked copy to restore"), {}};
    BackupOutcome outcome = closeLiveDatabase();
    if (outcome.ok())
        outcome = replaceLiveDatabase(*prepared.m_staged);
    prepared.m_staged->discard();  // gone already when it took the database's place
    return outcome;
}

// The engine tells the journal of a database by the database's path ("<path>-journal"), and a
// journal that nobody's lock on the file at that path explains is, to the engine, the journal of
// a writer that died: the next program to read the file plays it back into the file. Replacing
// the file under a program that is writing it would give that program's journal to the restored
// file, and the program would go on writing its pages into the file it has open, which becomes
// the kept copy. So the swap happens only while this restore holds the live file's write lock
// (BEGIN EXCLUSIVE, which no other program's transaction can share) and while no journal lies
// beside it; a program that keeps the file open without a transaction is then left with the kept
// copy, and the engine refuses it a journal for a file renamed since it was opened
// (SQLITE_READONLY_DBMOVED), so it writes into neither file.
BackupOutcome DatabaseBackup::replaceLiveDatabase(files::StagedFile &staged) const
{
    // Looked for before the engine opens the file: its first read would play a journal it found
    // back into the file, whichever file its writer wrote (one put in this one's place since).
    // A journal made after this look is one of a program writing this very file, which the lock
    // below waits for and the engine rolls back correctly if that program died.
    if (somethingAt(journalOf(m_databasePath)))
        return refuseUnfinishedWrite();
    if (!somethingAt(m_databasePath))
        return moveStaged(staged, m_databasePath);  // no database to keep, nor to lock
    const Clock::time_point start = Clock::now();
    try {
        // Declared before the holder, so closed after it: closing a descriptor of a file lets go of
        // every lock a program holds on that file, the engine's included.
        std::unique_ptr<files::FileHandle> liveFile;
        db::Connection holder(m_databasePath, m_key, db::Connection::OpenMode::ExistingOnly, busyLimit());
        holder.setBusyTimeout(int(leftSince(start).count()));
        holder.executeScript("BEGIN EXCLUSIVE");
        // The lock leaves no program a transaction on the file; a journal still there is nobody's
        // that the engine can tell.
        if (somethingAt(journalOf(m_databasePath)))
            return refuseUnfinishedWrite();
        QString keptAs;
        if (BackupOutcome kept = keepLiveDatabase(liveFile, keptAs); !kept.ok())
            return kept;
        BackupOutcome moved = moveStaged(staged, m_databasePath);
        if (!moved.ok()) {
            ::unlink(QFile::encodeName(keptAs).constData());  // the live database stays under its name
            return moved;
        }
        moved.keptAs = keptAs;
        // The holder is closed here, after the rename. Its descriptor now refers to the kept copy,
        // while the engine derives the journal's name from its path, the restored file's. It wrote
        // nothing, so the engine opened no journal for it: closing it ends its transaction without
        // looking for, playing back or deleting a journal of that name, and only lets go of its
        // lock on the kept copy. It runs no statement after the rename: a new one would begin a
        // read, in which the engine would take the journal of a program writing the restored file
        // for a journal of the kept copy and play the restored file's pages into the kept copy.
        return moved;
    } catch (const db::DbError &error) {
        return engineFailure(error);
    }
}

BackupOutcome DatabaseBackup::refuseUnfinishedWrite() const
{
    return {BackupProblem::UnfinishedWrite, EBUSY,
            QStringLiteral("A journal lies beside the database \"%1\": another program is writing it, or stopped "
                           "while writing it")
                .arg(QDir::toNativeSeparators(m_databasePath)),
            {}};
}

BackupOutcome DatabaseBackup::keepLiveDatabase(std::unique_ptr<files::FileHandle> &liveFile, QString &keptAs) const
{
    const QByteArray live = QFile::encodeName(m_databasePath);
    for (int attempt = 0; attempt < KeptNameAttempts; ++attempt) {
        const QString kept = keptName(m_databasePath, attempt);
        const QByteArray name = QFile::encodeName(kept);
        // A second name of the same file: the rename that follows gives the database's name to
        // the restored copy, and the replaced database stays whole under this one.
        int error = EPERM;
        if (!secondNamesRefusedSetting())
            error = ::link(live.constData(), name.constData()) == 0 ? 0 : errno;
        if (error != 0 && linksRefused(error)) {
            // A file system without second names: the kept database is a copy, which needs room.
            if (BackupOutcome room = roomFor(QFileInfo(m_databasePath).size()); !room.ok())
                return room;
            if (!liveFile)
                liveFile = std::make_unique<files::FileHandle>(::open(live.constData(), O_RDONLY | O_CLOEXEC));
            error = liveFile->isOpen() ? copyUnderNewName(liveFile->fd(), kept) : errno;
        }
        if (error == EEXIST)
            continue;
        if (error != 0)
            return fileFailure(error, QStringLiteral("Cannot keep the database as"), kept);
        if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0) {
            error = errno;
            ::unlink(name.constData());
            return fileFailure(error, QStringLiteral("Cannot keep the database as"), kept);
        }
        keptAs = kept;
        return {};
    }
    return fileFailure(EEXIST, QStringLiteral("Cannot keep the database as"), keptName(m_databasePath, 0));
}

BackupOutcome DatabaseBackup::checkDatabase(const QString &path, const QByteArray &key)
{
    return checkFile(path, key, Check::Complete, path);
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
