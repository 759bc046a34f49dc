/*
 * Builds the runtime error, passing the description to std::runtime_error so what() carries the
 * same text, and makes the two numbered errors the conversions throw.
 */
#include "platform/basic/RuntimeError.h"

namespace basic {

RuntimeError::RuntimeError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

RuntimeError RuntimeError::overflow()
{
    return RuntimeError(Overflow, QStringLiteral("Overflow"));
}

RuntimeError RuntimeError::typeMismatch()
{
    return RuntimeError(TypeMismatch, QStringLiteral("Type mismatch"));
}

} // namespace basic
