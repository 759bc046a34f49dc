/*
 * read keeps the last text cell's bytes and Variant, and a byte-equal text returns the kept
 * Variant. A Null or number cell goes through RecordColumns::cell and leaves the kept text
 * untouched.
 */
#include "app/data/RepeatedText.h"

#include <algorithm>

#include "app/data/RecordColumns.h"
#include "platform/db/Statement.h"

RepeatedText::RepeatedText(const db::Statement &st, QStringView name) : m_column(st.columnIndex(name))
{
}

basic::Variant RepeatedText::read(const db::Statement &st)
{
    if (st.cellType(m_column) != db::Statement::CellType::Text)
        return RecordColumns::cell(st.value(m_column));
    const QByteArrayView bytes = st.textBytes(m_column);
    if (!m_last.has_value() || bytes != QByteArrayView(m_lastBytes)) {
        m_lastBytes.resize(bytes.size());
        std::copy(bytes.begin(), bytes.end(), m_lastBytes.begin());
        m_last = basic::Variant(QString::fromUtf8(bytes));
    }
    return *m_last;
}
