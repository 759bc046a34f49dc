#include "platform/db/DbError.h"

namespace db {

DbError::DbError(int code, const QString &description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(description)
{
}

} // namespace db
