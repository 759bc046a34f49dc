#include "app/data/InvoiceWorkTable.h"

#include <cmath>

#include "app/common/TextFunctions.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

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

QString sixDigitNumber(const QVariant &value)
{
    return basic::sixDigitProductNumber(asStored(value));
}

QString localized(const QVariant &value, const QString &language)
{
    return LocalizeDecimalSeparator(asStored(value), language);
}

QString rate(const QVariant &value)
{
    const QString text = asStored(value);
    return text.trimmed().isEmpty() ? QStringLiteral("0") : LocalizeDecimalSeparator(text, QStringLiteral("english"));
}

QString asStored(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

QString linePrice(const QVariant &price, const QVariant &creditFlag, const QString &language)
{
    if (!price.isValid())
        return QStringLiteral("0");
    // A line without a credit flag is a regular line; it used to lose its price here.
    if (asStored(creditFlag).trimmed() != u"y")
        return localized(price, language);
    // A price that is no number stays as stored: every paper reads it as 0.
    const std::optional<basic::Money> amount = basic::tryCCur(asStored(price), basic::Language::English);
    if (!amount)
        return localized(price, language);
    return LocalizeDecimalSeparator((-*amount).toString(), language);
}

} // namespace InvoiceWorkTable
