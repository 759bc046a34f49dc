#pragma once

// Internal to platform/db: turns an engine result code into DbError.

#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace db::detail {

/// Throws DbError(rc, engine message) unless `rc` is SQLITE_OK. `context` names what was being
/// done ("prepare", "bind"), so the message says where it failed.
void check(sqlite3 *db, int rc, const char *context);

/// The engine's last message on `db` (or the generic text of `rc` without a handle).
QString engineMessage(sqlite3 *db, int rc);

/// `text` in UTF-8 as it is stored, with every surrogate that lacks its pair written as U+FFFD.
QByteArray storedUtf8(const QString &text);

} // namespace db::detail
