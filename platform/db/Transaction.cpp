#include "platform/db/Transaction.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace db {

namespace {

// The name holds the nesting level only: constant text and a counter, no value from outside.
std::string savepointName(int level)
{
    return "dorvanta_sp" + std::to_string(level);
}

void beginImmediate(Connection &connection)
{
    try {
        connection.executeScript("BEGIN IMMEDIATE;");
    } catch (const DbError &error) {
        if (error.code() != SQLITE_BUSY)
            throw;
        throw DbError(SQLITE_BUSY, QStringLiteral("The database \"%1\" is locked: another program is writing to it. "
                                                  "Try again when it has finished.")
                                       .arg(connection.path()));
    }
}

} // namespace

// The outermost guard begins IMMEDIATE: it takes the write lock at once, waiting for another
// program's write as long as the busy timeout allows. A deferred transaction would read first and
// then fail at once when upgrading to write (the engine does not wait there, to avoid a deadlock).
Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_level = connection.transactionDepth() + 1;
    if (m_level == 1)
        beginImmediate(connection);
    else
        connection.executeScript("SAVEPOINT " + savepointName(m_level) + ";");
    connection.transactionDepth() = m_level;
    m_active = true;
}

Transaction::~Transaction()
{
    rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    if (m_level == 1)
        m_connection.settleStateMark();
    m_connection.executeScript(m_level == 1 ? std::string("COMMIT;") : "RELEASE " + savepointName(m_level) + ";");
    m_active = false;
    m_connection.transactionDepth() = m_level - 1;
}

void Transaction::rollback() noexcept
{
    if (!m_active)
        return;
    m_active = false;
    m_connection.transactionDepth() = m_level - 1;
    // The error is ignored for the same reason as below: the engine may have ended it already.
    if (m_level == 1) {
        sqlite3_exec(m_connection.handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
        return;
    }
    // Rolling back to a savepoint keeps it open, so it is released afterwards. Either step fails
    // only when the engine has already rolled the whole transaction back after an I/O or
    // disk-full error; then there is nothing left to undo, which is why errors are ignored here.
    const std::string name = savepointName(m_level);
    sqlite3_exec(m_connection.handle(), ("ROLLBACK TO " + name + ";").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_connection.handle(), ("RELEASE " + name + ";").c_str(), nullptr, nullptr, nullptr);
}

} // namespace db
