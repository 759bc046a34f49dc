/*
 * Shared column and field conversions. cell turns a result or statement value into a
 * basic::Variant. The read* functions build on cell to copy non-Null columns into record fields as
 * plain, sign-padded or localized text.
 */
#include "app/data/RecordColumns.h"

#include "app/common/StoredCell.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/basic/Format.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Statement.h"

namespace RecordColumns {

bool isNewKey(QStringView key)
{
    return key.compare(u"new", Qt::CaseInsensitive) == 0;
}

QString signPadded(qint64 value)
{
    return basic::Str(value);
}

qint64 requireNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // toLongLong also takes "+12" and rejects blanks inside; exactly the Jet literal rule.
    if (!ok || trimmed.isEmpty())
        throw basic::RuntimeError::typeMismatch();
    return value;
}

basic::Variant cell(const db::ResultSet &row, const QString &column)
{
    return cell(row.value(column));
}

basic::Variant cell(const QVariant &v)
{
    // Only LongLong and Double stay numbers; any other type, such as a 32-bit int, comes back as
    // its text.
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return basic::Variant::null();
    case QMetaType::LongLong:
        return basic::Variant(v.toLongLong());
    case QMetaType::Double:
        return basic::Variant(v.toDouble());
    default:
        return basic::Variant(v.toString());
    }
}

basic::Variant cell(const db::Statement &st, int column)
{
    // A text cell skips the QVariant; every other cell type goes through cell(QVariant).
    if (st.cellType(column) == db::Statement::CellType::Text)
        return basic::Variant(st.text(column));
    return cell(st.value(column));
}

void readText(const db::ResultSet &row, const QString &column, QString &field)
{
    const basic::Variant value = cell(row, column);
    if (!value.isNull())
        field = value.toText();
}

void readSignPadded(const db::ResultSet &row, const QString &column, QString &field)
{
    const basic::Variant value = basic::Str(cell(row, column));
    if (!value.isNull())
        field = value.toText();
}

void readLocalized(const db::ResultSet &row, const QString &column, QString &field)
{
    const basic::Variant value = cell(row, column);
    // The language is read from gLanguage at each call, so a change of working language applies to
    // the next read.
    if (!value.isNull())
        field = StoredCell::numberText(value.toText(), basic::languageFromText(gLanguage()));
}

} // namespace RecordColumns
