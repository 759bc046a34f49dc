#pragma once

#include "app/data/OrderRows.h"
#include "platform/basic/Language.h"

/// The amounts of one order line as the order screen, the invoice and the dashboard show them,
/// computed from the cells dbLoadOrderItems delivers (unit price, quantity, discount type and
/// amount, the line's two tax rates). Each pass rewrites some cells of the row; run them in this
/// order (grossPass first: the others read the gross). Texts are read and written in the
/// regional conventions of `language` (the working language). A cell that is no number throws
/// basic::RuntimeError 13, which the order load shows in its error box.
namespace OrderLineAmounts {

/// grossAmount := unit price times quantity, rounded to cents. A credit line has a negative
/// price, so its gross is negative.
void grossPass(OrderItemRow &row, basic::Language language);

/// discountAmount and netAmount by the discount type (blanks around it ignored):
/// "0" an amount: discountAmount formatted "#,##0.00", net = gross - it;
/// "1" a percentage: discountAmount := percent of the gross in money, net = gross - it;
/// "2" per item: discountAmount := amount times quantity, net = gross - it;
/// anything else: no discount, discountAmount empty, net = the gross formatted "#,##0.00".
/// Every result is rounded to cents. An empty discount amount counts as 0.
void discountPass(OrderItemRow &row, basic::Language language);

/// tax1Amount (tax2Amount) := the line's first (second) rate, with all its decimals, times the
/// gross / 100, computed exactly and kept with four decimals (ties to even). Both taxes are on
/// the gross, before the discount.
void tax1Pass(OrderItemRow &row, basic::Language language);
void tax2Pass(OrderItemRow &row, basic::Language language);

/// lineTotal := net + both taxes, in currency arithmetic.
void totalPass(OrderItemRow &row, basic::Language language);

/// price := the unit price shown with thousands grouped and two decimals ("1,234.50").
void pricePass(OrderItemRow &row, basic::Language language);

/// All five passes in order: the line as the order screen shows it.
void computeLine(OrderItemRow &row, basic::Language language);

} // namespace OrderLineAmounts
