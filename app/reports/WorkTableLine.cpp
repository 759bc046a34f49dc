#include "app/reports/WorkTableLine.h"

#include "app/common/StoredCell.h"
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
    return dotNumber(cell.isValid() ? cell.toString() : QString(), language);
}

QString dotNumber(const QString &cellText, basic::Language language)
{
    const QString text = cellText.trimmed();
    if (text.isEmpty())
        return {};
    if (StoredCell::isOwnForm(text)) {  // what reading and writing it back would give, without doing it
        QString out = text;
        return language == basic::Language::English ? out : out.replace(u'.', basic::decimalSeparator(language));
    }
    // Read as every reader reads a stored number; a text that is no number reads as 0.
    const std::optional<basic::Rate> rate = StoredCell::number(text);
    return rate ? rate->toText(language) : QStringLiteral("0");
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
