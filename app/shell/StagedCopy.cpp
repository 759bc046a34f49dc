/*
 * Writes files through a staged file beside the target. The data comes from a descriptor, from the
 * database engine or from bytes, and is then flushed and closed; on any failure the staged file is
 * discarded. moveStaged() then renames it into place. Errors travel as errno values and end in a
 * BackupOutcome made by fileFailure().
 */
#include "app/shell/StagedCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/db/DatabaseFileReader.h"
#include "platform/db/DbError.h"
#include "platform/files/FileHandle.h"

namespace shell {

using files::FileHandle;

namespace {

constexpr std::size_t CopyBufferSize = 1 << 20;

// Loops until every byte is written, since write() may take only part. EINTR retries, any other
// failure returns its errno, and success returns 0.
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
    // With the 1 MiB buffer and a size of 2.5 MiB, the reads ask for 1, 1 and 0.5 MiB.
    // Cancellation is checked before each read.
    while (done < size) {
        if (progress && progress->cancelled())
            return ECANCELED;
        const auto wanted = static_cast<std::size_t>(std::min<qint64>(size - done, qint64(buffer.size())));
        const ssize_t got = ::read(from, buffer.data(), wanted);
        // End of file before `size` ends the copy with success, so a file that shrank since its
        // size was taken yields a shorter copy.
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

/// Ends the writing of the staged copy of `target` through `out` after `error` (0 when the copy
/// went through): flushes and closes it, and removes it on failure.
BackupOutcome endStagedCopy(int error, FileHandle &out, files::StagedFile &staged, const QString &target)
{
    // fsync runs only when the copy went through; the handle is closed in every case, and the
    // first error found is the one reported.
    if (error == 0 && ::fsync(out.fd()) != 0)
        error = errno;
    const int closeError = out.close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

} // namespace

BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path)
{
    // The problem comes from DatabaseBackup::problemOf(), the path is shown with native separators
    // and errno's text follows the colon; the last member stays empty.
    return {DatabaseBackup::problemOf(errorNumber), errorNumber,
            QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), qt_error_string(errorNumber)),
            {}};
}

BackupOutcome stageCopy(const QString &source, const QString &target, files::StagedFile &staged,
                        BackupProgress *progress)
{
    // Without blocking: a pipe put in the file's place since it was looked at must not hang here.
    FileHandle in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.isOpen())
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    struct stat info {};
    // fstat works on the open descriptor, not the path, so the kind and size checked are those of
    // the file actually opened.
    if (::fstat(in.fd(), &info) != 0)
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    if (!S_ISREG(info.st_mode))
        return {BackupProblem::NotAFile, EINVAL,
                QStringLiteral("\"%1\": not a file").arg(QDir::toNativeSeparators(source)), {}};
    return stageCopyOf(in.fd(), info.st_size, target, staged, progress);
}

BackupOutcome stageCopyOf(int in, qint64 size, const QString &target, files::StagedFile &staged,
                          BackupProgress *progress)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = staged.create(target, &out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    return endStagedCopy(copyContents(in, out->fd(), size, progress), *out, staged, target);
}

BackupOutcome stageDatabaseFile(db::Connection &holder, const QString &target, files::StagedFile &staged,
                                BackupProgress *progress)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = staged.create(target, &out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    int error = 0;
    try {
        // Each chunk the engine hands over is written out, and progress hears done/total only
        // after the write succeeded; the callback returns the write's errno or 0.
        error = db::readDatabaseFile(holder, [&](const char *data, qint64 size, qint64 done, qint64 total) {
            const int failed = writeAll(out->fd(), data, static_cast<std::size_t>(size));
            if (failed == 0 && progress)
                progress->advanced(BackupProgress::Phase::Keeping, done, total);
            return failed;
        });
    } catch (const db::DbError &failure) {
        // An engine error leaves a half-written staged file, which is discarded before the
        // engine's code and text are returned as Failed.
        staged.discard();
        return {BackupProblem::Failed, failure.code(), failure.description(), {}};
    }
    return endStagedCopy(error, *out, staged, target);
}

BackupOutcome stageEmpty(const QString &target, files::StagedFile &staged)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = staged.create(target, &out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    // Closed before the engine opens the file: closing a descriptor of a file the engine has open
    // would let go of the engine's own locks on it.
    if (const int error = out->close()) {
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

BackupOutcome moveStaged(files::StagedFile &staged, const QString &target)
{
    if (const int error = staged.moveTo(target))
        return fileFailure(error, QStringLiteral("Cannot replace"), target);
    return {};
}

BackupOutcome stageBytes(const QByteArray &bytes, const QString &target, files::StagedFile &staged)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = staged.create(target, &out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    int error = writeAll(out->fd(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The descriptor is closed before staged.flush(), and each step runs only when the one before
    // it succeeded.
    if (error == 0)
        error = out->close();
    if (error == 0)
        error = staged.flush();
    if (error != 0) {
        const QString name = staged.name();
        staged.discard();
        return fileFailure(error, QStringLiteral("Cannot write"), name);
    }
    return {};
}

BackupOutcome writeWholeFile(const QString &target, const QByteArray &bytes, const QString &stagedBeside)
{
    files::StagedFile staged;
    // With `stagedBeside` empty the staged file goes beside `target` itself, otherwise beside
    // `stagedBeside`; moveStaged then renames it over `target`.
    if (BackupOutcome written = stageBytes(bytes, stagedBeside.isEmpty() ? target : stagedBeside, staged);
        !written.ok())
        return written;
    return moveStaged(staged, target);
}

bool somethingAt(const QString &path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling link counts; any error other than ENOENT, such as
    // EACCES on the folder, also counts as something there.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

QString datedNameBeside(const QString &databasePath, int attempt, const QString &tag)
{
    const QFileInfo live(databasePath);
    // completeBaseName drops only the last suffix, so "a.b.mdb" gives the stem "a.b"; with tag
    // "found" the name reads stem-found-time.
    QString name = live.completeBaseName() + u'-' + (tag.isEmpty() ? QString() : tag + u'-') +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    // Attempt 0 adds nothing, attempt 1 adds "-2" and attempt 2 adds "-3".
    if (attempt > 0)
        name += u'-' + QString::number(attempt + 1);
    return live.absoluteDir().filePath(name + u'.' + live.suffix());
}

} // namespace shell
