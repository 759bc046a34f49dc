/*
 * Gives a function defined through Connection::defineFunction typed access to its arguments and a
 * way to set its result. Arguments are held as untyped engine pointers and read through
 * Statement::Cell, or straight from the engine for value. Every result is copied by the engine
 * (SQLITE_TRANSIENT), so the Qt buffers passed in may go once the call returns.
 */
#include "platform/db/Function.h"

#include <sqlite3.h>

#include "platform/db/EngineCheck.h"

namespace db {

namespace {

sqlite3_value *engineValue(void *argument)
{
    // The one cast from the untyped argument pointers back to the engine's value type.
    return static_cast<sqlite3_value *>(argument);
}

} // namespace

Statement::Cell FunctionCall::argument(int argument) const
{
    // argument must be below the call's argument count; the index is not checked here.
    return Statement::Cell(m_arguments[argument]);
}

Statement::CellType FunctionCall::cellType(int argument) const
{
    return this->argument(argument).type();
}

qint64 FunctionCall::integer(int argument) const
{
    return this->argument(argument).integer();
}

QByteArrayView FunctionCall::textBytes(int argument) const
{
    return this->argument(argument).textBytes();
}

QVariant FunctionCall::value(int argument) const
{
    sqlite3_value *v = engineValue(m_arguments[argument]);
    // Each engine type becomes the matching QVariant; SQL NULL becomes an invalid QVariant.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(v));
        // A null text pointer yields an empty string rather than a null QString.
        return QVariant(data ? QString::fromUtf8(data, sqlite3_value_bytes(v)) : QStringLiteral(""));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_value_blob(v));
        // An empty blob can come back as a null pointer; "" with byte count 0 gives an empty
        // array.
        return QVariant(QByteArray(data ? data : "", sqlite3_value_bytes(v)));
    }
    default:
        return QVariant();
    }
}

void FunctionCall::resultArgument(int argument)
{
    // The engine copies the argument's value and type, so an integer argument returns an integer.
    sqlite3_result_value(m_context, engineValue(m_arguments[argument]));
}

void FunctionCall::resultText(QByteArrayView utf8)
{
    // An empty view can have a null data pointer, which the engine would take as SQL NULL; ""
    // keeps the result an empty text.
    sqlite3_result_text64(m_context, utf8.isEmpty() ? "" : utf8.data(), static_cast<sqlite3_uint64>(utf8.size()),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
}

void FunctionCall::result(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        // An invalid QVariant is stored as SQL NULL.
        sqlite3_result_null(m_context);
        return;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::LongLong:
        // Bool and the listed integer types all go through toLongLong, so true is stored as 1.
        sqlite3_result_int64(m_context, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(m_context, value.toDouble());
        return;
    case QMetaType::QString: {
        // Unpaired surrogates become U+FFFD before the bytes reach the engine.
        const QByteArray text = detail::storedUtf8(value.toString());
        sqlite3_result_text64(m_context, text.isNull() ? "" : text.constData(), static_cast<sqlite3_uint64>(text.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray blob = value.toByteArray();
        sqlite3_result_blob64(m_context, blob.isNull() ? "" : blob.constData(), static_cast<sqlite3_uint64>(blob.size()),
                              SQLITE_TRANSIENT);
        return;
    }
    default:
        // Every other type, such as QDate or ULongLong, throws SQLITE_MISMATCH naming the type.
        throw DbError(SQLITE_MISMATCH, QStringLiteral("function result: a type the database cannot store (%1)")
                                           .arg(QLatin1String(value.typeName())));
    }
}

} // namespace db
