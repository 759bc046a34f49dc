#pragma once

#include <QString>

#include <ostream>

/// QString in readable form in GoogleTest's failure messages. One definition for every test
/// program, so that two fixtures' headers can be included together.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
