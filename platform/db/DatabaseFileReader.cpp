/*
 * Copies the connection's main database file out through the engine's own file object. It reads in
 * pieces of at most 1 MiB and hands each piece to the caller's FilePiece until the file ends or
 * the caller returns non-zero.
 */
#include "platform/db/DatabaseFileReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCheck.h"

namespace db {

namespace {

constexpr qint64 PieceSize = 1 << 20;

DbError readFailure(int rc)
{
    // Keeps only the primary code (low byte). No handle is passed, so the text is the engine's
    // generic one for the code.
    return DbError(rc & 0xff, QStringLiteral("The database file could not be read: %1")
                                  .arg(detail::engineMessage(nullptr, rc)));
}

} // namespace

int readDatabaseFile(Connection &connection, const FilePiece &take)
{
    sqlite3_file *file = nullptr;
    int rc = sqlite3_file_control(connection.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK)
        throw readFailure(rc);
    // A main file the engine has not opened comes back without a file object or its methods; this
    // is reported as SQLITE_CANTOPEN.
    if (!file || !file->pMethods)
        throw readFailure(SQLITE_CANTOPEN);
    sqlite3_int64 total = 0;
    if ((rc = file->pMethods->xFileSize(file, &total)) != SQLITE_OK)
        throw readFailure(rc);
    std::vector<char> buffer(PieceSize);
    for (qint64 done = 0; done < total;) {
        // The last piece is the remainder: a 2.5 MiB file gives pieces of 1, 1 and 0.5 MiB.
        const qint64 size = std::min(PieceSize, qint64(total) - done);
        // A short read is an error here: the file was measured under the same lock.
        if ((rc = file->pMethods->xRead(file, buffer.data(), int(size), done)) != SQLITE_OK)
            throw readFailure(rc);
        done += size;
        // done is advanced before take is called, so it includes this piece (1, 2, then 2.5 MiB).
        if (const int stop = take(buffer.data(), size, done, total))
            return stop;
    }
    return 0;
}

} // namespace db
