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
/// Writes `bytes` into a new staged file beside `target` and flushes it to disk.
BackupOutcome stageBytes(const QByteArray &bytes, const QString &target, files::StagedFile &staged);
/// Writes `bytes` as the file `target`, whole and durable (staged beside `stagedBeside`, flushed,
/// renamed over `target`); staged beside `target` itself when `stagedBeside` is empty.
BackupOutcome writeWholeFile(const QString &target, const QByteArray &bytes, const QString &stagedBeside = {});

/// True when anything lies under `path`, a link to nothing included; true as well when the folder
/// cannot be looked into.
bool somethingAt(const QString &path);

/// How many dated names are tried beside a database when those of the same second are taken.
constexpr int DatedNameAttempts = 100;
/// A dated name beside the database `databasePath`, made of its stem, `tag` when given and the
/// time: "dorvanta-2024-05-31-142500.mdb", "dorvanta-found-2024-05-31-142500.mdb"; the
/// `attempt`-th (from 0) after a number ("-2", "-3") when those before it are taken.
QString datedNameBeside(const QString &databasePath, int attempt, const QString &tag = {});

} // namespace shell
