// The controller procedures of one order line: the item screen's commit of a new or changed line.

#include "app/orders/OrderFunctions.h"

#include <QPointer>

#include "app/data/BackOrder.h"
#include "app/data/CustomerObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/WorkingLanguage.h"
#include "app/products/ProductFunctions.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/StringTable.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"

#include <optional>

namespace orders {

using shell::gOrder;
using shell::gOrderItem;
using shell::gProduct;

namespace {

void tell(const char *english, const char *french, basic::MessageIcon icon)
{
    basic::MessageRequest request;
    request.text = QString::fromUtf8(englishMessages() ? english : french);
    request.icon = icon;
    basic::uiService().message(request);
}

/// The product screen offered for a number no product has, asked without waiting: `answered`
/// gets true only for Yes, inside the handling of the key or click that answered.
void offerProductScreenThen(std::function<void(bool yes)> answered)
{
    basic::ConfirmRequest question;
    if (englishMessages()) {
        question.title = QStringLiteral("Invalid Product ID");
        question.question = QStringLiteral("Would you like to search the product screen to find the correct product?");
    } else {
        question.title = QStringLiteral("Numéro du produit invalide");
        question.question = QStringLiteral("Voulez-vous trouvez un produit?");
        question.yesCaption = QStringLiteral("Oui");
        question.noCaption = QStringLiteral("Non");
    }
    ui::askConfirmationThen(question, std::move(answered));
}

/// A product the product screen left saved: a stored key, neither "New" nor the "na" of a failed
/// lookup.
bool isStoredProduct(const ProductObject &product)
{
    const QString key = product.Key.trimmed();
    return !key.isEmpty() && key.compare(u"na", Qt::CaseInsensitive) != 0
           && key.compare(u"new", Qt::CaseInsensitive) != 0;
}

/// Add mode: the product of the typed number in the chosen campaign into gProduct(). When there is
/// none, the product screen is offered for it (offerProductScreenForNumber).
bool findLineProduct(OrderItemDetail &item, const QString &number)
{
    ProductObject &product = gProduct();
    product.Id = number;
    product.CampaignNumber = item.campaignText();
    BusinessServicesLayer().busGetItem(product, QStringLiteral("ID"));
    if (product.Key.trimmed().toLower() != u"na")
        return true;
    offerProductScreenForNumber(
        number,
        [](const std::function<void()> &work) {
            runService(QStringLiteral("prjOrder.modOrder.mAddProduct"), [&](ServiceFrame &) { work(); });
        },
        {});
    return false;
}

/// Update mode: the line keeps its own product, whatever number the screen shows.
void takeLinesOwnProduct()
{
    const QString key = gOrderItem().Product_Key.trimmed();
    ProductObject &product = gProduct();
    product.Clear();
    product.Key = key;
    BusinessServicesLayer().busGetProduct(product, QStringLiteral("ID"));
    product.Key = key;
}

/// String table ids of the refusal of a price given to a moved line (French: English + 500).
constexpr int MovedLinePricedText = 295;
constexpr int FrenchOffset = 500;

/// A line a back order left at price 0 (marked moved) is billed by the customer's order of the
/// next campaign: a price given to it again would bill and order the unit twice, so it is refused
/// while that order still holds the product, naming it (the user removes it there first). Once it
/// is gone there, the priced line is an ordinary line: billed, ordered and free to move again. A
/// line still at 0 (a page or quantity changed) keeps its mark. False when refused.
bool movedLineTakesItsPrice(OrderItemObject &line)
{
    if (!isMovedLineFlag(line.strInventory_flag))
        return true;
    const std::optional<double> price = basic::tryCDbl(line.Price, workingLanguage());
    if (!price || *price == 0.0)
        return true;
    const AccessResult<BackOrderResult> receiving =
        DataAccessLayer().dbFindReceivingLine(gOrder().Id, line.Product_Key);
    if (!receiving.ok())
        return false;  // the error box told the user
    if (receiving.value.outcome == BackOrderOutcome::None) {
        line.strInventory_flag = QStringLiteral("n");
        return true;
    }
    const bool english = englishMessages();
    const QString text = shell::StringTable::program()
                             .text(MovedLinePricedText + (english ? 0 : FrenchOffset))
                             .value_or(QStringLiteral("This product was moved to order %1 of campaign %2."));
    basic::MessageRequest request;
    request.text = QString(text).arg(receiving.value.orderNo, receiving.value.campaign);
    request.icon = basic::MessageIcon::Warning;
    basic::uiService().message(request);
    return false;
}

LineCommit storeLine(bool update)
{
    BusinessServicesLayer services;
    if (update)
        return services.busEditOrderItem(gOrderItem()) == AccessStatus::Cancelled ? LineCommit::Refused
                                                                                   : LineCommit::Stored;
    switch (services.busAddOrderItem(gOrderItem())) {
    case OrderLineWrite::Done:
        return LineCommit::Stored;
    case OrderLineWrite::AlreadyInOrder:
        tell("This product is already on this order. Modify its line instead.",
             "Ce produit est déjà sur cette commande. Modifiez plutôt sa ligne.", basic::MessageIcon::Information);
        return LineCommit::Refused;
    case OrderLineWrite::Cancelled:
        break;
    }
    return LineCommit::Refused;
}

} // namespace

void offerProductScreenForNumber(const QString &number, std::function<void(const std::function<void()> &work)> step,
                                 std::function<void(bool brought)> then)
{
    offerProductScreenThen([number, step = std::move(step), then = std::move(then)](bool yes) mutable {
        if (!yes) {
            if (then)
                step([&] { then(false); });
            return;
        }
        OrderItemDetail &item = orderItemDetail();
        // The number typed is the product the user is after: a new product of it, in the line's
        // campaign, is what the product screen opens on. The product saved there is on the item
        // screen once the product screen has closed, before the next key.
        products::cProduct_LoadNewThen(
            number, item.campaignText(),
            [shown = QPointer<OrderItemDetail>(&item), step = std::move(step),
             then = std::move(then)](const std::optional<ProductObject> &made) {
                step([&] {
                    const bool brought = shown && made && isStoredProduct(*made);
                    if (brought) {
                        gProduct() = *made;
                        shown->Item_ProductTOObject();
                        shown->Item_ObjectToScreen();
                    }
                    if (then)
                        then(brought);
                });
            });
    });
}

void applyCustomerDiscount(OrderItemObject &line)
{
    const CustomerObject &customer = shell::gCustomer();
    if (!customer.Discount_Amt.trimmed().isEmpty()) {
        line.Discount_Type = customer.Discount_Type;
        line.strDiscountDefault = customer.Discount_Amt;
    } else {
        line.Discount_Type = QStringLiteral("3");
        line.strDiscountDefault.clear();
    }
}

bool isProductNumber(const QString &trimmedNumber)
{
    return !trimmedNumber.isEmpty() &&
           std::all_of(trimmedNumber.begin(), trimmedNumber.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void refuseProductNumber()
{
    tell("Please enter a valid product number (digits only).",
         "S'il vous plaît entrer un numéro de produit valide (chiffres seulement).", basic::MessageIcon::Critical);
}

LineCommit mAddProduct()
{
    LineCommit result = LineCommit::NotStored;
    runService(QStringLiteral("prjOrder.modOrder.mAddProduct"), [&](ServiceFrame &) {
        result = LineCommit::NotStored;
        OrderItemDetail &item = orderItemDetail();
        if (!item.checkRequiredFields()) {
            result = LineCommit::Refused;  // the box that is missing was named and focused
            return;
        }
        const bool update = item.isUpdateMode();
        if (update) {
            takeLinesOwnProduct();
        } else {
            const QString number = item.productNumberText().trimmed();
            if (!isProductNumber(number)) {
                refuseProductNumber();
                result = LineCommit::Refused;
                return;
            }
            if (!findLineProduct(item, number))
                return;
        }
        if (!item.Product_To_Item(orderDetail().orderCodeText())) {
            result = LineCommit::Refused;
            return;
        }
        if (!movedLineTakesItsPrice(gOrderItem())) {
            result = LineCommit::Refused;
            return;
        }
        result = storeLine(update);
        if (result != LineCommit::Stored)
            return;
        mOrder_Load(gOrder());
        gOrderItem().Clear();
        applyCustomerDiscount(gOrderItem());
        item.ClearScreen();
    });
    return result;
}

} // namespace orders
