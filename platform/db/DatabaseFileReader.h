#pragma once

#include <QtGlobal>

#include <functional>

namespace db {

class Connection;

/// Receives the pieces of a file read by readDatabaseFile(), in order: `size` bytes at `data`,
/// `done` bytes of the file's `total` read so far. A non-zero return stops the reading.
using FilePiece = std::function<int(const char *data, qint64 size, qint64 done, qint64 total)>;

/// Reads the main database file of `connection` as it lies on disk, byte for byte (the pages as
/// stored, encrypted, which open with the same key), through the engine's own file object
/// (SQLITE_FCNTL_FILE_POINTER): no descriptor of the caller's is opened on the file, whose closing
/// would let go of the engine's locks on it. The caller holds the lock that keeps every writer out
/// (the exclusive lock, kept by locking_mode=EXCLUSIVE) and no journal is left to roll back, so
/// the bytes are one whole state of the database. Returns 0, or what `take` returned to stop;
/// throws DbError when the engine cannot read the file.
int readDatabaseFile(Connection &connection, const FilePiece &take);

} // namespace db
