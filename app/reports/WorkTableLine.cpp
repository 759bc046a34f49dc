#include "app/reports/WorkTableLine.h"

#include "platform/basic/Rate.h"

namespace reports {

namespace {

QString rateOrZero(const QString &rate)
{
    return rate.trimmed().isEmpty() ? QStringLiteral("0") : rate;
}

} // namespace

QString dotNumber(const QVariant &cell, basic::Language language)
{
    const QString text = cell.isValid() ? cell.toString().trimmed() : QString();
    if (text.isEmpty())
        return {};
    return basic::Rate::read(text, basic::Language::English).toText(language);
}

OrderItemRow workTableLine(const WorkTableCells &cells)
{
    OrderItemRow line;
    line.price = cells.price;
    line.quantity = cells.quantity;
    line.discountType = cells.discountType;
    line.discountAmount = cells.discountAmount;
    line.tax1Rate = rateOrZero(cells.tax1Rate);
    line.tax2Rate = rateOrZero(cells.tax2Rate);
    return line;
}

} // namespace reports
