#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace db {

/// Waits in the kernel, without waking, until another program lets go of a database file's
/// write lock, and then claims it before that program can take it again.
///
/// The engine takes its locks with POSIX record locks on a few bytes far into the file (one of
/// them marks the write lock it calls "reserved"). A program that waits for them by trying again
/// now and then either wakes thousands of times a second or, behind a program that commits in a
/// loop, seldom falls into the moment between two of its commits. Here the wait is a blocking
/// open-file-description lock on that byte: the kernel wakes the waiting thread when the other
/// program lets go, and the claim it then holds keeps that program's next transaction out until
/// the engine, trying again, takes the lock for itself (the claim has to be let go just before:
/// the kernel counts the claim and the engine's own lock as two owners).
///
/// Only other programs are waited for this way: a lock of this program (another connection, or
/// this one wanting more than it holds) is left to the engine's pauses. One descriptor per file is
/// shared by all the connections of the program and closed only once none is open, because closing
/// any descriptor of a file drops every record lock the program holds on it.
class WriteLockWait {
public:
    /// For the database file `path`. When it cannot be opened, every wait says NotHeldElsewhere.
    explicit WriteLockWait(const QString &path);
    ~WriteLockWait();  // lets go of a claim; never throws
    WriteLockWait(const WriteLockWait &) = delete;
    WriteLockWait &operator=(const WriteLockWait &) = delete;

    enum class Outcome : std::uint8_t {
        /// Another program held the write lock and let go of it: this object now holds the claim.
        Claimed = 0,
        /// No other program holds it (free, or held by this program), or it cannot be waited for here.
        NotHeldElsewhere,
        /// Another program still held it at `deadline`.
        TimedOut,
    };

    /// Waits as described above, until `deadline` at the latest. Never throws.
    Outcome waitAndClaim(std::chrono::steady_clock::time_point deadline) noexcept;

    /// True between a Claimed wait and release().
    bool claimed() const { return m_claimed; }
    /// Lets go of the claim, if held. Never throws.
    void release() noexcept;

private:
    struct SharedDescriptor;
    SharedDescriptor *m_descriptor = nullptr;  // null when the file could not be opened
    bool m_claimed = false;
};

} // namespace db
