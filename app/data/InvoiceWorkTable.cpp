#include "app/data/InvoiceWorkTable.h"

#include <QScopeGuard>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/common/StoredCell.h"
#include "app/common/TextFunctions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Function.h"
#include "platform/db/Statement.h"

namespace InvoiceWorkTable {

QVariant bareNumber(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    const double number = value.typeId() == QMetaType::Double
                              ? value.toDouble()
                              : basic::CDbl(value.toString(), basic::Language::English);
    if (std::nearbyint(number) == number && std::abs(number) < 9.0e15)
        return qint64(number);
    return number;
}

namespace {

StoredCell::LineCell storedCell(LineNumber cell)
{
    switch (cell) {
    case LineNumber::Quantity:
        return StoredCell::LineCell::Quantity;
    case LineNumber::DiscountType:
        return StoredCell::LineCell::DiscountKind;
    case LineNumber::DiscountAmount:
        break;
    }
    return StoredCell::LineCell::DiscountAmount;
}

} // namespace

QVariant lineNumber(const QVariant &value, LineNumber cell, const QVariant &order, const QVariant &product)
{
    const StoredCell::LineCell which = storedCell(cell);
    // A whole number the program carries is what every reading of it gives; a discount's Null is
    // no discount.
    if ((value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        && StoredCell::isCarried(value.toLongLong()))
        return value.toLongLong();
    const QString text = asStored(value);
    if (which != StoredCell::LineCell::Quantity && StoredCell::isBlank(text))
        return value;  // no discount, as stored
    const QString read = StoredCell::lineCellText(
        text, which, {asStored(order), product.isValid() ? asStored(product) : QString()});
    if (which == StoredCell::LineCell::DiscountAmount)
        return read;
    if (read.isEmpty())
        return {};  // no discount kind
    return read.toLongLong();
}

QString sixDigitNumber(const QVariant &value)
{
    return basic::sixDigitProductNumber(asStored(value));
}

QString localized(const QVariant &value, const QString &language)
{
    return StoredCell::numberText(asStored(value), basic::languageFromText(language));
}

QString rate(const QVariant &value)
{
    return rate(value, QStringLiteral("english"));
}

QString rate(const QVariant &value, const QString &language)
{
    const QString text = asStored(value);
    return text.trimmed().isEmpty() ? QStringLiteral("0") : localized(text, language);
}

QString storedRate(const QVariant &value)
{
    const QString text = asStored(value);
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

QString asStored(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

bool isCreditFlag(const QString &flag)
{
    return QStringView(flag).trimmed() == u"y";
}

bool isCreditFlag(const QVariant &flag)
{
    return flag.isValid() && isCreditFlag(flag.toString());
}

namespace {

/// The magnitude of `number`, negative when `negative`, with every decimal it has, in the decimal
/// symbol of `language`; 0 is "0" either way.
QString signedMagnitude(const basic::Rate &number, bool negative, basic::Language language)
{
    if (number.units() == 0)
        return QStringLiteral("0");
    QString digits = number.toText(language);
    if (digits.startsWith(u'-'))
        digits.remove(0, 1);
    return negative ? u'-' + digits : digits;
}

/// The cell's number, nothing for a blank cell and for one that is no number.
std::optional<basic::Rate> cellNumber(const QString &cell)
{
    return StoredCell::isBlank(cell) ? std::nullopt : StoredCell::number(cell);
}

} // namespace

QString linePrice(const QVariant &price, const QVariant &creditFlag, const QString &language)
{
    if (!price.isValid())
        return QStringLiteral("0");
    // A line without a credit flag is a regular line; it used to lose its price here.
    if (!isCreditFlag(creditFlag))
        return localized(price, language);
    return creditPrice(asStored(price), language);
}

QString creditPrice(const QString &price, const QString &language)
{
    const std::optional<basic::Rate> number = cellNumber(price);
    if (!number)
        return localized(price, language);
    return signedMagnitude(*number, true, basic::languageFromText(language));
}

QVariant lineDiscount(const QVariant &amount, const QVariant &kind, const QVariant &creditFlag)
{
    if (!amount.isValid() || !isCreditFlag(creditFlag))
        return amount;
    return creditDiscount(asStored(amount), asStored(kind));
}

QString creditDiscount(const QString &amount, const QString &kind)
{
    const std::optional<qint64> discountKind = StoredCell::discountKind(kind);
    if (!discountKind || *discountKind < 0 || *discountKind > 2)
        return amount;
    const std::optional<basic::Rate> number = cellNumber(amount);
    if (!number)
        return amount;
    return signedMagnitude(*number, *discountKind != 1, basic::Language::English);
}

namespace {

using db::FunctionCall;
using CellType = db::Statement::CellType;

/// True when argument `argument` is text of plain ASCII without `changed`: text that the forms
/// give back unchanged when they would only replace `changed` (its blanks are the same in bytes
/// as in a QString).
bool unchangedText(const FunctionCall &call, int argument, char changed)
{
    if (call.cellType(argument) != CellType::Text)
        return false;
    const QByteArrayView bytes = call.textBytes(argument);
    return !bytes.contains(changed) && isPlainAscii(bytes);
}

/// True when argument `argument` is a plain number (StoredCell::isPlainNumber) without `changed`: a
/// number cell that the forms give back unchanged.
bool unchangedNumber(const FunctionCall &call, int argument, char changed)
{
    return unchangedText(call, argument, changed) && StoredCell::isPlainNumber(call.textBytes(argument));
}

/// The working language of argument `argument` as the forms take it, and the decimal symbol
/// that localizing replaces; the last one read is kept, as every row of a build has the same.
struct WorkingLanguage {
    QByteArray bytes;
    QString text;
    char otherDecimal = ',';

    const WorkingLanguage &read(const FunctionCall &call, int argument)
    {
        const QByteArrayView now = call.textBytes(argument);
        if (bytes.isNull() || now != bytes) {
            bytes = now.toByteArray();
            text = call.value(argument).toString();
            otherDecimal = basic::languageFromText(text) == basic::Language::English ? ',' : '.';
        }
        return *this;
    }
};

void amountCell(FunctionCall &call, WorkingLanguage &language)
{
    const WorkingLanguage &working = language.read(call, 1);
    if (unchangedNumber(call, 0, working.otherDecimal))
        call.resultArgument(0);
    else
        call.result(localized(call.value(0), working.text));
}

void rateCell(FunctionCall &call)
{
    if (unchangedNumber(call, 0, ','))
        call.resultArgument(0);
    else
        call.result(rate(call.value(0)));
}

void languageRateCell(FunctionCall &call, WorkingLanguage &language)
{
    const WorkingLanguage &working = language.read(call, 1);
    if (unchangedNumber(call, 0, working.otherDecimal))
        call.resultArgument(0);
    else
        call.result(rate(call.value(0), working.text));
}

void storedRateCell(FunctionCall &call)
{
    if (unchangedText(call, 0, '\0') && !call.textBytes(0).trimmed().isEmpty())
        call.resultArgument(0);
    else
        call.result(storedRate(call.value(0)));
}

void numberCell(FunctionCall &call)
{
    if (call.cellType(0) == CellType::Integer)
        call.resultArgument(0);
    else
        call.result(bareNumber(call.value(0)));
}

void lineNumberCell(FunctionCall &call)
{
    const CellType type = call.cellType(0);
    const auto cell = static_cast<LineNumber>(call.integer(1));
    // A whole number the program carries, a discount's Null or blank, and an amount already in the
    // form lineNumber writes stay as they are.
    if ((type == CellType::Integer && StoredCell::isCarried(call.integer(0)))
        || (cell != LineNumber::Quantity
            && (type == CellType::Null || (type == CellType::Text && call.textBytes(0).trimmed().isEmpty())))
        || (cell == LineNumber::DiscountAmount && type == CellType::Text
            && StoredCell::isOwnForm(call.textBytes(0)))) {
        call.resultArgument(0);
        return;
    }
    if (type == CellType::Text && cell != LineNumber::DiscountAmount) {
        if (const std::optional<qint64> whole = StoredCell::wholeNumber(call.textBytes(0))) {
            call.result(QVariant(*whole));  // a whole number stored as text
            return;
        }
    }
    call.result(lineNumber(call.value(0), cell, call.value(2), call.value(3)));
}

void productNumberCell(FunctionCall &call)
{
    if (call.cellType(0) == CellType::Integer && call.integer(0) >= 0) {
        // The last six digits, as "000000" and the number's digits give them.
        qint64 number = call.integer(0) % 1000000;
        char digits[6];
        for (int i = 5; i >= 0; --i, number /= 10)
            digits[i] = char('0' + number % 10);
        call.resultText(QByteArrayView(digits, 6));
    } else {
        call.result(sixDigitNumber(call.value(0)));
    }
}

void priceCell(FunctionCall &call, WorkingLanguage &language)
{
    const WorkingLanguage &working = language.read(call, 2);
    if (call.cellType(0) == CellType::Text && unchangedText(call, 1, '\0') && !isCreditFlag(call.textBytes(1))) {
        // Not a credit line: the price as stored, localized.
        if (unchangedNumber(call, 0, working.otherDecimal))
            call.resultArgument(0);
        else
            call.result(localized(call.value(0), working.text));
    } else {
        call.result(linePrice(call.value(0), call.value(1), working.text));
    }
}

void discountCell(FunctionCall &call)
{
    // A sale line's amount as it is: no credit flag, or a plain one that is not "y".
    const CellType flag = call.cellType(2);
    if (flag == CellType::Null
        || (unchangedText(call, 2, '\0') && !isCreditFlag(call.textBytes(2))))
        call.resultArgument(0);
    else
        call.result(lineDiscount(call.value(0), call.value(1), call.value(2)));
}

void textCell(FunctionCall &call)
{
    switch (call.cellType(0)) {
    case CellType::Text:
        call.resultArgument(0);
        break;
    case CellType::Null:
        call.result(QString());
        break;
    default:
        call.result(asStored(call.value(0)));
    }
}

void phoneCell(FunctionCall &call)
{
    if (call.cellType(0) == CellType::Null)
        call.result(QString());
    else
        call.result(u'(' + asStored(call.value(1)).trimmed() + QStringLiteral(") ") + asStored(call.value(2)).trimmed());
}

} // namespace

void defineFunctions(db::Connection &connection)
{
    auto language = std::make_shared<WorkingLanguage>();
    connection.defineFunction("invoice_number", 1, numberCell);
    connection.defineFunction("invoice_line_number", 4, lineNumberCell);
    connection.defineFunction("invoice_amount", 2, [language](FunctionCall &call) { amountCell(call, *language); });
    connection.defineFunction("invoice_rate", 1, rateCell);
    connection.defineFunction("invoice_rate", 2, [language](FunctionCall &call) { languageRateCell(call, *language); });
    connection.defineFunction("invoice_stored_rate", 1, storedRateCell);
    connection.defineFunction("invoice_product_number", 1, productNumberCell);
    connection.defineFunction("invoice_price", 3, [language](FunctionCall &call) { priceCell(call, *language); });
    connection.defineFunction("invoice_discount", 3, discountCell);
    connection.defineFunction("invoice_text", 1, textCell);
    connection.defineFunction("invoice_phone", 3, phoneCell);
}

void clear(db::Connection &connection)
{
    // An empty table is left as it is: its deletion would still write its root page, and commit.
    if (isEmpty(connection))
        return;
    const qint64 secureDelete = connection.query("PRAGMA secure_delete").value(QStringLiteral("secure_delete")).toLongLong();
    connection.executeScript("PRAGMA secure_delete=0;");
    const auto restore = qScopeGuard([&] {
        try {
            connection.executeScript("PRAGMA secure_delete=" + std::to_string(secureDelete) + ';');
        } catch (...) {
            // The connection keeps secure_delete off; what it deletes stays encrypted in the file.
        }
    });
    connection.execute("delete from invoice");
}

bool isEmpty(db::Connection &connection)
{
    return connection.query("select exists (select 1 from invoice) as filled").value(QStringLiteral("filled")).toLongLong() == 0;
}

void forEachRunOfOrders(db::Connection &connection, const QString &campaign,
                        const std::function<void(qint64 first, qint64 last)> &write)
{
    db::Statement orderNumbers(connection, "select order_no from orders where campaign_id = ? order by order_no");
    orderNumbers.bind(1, campaign);
    std::optional<qint64> first;
    qint64 last = 0;
    int inRun = 0;
    while (orderNumbers.step()) {
        last = orderNumbers.integer(0);
        if (!first)
            first = last;
        if (++inRun == OrdersPerStatement) {
            write(*first, last);
            first.reset();
            inRun = 0;
        }
    }
    if (first)
        write(*first, last);
}

} // namespace InvoiceWorkTable
