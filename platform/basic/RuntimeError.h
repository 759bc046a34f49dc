#pragma once

#include <QString>

#include <stdexcept>

namespace basic {

/// A run-time error of the VB-like runtime, carrying the number and description that the error
/// boxes show ("Error:" TAB number " - " description). Thrown by the conversions that fail on
/// bad input (CDbl, CCur, CInt) and by Money arithmetic that leaves the Currency range.
class RuntimeError : public std::runtime_error {
public:
    static constexpr int Overflow = 6;
    static constexpr int TypeMismatch = 13;

    RuntimeError(int number, const QString &description);

    int number() const noexcept { return m_number; }
    QString description() const { return m_description; }

    static RuntimeError overflow();      // 6 - Overflow
    static RuntimeError typeMismatch();  // 13 - Type mismatch

private:
    int m_number;
    QString m_description;
};

} // namespace basic
