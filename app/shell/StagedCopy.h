#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>

#include "app/shell/DatabaseBackup.h"

namespace shell {

/// Closes a descriptor on every path out of a copy.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes now and returns errno of the close, 0 when it went well: some file systems report a
    /// full disk only here.
    int close();

private:
    int m_fd;
};

/// A copy being written beside its destination: the temporary file's name, and a descriptor
/// that holds a shared lock (flock) on it until the file is renamed or removed. The lock tells a
/// sweep that the file's writer still runs; the system lets it go when the writer ends, however
/// it ends. Removes the file when destroyed unless it was moved to its destination or released.
class StagedCopy {
public:
    StagedCopy() = default;
    ~StagedCopy();
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;

    QByteArray path;
    std::unique_ptr<FileHandle> lock;

    QString name() const { return QFile::decodeName(path); }
    bool isMade() const { return !path.isEmpty(); }
    /// Removes the temporary file now.
    void discard();
};

/// The refusal of a file operation that failed with errno `errorNumber`: "`what` "path": reason".
BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path);

/// Copies `source` into a new temporary file beside `target` and flushes it to disk, telling
/// `progress` (may be null) how far it came; ECANCELED when progress was cancelled. Copies at most
/// the size the file had when opened. On success `staged` names the temporary file, which the
/// caller renames or removes, and holds its lock.
BackupOutcome stageCopy(const QString &source, const QString &target, StagedCopy &staged,
                        BackupProgress *progress = nullptr);
/// Makes the locked, empty staging file beside `target` for the engine to write into.
BackupOutcome stageEmpty(const QString &target, StagedCopy &staged);
/// 0, or errno of making `path`'s contents durable.
int flushToDisk(const QByteArray &path);
/// Renames the staged copy to `target` and makes the rename durable; removes the copy on failure.
BackupOutcome moveStaged(StagedCopy &staged, const QString &target);

enum class Leftover : std::uint8_t { Removed = 0, InUse, Kept };

/// Removes the staging file `name` of `folder` unless its writer still runs, that is still holds
/// the file's lock.
Leftover removeAbandoned(const QDir &folder, const QString &name);

} // namespace shell
