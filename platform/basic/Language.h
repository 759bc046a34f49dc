#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace basic {

/// The working language of the program. It decides the messages and the regional conventions
/// (decimal and grouping symbols, day and month names); the process locale never does.
enum class Language : std::uint8_t { English = 0, French };

/// The language stored as text ("english" or "french"): "french" in any case and with blanks
/// around it is French, anything else (empty text included) is English.
Language languageFromText(QStringView stored);

/// The stored text of a language: "english" or "french".
QString languageText(Language language);

/// Decimal symbol written for a language: "." in English, "," in French. On input both
/// languages also accept "." as the decimal symbol.
QChar decimalSeparator(Language language);

/// Grouping symbol written for a language: "," in English, a blank in French. French input also
/// accepts the no-break spaces (U+00A0, U+202F) that other programs paste.
QChar groupSeparator(Language language);

/// True when `c` groups thousands in `language` on input.
bool isGroupSeparator(QChar c, Language language);

/// True when `c` is a decimal symbol in `language` on input.
bool isDecimalSeparator(QChar c, Language language);

} // namespace basic
