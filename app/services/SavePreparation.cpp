#include "app/services/SavePreparation.h"

#include "app/common/TextFunctions.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"

#include <optional>
#include <utility>

namespace SavePreparation {

namespace {

QString yesNo(const QString &checkState, basic::Language language)
{
    return basic::CDbl(checkState, language) == 1 ? QStringLiteral("Y") : QStringLiteral("N");
}

/// The price as the order item screen typed it: in the working language when it reads so, else
/// its leading number ("-12.50abc" gives -12.5).
std::optional<basic::Money> typedPrice(const QString &price, basic::Language language)
{
    if (const std::optional<basic::Money> amount = basic::tryCCur(price, language))
        return amount;
    return basic::Money::tryFromDouble(basic::Val(price));
}

} // namespace

void prepareCustomer(CustomerObject &customer)
{
    if (customer.DoB.trimmed().isEmpty())
        customer.DoB = QString::fromUtf16(NoDateOfBirth);
}

void prepareProduct(ProductObject &product)
{
    product.Language = QStringLiteral("1");
    if (product.Id.trimmed().isEmpty())
        product.Id = QStringLiteral("0");
}

void prepareOrder(OrderObject &order, basic::Language language)
{
    order.ProcessingCharge = gRemoveDollarSign(basic::Format(order.ProcessingCharge, u"0.00", language));
}

void prepareOrderLinePrice(OrderItemObject &item, basic::Language language)
{
    if (item.strCredit_flag.trimmed().compare(u"y", Qt::CaseInsensitive) != 0)
        return;
    // Read with every decimal: money's four would bill 125 x 1.00004 as 125.00.
    if (const std::optional<basic::Rate> exact = basic::Rate::tryRead(item.Price.trimmed(), language)) {
        const QString digits = exact->toString();
        if (digits.startsWith(u'-'))
            item.Price = u' ' + digits.mid(1);
        return;
    }
    const std::optional<basic::Money> price = typedPrice(item.Price, language);
    if (price && price->isNegative())
        item.Price = basic::Str(-*price);
}

void preparePreferences(PreferenceObject &preferences, basic::Language language)
{
    // All three are read before any is changed, so a Retry after a bad flag reads the same texts.
    QString compound = yesNo(preferences.Tax2_Compound, language);
    QString tax1 = yesNo(preferences.Tax1Enabled, language);
    QString tax2 = yesNo(preferences.Tax2Enabled, language);
    preferences.Tax2_Compound = std::move(compound);
    preferences.Tax1Enabled = std::move(tax1);
    preferences.Tax2Enabled = std::move(tax2);
}

} // namespace SavePreparation
