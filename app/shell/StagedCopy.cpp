#include "app/shell/StagedCopy.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

constexpr std::size_t CopyBufferSize = 1 << 20;
// Times a staging file is made again when a sweep took the new one before its lock (see stage()).
constexpr int StageAttempts = 8;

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

// 0, or errno of the first read or write that failed; ECANCELED once `progress` was cancelled.
// Copies at most `size` bytes: a file that grows meanwhile never fills the disk.
int copyContents(int from, int to, qint64 size, BackupProgress *progress)
{
    std::vector<char> buffer(CopyBufferSize);
    qint64 done = 0;
    while (done < size) {
        if (progress && progress->cancelled())
            return ECANCELED;
        const auto wanted = static_cast<std::size_t>(std::min<qint64>(size - done, qint64(buffer.size())));
        const ssize_t got = ::read(from, buffer.data(), wanted);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return error;
        done += got;
        if (progress)
            progress->advanced(BackupProgress::Phase::Copying, done, size);
    }
    return 0;
}

/// Makes the locked, empty staging file beside `target`. A sweep may take a file between its
/// creation and its lock; then the file is gone from the folder, and a new one is made.
int stage(const QString &target, StagedCopy &staged, std::unique_ptr<FileHandle> &out)
{
    for (int attempt = 0; attempt < StageAttempts; ++attempt) {
        staged.path = QFile::encodeName(target) + ".partial-XXXXXX";
        out = std::make_unique<FileHandle>(::mkostemp(staged.path.data(), O_CLOEXEC));
        if (!out->isOpen()) {
            staged.path.clear();
            return errno;
        }
        int error = 0;
        while (::flock(out->fd(), LOCK_SH) != 0 && (error = errno) == EINTR)
            error = 0;
        struct stat info {};
        if (error == 0 && ::fstat(out->fd(), &info) != 0)
            error = errno;
        if (error != 0) {
            staged.discard();
            return error;
        }
        if (info.st_nlink > 0) {
            // A second descriptor of the same open file keeps the lock once the copy's is closed.
            staged.lock = std::make_unique<FileHandle>(::fcntl(out->fd(), F_DUPFD_CLOEXEC, 0));
            if (staged.lock->isOpen())
                return 0;
            error = errno;
            staged.discard();
            return error;
        }
        staged.path.clear();  // a sweep took it: nothing of this attempt is left to remove
    }
    return EAGAIN;
}

/// Makes a rename in `folder` durable; a folder that cannot be synced (some file systems) is
/// left to the system.
void syncFolder(const QString &folder)
{
    FileHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen())
        ::fsync(dir.fd());
}

} // namespace

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);  // only reached on a failure path, whose error is already reported
}

int FileHandle::close()
{
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0 ? 0 : errno;
}

StagedCopy::~StagedCopy()
{
    discard();
}

void StagedCopy::discard()
{
    if (!path.isEmpty())
        ::unlink(path.constData());
    path.clear();
}

BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path)
{
    return {DatabaseBackup::problemOf(errorNumber), errorNumber,
            QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), qt_error_string(errorNumber)),
            {}};
}

BackupOutcome stageCopy(const QString &source, const QString &target, StagedCopy &staged, BackupProgress *progress)
{
    // Without blocking: a pipe put in the file's place since it was looked at must not hang here.
    FileHandle in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.isOpen())
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    struct stat info {};
    if (::fstat(in.fd(), &info) != 0)
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    if (!S_ISREG(info.st_mode))
        return {BackupProblem::NotAFile, EINVAL,
                QStringLiteral("\"%1\": not a file").arg(QDir::toNativeSeparators(source)), {}};
    std::unique_ptr<FileHandle> out;
    if (const int error = stage(target, staged, out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    int error = copyContents(in.fd(), out->fd(), info.st_size, progress);
    if (error == 0 && ::fsync(out->fd()) != 0)
        error = errno;
    const int closeError = out->close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

BackupOutcome stageEmpty(const QString &target, StagedCopy &staged)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = stage(target, staged, out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    // Closed before the engine opens the file: closing a descriptor of a file the engine has open
    // would let go of the engine's own locks on it.
    if (const int error = out->close()) {
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

int flushToDisk(const QByteArray &path)
{
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return errno;
    if (::fsync(file.fd()) != 0)
        return errno;
    return file.close();
}

BackupOutcome moveStaged(StagedCopy &staged, const QString &target)
{
    if (::rename(staged.path.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot replace"), target);
    }
    staged.path.clear();  // the file now has the target's name
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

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

} // namespace shell
