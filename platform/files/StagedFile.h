#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/files/FileHandle.h"

namespace files {

/// A file written beside its destination under a name of its own, "<name>.partial-XXXXXX" (six
/// letters or digits), readable and writable by its owner only, and renamed over the destination
/// once whole: until then the destination keeps what it held, untouched, and it never holds half
/// a file. A descriptor holds a shared lock (flock) on the file from its creation until it is
/// renamed or removed; the lock tells a sweep (sweepStagedFiles) that the file's writer still
/// runs, and the system lets it go when the writer ends, however it ends. The file is removed
/// when this is destroyed unless it was moved to its destination.
///
/// The lock is a flock, never a record lock (fcntl): a database engine's locks on a file of the
/// same process stay untouched by it.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    /// Makes the empty, locked file beside `target`: 0, or errno of the failure. `writer`, when
    /// given, receives a descriptor open for writing the file; closing it keeps the lock.
    int create(const QString &target, std::unique_ptr<FileHandle> *writer = nullptr);

    const QByteArray &path() const { return m_path; }
    QString name() const;
    bool isMade() const { return !m_path.isEmpty(); }

    /// Makes the file's contents durable: 0, or errno.
    int flush() const;
    /// Renames the file over `target` and makes the rename durable: 0, or errno of the rename,
    /// and then the file is removed.
    int moveTo(const QString &target);
    /// Gives the file the new name `target` in one step, never over an existing file: 0; EEXIST
    /// when the name is taken, or errno, and the file then stays as it was, staged.
    int moveToNewName(const QString &target);
    /// Removes the file now.
    void discard();

private:
    QByteArray m_path;
    std::unique_ptr<FileHandle> m_lock;
};

/// What a sweep of staged files found.
struct Sweep {
    int removed = 0;   // left by a writer that was killed halfway
    int inUse = 0;     // still being written by a running program
    QStringList kept;  // ours and abandoned, but they could not be removed
};

/// Removes the files that a writer of `target` killed halfway left beside it: only files this
/// user owns, named as StagedFile names them for `target` ("<name>.partial-" and six letters or
/// digits), no link, and no longer locked by their writer. Whatever else lies there stays.
Sweep sweepStagedFiles(const QString &target);

/// 0, or errno of making the contents of the file `path` durable.
int flushToDisk(const QByteArray &path);

/// True for the errors of a write that found no room: a full disk (ENOSPC) or a quota reached
/// (EDQUOT).
bool isDiskFull(int error);
/// True when the file system that holds `path` (a file or a folder) has no block left that this
/// user may write: what a writer that reports no errno of its own (a library writing through its
/// own stream) met when it failed.
bool noRoomLeftAt(const QString &path);

} // namespace files
