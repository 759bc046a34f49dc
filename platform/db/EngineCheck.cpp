#include "platform/db/EngineCheck.h"

namespace db::detail {

QString engineMessage(sqlite3 *db, int rc)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

void check(sqlite3 *db, int rc, const char *context)
{
    if (rc == SQLITE_OK)
        return;
    throw DbError(rc & 0xff, QStringLiteral("%1: %2").arg(QLatin1String(context), engineMessage(db, rc)));
}

} // namespace db::detail
