/*
 * Moves a line of the open order to the same customer's order of the next campaign, and turns the
 * result into what the user sees. mShortProduct builds a BackOrderRequest from the order screen's
 * header and gOrder() through backOrderRequest. newOrderHeader supplies the header for a receiving
 * order that may have to be created, and the two notices supply the text stored on the orders. The
 * request goes to DataAccessLayer::dbBackOrderLine with OrderAmounts::mergeDifferences. A refusal
 * becomes a warning box; a move updates the open order's message, reloads it, loads the receiving
 * order into gNextCampaignOrder() and reports it. backOrderKeepsLine reads the same result to tell
 * the caller whether the item screen stays open.
 */
#include "app/orders/OrderBackOrder.h"

#include "app/data/BackOrder.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReceivingOrder.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/OrderAmounts.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"

namespace orders {

using shell::gOrder;

namespace {

/// Appended to the open order's message: " Product# 004321 is on backorder.".
QString openOrderNotice(const QString &productNumber, basic::Language customer)
{
    // The product number is trimmed before sixDigitProductNumber formats it. Any customer language
    // other than English gets the French wording.
    const QString number = basic::sixDigitProductNumber(productNumber.trimmed());
    if (customer == basic::Language::English)
        return QStringLiteral(" Product# ") + number + QStringLiteral(" is on backorder.");
    return QStringLiteral(" Produit# ") + number + QStringLiteral(" est sur la commande en attente.");
}

QString receivingOrderNotice(basic::Language customer)
{
    // As in openOrderNotice, every language but English falls to French; this text is stored on
    // the receiving order, so it follows the customer, not the working language.
    if (customer == basic::Language::English)
        return QStringLiteral("This order includes items that were previously on backorder.");
    return QStringLiteral("Cette commande comprend des articles qui etaient mise en attente.");
}

/// The header a receiving order gets when it has to be made: the open order's customer,
/// province, rates and tax flags as the order screen shows them, today's date, no description,
/// the settings' message and, after a blank, the notice.
OrderObject newOrderHeader(const OrderObject &shown, const QString &notice)
{
    // Fields not set here keep OrderObject's defaults. The customer, province, rates and compound
    // box come from the screen's copy `shown`, while the two tax-enabled flags are read straight
    // from gOrder().
    OrderObject order;
    order.Customer_ID = shown.Customer_ID;
    order.theDate = basic::todayText();
    order.Location = shown.Location;
    order.Tax1 = shown.Tax1;
    order.Tax2 = shown.Tax2;
    order.Tax_Compound = shown.Tax_Compound;
    order.Tax1Enabled = gOrder().Tax1Enabled;
    order.Tax2Enabled = gOrder().Tax2Enabled;
    // withNotice joins the trimmed settings message and the notice into the new order's invoice
    // message.
    order.InvoiceMessage = ReceivingOrder::withNotice(gPreference().Message.trimmed(), notice);
    return order;
}

BackOrderRequest backOrderRequest(ServiceFrame &frame, const OrderItemObject &line)
{
    // A copy of gOrder() is taken, so fields headerToObject does not fill keep their stored
    // values. The screen's header is written into this copy, and gOrder() itself is not changed
    // here.
    OrderObject shown = gOrder();
    frame.step([&] { orderDetail().headerToObject(shown); });
    // The customer's language is read from gOrder(), not from the screen copy, and it picks the
    // language of both notices.
    const basic::Language customer = basic::languageFromText(gOrder().Customer_Language);
    BackOrderRequest request;
    request.line = line;
    // The line moves at its price as shown, sign and every decimal kept, as the short-products run
    // moves a stored line: a sale stored negative bills negative on the next order too.
    request.line.Order_ID = gOrder().Id;
    request.openCampaign = shown.Campaign;
    // The open order's message as the screen shows it, plus the back-order notice. mShortProduct
    // writes it back to gOrder() only after a move succeeds.
    request.openMessage = shown.InvoiceMessage + openOrderNotice(line.Product_ID, customer);
    request.receivingNotice = receivingOrderNotice(customer);
    // The receiving notice goes into the new-order header too, so a created order starts with it.
    // An existing receiving order keeps its own header.
    request.newOrder = newOrderHeader(shown, request.receivingNotice);
    return request;
}

QString movedMessage(const BackOrderResult &moved)
{
    // Only Created picks the "new order" wording; Added, and any other outcome, reads as an
    // addition to an existing order.
    const bool created = moved.outcome == BackOrderOutcome::Created;
    if (englishMessages()) {
        return (created ? QStringLiteral("New order was created for campaign: ")
                        : QStringLiteral("The Product was added to an order in campaign: ")) +
               moved.campaign + QStringLiteral(". Order number is: ") + moved.orderNo + QStringLiteral(".");
    }
    return (created ? QStringLiteral("Une nouvelle commande a été crée pour campaign: ")
                    : QStringLiteral("La Produit été ajouter a une commande dans la campaigne: ")) +
           moved.campaign + QStringLiteral(". Numéro de commande: ") + moved.orderNo + QStringLiteral(".");
}

QString creditHeldMessage(const BackOrderResult &refused)
{
    if (englishMessages()) {
        return QStringLiteral("The customer's order %1 of campaign %2 holds this product as a credit, so the product "
                              "was not moved. Change that credit line first.")
            .arg(refused.orderNo, refused.campaign);
    }
    return QStringLiteral("La commande %1 du client dans la campagne %2 contient ce produit en crédit; le produit "
                          "n'a pas été déplacé. Modifiez d'abord cette ligne de crédit.")
        .arg(refused.orderNo, refused.campaign);
}

QString movedOnMessage(const BackOrderResult &refused)
{
    if (englishMessages()) {
        return QStringLiteral("The customer's order %1 of campaign %2 moved this product on to the next campaign "
                              "already, so the product was not moved. Change that order's line first.")
            .arg(refused.orderNo, refused.campaign);
    }
    return QStringLiteral("La commande %1 du client dans la campagne %2 a déjà déplacé ce produit vers la campagne "
                          "suivante ; le produit n'a pas été déplacé. Modifiez d'abord la ligne de cette commande.")
        .arg(refused.orderNo, refused.campaign);
}

/// The receiving order's line and this one would together hold more than a line may; other terms
/// that differ as well are named too.
QString mergedQuantityMessage(const BackOrderResult &refused)
{
    // Quantity is cleared on a copy, so only the other differing terms are listed. For example,
    // differences in quantity and in one other term name only that other term.
    TermDifferences otherTerms = refused.differs;
    otherTerms.quantity = false;
    const bool english = englishMessages();
    QString terms;
    // When quantity was the only difference, `terms` stays empty and %3 adds nothing to the
    // sentence.
    if (otherTerms.any()) {
        terms = (english ? QStringLiteral(", and it holds it on other terms (%1)")
                         : QStringLiteral(", et elle le contient à d'autres conditions (%1)"))
                    .arg(OrderAmounts::differenceNames(otherTerms, english ? basic::Language::English
                                                                            : basic::Language::French));
    }
    const QString text =
        english ? QStringLiteral("The customer's order %1 of campaign %2 already holds this product: together the "
                                 "quantities would pass 32,767, more than one line holds%3, so the product was not "
                                 "moved. Nothing was changed.")
                : QStringLiteral("La commande %1 du client dans la campagne %2 contient déjà ce produit : ensemble, "
                                 "les quantités dépasseraient 32 767, plus qu'une ligne ne peut contenir%3 ; le produit "
                                 "n'a pas été déplacé. Rien n'a été modifié.");
    // A single multi-argument arg() fills %1, %2 and %3 in one pass, so a '%' inside an order
    // number or campaign is not read as a marker.
    return text.arg(refused.orderNo, refused.campaign, terms);
}

QString otherTermsMessage(const BackOrderResult &refused)
{
    // A quantity difference means the merged line would pass the largest quantity. That message
    // wins even when other terms differ as well, and it names those terms itself.
    if (refused.differs.quantity)
        return mergedQuantityMessage(refused);
    if (englishMessages()) {
        return QStringLiteral("The customer's order %1 of campaign %2 already holds this product on other terms (%3), "
                              "so the product was not moved: one line cannot bill both. Nothing was changed.")
            .arg(refused.orderNo, refused.campaign,
                 OrderAmounts::differenceNames(refused.differs, basic::Language::English));
    }
    return QStringLiteral("La commande %1 du client dans la campagne %2 contient déjà ce produit à d'autres conditions "
                          "(%3) ; le produit n'a pas été déplacé, car une seule ligne ne peut pas facturer les deux. "
                          "Rien n'a été modifié.")
        .arg(refused.orderNo, refused.campaign, OrderAmounts::differenceNames(refused.differs, basic::Language::French));
}

QString refusedLineMessage(BackOrderOutcome refusal)
{
    // mShortProduct sends only CreditLine and AlreadyMoved here; any outcome but CreditLine gets
    // the already-moved text.
    if (refusal == BackOrderOutcome::CreditLine) {
        return englishMessages() ? QStringLiteral("A credit line cannot go to the next campaign: only a billed product "
                                                  "is moved. Nothing was changed.")
                                 : QStringLiteral("Une ligne de crédit ne peut pas aller à la campagne suivante : seul "
                                                  "un produit facturé est déplacé. Rien n'a été modifié.");
    }
    return englishMessages() ? QStringLiteral("This product was already moved to the customer's order of the next "
                                              "campaign. It is not moved again; nothing was changed.")
                             : QStringLiteral("Ce produit a déjà été déplacé vers la commande du client de la "
                                              "campagne suivante. Il n'est pas déplacé de nouveau ; rien n'a été "
                                              "modifié.");
}

// `typed` is the quantity the item screen passed in line.Qty, while lineQuantity is what the open
// order's stored line holds. For example, a stored line of 5 and a typed 3 give "its quantity of
// 5, not 3".
QString partOfTheLineMessage(const BackOrderResult &refused, qint64 typed)
{
    const QString held = QString::number(refused.lineQuantity);
    if (englishMessages()) {
        return QStringLiteral("A back order moves the whole line, that is its quantity of %1, not %2. Move the "
                              "line with its quantity of %1, or first change the line's quantity with the Update "
                              "action. Nothing was changed.")
            .arg(held, QString::number(typed));
    }
    return QStringLiteral("Une mise en attente déplace toute la ligne, soit sa quantité de %1, et non %2. Déplacez la "
                          "ligne avec sa quantité de %1, ou modifiez d'abord la quantité de la ligne avec l'action "
                          "Mettre à jour. Rien n'a été modifié.")
        .arg(held, QString::number(typed));
}

QString noUnitsMessage(const BackOrderResult &refused)
{
    const QString held = QString::number(refused.lineQuantity);
    if (englishMessages()) {
        return QStringLiteral("A back order moves a quantity of at least 1; this line holds %1. Change the line's "
                              "quantity with the Update action first. Nothing was changed.")
            .arg(held);
    }
    return QStringLiteral("Une mise en attente déplace une quantité d'au moins 1 ; cette ligne en contient %1. "
                          "Modifiez d'abord la quantité de la ligne avec l'action Mettre à jour. Rien n'a été "
                          "modifié.")
        .arg(held);
}

QString beyondLargestQuantityMessage(const BackOrderResult &refused)
{
    const QString held = QString::number(refused.lineQuantity);
    if (englishMessages()) {
        return QStringLiteral("A back order moves a line of at most 32,767 units; this line holds %1. Change "
                              "the line's quantity with the Update action first. Nothing was changed.")
            .arg(held);
    }
    return QStringLiteral("Une mise en attente déplace une ligne d'au plus 32 767 unités ; cette ligne en "
                          "contient %1. Modifiez d'abord la quantité de la ligne avec l'action Mettre à jour. "
                          "Rien n'a été modifié.")
        .arg(held);
}

/// The receiving order's header as stored, for the next back order and the screens.
void keepReceivingOrder(const QString &number)
{
    // Cleared first, so a field the load leaves unset holds its default rather than a value from
    // an earlier back order.
    OrderObject &next = gNextCampaignOrder();
    next = OrderObject();
    next.Id = number;
    DataAccessLayer().dbLoadOrder(next);
}

} // namespace

// The busy pointer is set before the service runs. Each refusal restores the default pointer
// before its box, so the user never reads a warning under a busy pointer. The restore after
// runService covers every path, including a failed access that returns early.
BackOrderResult mShortProduct(OrderItemObject line)
{
    BackOrderResult outcome;
    ui::setBusyPointer();
    runService(QStringLiteral("prjOrder.modOrder.mShortProduct"), [&](ServiceFrame &frame) {
        const BackOrderRequest request = backOrderRequest(frame, line);
        const AccessResult<BackOrderResult> moved = DataAccessLayer().dbBackOrderLine(request, OrderAmounts::mergeDifferences);
        if (!moved.ok())
            return;  // the error box told the user; nothing was written
        // The result is copied before the switch, so refusals also reach the caller with their
        // outcome, order number, campaign and line quantity. backOrderKeepsLine and the caller's
        // messages depend on these. After a failure, outcome keeps its default.
        outcome = moved.value;
        switch (moved.value.outcome) {
        case BackOrderOutcome::OtherKindHeld:
            ui::setDefaultPointer();
            basic::uiService().message(creditHeldMessage(moved.value), basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::MovedOnHeld:
            ui::setDefaultPointer();
            basic::uiService().message(movedOnMessage(moved.value), basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::OtherTermsHeld:
            ui::setDefaultPointer();
            basic::uiService().message(otherTermsMessage(moved.value), basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::QuantityDiffers:
            ui::setDefaultPointer();
            basic::uiService().message(partOfTheLineMessage(moved.value, line.Qty), basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::NoUnits:
            ui::setDefaultPointer();
            basic::uiService().message(noUnitsMessage(moved.value), basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::BeyondLargestQuantity:
            ui::setDefaultPointer();
            basic::uiService().message(beyondLargestQuantityMessage(moved.value),
                                       basic::MessageIcon::Warning);
            return;
        case BackOrderOutcome::CreditLine:
        case BackOrderOutcome::AlreadyMoved:
            ui::setDefaultPointer();
            basic::uiService().message(refusedLineMessage(moved.value.outcome), basic::MessageIcon::Warning);
            return;
        // None, Added and Created all go on to the steps below; every refusal has returned above.
        case BackOrderOutcome::None:
        case BackOrderOutcome::Added:
        case BackOrderOutcome::Created:
            break;
        }
        // Reached only after a move, so the open order's message gains the notice only when the
        // line really left it.
        gOrder().InvoiceMessage = request.openMessage;
        mOrder_Load(gOrder());
        // The receiving order is read back from the database by the number the result names,
        // whether it was created or already existed.
        keepReceivingOrder(moved.value.orderNo);
        ui::setDefaultPointer();
        basic::uiService().message(movedMessage(moved.value), basic::MessageIcon::Information);
    });
    ui::setDefaultPointer();
    return outcome;
}

bool backOrderKeepsLine(const BackOrderResult &moved)
{
    // The screen stays for refusals the user can fix by changing the quantity there.
    // OtherTermsHeld stays only when quantity is among the differences, that is, when the merged
    // quantity would overflow. Moves and every other refusal fall to default and close it.
    switch (moved.outcome) {
    case BackOrderOutcome::None:
    case BackOrderOutcome::QuantityDiffers:
    case BackOrderOutcome::NoUnits:
    case BackOrderOutcome::BeyondLargestQuantity:
        return true;
    case BackOrderOutcome::OtherTermsHeld:
        return moved.differs.quantity;
    default:
        return false;
    }
}

} // namespace orders
