#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "app/shell/DatabaseBackup.h"

namespace db {
class CipherKeys;
} // namespace db

namespace shell {

/// The size of the engine's pages in the program's databases (the engine's default for
/// encrypted databases, which the program never changes): every whole database file is a
/// multiple of it.
constexpr qint64 DatabasePageSize = 1024;

enum class Check : std::uint8_t { IntegrityOnly = 0, Complete };

/// Opens `path` with `keys` and checks it (see DatabaseBackup::checkDatabase); a refusal names
/// `shownPath`, the file the user knows. A complete check's scratch (a database made with the
/// program's schema, once per program) is written beside `database`, under the partial name the
/// start sweeps. `progress` (may be null) hears the check going on and may cancel it
/// (BackupProblem::Cancelled).
BackupOutcome checkFile(const QString &path, const db::CipherKeys &keys, Check check, const QString &shownPath,
                        const QString &database, BackupProgress *progress = nullptr);

/// What can be told of the restore source `path` at once, without copying it: refuses what is no
/// file once links are followed (a folder, a device, a pipe), an empty file, a file whose first
/// page our password does not open (another program's database, another password, no database)
/// and a database of ours cut inside a page. None when only the copy's complete check can tell.
/// Its scratch (the first page as a file of its own) lies beside `database` as checkFile's does.
BackupOutcome checkSourceAtOnce(const QString &path, const db::CipherKeys &keys, const QString &database);

} // namespace shell
