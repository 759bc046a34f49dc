#pragma once

#include <QString>

#include <stdexcept>

namespace db {

/// The one error of the database layer: the engine's result code (SQLite's primary code, e.g.
/// 14 for a file that cannot be opened, 26 for a wrong password) and a description a person can
/// read. Descriptions never contain the database password.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &description);

    int code() const noexcept { return m_code; }
    QString description() const { return m_description; }

private:
    int m_code;
    QString m_description;
};

} // namespace db
