#pragma once

#include "platform/basic/Variant.h"
#include "platform/db/ResultSet.h"

#include <QString>
#include <QStringView>

namespace db {
class Statement;
}

/// Conversions between result columns, record fields and bound values that every data-access
/// method shares. The `read*` functions copy a column into a field only when it is not Null, so
/// a Null column leaves the field as Clear left it.
namespace RecordColumns {

/// The key rule: "new" in any case ("New", "NEW") means the row does not exist yet.
bool isNewKey(QStringView key);

/// A number printed with room for its sign (Str$): 12 gives " 12", -3 gives "-3".
QString signPadded(qint64 value);

/// A field read as a whole number before it is bound: blanks around it allowed (" 12"), an
/// optional sign, digits. Anything else throws basic::RuntimeError 13 (Type mismatch), which a
/// step shows in the error box; nothing is written then.
qint64 requireNumber(QStringView text);

/// The column as a Variant for list rows: Null stays Null, numbers stay numbers, text text.
basic::Variant cell(const db::ResultSet &row, const QString &column);
/// The same for a value read straight from a statement (an invalid QVariant is Null).
basic::Variant cell(const QVariant &value);
/// The same for `column` of a statement's current row; a text cell, as list cells mostly are,
/// is read without a QVariant.
basic::Variant cell(const db::Statement &st, int column);

/// Plain text of the column ("12", "Smith") into `field` unless Null.
void readText(const db::ResultSet &row, const QString &column, QString &field);
/// Sign-padded text of a numeric column (" 12") into `field` unless Null.
void readSignPadded(const db::ResultSet &row, const QString &column, QString &field);
/// A money or rate column into `field` unless Null, as every reader in gLanguage reads it
/// (StoredCell::numberText: the language's decimal symbol; grouping and exponents written out).
void readLocalized(const db::ResultSet &row, const QString &column, QString &field);

} // namespace RecordColumns
