/*
 * Builds the layer's one exception and maps engine result codes to ErrorKind and back, so callers
 * can name a cause without the engine's codes.
 */
#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace db {

// The description also becomes what() through runtime_error, so either accessor gives the same
// text.
DbError::DbError(int code, const QString &description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(description)
{
}

ErrorKind DbError::errorKind(int code) noexcept
{
    // The mask turns an extended code into its primary one, so errorKind accepts both:
    // SQLITE_IOERR_READ (266) & 0xff = 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return ErrorKind::DiskFull;
    case SQLITE_IOERR:
        return ErrorKind::IoError;
    case SQLITE_BUSY:
    // Both lock results become Busy. codeOf maps Busy back only to SQLITE_BUSY, so LOCKED does not
    // survive the round trip.
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Constraint;
    case SQLITE_CANTOPEN:
        return ErrorKind::CannotOpen;
    case SQLITE_NOTADB:
        return ErrorKind::NotADatabase;
    case SQLITE_CORRUPT:
        return ErrorKind::Damaged;
    default:
        return ErrorKind::Other;
    }
}

int DbError::codeOf(ErrorKind kind) noexcept
{
    switch (kind) {
    case ErrorKind::DiskFull:
        return SQLITE_FULL;
    case ErrorKind::IoError:
        return SQLITE_IOERR;
    case ErrorKind::Busy:
        return SQLITE_BUSY;
    case ErrorKind::Constraint:
        return SQLITE_CONSTRAINT;
    case ErrorKind::CannotOpen:
        return SQLITE_CANTOPEN;
    case ErrorKind::NotADatabase:
        return SQLITE_NOTADB;
    case ErrorKind::Damaged:
        return SQLITE_CORRUPT;
    case ErrorKind::Other:
        break;
    }
    // Other falls out of the switch to the generic SQLITE_ERROR.
    return SQLITE_ERROR;
}

} // namespace db
