#pragma once

#include "platform/basic/Variant.h"

#include <QByteArrayView>
#include <QString>

// The small text conversions that the data layer, the service layer and the screens share.
// None of them fails or shows a box; an empty text always gives an empty text.

/// Every double quote and apostrophe becomes a backquote (`). Kept for the texts that still need
/// it; values bound as SQL parameters no longer do.
QString gReplaceQuotes(const QString &text);

/// Every "-" becomes "/" (dates written with dashes by other programs).
QString gDashesToSlashes(const QString &text);

/// The data layer's twin of gDashesToSlashes: every "-" becomes "/".
QString gRemoveDashes(const QString &text);

/// Every "$" becomes a blank, then blanks at both ends are removed: "$ 5" gives "5".
QString gRemoveDollarSign(const QString &text);

/// One line: every carriage return becomes a blank and every line feed is dropped, so CRLF
/// becomes one blank.
QString gFlattenLineBreaks(const QString &text);

/// A money or rate text with the decimal symbol of `language` (basic::languageFromText: French
/// gives ",", anything else, empty and unknown texts included, "."). A text holding both ","
/// and "." is a grouped amount: its last symbol is the decimal one and its grouping becomes the
/// language's grouping symbol, so "1,234.50" reads "1 234,50" in French instead of the
/// unreadable "1,234,50".
QString LocalizeDecimalSeparator(const QString &text, const QString &language);

/// True when stored UTF-8 bytes are plain ASCII without NUL: each byte reads as one QChar of the
/// same code, so a text form that works on characters can work on the bytes alone.
bool isPlainAscii(QByteArrayView bytes);

/// The suffix that marks the kind of a telephone number in lists: " (D)", " (T)", " (F)", " (C)"
/// for French (basic::languageFromText) and " (H)", " (B)", " (F)", " (C)" for any other
/// language (a Null language included), by kind 0 (home), 1 (office), 2 (fax), 3 (mobile), a
/// kind given as a number or as numeric text; Empty counts as 0. "" for any other kind, for a
/// Null kind and for text that is not a number.
QString gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode);
