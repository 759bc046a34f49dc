#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

// One rule per kind of number field, used alike when a field loses the focus and when a screen
// saves, so a value the field check let pass is never refused (or stored blank) later:
//
//   Money  an amount: 0 to 99,999,999.99, at most 2 decimals ("$" allowed as IsNumeric allows it)
//   Rate   a percentage: 0 to 100, at most 3 decimals (9.975)
//   Count  a whole number: 0 to 1,000,000
//
// Typed text is read in the working language's conventions (grouping and decimal symbol, "."
// also accepted as decimal symbol); exponents ("1e300") are never field values. Blank text is
// not a number here: each screen decides what a blank field means. Stored values are canonical
// ("." decimal, no grouping) as Money::toString() writes them.
namespace shell {

enum class NumberKind : std::uint8_t { Money = 0, Rate, Count };

/// The largest value of each kind.
basic::Money largestFieldNumber(NumberKind kind);
/// The typing limit of a box of `kind`: the length of the longest text the rule accepts
/// ("$99,999,999.99", "100.000", "1,000,000"), so a limit never stops a value the rule allows.
int fieldNumberTypingLimit(NumberKind kind);

/// The typed text as a value of `kind`; nothing when the rule refuses it.
std::optional<basic::Money> readFieldNumber(QStringView text, NumberKind kind, basic::Language language);
/// True when readFieldNumber() accepts the text.
bool isFieldNumber(QStringView text, NumberKind kind, basic::Language language);
/// The typed text in canonical storage form ("1 234,5" in French gives "1234.5"; a count gives
/// its digits); empty when the rule refuses it.
QString canonicalFieldNumber(QStringView text, NumberKind kind, basic::Language language);

/// The one message of a processing charge the Money rule refuses, wherever a charge is typed
/// (settings, customer, order), on leaving its box and at saving alike.
QString processingChargeMessage(basic::Language language);

} // namespace shell
