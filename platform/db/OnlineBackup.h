#pragma once

#include <chrono>
#include <cstdint>

struct sqlite3_backup;

namespace db {

class Connection;

/// The engine's online backup of one database into another (sqlite3_backup): a consistent
/// snapshot of the source, copied page by page under the source's read lock, so a program that
/// commits meanwhile never leaves half of its transaction in the copy. Both connections must be
/// keyed with the same password; the target's pages are encrypted under its own salt.
///
/// The copy of all pages is one step under one read lock: a writer that commits between steps
/// would make the engine start over, and a program that commits all the time would never let a
/// copy in parts finish. A writer busy committing when the copy starts is waited for, within the
/// time limit given to `run`.
///
/// Not thread-safe: use it on the thread of both connections. Not copyable.
class OnlineBackup {
public:
    enum class Result : std::uint8_t {
        Done = 0,  // the target holds the whole source, committed
        Busy,      // another program held the source's lock for the whole time limit
    };

    /// Prepares the copy of `source`'s main database over `target`'s. Throws DbError when the
    /// engine refuses (the target in use, pages of another size).
    OnlineBackup(Connection &source, Connection &target);
    ~OnlineBackup();  // ends the copy; never throws
    OnlineBackup(const OnlineBackup &) = delete;
    OnlineBackup &operator=(const OnlineBackup &) = delete;

    /// Copies every page, waiting for another program's lock at most `limit` in all (the
    /// source's busy timeout is set for that, with eager tries that find the short moments
    /// between a busy writer's commits). Throws DbError on anything but a lock held too long (a
    /// page that cannot be read, a full disk).
    Result run(std::chrono::milliseconds limit);

private:
    /// Ends the engine's copy; 0 or the engine's code of the copy's failure.
    int finish() noexcept;

    Connection &m_source;
    sqlite3_backup *m_backup = nullptr;
};

} // namespace db
