#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "platform/db/CipherKeys.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCheck.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Statement.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace db {

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(path);
}

// Between two tries of a lock another program holds: the first pause, and the longest that a
// growing wait reaches (it doubles from try to try). A waiting program then wakes some 200 times
// a second instead of some 4,000.
constexpr std::chrono::microseconds BusyRetryPause{250};
constexpr std::chrono::microseconds LongestBusyPause{5000};

std::chrono::microseconds busyPause(Connection::BusyRetry retry, int attempts)
{
    if (retry == Connection::BusyRetry::Eager)
        return BusyRetryPause;
    std::chrono::microseconds pause = BusyRetryPause;
    for (int i = 0; i < attempts && pause < LongestBusyPause; ++i)
        pause *= 2;
    return std::min(pause, LongestBusyPause);
}

// Makes an empty file only if none exists; an empty file is what SQLite takes as a new database.
// It holds customer data: only its owner may read it (SQLite gives the journal the same mode).
void createEmptyFileExclusively(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        if (QFileInfo::exists(path))
            throw DbError(SQLITE_CANTOPEN,
                          QStringLiteral("The database file %1 already exists; it is never replaced.").arg(quoted(path)));
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("The database file %1 could not be created: %2").arg(quoted(path), file.errorString()));
    }
}

// The engine counts each allocation it makes under a process-wide lock, for statistics that
// nothing here reads: a report's rows make millions of allocations. Set once, before the engine
// starts (the first connection opened); a later call would be refused and changes nothing.
void configureEngine()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    static_cast<void>(configured);
}

} // namespace

// A locked file (another program writing) is waited for DefaultBusyTimeout before a statement
// fails: an import batch or a rebuild of the report work table holds the lock for a second or two.
Connection::Connection(const QString &path, const QByteArray &key, OpenMode mode, std::chrono::milliseconds busyTimeout,
                       BusyRetry retry)
    : m_path(path)
{
    open(key, nullptr, mode, busyTimeout, retry);
}

Connection::Connection(const QString &path, const CipherKeys &keys, OpenMode mode,
                       std::chrono::milliseconds busyTimeout, BusyRetry retry)
    : m_path(path)
{
    open(keys.password(), &keys, mode, busyTimeout, retry);
}

void Connection::open(const QByteArray &password, const CipherKeys *keys, OpenMode mode,
                      std::chrono::milliseconds busyTimeout, BusyRetry retry)
{
    if (password.isEmpty())
        throw DbError(SQLITE_AUTH, QStringLiteral("No database password is set; the database %1 is not opened.").arg(quoted(m_path)));
    bool created = false;
    try {
        openFile(mode, created, busyTimeout, retry);
        const QByteArray derived = keys && !created ? keyOfFile(*keys) : QByteArray();
        applyKey(derived.isEmpty() ? password : derived);
        proveKey();
        executeScript("PRAGMA journal_mode=DELETE;");
        // Every page read from the file is decrypted and checked; the engine's 2 MB default cache
        // holds too few of them for a search over tens of thousands of orders, which then decrypts
        // its pages again each time. 64 MB holds a large database whole, and is only taken as
        // pages are read.
        executeScript("PRAGMA cache_size=-65536;");
        registerTextComparison(m_db);
        sqlite3_commit_hook(m_db, &Connection::onCommit, this);
    } catch (...) {
        close();
        if (created)
            QFile::remove(m_path);  // only the file this constructor made a moment ago, never an existing one
        throw;
    }
}

Connection::~Connection()
{
    close();
}

void Connection::openFile(OpenMode mode, bool &created, std::chrono::milliseconds busyTimeout, BusyRetry retry)
{
    if (mode == OpenMode::CreateNew) {
        createEmptyFileExclusively(m_path);
        created = true;
    } else if (!QFileInfo(m_path).isFile()) {
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("The database file %1 does not exist.").arg(quoted(m_path)));
    }
    // No SQLITE_OPEN_CREATE: a file that vanished in between is an error, never a new database.
    configureEngine();
    // A connection is used by one thread at a time (the one that opened it): the engine's own lock
    // around every call would only be taken and released, millions of times over a report's rows.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(rc & 0xff, QStringLiteral("The database file %1 could not be opened: %2")
                                     .arg(quoted(m_path), detail::engineMessage(m_db, rc)));
    setBusyTimeout(static_cast<int>(busyTimeout.count()), retry);
}

// Read through the engine's own file object: a descriptor of ours closed on a file the engine has
// open would let go of the engine's locks on it.
QByteArray Connection::keyOfFile(const CipherKeys &keys)
{
    sqlite3_file *file = nullptr;
    QByteArray salt(CipherKeys::SaltBytes, '\0');
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xRead(file, salt.data(), int(salt.size()), 0) != SQLITE_OK)
        return {};
    return keys.rawKeyFor(salt);
}

void Connection::applyKey(const QByteArray &key)
{
    // The key goes through the API, never through SQL text (PRAGMA key would put it there).
    const int rc = sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        throw DbError(rc & 0xff, QStringLiteral("The database %1 could not be keyed.").arg(quoted(m_path)));
}

// SQLCipher accepts any key silently; the first read of a page tells whether it was right.
void Connection::proveKey()
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(m_db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_NOTADB)
        throw DbError(rc, QStringLiteral("The database file %1 could not be opened: the password is wrong "
                                         "or the file is not a database.").arg(quoted(m_path)));
    if (rc != SQLITE_OK)
        throw DbError(rc & 0xff, QStringLiteral("The database file %1 could not be read: %2")
                                     .arg(quoted(m_path), detail::engineMessage(m_db, rc)));
}

void Connection::close() noexcept
{
    if (m_db)
        sqlite3_close_v2(m_db);  // statements are all finalized by their owners; v2 never fails on them
    m_db = nullptr;
}

// Statement by statement, so that each is seen before it runs (beforeStatement), as a statement of
// Statement is.
void Connection::executeScript(std::string_view sql)
{
    const std::string text(sql);
    const char *next = text.c_str();
    while (*next != '\0') {
        sqlite3_stmt *compiled = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, next, -1, &compiled, &tail);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(compiled, sqlite3_finalize);
        if (rc == SQLITE_OK && statement) {
            beforeStatement(sqlite3_stmt_readonly(compiled) == 0);
            while ((rc = sqlite3_step(compiled)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            if (const std::exception_ptr error = takeFunctionError())
                std::rethrow_exception(error);
            throw DbError(rc & 0xff, detail::engineMessage(m_db, rc));
        }
        if (!statement)
            break;  // nothing but blanks or comments left
        next = tail;
    }
}

qint64 Connection::execute(std::string_view sql, const Params &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    if (inTransaction() || statement.isReadOnly()) {
        statement.step();
        return rowsAffected();
    }
    // A write of its own: in a transaction of its own, so that it advances the state mark.
    Transaction transaction(*this);
    statement.step();
    const qint64 changed = rowsAffected();
    transaction.commit();
    return changed;
}

ResultSet Connection::query(std::string_view sql, const Params &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    return ResultSet(statement);
}

namespace {

struct DefinedFunction {
    Function body;
    std::exception_ptr *error;  // the connection's slot for what the body throws
};

void callFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    auto *function = static_cast<DefinedFunction *>(sqlite3_user_data(context));
    try {
        FunctionCall call(context, count, reinterpret_cast<void **>(arguments));
        function->body(call);
    } catch (...) {
        *function->error = std::current_exception();
        sqlite3_result_error(context, "a function of the program failed", -1);
    }
}

} // namespace

bool Connection::defineFunction(const std::string &name, int argumentCount, Function function)
{
    if (m_functions.count({name, argumentCount}) != 0)
        return false;
    auto *defined = new DefinedFunction{std::move(function), &m_functionError};
    const int rc = sqlite3_create_function_v2(
        m_db, name.c_str(), argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC, defined, callFunction, nullptr, nullptr,
        [](void *p) { delete static_cast<DefinedFunction *>(p); });
    detail::check(m_db, rc, "function");  // the engine has already dropped `defined` then
    m_functions.emplace(name, argumentCount);
    return true;
}

void Connection::setBusyTimeout(int milliseconds, BusyRetry retry)
{
    m_busyTimeout = std::chrono::milliseconds(std::max(milliseconds, 0));
    m_busyRetry = retry;
    sqlite3_busy_handler(m_db, &Connection::onBusy, this);
}

int Connection::onBusy(void *connection, int attempts)
{
    auto *self = static_cast<Connection *>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (attempts == 0)
        self->m_busySince = now;
    const auto waited = now - self->m_busySince;
    if (waited >= self->m_busyTimeout)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(self->m_busyTimeout - waited);
    std::this_thread::sleep_for(std::min(busyPause(self->m_busyRetry, attempts), left));
    return 1;
}

void Connection::setInterruption(std::function<bool()> stop)
{
    m_stop = std::move(stop);
    if (!m_stop) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    constexpr int StepsBetweenAsks = 10000;
    sqlite3_progress_handler(
        m_db, StepsBetweenAsks, [](void *connection) { return static_cast<Connection *>(connection)->m_stop() ? 1 : 0; },
        this);
}

qint64 Connection::rowsAffected() const
{
    return sqlite3_changes(m_db);
}

QStringList Connection::integrityProblems(int maxProblems)
{
    QStringList problems;
    const std::string sql = "PRAGMA integrity_check(" + std::to_string(std::max(1, maxProblems)) + ")";
    for (ResultSet rs = query(sql); !rs.eof(); rs.moveNext()) {
        const QString finding = rs.text(QStringLiteral("integrity_check"));
        if (finding != QLatin1String("ok"))
            problems << finding;
    }
    return problems;
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

std::uint32_t Connection::stateMark()
{
    return std::uint32_t(query("PRAGMA application_id").value(QStringLiteral("application_id")).toLongLong());
}

// A transaction always begins with a statement run outside one: what was advanced belongs to
// transactions before it.
void Connection::beforeStatement(bool writes)
{
    if (!inTransaction()) {
        m_markAdvanced = false;
        return;
    }
    if (!writes || m_markAdvanced)
        return;
    m_markFrom = stateMark();
    writeStateMark(m_markFrom + 1);
    m_markAdvanced = true;
}

void Connection::writeStateMark(std::uint32_t mark)
{
    // PRAGMA takes no bound value: the number is the program's own, never text from outside. The
    // engine keeps the field as a signed 32-bit number.
    const std::string script = "PRAGMA application_id = " + std::to_string(std::int32_t(mark)) + ';';
    detail::check(m_db, sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, nullptr), "state mark");
}

void Connection::settleStateMark()
{
    if (!journalIsOpen())
        return;  // nothing written: no new state
    const std::uint32_t now = stateMark();
    const std::uint32_t wanted = m_markAdvanced ? m_markFrom + 1 : now + 1;
    if (now != wanted)
        writeStateMark(wanted);
    m_markFrom = wanted - 1;
    m_markAdvanced = true;
}

bool Connection::journalIsOpen() const
{
    sqlite3_file *journal = nullptr;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
           journal->pMethods;
}

// A commit that wrote a page of the database without advancing the state mark is turned into a
// rollback: the statement that would have committed it fails. Nothing is changed here.
int Connection::onCommit(void *connection)
{
    const auto *self = static_cast<const Connection *>(connection);
    return !self->m_markAdvanced && self->journalIsOpen() ? 1 : 0;
}

} // namespace db
