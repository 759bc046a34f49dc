#include "app/common/StoredCell.h"

#include <QLoggingCategory>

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

/// True when the characters are an optional "-", digits, and one decimal symbol with digits after
/// it or none.
template <class Text>
bool isPlainShape(const Text &text)
{
    qsizetype i = !text.isEmpty() && text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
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

} // namespace

bool isBlank(QStringView cell)
{
    return cell.trimmed().isEmpty();
}

std::optional<basic::Rate> number(QStringView cell)
{
    if (isBlank(cell))
        return std::nullopt;
    return readCell(cell, [](QStringView text) { return basic::Rate::tryRead(text, Reading); });
}

std::optional<double> numberAsDouble(QStringView cell)
{
    if (isBlank(cell))
        return std::nullopt;
    return readCell(cell, [](QStringView text) { return basic::tryCDbl(text, Reading); });
}

std::optional<double> amount(QStringView cell)
{
    return isBlank(cell) ? std::optional<double>(0.0) : numberAsDouble(cell);
}

std::optional<basic::Money> money(QStringView cell)
{
    if (isBlank(cell))
        return basic::Money();
    return readCell(cell, [](QStringView text) { return basic::tryCCur(text, Reading); });
}

bool isPlainNumber(QByteArrayView bytes)
{
    return isPlainShape(bytes);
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

bool isNoNumber(QStringView cell, LineCell which)
{
    if (isBlank(cell))
        return which == LineCell::Quantity;
    return !number(cell).has_value();
}

qint64 quantity(QStringView cell)
{
    const std::optional<basic::Rate> read = number(cell);
    return read ? wholeUnits(*read) : 0;
}

std::optional<qint64> discountKind(QStringView cell)
{
    const std::optional<basic::Rate> read = number(cell);
    if (!read || read->decimals() != 0)
        return std::nullopt;
    return read->units();
}

basic::Rate discountAmount(QStringView cell)
{
    return number(cell).value_or(basic::Rate());
}

QString lineCellText(QStringView cell, LineCell which, const LinePlace &place)
{
    noteIfNoNumber(cell, which, place);
    switch (which) {
    case LineCell::Quantity:
        return QString::number(quantity(cell));
    case LineCell::DiscountKind: {
        const std::optional<qint64> kind = discountKind(cell);
        return kind ? QString::number(*kind) : QString();
    }
    case LineCell::DiscountAmount:
        break;
    }
    return isBlank(cell) ? QString() : discountAmount(cell).toString();
}

bool noteIfNoNumber(QStringView cell, LineCell which, const LinePlace &place)
{
    if (!isNoNumber(cell, which))
        return false;
    const QString order = place.order.trimmed();
    const QString line = place.product.trimmed().isEmpty()
                             ? QStringLiteral("Order %1, a line").arg(order)
                             : QStringLiteral("Order %1, line of product %2")
                                   .arg(order, basic::sixDigitProductNumber(place.product));
    qCWarning(lcStoredCells).noquote()
        << QStringLiteral("%1: the stored %2 \"%3\" is no number; read as %4.")
               .arg(line, QLatin1String(cellName(which)), cell.toString(),
                    which == LineCell::DiscountKind ? QStringLiteral("no discount") : QStringLiteral("0"));
    return true;
}

} // namespace StoredCell
