#pragma once

#include <QByteArrayView>
#include <QVariant>

#include <functional>

#include "platform/db/Statement.h"

struct sqlite3_context;

namespace db {

/// One call of an SQL function defined in C++ (Connection::defineFunction): its arguments, read
/// as Statement reads the cells of a row, and its result, stored as Statement binds a value.
class FunctionCall {
public:
    /// `arguments`: the engine's `count` argument values (sqlite3_value pointers).
    FunctionCall(sqlite3_context *context, int count, void **arguments)
        : m_context(context), m_count(count), m_arguments(arguments)
    {
    }

    int count() const { return m_count; }
    /// The storage type of argument `argument` (0-based).
    Statement::CellType cellType(int argument) const;
    /// The argument as a whole number (an INTEGER argument's value).
    qint64 integer(int argument) const;
    /// The argument's text as the engine holds it (UTF-8), valid during the call.
    QByteArrayView textBytes(int argument) const;
    /// The argument as Statement::value gives a cell; NULL gives an invalid QVariant.
    QVariant value(int argument) const;

    /// The result is the argument, unchanged.
    void resultArgument(int argument);
    /// The result is `value`, stored as Statement::bind stores it.
    void result(const QVariant &value);
    /// The result is the text whose UTF-8 bytes are `utf8` (copied).
    void resultText(QByteArrayView utf8);

private:
    /// The argument read as a statement's cell is read.
    Statement::Cell argument(int argument) const;

    sqlite3_context *m_context;
    int m_count;
    void **m_arguments;
};

/// The body of an SQL function defined in C++. An exception it throws fails the statement that
/// called it, and that statement's step throws the same exception.
using Function = std::function<void(FunctionCall &)>;

} // namespace db
