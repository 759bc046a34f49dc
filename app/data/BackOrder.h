#pragma once

#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/OrderRows.h"

#include <QString>

#include <cstdint>

/// item_inventory_flag of the line a back order leaves on the open order at price 0: its product
/// went to the customer's order of the next campaign. Such a line is neither ordered from the
/// supplier in its own campaign nor moved again. Other lines hold "n"; the receiving order's line
/// holds "y".
inline QString movedLineFlag()
{
    return QStringLiteral("m");
}

/// True for a stored inventory flag that marks a line already moved (any case, blanks around).
inline bool isMovedLineFlag(const QString &inventoryFlag)
{
    return inventoryFlag.trimmed().compare(movedLineFlag(), Qt::CaseInsensitive) == 0;
}

/// One line of an open order that moves to the customer's order of the next campaign
/// (DataAccessLayer::dbBackOrderLine).
struct BackOrderRequest {
    /// The line as the order item screen priced it for the open order: `Order_ID` the open
    /// order, `Product_Key`, quantity, price, discount, page, rates, credit flag.
    OrderItemObject line;
    /// The open order's campaign; the line moves to the campaign after it.
    QString openCampaign;
    /// The open order's invoice message with its back-order notice.
    QString openMessage;
    /// The header of the receiving order when one has to be made: customer (also the customer
    /// whose order is looked for), date, location, rates, compound and tax flags, description and
    /// message. Its number, campaign and processing charge are set by the move.
    OrderObject newOrder;
    /// Appended to the message of an existing receiving order.
    QString receivingNotice;
};

/// What became of a back order.
enum class BackOrderOutcome : std::uint8_t {
    None = 0,       // cancelled in the error box: nothing was written
    Added,          // the customer's existing order of the next campaign took the line
    Created,        // a new order of the next campaign was made for it
    OtherKindHeld,  // refused, nothing written: that order holds the product on a line of the other kind
    CreditLine,     // refused, nothing written: the line is a credit, which is never billed elsewhere
    AlreadyMoved,   // refused, nothing written: the open order's line was moved before
    MovedOnHeld,    // refused, nothing written: that order moved the product on to a later campaign
    OtherTermsHeld, // refused, nothing written: that order's line of the product bills at other terms
    QuantityDiffers, // refused, nothing written: the open order's line holds another quantity (it moves whole)
    NoUnits,         // refused, nothing written: the line holds no unit to move (0 or fewer)
    BeyondLargestQuantity,  // refused, nothing written: the line holds more units than a line may
};

struct BackOrderResult {
    BackOrderOutcome outcome = BackOrderOutcome::None;
    QString orderNo;   // the receiving order ("12"); also for the refusals that name it (…Held)
    QString campaign;  // the next campaign ("2006-01")
    TermDifferences differs;  // for OtherTermsHeld: what differs
    qint64 lineQuantity = 0;  // for QuantityDiffers, NoUnits and BeyondLargestQuantity: what the line holds
};
