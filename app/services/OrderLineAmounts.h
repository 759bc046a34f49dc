#pragma once

#include "app/data/OrderRows.h"
#include "platform/basic/Language.h"

/// The cells of one order line as the order screen shows them, filled from the cells
/// dbLoadOrderItems delivers (unit price, quantity, discount type and amount, the line's two tax
/// rates) by the one calculation of OrderAmounts::lineAmounts. Texts are read and written in the
/// regional conventions of `language` (the working language).
namespace OrderLineAmounts {

/// Fills the line's amount cells and shows its price:
/// grossAmount: unit price times quantity, to cents (negative on a credit line);
/// discountAmount by the discount type (blanks around it ignored): "0" an amount, shown
/// "#,##0.00"; "1" a percentage and "2" an amount per item, the discount in money; anything else
/// no discount, empty;
/// netAmount: gross less the discount; without a discount the gross shown "#,##0.00";
/// tax1Amount, tax2Amount: each rate, with all its decimals, of the gross (before the discount),
/// with four decimals; lineTotal: net plus both taxes;
/// price: the unit price with thousands grouped and two decimals ("1,234.50"), every decimal of one
/// stored finer than cents; a price that is no number, or beyond what money holds, stays as stored
/// (and counts as 0 in the amounts, as every cell that is no number does).
void computeLine(OrderItemRow &row, basic::Language language);

/// Marks a line whose order reads as no amount (its amounts beyond what money holds) so: every
/// amount 0, and its price, which bills nothing, as stored, never as an amount.
void showNoAmount(OrderItemRow &row, const QString &storedPrice, basic::Language language);

} // namespace OrderLineAmounts
