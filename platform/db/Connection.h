#pragma once

#include "platform/db/Function.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;

namespace db {

class CipherKeys;

/// One keyed (encrypted) connection to one database file.
///
/// Opening keys the connection before any other statement, proves the key with a read of
/// sqlite_master, sets journal_mode=DELETE (the database stays one file) and installs the text
/// comparison of TextCompare.h (collation FOLD, case-folding LIKE, lower and upper).
/// Opening never creates a file; `create` is the one way to make a new database, and it refuses
/// to touch an existing file. Every failure throws DbError with a clear description; the key
/// never appears in a message.
///
/// The state mark: every write transaction of a connection advances a number kept in the
/// database's first page (the header field for the application's own use, `PRAGMA
/// application_id`; `user_version` is the schema's step mark) from the number it began with to
/// its successor, so that each committed state of a database is told from the states before and
/// after it by what its file holds. The first statement that writes in a transaction advances it
/// (its journal then begins with the first page's image, which holds the number the commit began
/// from); a transaction that wrote otherwise has it advanced before its COMMIT (Transaction);
/// `execute` outside a transaction runs in one of its own. A commit that wrote without it is
/// refused by the engine (the connection's commit hook): no write of the program escapes the mark.
/// A database made before the mark existed (0) gets it at its next write.
///
/// Not thread-safe: use a connection on the thread that opened it. Not copyable.
class Connection {
public:
    enum class OpenMode : std::uint8_t {
        ExistingOnly = 0,  // the file must exist and be a database with this key
        CreateNew,         // the file must not exist; a new empty encrypted database is made
    };

    /// How a connection tries again a lock that another program holds.
    enum class BusyRetry : std::uint8_t {
        /// Pauses that grow from a quarter of a millisecond to a few milliseconds: a program
        /// waiting for another's long transaction sleeps most of the time.
        Growing = 0,
        /// A try every fraction of a millisecond for the whole wait: a program that commits one
        /// transaction after another leaves a reader only the short moments between its commits,
        /// which longer pauses miss. For the online backup's source, whose copy needs such a moment.
        Eager,
    };

    /// How long a statement waits for another program's lock before it fails with SQLITE_BUSY,
    /// unless the connection is told otherwise.
    static constexpr std::chrono::milliseconds DefaultBusyTimeout{10000};

    /// Opens `path` with `key` (the raw password bytes, never empty). The first read, which
    /// proves the key, already waits up to `busyTimeout` for another program's lock, trying again
    /// as `retry` says.
    Connection(const QString &path, const QByteArray &key, OpenMode mode = OpenMode::ExistingOnly,
               std::chrono::milliseconds busyTimeout = DefaultBusyTimeout, BusyRetry retry = BusyRetry::Growing);
    /// The same, keyed with the key `keys` holds for the file's salt (read through the engine's
    /// own file object), so that a salt's key is derived once for all the connections that use
    /// `keys`; a new or empty file is keyed with the password.
    Connection(const QString &path, const CipherKeys &keys, OpenMode mode = OpenMode::ExistingOnly,
               std::chrono::milliseconds busyTimeout = DefaultBusyTimeout, BusyRetry retry = BusyRetry::Growing);
    ~Connection();  // closes; never throws
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /// Runs SQL text that takes no parameters (schema scripts; may hold several statements).
    void executeScript(std::string_view sql);
    /// Runs one INSERT, UPDATE or DELETE with its bound values; returns the rows it changed.
    qint64 execute(std::string_view sql, const Params &params = {});
    /// Runs one SELECT and reads its whole result at once (a snapshot; see ResultSet).
    ResultSet query(std::string_view sql, const Params &params = {});

    /// Defines the SQL function `name` with `argumentCount` arguments on this connection, unless
    /// it is defined already (the first definition stays: redefining would stop every statement
    /// of the connection). True when this call defined it. Throws DbError when the engine refuses.
    bool defineFunction(const std::string &name, int argumentCount, Function function);

    /// How long a statement waits for another program's lock before it fails with SQLITE_BUSY
    /// (the timeout given when opened), and how it tries again meanwhile.
    void setBusyTimeout(int milliseconds, BusyRetry retry = BusyRetry::Growing);

    /// While `stop` is set, a running statement asks it every few thousand of the engine's steps
    /// and ends with an error (SQLITE_INTERRUPT) once it answers true. An empty function removes
    /// it. `stop` runs on the connection's thread.
    void setInterruption(std::function<bool()> stop);

    /// Reads every page of the database and checks its structure (the engine's integrity check).
    /// Returns what it found wrong, at most `maxProblems` findings; empty when the database is
    /// whole. Throws DbError when a page cannot be read at all (SQLITE_CORRUPT, a wrong key).
    QStringList integrityProblems(int maxProblems = 10);

    /// The database's state mark as this connection reads it now.
    std::uint32_t stateMark();

    /// Rows changed by the last execute of this connection.
    qint64 rowsAffected() const;
    /// True while a transaction (any Transaction guard, or a statement's own) is open.
    bool inTransaction() const;
    QString path() const { return m_path; }

    sqlite3 *handle() const { return m_db; }

    /// Depth of nested Transaction guards; maintained by Transaction only.
    int &transactionDepth() { return m_transactionDepth; }

    /// For Statement and executeScript: a statement is about to run; `writes` when it may write.
    /// The first one that writes in a transaction advances the state mark first.
    void beforeStatement(bool writes);
    /// For Transaction, before its outermost COMMIT: a transaction that wrote ends with the mark
    /// it began with advanced by one (written now when no statement advanced it, or when a
    /// savepoint rolled the advance back).
    void settleStateMark();

    /// The exception that a function of defineFunction threw into the statement that failed last,
    /// taken (null when none did); for Statement, which throws it in place of the engine's error.
    std::exception_ptr takeFunctionError() { return std::exchange(m_functionError, nullptr); }

private:
    void open(const QByteArray &password, const CipherKeys *keys, OpenMode mode, std::chrono::milliseconds busyTimeout,
              BusyRetry retry);
    void openFile(OpenMode mode, bool &created, std::chrono::milliseconds busyTimeout, BusyRetry retry);
    /// The key `keys` holds for the salt the opened file begins with; empty when the file holds
    /// no salt yet (new, empty or shorter).
    QByteArray keyOfFile(const CipherKeys &keys);
    void applyKey(const QByteArray &key);
    /// True while this transaction's journal is open: it wrote a page of the database.
    bool journalIsOpen() const;
    void writeStateMark(std::uint32_t mark);
    static int onCommit(void *connection);
    void proveKey();
    void close() noexcept;
    static int onBusy(void *connection, int attempts);

    sqlite3 *m_db = nullptr;
    std::chrono::milliseconds m_busyTimeout{0};
    BusyRetry m_busyRetry = BusyRetry::Growing;
    std::chrono::steady_clock::time_point m_busySince;
    QString m_path;
    int m_transactionDepth = 0;
    std::set<std::pair<std::string, int>> m_functions;  // defined by defineFunction
    std::exception_ptr m_functionError;
    std::function<bool()> m_stop;  // of setInterruption
    bool m_markAdvanced = false;    // the state mark was advanced in the current transaction
    std::uint32_t m_markFrom = 0;   // the mark that transaction began with
};

} // namespace db
