/*
 * Keeps one lazily opened Connection, keyed through shared CipherKeys, together with a count of
 * its users. acquire opens the connection on first use and counts up, and release only counts
 * down. close and reset refuse while the count is above zero. The destructor and reset let go of
 * the engine's share of the keys.
 */
#include "platform/db/Engine.h"

#include <sqlite3.h>

#include <utility>

#include "platform/db/CipherKeys.h"
#include "platform/db/DbError.h"

namespace db {

Engine::Engine(QString path, QByteArray key)
    : Engine(std::move(path), std::make_shared<const CipherKeys>(std::move(key)))
{
}

Engine::Engine(QString path, std::shared_ptr<const CipherKeys> keys) : m_path(std::move(path)), m_keys(std::move(keys))
{
}

Engine::~Engine()
{
    // The connection is closed before the engine lets go of its keys.
    m_connection.reset();
    forgetKey();
}

Connection &Engine::acquire()
{
    // When the constructor throws, m_connection stays null and the count is unchanged, so the next
    // acquire tries again.
    if (!m_connection)
        m_connection = std::make_unique<Connection>(m_path, *m_keys);
    ++m_users;
    return *m_connection;
}

void Engine::release() noexcept
{
    // The guard keeps an unmatched release from taking the count below zero.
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
    m_keys = std::make_shared<const CipherKeys>(std::move(key));
}

Connection &Engine::connection()
{
    // An open but unacquired connection is refused too.
    if (!m_connection || !isAcquired())
        throw DbError(SQLITE_MISUSE, QStringLiteral("The database is not open."));
    return *m_connection;
}

std::unique_ptr<Connection> Engine::createDatabase(const QString &path, const QByteArray &key)
{
    // This connection is not kept by the engine and is owned by the caller.
    return std::make_unique<Connection>(path, key, Connection::OpenMode::CreateNew);
}

// The keys go with their last holder, which clears them (CipherKeys).
void Engine::forgetKey() noexcept
{
    m_keys.reset();
}

} // namespace db
