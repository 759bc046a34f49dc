#pragma once

#include "platform/basic/Language.h"

#include <QString>

/// A money text of a record in the canonical form it is stored in ("." decimal, no grouping,
/// see basic::Money::toString): "5,25" under French gives "5.25", "1,234.50" under English
/// "1234.5". The text is read in `shownIn`, the language it was shown in, and, when it is no
/// number there, in the other language, so an amount typed before a change of language still
/// reads. Blanks around it are ignored; an empty text stays empty. Any other text throws
/// basic::RuntimeError 13 (Type mismatch), a number out of range 6 (Overflow); a step shows
/// either in the error box, so nothing that no load could read back is ever written.
QString storedAmount(const QString &text, basic::Language shownIn);
/// The same in the working language gLanguage, the language every loaded record is shown in.
QString storedAmount(const QString &text);

/// A line's price in the same canonical form with every decimal it has (basic::Rate::toString), as
/// every reader bills it: "1,00004" under French gives "1.00004", where storedAmount would keep
/// four decimals ("1"). Read as storedAmount reads an amount, in `shownIn` first; a price beyond
/// what money holds throws basic::RuntimeError 6 (Overflow), any other text that is no number 13.
QString storedPrice(const QString &text, basic::Language shownIn);
QString storedPrice(const QString &text);

/// A tax rate in the same canonical form with every decimal it has (basic::Rate::toString):
/// "10,47375" under French gives "10.47375", where a money text keeps four decimals. A rate
/// holding a comma and no point is read with a decimal comma in either language: no rate is a
/// grouped thousand, and "9,975" shown in French stays 9.975 after a switch to English.
QString storedRate(const QString &text, basic::Language shownIn);
QString storedRate(const QString &text);
