/*
 * Wraps one compiled engine statement. Construction compiles the SQL, `bind` and `bindAll` turn
 * QVariants into parameters, and `step` runs the statement, telling the connection before each
 * fresh run whether it writes. `value`, `text`, `textBytes` and `Cell` read the current row at
 * lighter or heavier cost. Engine failures become DbError; an exception kept by the connection
 * from a function is rethrown first.
 */
#include "platform/db/Statement.h"

#include <sqlite3.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineCheck.h"

namespace db {

Statement::Statement(Connection &connection, std::string_view sql) : m_connection(connection)
{
    // The null tail pointer means only the first statement in `sql` is compiled; any text after it
    // is ignored.
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // Finalized here because a throwing constructor never reaches the destructor.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        detail::check(connection.handle(), rc, "prepare");
    }
    // SQL that is empty or only whitespace or comments compiles without error but yields no
    // statement.
    if (!m_stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("prepare: the SQL text holds no statement"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Only the listed types bind; others, such as unsigned 64-bit or float, reach the default and
    // throw.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QString: {
        // A null QString is still the empty text: only an invalid QVariant means NULL.
        const QByteArray text = detail::storedUtf8(value.toString());
        // A null data pointer would bind NULL, so an empty literal is passed instead.
        // SQLITE_TRANSIENT makes the engine copy the local buffer.
        rc = sqlite3_bind_text64(m_stmt, index, text.isNull() ? "" : text.constData(),
                                 static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray blob = value.toByteArray();
        // As for text: an empty array binds a zero-length blob, not NULL.
        rc = sqlite3_bind_blob(m_stmt, index, blob.isNull() ? "" : blob.constData(), static_cast<int>(blob.size()),
                               SQLITE_TRANSIENT);
        break;
    }
    default:
        throw DbError(SQLITE_MISMATCH, QStringLiteral("bind: parameter %1 has a type the database cannot store (%2)")
                                           .arg(index)
                                           .arg(QLatin1String(value.typeName())));
    }
    detail::check(m_connection.handle(), rc, "bind");
}

void Statement::bindAll(const Params &params)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != params.size())
        throw DbError(SQLITE_RANGE, QStringLiteral("bind: the statement takes %1 values, %2 were given")
                                        .arg(expected)
                                        .arg(params.size()));
    // Parameters are 1-based, so params[0] binds to ?1.
    for (int i = 0; i < expected; ++i)
        bind(i + 1, params.at(i));
}

bool Statement::step()
{
    // A statement not yet mid-run is fresh, reset or finished, so the connection hears once per
    // run, not once per row.
    if (sqlite3_stmt_busy(m_stmt) == 0)
        m_connection.beforeStatement(!isReadOnly());
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // A failure raised inside a registered function surfaces here as a generic engine code; the
    // kept C++ exception carries the real cause.
    if (const std::exception_ptr error = m_connection.takeFunctionError())
        std::rethrow_exception(error);
    detail::check(m_connection.handle(), rc, "step");
    // Reached only if check lets the code pass.
    return false;
}

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);  // its code repeats the last step's error, already reported there
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(QStringView name) const
{
    // The first match wins; columnCount and columnName are called again each turn.
    for (int c = 0; c < columnCount(); ++c) {
        if (name.compare(columnName(c), Qt::CaseInsensitive) == 0)
            return c;
    }
    throw DbError(SQLITE_RANGE, QStringLiteral("The result has no column named \"%1\".").arg(name));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        // Text is stored as UTF-8, the engine's default encoding: read so, it is converted once,
        // straight into the QString, where text16 would first convert into a buffer of its own.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // Read after sqlite3_column_text so the size counts the UTF-8 just produced.
        const int size = sqlite3_column_bytes(m_stmt, column);
        // A null pointer still gives the empty text, so a TEXT cell never reads as NULL.
        return QVariant(data ? QString::fromUtf8(data, size) : QStringLiteral(""));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        // The engine gives no pointer for a zero-length blob; it reads as an empty, non-null
        // array.
        return QVariant(QByteArray(data ? data : "", sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // SQLITE_NULL, the only other storage type, gives an invalid QVariant.
        return QVariant();
    }
}

} // namespace db

namespace db {

namespace {

Statement::CellType cellTypeOf(int engineType)
{
    switch (engineType) {
    case SQLITE_INTEGER:
        return Statement::CellType::Integer;
    case SQLITE_FLOAT:
        return Statement::CellType::Real;
    case SQLITE_TEXT:
        return Statement::CellType::Text;
    case SQLITE_BLOB:
        return Statement::CellType::Blob;
    default:
        return Statement::CellType::Null;
    }
}

} // namespace

Statement::CellType Statement::cellType(int column) const
{
    return cellTypeOf(sqlite3_column_type(m_stmt, column));
}

// The engine's column value is an "unprotected" one: its reads take no lock of the connection,
// which the statement's one thread does not need.
Statement::Cell Statement::cell(int column) const
{
    return Cell(sqlite3_column_value(m_stmt, column));
}

Statement::CellType Statement::Cell::type() const
{
    return cellTypeOf(sqlite3_value_type(static_cast<sqlite3_value *>(m_value)));
}

qint64 Statement::Cell::integer() const
{
    return static_cast<qint64>(sqlite3_value_int64(static_cast<sqlite3_value *>(m_value)));
}

QByteArrayView Statement::Cell::textBytes() const
{
    auto *value = static_cast<sqlite3_value *>(m_value);
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return data ? QByteArrayView(data, sqlite3_value_bytes(value)) : QByteArrayView();
}

void Statement::bindTextOf(int index, const Statement &row, int column)
{
    int rc = SQLITE_OK;
    // NULL binds a static empty literal. TEXT is copied, since the row's buffer changes at its
    // next step. Integers, reals and blobs go through their QVariant text, e.g. 42 binds "42".
    switch (sqlite3_column_type(row.m_stmt, column)) {
    case SQLITE_NULL:
        rc = sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC);
        break;
    case SQLITE_TEXT: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(row.m_stmt, column));
        rc = sqlite3_bind_text(m_stmt, index, data ? data : "", sqlite3_column_bytes(row.m_stmt, column),
                               SQLITE_TRANSIENT);
        break;
    }
    default:
        bind(index, QVariant(row.value(column).toString()));
        return;
    }
    detail::check(m_connection.handle(), rc, "bind");
}

qint64 Statement::integer(int column) const
{
    return static_cast<qint64>(sqlite3_column_int64(m_stmt, column));
}

QByteArrayView Statement::textBytes(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // Unlike value, which gives "" here, a missing pointer gives the null QString.
    if (!data)
        return QString();
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

} // namespace db
