#include "platform/db/Transaction.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Connection.h"

namespace db {

namespace {

// The name holds the nesting level only: constant text and a counter, no value from outside.
std::string savepointName(int level)
{
    return "dorvanta_sp" + std::to_string(level);
}

} // namespace

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_level = connection.transactionDepth() + 1;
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
    m_connection.executeScript("RELEASE " + savepointName(m_level) + ";");
    m_active = false;
    m_connection.transactionDepth() = m_level - 1;
}

void Transaction::rollback() noexcept
{
    if (!m_active)
        return;
    m_active = false;
    m_connection.transactionDepth() = m_level - 1;
    // Rolling back to a savepoint keeps it open, so it is released afterwards. Either step fails
    // only when the engine has already rolled the whole transaction back after an I/O or
    // disk-full error; then there is nothing left to undo, which is why errors are ignored here.
    const std::string name = savepointName(m_level);
    sqlite3_exec(m_connection.handle(), ("ROLLBACK TO " + name + ";").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(m_connection.handle(), ("RELEASE " + name + ";").c_str(), nullptr, nullptr, nullptr);
}

} // namespace db
