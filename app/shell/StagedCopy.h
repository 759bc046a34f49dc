#pragma once

#include <QString>

#include "app/shell/DatabaseBackup.h"
#include "platform/files/StagedFile.h"

namespace db {
class Connection;
} // namespace db

namespace shell {

/// The refusal of a file operation that failed with errno `errorNumber`: "`what` "path": reason".
BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path);

/// Copies `source` into a new staged file beside `target` and flushes it to disk, telling
/// `progress` (may be null) how far it came; ECANCELED when progress was cancelled. Copies at most
/// the size the file had when opened. On success `staged` is the copy, which the caller renames
/// or lets go; it holds its lock meanwhile.
BackupOutcome stageCopy(const QString &source, const QString &target, files::StagedFile &staged,
                        BackupProgress *progress = nullptr);
/// The same from the open file `in`, `size` bytes from where it stands.
BackupOutcome stageCopyOf(int in, qint64 size, const QString &target, files::StagedFile &staged,
                          BackupProgress *progress = nullptr);
/// Copies the file of `holder`'s database, whose exclusive lock it holds, byte for byte into a new
/// staged file beside `target` through the engine (db::readDatabaseFile) and flushes it to disk,
/// telling `progress` (may be null) how far it came as Phase::Keeping.
BackupOutcome stageDatabaseFile(db::Connection &holder, const QString &target, files::StagedFile &staged,
                                BackupProgress *progress = nullptr);
/// Makes the locked, empty staged file beside `target` for the engine to write into.
BackupOutcome stageEmpty(const QString &target, files::StagedFile &staged);
/// Renames the staged file to `target` and makes the rename durable; removes it on failure.
BackupOutcome moveStaged(files::StagedFile &staged, const QString &target);
/// Writes `bytes` as the file `target`, whole and durable (staged beside it, flushed, renamed).
BackupOutcome writeWholeFile(const QString &target, const QByteArray &bytes);

} // namespace shell
