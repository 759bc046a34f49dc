#include "app/shell/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcBackup, "dorvanta.shell.backup")


constexpr std::size_t CopyBufferSize = 1 << 20;
// Times a staging file is made again when a sweep took the new one before its lock (see stage()).
constexpr int StageAttempts = 8;

// Closes a descriptor on every path out of a copy.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // only reached on a failure path, whose error is already reported
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes now and returns errno of the close, 0 when it went well: some file systems report a
    /// full disk only here.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path)
{
    return {DatabaseBackup::problemOf(errorNumber), errorNumber,
            QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), qt_error_string(errorNumber))};
}

int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// 0, or errno of the first read or write that failed.
int copyContents(int from, int to)
{
    std::vector<char> buffer(CopyBufferSize);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return error;
    }
}

/// A copy being written beside its destination: the temporary file's name, and a descriptor
/// that holds a shared lock (flock) on it until the file is renamed or removed. The lock tells a
/// sweep that the file's writer still runs; the system lets it go when the writer ends, however
/// it ends.
struct StagedCopy {
    QByteArray path;
    std::unique_ptr<FileHandle> lock;
};

/// Makes the locked, empty staging file beside `target`. A sweep may take a file between its
/// creation and its lock; then the file is gone from the folder, and a new one is made.
int stage(const QString &target, StagedCopy &staged, std::unique_ptr<FileHandle> &out)
{
    for (int attempt = 0; attempt < StageAttempts; ++attempt) {
        staged.path = QFile::encodeName(target) + ".partial-XXXXXX";
        out = std::make_unique<FileHandle>(::mkostemp(staged.path.data(), O_CLOEXEC));
        if (!out->isOpen())
            return errno;
        int error = 0;
        while (::flock(out->fd(), LOCK_SH) != 0 && (error = errno) == EINTR)
            error = 0;
        struct stat info {};
        if (error == 0 && ::fstat(out->fd(), &info) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(staged.path.constData());
            return error;
        }
        if (info.st_nlink > 0) {
            // A second descriptor of the same open file keeps the lock once the copy's is closed.
            staged.lock = std::make_unique<FileHandle>(::fcntl(out->fd(), F_DUPFD_CLOEXEC, 0));
            if (staged.lock->isOpen())
                return 0;
            error = errno;
            ::unlink(staged.path.constData());
            return error;
        }
    }
    return EAGAIN;
}

/// Copies `source` into a new temporary file beside `target` and flushes it to disk. On success
/// `staged` names the temporary file, which the caller renames or removes, and holds its lock.
BackupOutcome stageCopy(const QString &source, const QString &target, StagedCopy &staged)
{
    FileHandle in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen())
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    std::unique_ptr<FileHandle> out;
    if (const int error = stage(target, staged, out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    int error = copyContents(in.fd(), out->fd());
    if (error == 0 && ::fsync(out->fd()) != 0)
        error = errno;
    const int closeError = out->close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        ::unlink(staged.path.constData());
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

BackupOutcome moveStaged(const StagedCopy &staged, const QString &target)
{
    if (::rename(staged.path.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(staged.path.constData());
        return fileFailure(error, QStringLiteral("Cannot replace"), target);
    }
    return {};
}

enum class Leftover : std::uint8_t { Removed = 0, InUse, Kept };

/// Removes the staging file `name` of `folder` unless its writer still runs, that is still holds
/// the file's lock.
Leftover removeAbandoned(const QDir &folder, const QString &name)
{
    const QByteArray path = QFile::encodeName(folder.filePath(name));
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isOpen())
        return errno == ENOENT ? Leftover::Removed : Leftover::Kept;
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Leftover::InUse : Leftover::Kept;
    // The name may have been given to another file meanwhile: remove only the file locked here.
    struct stat locked {};
    struct stat named {};
    if (::fstat(file.fd(), &locked) != 0 || ::lstat(path.constData(), &named) != 0 || locked.st_dev != named.st_dev
        || locked.st_ino != named.st_ino)
        return Leftover::Kept;
    return ::unlink(path.constData()) == 0 ? Leftover::Removed : Leftover::Kept;
}

BackupOutcome notOurs(int code, const QString &path, const QString &why)
{
    return {BackupProblem::NotADatabase, code,
            QStringLiteral("\"%1\" is not a Dorvanta database: %2").arg(QDir::toNativeSeparators(path), why)};
}

} // namespace

DatabaseBackup::DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive)
    : m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_closeLive(std::move(closeLive))
{
}

DatabaseBackup DatabaseBackup::forProgram()
{
    return DatabaseBackup(DataLocation::databasePath(), DataLocation::databasePassword(), [] { closeDatabase(); });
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
                    .arg(QDir::toNativeSeparators(folder.trimmed()))};
    const QString target = copyPathIn(folder);
    StagedCopy staged;
    if (BackupOutcome copied = stageCopy(m_databasePath, target, staged); !copied.ok())
        return copied;
    return moveStaged(staged, target);
}

BackupOutcome DatabaseBackup::restoreFrom(const QString &file) const
{
    // The check opens the copy, never the user's file: opening may rewrite its header.
    StagedCopy staged;
    if (BackupOutcome copied = stageCopy(file, m_databasePath, staged); !copied.ok())
        return copied;
    BackupOutcome checked = checkDatabase(QFile::decodeName(staged.path), m_key);
    if (checked.ok())
        checked = closeLiveDatabase();
    if (!checked.ok()) {
        ::unlink(staged.path.constData());
        if (checked.problem == BackupProblem::NotADatabase)
            checked.detail = notOurs(checked.code, file, checked.detail).detail;
        return checked;
    }
    return moveStaged(staged, m_databasePath);
}

BackupOutcome DatabaseBackup::checkDatabase(const QString &path, const QByteArray &key)
{
    try {
        db::Connection connection(path, key);
        QSet<QString> present;
        for (db::ResultSet rs = connection.query("SELECT name FROM sqlite_master WHERE type = 'table'"); !rs.eof();
             rs.moveNext())
            present.insert(rs.text(QStringLiteral("name")).toLower());
        for (const QString &table : Schema::tableNames()) {
            if (!present.contains(table.toLower()))
                return {BackupProblem::NotADatabase, 0, QStringLiteral("the table %1 is missing").arg(table)};
        }
        // Every screen reads the settings row; a database without it cannot start the program.
        const db::ResultSet settings = connection.query("SELECT count(*) AS n FROM system_information");
        if (settings.text(QStringLiteral("n")).toLongLong() < 1)
            return {BackupProblem::NotADatabase, 0, QStringLiteral("the settings row is missing")};
    } catch (const db::DbError &error) {
        return {BackupProblem::NotADatabase, error.code(), error.description()};
    }
    return {};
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
        return {BackupProblem::Failed, error.code(), error.description()};
    }
    return {};
}

} // namespace shell
