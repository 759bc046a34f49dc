#pragma once

#include <QString>

/// A money or rate text of a record in the canonical form it is stored in ("." decimal, no
/// grouping, see basic::Money::toString): "5,25" under French gives "5.25", "1,234.50" under
/// English "1234.5". The text is read in the working language gLanguage first and, when it is
/// no number there, in the other language, so an amount typed before a change of language still
/// reads. Blanks around it are ignored; an empty text stays empty. Any other text throws
/// basic::RuntimeError 13 (Type mismatch), which a step shows in the error box, so nothing that
/// no load could read back is ever written.
QString storedAmount(const QString &text);
