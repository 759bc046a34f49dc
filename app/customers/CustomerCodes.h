#pragma once

#include <QString>

// The small conversions of the customer screens: list positions stored as codes, telephone
// numbers shown with their dash, telephone type names shown in French.
namespace customers {

/// The number at the start of a stored code, blanks before it skipped ("Mrs" and "" give 0,
/// " 2" gives 2); codes too large for a list position give -1 (no entry).
int leadingNumber(const QString &code);

/// The position of a list entry as the customer record stores it: a blank, then the digits
/// (" 2"), or "-1" for no entry.
QString positionText(int index);
/// The same without the blank ("2"), or "-1"; the address type is stored so.
QString positionDigits(int index);

/// A number of exactly 7 characters as "xxx-xxxx"; any other text unchanged.
QString dashedPhoneNumber(const QString &number);

/// The telephone type name of the search grid in the working language: in French "home",
/// "business", "fax" and "cell-pager" or "cellular" (any case) become "Domicile", "Travail",
/// "Télécopieur" and "Cell.-Téléavertisseur"; other names and every name in English stay.
QString phoneTypeShown(const QString &name, bool french);

} // namespace customers
