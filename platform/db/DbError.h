#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace db {

/// What kind of failure an engine result code stands for, so callers outside this layer can
/// name a cause without reading the engine's own codes.
enum class ErrorKind : std::uint8_t {
    Other,
    DiskFull,      // the disk (or the file's size limit) takes no more pages
    IoError,       // a read or write of the file failed
    Busy,          // another program holds the file's lock
    Constraint,    // a key, unique or check rule refused the row
    CannotOpen,    // the file or its folder cannot be opened or made
    NotADatabase,  // not a database, or not one this key opens
    Damaged,       // a page of the file is broken or missing (the engine's "malformed")
};

/// The one error of the database layer: the engine's result code (SQLite's primary code, e.g.
/// 14 for a file that cannot be opened, 26 for a wrong password) and a description a person can
/// read. Descriptions never contain the database password.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &description);

    int code() const noexcept { return m_code; }
    ErrorKind kind() const noexcept { return errorKind(m_code); }
    QString description() const { return m_description; }

    /// The kind of an engine result code (primary or extended).
    static ErrorKind errorKind(int code) noexcept;
    /// The engine's result code for a kind (the code DbError carries when this layer or its
    /// callers raise such an error themselves).
    static int codeOf(ErrorKind kind) noexcept;

private:
    int m_code;
    QString m_description;
};

} // namespace db
