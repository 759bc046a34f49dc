/*
 * Makes an unkeyed SQLite file at `path` by running `sql` in one sqlite3_exec call.
 */
#include "tests/platform/db/PlainDatabase.h"

#include <QFile>

#include <sqlite3.h>

#include <string>

namespace fx {

bool writePlainDatabase(const QString &path, std::string_view sql)
{
    sqlite3 *plain = nullptr;
    bool made = sqlite3_open(QFile::encodeName(path).constData(), &plain) == SQLITE_OK;
    // The `&&` skips the script when opening failed.
    made = made && sqlite3_exec(plain, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs on failure too, releasing whatever handle the open produced.
    sqlite3_close(plain);
    return made;
}

} // namespace fx
