#include "app/services/OrderLineAmounts.h"

#include "app/common/StoredCell.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"

using basic::Language;

namespace OrderLineAmounts {

namespace {

constexpr QStringView Amount = u"#,##0.00";

} // namespace

void computeLine(OrderItemRow &row, Language language)
{
    const OrderAmounts::LineAmounts line = OrderAmounts::lineAmounts(row, language);
    const QString type = row.discountType.trimmed();
    row.grossAmount = line.gross.toText(language);
    if (type == u"0") {
        row.discountAmount = basic::Format(line.discount, Amount, language);
        row.netAmount = line.net.toText(language);
    } else if (type == u"1" || type == u"2") {
        row.discountAmount = line.discount.toText(language);
        row.netAmount = line.net.toText(language);
    } else {
        row.discountAmount.clear();
        row.netAmount = basic::Format(line.net, Amount, language);
    }
    row.tax1Amount = line.tax1.toText(language);
    row.tax2Amount = line.tax2.toText(language);
    row.lineTotal = line.total.toText(language);
    // A price stored finer than cents is billed so: it shows every decimal it has. One that is no
    // number (or beyond what money holds) bills nothing and shows as stored, never as an amount.
    const std::optional<basic::Rate> price = StoredCell::number(row.price);
    if (price && price->decimals() <= 2)
        row.price = basic::Format(row.price, u"##,#0.00", language);
}

void showNoAmount(OrderItemRow &row, const QString &storedPrice, Language language)
{
    const QString zero = basic::Format(basic::Money(), Amount, language);
    row.grossAmount = row.netAmount = zero;
    if (!row.discountAmount.isEmpty())
        row.discountAmount = zero;
    row.tax1Amount = row.tax2Amount = row.lineTotal = QStringLiteral("0");
    row.price = storedPrice;
    row.amountsHeld = false;
}

} // namespace OrderLineAmounts
