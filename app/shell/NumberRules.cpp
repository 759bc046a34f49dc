/*
 * Applies the number rule of each field kind. readFieldNumber() refuses blank text and exponents,
 * reads the rest with basic::tryCCur in the working language, then refuses negative values, values
 * above the kind's largest and more significant decimals than the kind allows. isFieldNumber() and
 * canonicalFieldNumber() both go through readFieldNumber(), so a field check and a save can never
 * disagree.
 */
#include "app/shell/NumberRules.h"

#include "platform/basic/Numbers.h"

namespace shell {

namespace {

// Trailing zeros do not count as decimals, so "5.00" still passes as a Count:
// significantDecimals() gives 0 for it.
int decimalsAllowed(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Money:
        return 2;
    case NumberKind::Rate:
        return 3;
    case NumberKind::Count:
        break;
    }
    return 0;
}

bool isDecimalSymbol(QChar c, basic::Language language)
{
    return c == u'.' || (language == basic::Language::French && c == u',');
}

// The digits after the decimal symbol that matter: "12.50" has one, "12.505" three.
int significantDecimals(QStringView text, basic::Language language)
{
    // The last decimal symbol is taken, so English "1,234.50" uses the "." and French "1 234,5"
    // the ","; digits after it are counted up to the first non-digit, and only up to the last
    // non-zero one.
    qsizetype symbol = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDecimalSymbol(text[i], language))
            symbol = i;
    }
    if (symbol < 0)
        return 0;
    int count = 0;
    int significant = 0;
    for (qsizetype i = symbol + 1; i < text.size() && text[i].isDigit(); ++i) {
        ++count;
        if (text[i] != u'0')
            significant = count;
    }
    return significant;
}

// "e" and "d" are refused in either case, so "1e3" and "1D3" never reach tryCCur.
bool hasExponent(QStringView text)
{
    for (QChar c : text) {
        const QChar lower = c.toLower();
        if (lower == u'e' || lower == u'd')
            return true;
    }
    return false;
}

} // namespace

basic::Money largestFieldNumber(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Money:
        return basic::Money::fromRaw(99'999'999'99LL * 100);
    case NumberKind::Rate:
        return basic::Money::fromInteger(100);
    case NumberKind::Count:
        break;
    }
    return basic::Money::fromInteger(1'000'000);
}

// Each limit must stay the length of the longest text the rule accepts; changing
// largestFieldNumber() or decimalsAllowed() without this would let a box stop a value the rule
// allows.
int fieldNumberTypingLimit(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Money:
        return 14;  // "$99,999,999.99"; "99 999 999,99" in French
    case NumberKind::Rate:
        return 7;   // "100.000"
    case NumberKind::Count:
        break;
    }
    return 9;       // "1,000,000"
}

std::optional<basic::Money> readFieldNumber(QStringView text, NumberKind kind, basic::Language language)
{
    if (text.trimmed().isEmpty() || hasExponent(text))
        return std::nullopt;
    const std::optional<basic::Money> value = basic::tryCCur(text, language);
    // A Rate of "100.5" is refused here as above 100, while "100" passes.
    if (!value || value->isNegative() || *value > largestFieldNumber(kind))
        return std::nullopt;
    // The count comes from the typed text, not the value: "9.975" is a valid Rate (3 decimals),
    // but "12.505" is refused as Money (3 > 2).
    if (significantDecimals(text, language) > decimalsAllowed(kind))
        return std::nullopt;
    return value;
}

bool isFieldNumber(QStringView text, NumberKind kind, basic::Language language)
{
    return readFieldNumber(text, kind, language).has_value();
}

QString processingChargeMessage(basic::Language language)
{
    return language == basic::Language::French
               ? QStringLiteral("S'il vous plaît entrer des frais de traitement valides.")
               : QStringLiteral("Please enter a valid processing charge.");
}

QString canonicalFieldNumber(QStringView text, NumberKind kind, basic::Language language)
{
    const std::optional<basic::Money> value = readFieldNumber(text, kind, language);
    // An accepted text is written by Money::toString(); a refused one gives an empty string.
    return value ? value->toString() : QString();
}

} // namespace shell
