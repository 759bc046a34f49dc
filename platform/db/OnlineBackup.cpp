/*
 * Copies one connection's main database over another's with the engine's online backup. The
 * constructor opens the copy and `run` does it, setting the source's busy timeout before each try
 * to the time still left and retrying while the source is busy or locked. `finish` releases the
 * engine's handle once and is a no-op afterwards, so `run` can call it on every way out and the
 * destructor again without harm.
 */
#include "platform/db/OnlineBackup.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCheck.h"

namespace db {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Between two tries while another program commits; the engine's own busy wait does the rest.
constexpr milliseconds RetryPause{20};

// The low byte is the primary code, so extended codes such as a busy snapshot count as busy too.
bool isBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

} // namespace

OnlineBackup::OnlineBackup(Connection &source, Connection &target) : m_source(source)
{
    m_backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!m_backup) {
        // The engine leaves a failed start's error on the target connection, so its code and
        // message are read there.
        const int rc = sqlite3_errcode(target.handle());
        throw DbError(rc & 0xff, QStringLiteral("The copy of the database could not start: %1")
                                     .arg(detail::engineMessage(target.handle(), rc)));
    }
}

OnlineBackup::~OnlineBackup()
{
    finish();
}

int OnlineBackup::finish() noexcept
{
    if (!m_backup)
        return SQLITE_OK;
    const int rc = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    return rc;
}

OnlineBackup::Result OnlineBackup::run(milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        // Clamped at zero so a deadline already passed gives a zero timeout, never a negative one.
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        m_source.setBusyTimeout(static_cast<int>(std::max(left, milliseconds{0}).count()),
                                Connection::BusyRetry::Eager);
        // -1 asks for every remaining page in this one step, under one read lock.
        const int rc = sqlite3_backup_step(m_backup, -1);
        if (rc == SQLITE_DONE)
            break;
        // Pages remain; step again without pausing.
        if (rc == SQLITE_OK)
            continue;
        if (!isBusy(rc)) {
            finish();
            throw DbError(rc & 0xff, QStringLiteral("The copy of the database failed: %1")
                                         .arg(detail::engineMessage(nullptr, rc)));
        }
        if (Clock::now() >= deadline) {
            finish();
            return Result::Busy;
        }
        std::this_thread::sleep_for(std::min(RetryPause, std::chrono::duration_cast<milliseconds>(deadline - Clock::now())));
    }
    // After the last page, finish reports whether the copy as a whole succeeded, for example a
    // commit of the target that failed.
    if (const int rc = finish(); rc != SQLITE_OK)
        throw DbError(rc & 0xff, QStringLiteral("The copy of the database could not be completed: %1")
                                     .arg(detail::engineMessage(nullptr, rc)));
    return Result::Done;
}

} // namespace db
