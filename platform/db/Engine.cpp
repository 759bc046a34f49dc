#include "platform/db/Engine.h"

#include <sqlite3.h>

#include <utility>

#include "platform/db/DbError.h"

namespace db {

Engine::Engine(QString path, QByteArray key) : m_path(std::move(path)), m_key(std::move(key)) {}

Engine::~Engine()
{
    m_connection.reset();
    forgetKey();
}

Connection &Engine::acquire()
{
    if (!m_connection)
        m_connection = std::make_unique<Connection>(m_path, m_key);
    ++m_users;
    return *m_connection;
}

void Engine::release() noexcept
{
    if (m_users > 0)
        --m_users;
}

void Engine::close()
{
    if (isAcquired())
        throw DbError(SQLITE_BUSY, QStringLiteral("The database is in use and cannot be closed now."));
    m_connection.reset();
}

void Engine::reset(QString path, QByteArray key)
{
    close();
    forgetKey();
    m_path = std::move(path);
    m_key = std::move(key);
}

Connection &Engine::connection()
{
    if (!m_connection || !isAcquired())
        throw DbError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    return *m_connection;
}

std::unique_ptr<Connection> Engine::createDatabase(const QString &path, const QByteArray &key)
{
    return std::make_unique<Connection>(path, key, Connection::OpenMode::CreateNew);
}

// The password should not linger in freed memory (a shared copy elsewhere is its owner's care).
void Engine::forgetKey() noexcept
{
    m_key.fill('\0');
    m_key.clear();
}

} // namespace db
