#include "app/common/StoredCell.h"

#include <QLoggingCategory>

#include <cmath>
#include <iterator>

#include "app/common/TextFunctions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"

namespace StoredCell {

namespace {

Q_LOGGING_CATEGORY(lcStoredCells, "dorvanta.data.storedcells", QtWarningMsg)

// Read under the French conventions, which take "," and "." alike as the decimal symbol and
// blanks as grouping; a text holding both symbols is first given the French form, its last
// symbol the decimal one (LocalizeDecimalSeparator), so "1,234.50" reads 1234.5 as the screen
// shows it.
constexpr basic::Language Reading = basic::Language::French;

bool holdsBothSymbols(QStringView text)
{
    return text.contains(u',') && text.contains(u'.');
}

/// Calls `read` with the cell's text in the form the reading takes.
template <class Read>
auto readCell(QStringView cell, Read read)
{
    const QStringView text = cell.trimmed();
    if (holdsBothSymbols(text))
        return read(QStringView(LocalizeDecimalSeparator(text.toString(), QStringLiteral("french"))));
    return read(text);
}

/// How many digits the largest whole number the program carries has.
constexpr qsizetype WholeDigits = 15;
static_assert(LargestWholeNumber >= 100000000000000 && LargestWholeNumber < 1000000000000000);

int digitValue(QChar c)
{
    return c.unicode() - u'0';
}

int digitValue(char c)
{
    return c - '0';
}

// The shapes of a cell the short ways rely on, for text and for the engine's bytes alike: each is
// defined once, here, so that a short way always gives what the general read gives.

/// What a cell of the plain shape holds, told in the same pass as its shape: its digits as one
/// whole number (exact while there are at most 19 of them), how many there are, and how many of
/// them follow the decimal symbol.
struct PlainDigits {
    quint64 units = 0;
    int digits = 0;
    int decimals = 0;
    bool negative = false;
};

/// The plain shape: an optional "-", digits, and one decimal symbol with digits after it or none.
/// Nothing for any other text; with `Count` false the digits are only checked, not counted.
template <bool Count, class Text>
std::optional<PlainDigits> plainDigits(const Text &text)
{
    PlainDigits read;
    auto c = text.data();
    const auto end = c + text.size();
    if (c != end && *c == '-') {
        read.negative = true;
        ++c;
    }
    const auto digitsFrom = [&] {
        const auto start = c;
        for (; c != end && *c >= '0' && *c <= '9'; ++c) {
            if constexpr (Count)
                read.units = read.units * 10 + quint64(digitValue(*c));  // wraps past 19 digits
        }
        return int(c - start);
    };
    read.digits = digitsFrom();
    if (read.digits == 0)
        return std::nullopt;
    if (c != end) {
        if (*c != '.' && *c != ',')
            return std::nullopt;
        ++c;
        read.decimals = digitsFrom();
        if (read.decimals == 0 || c != end)
            return std::nullopt;
        read.digits += read.decimals;
    }
    return read;
}

/// True when the characters are of the plain shape. One pass, as every cell the program reads is
/// tried with it first.
template <class Text>
bool isPlainShape(const Text &text)
{
    return plainDigits<false>(text).has_value();
}

/// The value of characters that are an optional "-" and digits, when the program carries it.
template <class Text>
std::optional<qint64> wholeNumberShape(const Text &text)
{
    const bool negative = !text.isEmpty() && text[0] == '-';
    const qsizetype start = negative ? 1 : 0;
    if (text.size() == start || text.size() - start > 18)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + digitValue(text[i]);
    }
    if (value > LargestWholeNumber)
        return std::nullopt;
    return negative ? -value : value;
}

/// True when the characters are the number's text as Rate writes it: an optional "-", the whole
/// part without leading zeros, "." and decimals only where there are some, the last not 0, 18
/// digits at most, so that every one is kept, and fewer whole digits than the largest number the
/// program carries (a whole part of as many is taken the general way, which tells).
template <class Text>
bool isOwnShape(const Text &text)
{
    const bool negative = !text.isEmpty() && text[0] == '-';
    qsizetype i = negative ? 1 : 0;
    const qsizetype start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const qsizetype whole = i - start;
    if (whole == 0 || whole >= WholeDigits || (whole > 1 && text[start] == '0'))
        return false;
    if (i == text.size())
        return !(negative && whole == 1 && text[start] == '0');  // "-0" is written "0"
    if (text[i] != '.')
        return false;
    const qsizetype point = i++;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i == text.size() && i > point + 1 && text[i - 1] != '0' && whole + (i - point - 1) <= 18;
}

/// 10^exponent for an exponent of 0 to 18.
qint64 powerOfTen(int exponent)
{
    static constexpr qint64 Tens[] = {1LL,
                                      10LL,
                                      100LL,
                                      1000LL,
                                      10000LL,
                                      100000LL,
                                      1000000LL,
                                      10000000LL,
                                      100000000LL,
                                      1000000000LL,
                                      10000000000LL,
                                      100000000000LL,
                                      1000000000000LL,
                                      10000000000000LL,
                                      100000000000000LL,
                                      1000000000000000LL,
                                      10000000000000000LL,
                                      100000000000000000LL,
                                      1000000000000000000LL};
    static_assert(std::size(Tens) == basic::Rate::MaxDecimals + 1);
    return Tens[exponent];
}

const char *cellName(LineCell which)
{
    switch (which) {
    case LineCell::Quantity:
        return "quantity";
    case LineCell::DiscountKind:
        return "discount kind";
    case LineCell::DiscountAmount:
        break;
    }
    return "discount amount";
}

/// True when money holds the number: the amounts of every reader are money.
bool isCarried(const basic::Rate &number)
{
    // Money keeps four decimals; a number with more has fewer whole digits than money holds.
    qint64 raw = 0;
    return number.decimals() >= 4
           || !__builtin_mul_overflow(number.units(), powerOfTen(4 - number.decimals()), &raw);
}

std::optional<basic::Rate> carried(std::optional<basic::Rate> number)
{
    if (number && !isCarried(*number))
        return std::nullopt;
    return number;
}

} // namespace

bool isCarried(qint64 wholeNumber)
{
    return wholeNumber >= -LargestWholeNumber && wholeNumber <= LargestWholeNumber;
}

bool isBlank(QStringView cell)
{
    return cell.trimmed().isEmpty();
}

std::optional<basic::Rate> number(QStringView cell)
{
    if (isPlainShape(cell))
        return carried(basic::Rate::tryRead(cell, Reading));
    if (isBlank(cell))
        return std::nullopt;
    return carried(readCell(cell, [](QStringView text) { return basic::Rate::tryRead(text, Reading); }));
}

std::optional<double> numberAsDouble(QStringView cell)
{
    std::optional<double> value;
    if (const std::optional<PlainDigits> plain = plainDigits<true>(cell)) {
        if (plain->digits <= 15) {
            // Digits below 2^53 and a power of ten up to 10^15 are exact doubles: their quotient,
            // rounded once, is the double nearest to the decimal, as reading its text gives it. A
            // fraction leaves at most 14 whole digits, which the program carries.
            if (plain->decimals == 0 && plain->units > quint64(LargestWholeNumber))
                return std::nullopt;
            const double magnitude = double(plain->units) / double(powerOfTen(plain->decimals));
            return plain->negative ? -magnitude : magnitude;
        }
        value = basic::tryCDbl(cell, Reading);
    } else if (!isBlank(cell)) {
        value = readCell(cell, [](QStringView text) { return basic::tryCDbl(text, Reading); });
    }
    // Well below the largest amount the double tells; near it, the digits.
    if (value && std::abs(*value) >= 9.0e14 && !number(cell))
        return std::nullopt;
    return value;
}

std::optional<double> amount(QStringView cell)
{
    return isBlank(cell) ? std::optional<double>(0.0) : numberAsDouble(cell);
}

std::optional<basic::Money> money(QStringView cell)
{
    if (isPlainShape(cell))
        return basic::tryCCur(cell, Reading);
    if (isBlank(cell))
        return basic::Money();
    return readCell(cell, [](QStringView text) { return basic::tryCCur(text, Reading); });
}

bool isPlainNumber(QByteArrayView bytes)
{
    return isPlainShape(bytes);
}

bool isPlainNumber(QStringView text)
{
    return isPlainShape(text);
}

std::optional<qint64> wholeNumber(QStringView text)
{
    return wholeNumberShape(text);
}

std::optional<qint64> wholeNumber(QByteArrayView bytes)
{
    return wholeNumberShape(bytes);
}

bool isOwnForm(QStringView text)
{
    return isOwnShape(text);
}

bool isOwnForm(QByteArrayView bytes)
{
    return isOwnShape(bytes);
}

std::optional<basic::Money> numberAsMoney(QStringView cell)
{
    return isBlank(cell) ? std::nullopt : money(cell);
}

QString numberText(QStringView cell, basic::Language language)
{
    if (!isPlainShape(cell.trimmed())) {
        if (const std::optional<basic::Rate> read = number(cell))
            return read->toText(language);
    }
    return LocalizeDecimalSeparator(cell.toString(), basic::languageText(language));
}

std::optional<basic::Rate> rate(QStringView cell)
{
    return isBlank(cell) ? std::optional<basic::Rate>(basic::Rate()) : number(cell);
}

qint64 wholeUnits(const basic::Rate &number)
{
    return number.units() / powerOfTen(number.decimals());  // toward zero
}

double toDouble(const basic::Rate &number)
{
    // Units below 2^53 and every power of ten up to 10^18 are exact doubles: their quotient,
    // rounded once, is the double nearest to the decimal, as reading its text gives it.
    constexpr qint64 Exact = qint64(1) << 53;
    if (number.decimals() == 0)
        return double(number.units());
    if (number.units() > -Exact && number.units() < Exact)
        return double(number.units()) / double(powerOfTen(number.decimals()));
    return number.toString().toDouble();
}

std::optional<basic::Money> cents(const basic::Rate &number)
{
    qint64 cents = 0;
    if (number.decimals() <= 2) {
        if (__builtin_mul_overflow(number.units(), powerOfTen(2 - number.decimals()), &cents))
            return std::nullopt;
    } else {
        // The magnitude rounded, halves away from zero; the sign the number's.
        const qint64 unit = powerOfTen(number.decimals() - 2);
        cents = number.units() / unit;
        const qint64 rest = number.units() % unit;
        if (2 * (rest < 0 ? -rest : rest) >= unit)  // below 2 x 10^16
            cents += number.units() < 0 ? -1 : 1;
    }
    qint64 raw = 0;
    if (__builtin_mul_overflow(cents, basic::Money::Scale / 100, &raw))
        return std::nullopt;
    return basic::Money::fromRaw(raw);
}

bool isNoNumber(QStringView cell, LineCell which)
{
    if (isBlank(cell))
        return which == LineCell::Quantity;
    return !number(cell).has_value();
}

qint64 quantity(QStringView cell)
{
    if (const std::optional<qint64> whole = wholeNumber(cell))
        return *whole;
    const std::optional<basic::Rate> read = number(cell);
    return read ? wholeUnits(*read) : 0;
}

std::optional<qint64> discountKind(QStringView cell)
{
    if (const std::optional<qint64> whole = wholeNumber(cell))
        return whole;
    const std::optional<basic::Rate> read = number(cell);
    if (!read || read->decimals() != 0)
        return std::nullopt;
    return read->units();
}

basic::Rate discountAmount(QStringView cell)
{
    return number(cell).value_or(basic::Rate());
}

namespace {

/// Writes the note for `cell` of the line at `place`, which falls under the rule.
void noteNoNumber(QStringView cell, LineCell which, const LinePlace &place)
{
    const QString order = place.order.trimmed();
    const QString line = place.product.trimmed().isEmpty()
                             ? QStringLiteral("Order %1, a line").arg(order)
                             : QStringLiteral("Order %1, line of product %2")
                                   .arg(order, basic::sixDigitProductNumber(place.product));
    qCWarning(lcStoredCells).noquote()
        << QStringLiteral("%1: the stored %2 \"%3\" is no number; read as %4.")
               .arg(line, QLatin1String(cellName(which)), cell.toString(),
                    which == LineCell::DiscountKind ? QStringLiteral("no discount") : QStringLiteral("0"));
}

} // namespace

QString lineCellText(QStringView cell, LineCell which, const LinePlace &place)
{
    // The cell is read once; what it reads as, and whether it is noted, follow from that.
    const std::optional<basic::Rate> read = number(cell);
    if (!read && (which == LineCell::Quantity || !isBlank(cell)))
        noteNoNumber(cell, which, place);
    switch (which) {
    case LineCell::Quantity:
        return QString::number(read ? wholeUnits(*read) : 0);
    case LineCell::DiscountKind:
        return read && read->decimals() == 0 ? QString::number(read->units()) : QString();
    case LineCell::DiscountAmount:
        break;
    }
    if (read)
        return read->toString();
    return isBlank(cell) ? QString() : QStringLiteral("0");
}

bool noteIfNoNumber(QStringView cell, LineCell which, const LinePlace &place)
{
    if (!isNoNumber(cell, which))
        return false;
    noteNoNumber(cell, which, place);
    return true;
}

} // namespace StoredCell
