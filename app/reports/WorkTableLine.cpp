#include "app/reports/WorkTableLine.h"

#include "app/common/StoredCell.h"
#include "platform/basic/Rate.h"

#include <algorithm>

namespace reports {

namespace {

/// True when `text` is already the form Rate writes: an optional "-", no leading zeros, "." and
/// decimals without trailing zeros only where there are some ("5", "7.5", "0.125", "-2"; not
/// "05", "7.50", "-0", "1e3"). Short enough to be read exactly.
bool isRateForm(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.mid(1);
    if (text.isEmpty() || text.size() > 15)
        return false;
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView decimals = point < 0 ? QStringView() : text.mid(point + 1);
    const auto digits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (whole.isEmpty() || !digits(whole) || (whole.size() > 1 && whole.front() == u'0'))
        return false;
    if (point >= 0 && (decimals.isEmpty() || !digits(decimals) || decimals.back() == u'0'))
        return false;
    return !(negative && whole == u"0" && point < 0);  // "-0" is written "0"
}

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
    if (isRateForm(text)) {  // what reading and writing it back would give, without doing it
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
