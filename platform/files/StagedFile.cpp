#include "platform/files/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace files {

namespace {

// Times a staging file is made again when a sweep took the new one before its lock (see create()).
constexpr int StageAttempts = 8;
// What mkostemp puts in place of "XXXXXX".
constexpr const char *StagedSuffix = ".partial-";
constexpr const char *UniqueLetters = "[A-Za-z0-9]{6}";

/// Makes a rename in `folder` durable; a folder that cannot be synced (some file systems) is
/// left to the system.
void syncFolder(const QString &folder)
{
    FileHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen())
        ::fsync(dir.fd());
}

enum class Leftover : std::uint8_t { Removed = 0, InUse, Kept, NotOurs };

/// Removes the staged file `path` unless its writer still runs, that is still holds its lock, or
/// it is no file of this user.
Leftover removeAbandoned(const QByteArray &path)
{
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isOpen())
        return errno == ENOENT ? Leftover::Removed : errno == ELOOP ? Leftover::NotOurs : Leftover::Kept;
    struct stat locked {};
    if (::fstat(file.fd(), &locked) != 0)
        return Leftover::Kept;
    if (!S_ISREG(locked.st_mode) || locked.st_uid != ::geteuid())
        return Leftover::NotOurs;
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Leftover::InUse : Leftover::Kept;
    // The name may have been given to another file meanwhile: remove only the file locked here.
    struct stat named {};
    if (::lstat(path.constData(), &named) != 0 || locked.st_dev != named.st_dev || locked.st_ino != named.st_ino)
        return Leftover::Kept;
    return ::unlink(path.constData()) == 0 ? Leftover::Removed : Leftover::Kept;
}

} // namespace

StagedFile::~StagedFile()
{
    discard();
}

QString StagedFile::name() const
{
    return QFile::decodeName(m_path);
}

// A sweep may take a file between its creation and its lock; then the file is gone from the
// folder, and a new one is made.
int StagedFile::create(const QString &target, std::unique_ptr<FileHandle> *writer)
{
    discard();
    for (int attempt = 0; attempt < StageAttempts; ++attempt) {
        m_path = QFile::encodeName(target) + StagedSuffix + "XXXXXX";
        // mkostemp makes the file the owner's only (0600), never over an existing one.
        auto out = std::make_unique<FileHandle>(::mkostemp(m_path.data(), O_CLOEXEC));
        if (!out->isOpen()) {
            m_path.clear();
            return errno;
        }
        int error = 0;
        while (::flock(out->fd(), LOCK_SH) != 0 && (error = errno) == EINTR)
            error = 0;
        struct stat info {};
        if (error == 0 && ::fstat(out->fd(), &info) != 0)
            error = errno;
        if (error != 0) {
            discard();
            return error;
        }
        if (info.st_nlink == 0) {
            m_path.clear();  // a sweep took it: nothing of this attempt is left to remove
            continue;
        }
        // A second descriptor of the same open file keeps the lock once the writer's is closed.
        m_lock = std::make_unique<FileHandle>(::fcntl(out->fd(), F_DUPFD_CLOEXEC, 0));
        if (!m_lock->isOpen()) {
            error = errno;
            discard();
            return error;
        }
        if (writer)
            *writer = std::move(out);
        return 0;
    }
    return EAGAIN;
}

int StagedFile::flush() const
{
    return flushToDisk(m_path);
}

int StagedFile::moveTo(const QString &target)
{
    if (::rename(m_path.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    m_path.clear();  // the file now has the target's name
    m_lock.reset();  // nothing to sweep under it any more
    syncFolder(QFileInfo(target).absolutePath());
    return 0;
}

int StagedFile::moveToNewName(const QString &target)
{
    const QByteArray name = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, m_path.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error != EINVAL && error != ENOSYS)
            return error;
        // A file system without that rename: a second name, never made over an existing file, then
        // the staged name goes. Should the program die between the two, the staged name is a
        // leftover that the next sweep removes, and the file keeps its new name.
        if (::link(m_path.constData(), name.constData()) != 0)
            return errno;
        ::unlink(m_path.constData());
    }
    m_path.clear();  // the file now has the target's name
    m_lock.reset();  // nothing to sweep under it any more
    syncFolder(QFileInfo(target).absolutePath());
    return 0;
}

void StagedFile::discard()
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    m_path.clear();
    m_lock.reset();
}

Sweep sweepStagedFiles(const QString &target)
{
    const QFileInfo destination(target);
    const QDir folder = destination.absoluteDir();
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(destination.fileName() + QLatin1String(StagedSuffix)) +
        QLatin1String(UniqueLetters)));
    Sweep sweep;
    // Matched here rather than by a name filter of the folder, which would read "[" or "?" in the
    // destination's name as wildcards.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!ours.match(name).hasMatch())
            continue;
        const QString path = folder.filePath(name);
        switch (removeAbandoned(QFile::encodeName(path))) {
        case Leftover::Removed:
            ++sweep.removed;
            break;
        case Leftover::InUse:
            ++sweep.inUse;
            break;
        case Leftover::Kept:
            sweep.kept << path;
            break;
        case Leftover::NotOurs:
            break;
        }
    }
    return sweep;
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

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool noRoomLeftAt(const QString &path)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return info.f_bavail == 0;
}

} // namespace files
