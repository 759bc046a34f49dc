// Another program on the lock tests' database: a plain client of the engine, with none of this
// program's connection layer, as a foreign tool would be. It opens the database named by its
// argument with the password of DORVANTA_DB_PASSWORD.
//
//   spill DATABASE   begins a transaction that makes a table and changes every row of table t
//                    with a cache of a few pages, so that the engine writes changed pages into the
//                    database file before any commit (holding its exclusive lock); prints
//                    "spilled" and waits. On "finish" read from its input it rolls back, prints
//                    "finished" and ends.
//   commit DATABASE  changes every row of table t and adds rows in one transaction, and stops in
//                    the middle of its commit, right after the engine wrote the database's first
//                    page (its size and change counter) and before any other; prints "page one
//                    written" and waits. On "finish" it completes the commit, prints "finished"
//                    and ends. Its transaction first advances the state mark of the first page
//                    (PRAGMA application_id), as this program's own connections do.
//   commit-unmarked DATABASE  as commit, without the state mark, as the engine's own tools write
//   commit-synced DATABASE   as commit, but stops once the commit wrote every page and synced the
//                    database file (the journal still there); prints "database synced"
//   commit-removing DATABASE as commit, but stops as the engine is about to remove the journal,
//                    the commit whole in the database file; prints "removing journal"
//   update DATABASE  as spill, but only rewrites the rows of table t in place (the database's first
//                    page stays as it was, so the journal holds no image of it); prints "spilled"
//   create DATABASE  makes the database (a new file) and fills its first table in one transaction
//                    with a cache of a few pages, so that the engine writes pages into the new file
//                    before any commit; prints "spilled" and waits, rolling back on "finish"
//   touch DATABASE   begins a transaction that adds one row and keeps it in its cache: the journal
//                    is made but its header not yet written; prints "touched" and waits, rolling
//                    back on "finish"
//   write DATABASE   reads the database once (the key is derived then), prints "ready" and waits
//                    for "go" on its input; then a deferred transaction that reads before it
//                    writes (BEGIN; SELECT; INSERT), prints "inserted", commits and prints
//                    "committed", waiting for locks as long as the test holds them (its
//                    read ends at once when let go, which a busy machine can make seconds).
//
// The tests kill the first two with SIGKILL while they wait: a writer dead in the middle of its
// transaction or of its commit, its journal left beside the database. On a failure the program
// prints the engine's message and ends with 1.

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "tests/support/SafetyLimit.h"

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int fail(sqlite3 *db, const char *what)
{
    std::printf("%s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
    std::fflush(stdout);
    return 1;
}

bool run(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// Waits for a line on the input that begins with `word`; false when the input closed first.
bool told(const char *word)
{
    char line[64] = {};
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::string_view(line).starts_with(word))
            return true;
    }
    return false;
}

// A file system shim (the engine's own means of watching its file operations): the default one,
// except that a write of the database's first page, once `stopAtPageOne` is set, is followed by a
// stop until the test says "finish" (or kills the program).
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs shimVfs;
sqlite3_io_methods shimMethods;
int (*realWrite)(sqlite3_file *, const void *, int, sqlite3_int64) = nullptr;
sqlite3_file *mainDatabase = nullptr;
bool stopAtPageOne = false;
bool stopAtSync = false;
bool stopAtRemoval = false;
int (*realSync)(sqlite3_file *, int) = nullptr;

int shimWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    const int rc = realWrite(file, data, amount, offset);
    if (rc == SQLITE_OK && stopAtPageOne && file == mainDatabase && offset == 0) {
        stopAtPageOne = false;
        say("page one written");
        told("finish");
    }
    return rc;
}

int shimSync(sqlite3_file *file, int flags)
{
    const int rc = realSync(file, flags);
    if (rc == SQLITE_OK && stopAtSync && file == mainDatabase) {
        stopAtSync = false;
        say("database synced");
        told("finish");
    }
    return rc;
}

int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    if (stopAtRemoval && std::string_view(name).ends_with("-journal")) {
        stopAtRemoval = false;
        say("removing journal");
        told("finish");
    }
    return realVfs->xDelete(realVfs, name, syncDir);
}

int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = realVfs->xOpen(realVfs, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !(flags & SQLITE_OPEN_MAIN_DB) || !file->pMethods)
        return rc;
    // The same file object, with its own methods but the write's.
    shimMethods = *file->pMethods;
    realWrite = shimMethods.xWrite;
    shimMethods.xWrite = shimWrite;
    realSync = shimMethods.xSync;
    shimMethods.xSync = shimSync;
    file->pMethods = &shimMethods;
    mainDatabase = file;
    return rc;
}

void installShim()
{
    realVfs = sqlite3_vfs_find(nullptr);
    shimVfs = *realVfs;
    shimVfs.zName = "another-program";
    shimVfs.xOpen = shimOpen;
    shimVfs.xDelete = shimDelete;
    sqlite3_vfs_register(&shimVfs, 1);
}

int spill(sqlite3 *db)
{
    if (!run(db, "PRAGMA cache_size=4; BEGIN; CREATE TABLE dead_writer (n INTEGER);"
                 "UPDATE t SET seq = seq + 100000000, filler = upper(filler);"))
        return fail(db, "spill");
    say("spilled");
    if (told("finish")) {
        if (!run(db, "ROLLBACK;"))
            return fail(db, "rollback");
        say("finished");
    }
    return 0;
}

/// Runs `sql` in a transaction, says `said` and waits; rolls back on "finish".
int holdOpen(sqlite3 *db, const char *sql, const char *said)
{
    if (!run(db, sql))
        return fail(db, said);
    say(said);
    if (told("finish")) {
        if (!run(db, "ROLLBACK;"))
            return fail(db, "rollback");
        say("finished");
    }
    return 0;
}

/// The state mark of the database's first page, advanced by one as this program's writes do.
bool advanceMark(sqlite3 *db)
{
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &read, nullptr) != SQLITE_OK ||
        sqlite3_step(read) != SQLITE_ROW) {
        sqlite3_finalize(read);
        return false;
    }
    const auto mark = std::uint32_t(sqlite3_column_int64(read, 0));
    sqlite3_finalize(read);
    const std::string set = "PRAGMA application_id = " + std::to_string(std::int32_t(mark + 1));
    return run(db, set.c_str());
}

int commit(sqlite3 *db, std::string_view stop)
{
    const bool marked = !stop.ends_with("-unmarked");
    if (!run(db, "BEGIN;") || (marked && !advanceMark(db)) ||
        !run(db, "UPDATE t SET seq = seq + 100000000;"
                 "INSERT INTO t (seq, filler) SELECT seq + 200000000, filler FROM t;"))
        return fail(db, "change");
    stopAtPageOne = stop == "commit" || stop == "commit-unmarked";
    stopAtSync = stop == "commit-synced";
    stopAtRemoval = stop == "commit-removing";
    if (!run(db, "COMMIT;"))
        return fail(db, "commit");
    say("finished");
    return 0;
}

int write(sqlite3 *db)
{
    sqlite3_busy_timeout(db, testsupport::SafetyLimitMs);
    if (!run(db, "SELECT count(*) FROM t;"))
        return fail(db, "read");
    say("ready");
    if (!told("go"))
        return 0;
    if (!run(db, "BEGIN; SELECT count(*) FROM t; INSERT INTO t (seq, filler) VALUES (-1, 'third program');"))
        return fail(db, "insert");
    say("inserted");
    if (!run(db, "COMMIT;"))
        return fail(db, "commit");
    say("committed");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string_view mode = argc == 3 ? argv[1] : "";
    if (mode != "spill" && !mode.starts_with("commit") && mode != "write" && mode != "update" && mode != "touch" &&
        mode != "create") {
        std::fprintf(stderr,
                     "usage: %s spill|commit|commit-unmarked|commit-synced|commit-removing|update|touch|write|create "
                     "DATABASE\n",
                     argv[0]);
        return 2;
    }
    installShim();
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (mode == "create" ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(argv[2], &db, flags, nullptr) != SQLITE_OK)
        return fail(db, "open");
    const QByteArray key = qgetenv("DORVANTA_DB_PASSWORD");
    if (sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
        return fail(db, "key");
    int status = 0;
    if (mode == "spill")
        status = spill(db);
    else if (mode.starts_with("commit"))
        status = commit(db, mode);
    else if (mode == "update")
        status = holdOpen(db, "PRAGMA cache_size=4; BEGIN; UPDATE t SET filler = upper(filler);", "spilled");
    else if (mode == "create")
        status = holdOpen(db,
                          "PRAGMA cache_size=4; BEGIN; CREATE TABLE t (id INTEGER PRIMARY KEY, seq INTEGER, filler TEXT);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                          "INSERT INTO t (seq, filler) SELECT i, hex(zeroblob(300)) FROM n;",
                          "spilled");
    else if (mode == "touch")
        status = holdOpen(db, "BEGIN; INSERT INTO t (seq, filler) VALUES (0, 'x');", "touched");
    else
        status = write(db);
    sqlite3_close_v2(db);
    return status;
}
