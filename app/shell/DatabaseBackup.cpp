#include "app/shell/DatabaseBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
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

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcBackup, "dorvanta.shell.backup")

using std::chrono::milliseconds;

milliseconds &busyLimitSetting()
{
    static milliseconds limit{30000};
    return limit;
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

/// Puts a copy of `source` under the new name `kept`, never over an existing file: EEXIST when
/// that name is taken.
int copyUnderNewName(const QString &source, const QString &kept)
{
    StagedCopy staged;
    if (const BackupOutcome copied = stageCopy(source, kept, staged); !copied.ok())
        return copied.code != 0 ? copied.code : EIO;
    return ::link(staged.path.constData(), QFile::encodeName(kept).constData()) == 0 ? 0 : errno;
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
    QDir dir(folder.trimmed());
    const QString pattern = QFileInfo(m_databasePath).fileName() + QStringLiteral(".partial-*");
    Sweep sweep;
    for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        switch (removeAbandoned(dir, name)) {
        case Leftover::Removed:
            ++sweep.removed;
            break;
        case Leftover::InUse:
            ++sweep.inUse;
            break;
        case Leftover::Kept:
            qCWarning(lcBackup) << "A partial copy could not be removed:" << dir.filePath(name);
            break;
        }
    }
    return sweep;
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
    StagedCopy staged;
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
        if (const int error = flushToDisk(staged.path))
            copied = fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    if (!copied.ok())
        return copied;  // the staged copy goes with `staged`
    return moveStaged(staged, target);
}

BackupOutcome DatabaseBackup::copyInto(const QString &staged) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const BackupOutcome busy{BackupProblem::DatabaseBusy, EBUSY,
                             QStringLiteral("Another program kept the database \"%1\" locked for %2 ms")
                                 .arg(QDir::toNativeSeparators(m_databasePath))
                                 .arg(busyLimit().count()), {}};
    try {
        // Eager tries from the start: the first read, too, needs a moment between a busy writer's commits.
        db::Connection source(m_databasePath, m_key, db::Connection::OpenMode::ExistingOnly, busyLimit(),
                              db::Connection::BusyRetry::Eager);
        db::Connection copy(staged, m_key);
        // The copy is the engine's only: no journal beside it, and one flush to disk at the end.
        copy.executeScript("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        db::OnlineBackup backup(source, copy);
        const auto left = busyLimit() - std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        if (backup.run(std::max(left, milliseconds{0})) == db::OnlineBackup::Result::Busy)
            return busy;
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::Busy)
            return busy;
        if (error.kind() == db::ErrorKind::DiskFull)
            return {BackupProblem::DiskFull, ENOSPC, error.description(), {}};
        return {BackupProblem::Failed, error.code(), error.description(), {}};
    }
    return {};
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
    prepared.m_staged = std::make_unique<StagedCopy>();
    StagedCopy &staged = *prepared.m_staged;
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
    QString keptAs;
    BackupOutcome checked = closeLiveDatabase();
    if (checked.ok())
        checked = keepLiveDatabase(keptAs);
    if (!checked.ok()) {
        prepared.m_staged->discard();
        return checked;
    }
    BackupOutcome moved = moveStaged(*prepared.m_staged, m_databasePath);
    moved.keptAs = keptAs;
    return moved;
}

BackupOutcome DatabaseBackup::keepLiveDatabase(QString &keptAs) const
{
    const QByteArray live = QFile::encodeName(m_databasePath);
    for (int attempt = 0; attempt < KeptNameAttempts; ++attempt) {
        const QString kept = keptName(m_databasePath, attempt);
        const QByteArray name = QFile::encodeName(kept);
        // A second name of the same file: the rename that follows gives the database's name to
        // the restored copy, and the replaced database stays whole under this one.
        int error = ::link(live.constData(), name.constData()) == 0 ? 0 : errno;
        if (error != 0 && linksRefused(error)) {
            // A file system without second names: the kept database is a copy, which needs room.
            if (BackupOutcome room = roomFor(QFileInfo(m_databasePath).size()); !room.ok())
                return room;
            error = copyUnderNewName(m_databasePath, kept);
        }
        if (error == EEXIST)
            continue;
        if (error == ENOENT && !QFileInfo::exists(m_databasePath))
            return {};  // no database to keep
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
