#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace db {

class CipherKeys;

/// Keeps the one keyed connection of the program. Deriving the key from the password costs tens
/// of milliseconds, so the connection is opened on the first `acquire()` and kept until
/// `close()`; `acquire()`/`release()` only count who is using it. The connection is keyed through
/// the engine's CipherKeys, which derive each file's key once for all that share them.
///
/// `acquire()` throws DbError when the file is missing, the password is wrong or the file is no
/// database (nothing is kept open then, and the next acquire tries again). `close()` closes the
/// file completely (backup and restore copy it afterwards); it throws DbError while the
/// connection is acquired. Not thread-safe: one engine per program, used on the GUI thread.
class Engine {
public:
    Engine(QString path, QByteArray key);
    Engine(QString path, std::shared_ptr<const CipherKeys> keys);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    /// Opens the connection if needed and counts one more user.
    Connection &acquire();
    /// One user fewer; the connection stays open. Calling it without an acquire does nothing.
    void release() noexcept;
    bool isAcquired() const { return m_users > 0; }
    bool isOpen() const { return m_connection != nullptr; }

    /// Closes the file. Throws DbError while it is acquired.
    void close();
    /// Closes the file (as close()) and points the engine at another file or password.
    void reset(QString path, QByteArray key);

    QString path() const { return m_path; }
    /// The kept connection; only valid while acquired.
    Connection &connection();

    /// Makes a new encrypted database file at `path` (which must not exist) and returns its
    /// connection, so the caller can write the schema into it. Throws DbError.
    static std::unique_ptr<Connection> createDatabase(const QString &path, const QByteArray &key);

private:
    void forgetKey() noexcept;

    QString m_path;
    std::shared_ptr<const CipherKeys> m_keys;
    std::unique_ptr<Connection> m_connection;
    int m_users = 0;
};

} // namespace db
