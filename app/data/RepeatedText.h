#pragma once

#include "platform/basic/Variant.h"

#include <QByteArray>

#include <optional>

namespace db {
class Statement;
}

/// Reads one column of a statement whose texts repeat from row to row (a campaign, a date, a
/// price in a list of thousands): a text equal to the previous row's, byte for byte, is that
/// row's text again, shared, without converting or allocating anything. Reads as
/// RecordColumns::cell does: Null stays Null, numbers stay numbers, text text.
class RepeatedText {
public:
    /// The column named `name` (see db::Statement::columnIndex), found once.
    RepeatedText(const db::Statement &st, QStringView name);

    /// The column's cell on the statement's current row.
    basic::Variant read(const db::Statement &st);

private:
    int m_column;
    QByteArray m_lastBytes;
    std::optional<basic::Variant> m_last;
};
