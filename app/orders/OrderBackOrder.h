#pragma once

#include "app/data/BackOrder.h"

// The back-order command of the order item screen: a line that cannot be delivered in the open
// order's campaign moves to the same customer's order of the next campaign.
namespace orders {

/// Moves `line` to the customer's order of the next campaign and keeps it on the open order at
/// price 0. `line` is the line as the order item screen fills it for the open order: product key
/// (`Product_Key`), product number (`Product_ID`), quantity, price, discount, page, tax rates,
/// campaign, credit flag.
///
/// Reads the open order's header from the order screen (invoice message, campaign, customer,
/// province, tax rates, compound box) and shell::gOrder() (number, tax flags, customer's
/// language). In one transaction it finds the customer's order of the next campaign (campaign 18
/// rolls over to 01 of the next year) or creates it with the open order's rates and tax flags,
/// today's date, charge 0.00 and the settings' message; adds the line there at its price (adding
/// the quantity to a billed line of the same product at the same terms); appends the back-order notices, in the
/// customer's language, to both orders' messages, and sets the open order's line price to 0. An
/// existing receiving order keeps its header. Then it reloads the open order into the order
/// screen, leaves the receiving order in gNextCampaignOrder() and tells the user, in the working
/// language, which order received the product and whether it was created.
///
/// Changes nothing in the database and says why, in the working language, when the line is a
/// credit (a credit is never billed on the next order), when the open order's line was moved
/// before (it would be billed twice), or when the receiving order holds the product as a credit
/// line (a billed quantity never merges into a credit), moved it on to a later campaign itself, or
/// bills it at other terms (one line could not bill both; the message names that order), when the
/// line holds no unit or more units than a line may (whatever quantity `line` asks), or when
/// `line` moves another quantity than the open order's line holds (a line moves whole: the rest
/// would be on neither order). A failure (a tax rate that is not
/// a number while compounding, a campaign that does not roll over, a database error) is shown in
/// the standard error box and, after Cancel, leaves the database unchanged. Needs the order
/// screen loaded with the open order. Returns what became of the line (outcome None after
/// Cancel), with what a refusal names. User-interface thread only.
BackOrderResult mShortProduct(OrderItemObject line);

/// True when the item screen stays open after `moved`: the back order was cancelled, or refused
/// for the line's quantity (not the whole line, no unit, more than a line holds, or more than one
/// line holds together with the receiving order's), which the user changes there.
bool backOrderKeepsLine(const BackOrderResult &moved);

} // namespace orders
