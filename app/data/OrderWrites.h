#pragma once

#include "app/data/AccessFrame.h"

#include <QString>

class OrderItemObject;
class OrderObject;

/// The statements that write order headers, order lines and invoice messages, shared by the
/// data-access families that write orders (orders, order lines, short products, back orders).
/// Each runs as steps of the caller's frame: a field that should be a number and is none shows
/// error 13 before anything is written; amounts and rates are stored in canonical form
/// (StoredAmount.h).
namespace OrderWrites {

/// The header of `order` after order_no, in the column order of the header statements.
db::Params headerValues(AccessFrame &f, const OrderObject &order);
/// Inserts `order` under a new number (max + 1) and returns that number; `order.Id` is not read.
qint64 insertOrder(AccessFrame &f, const OrderObject &order);
/// The same with the header given as values already checked, in headerValues's order.
qint64 insertHeader(AccessFrame &f, db::Params values);
/// Rewrites the header of the order numbered `order.Id`.
void updateOrder(AccessFrame &f, const OrderObject &order);
/// Replaces the invoice message of order `order`.
void setMessage(AccessFrame &f, qint64 order, const QString &message);

/// A line's compound mark as stored: "y" when its second rate is compounded on its first, "n"
/// for anything else.
QString compoundMark(const QString &flag);

/// The data columns of a line, in the order of the line statements: discount_type_id,
/// item_discount_amt, tax1_rate, tax2_rate, item_quantity, item_price, item_credit_flag,
/// item_inventory_flag, item_page, item_tax_compound. The price and the discount amount keep
/// every decimal they have (storedPrice), as every reader bills them.
db::Params lineValues(AccessFrame &f, const OrderItemObject &item);
/// Where lineValues puts its columns.
inline constexpr qsizetype LineDiscountType = 0;
inline constexpr qsizetype LineDiscount = 1;
inline constexpr qsizetype LineTax1 = 2;
inline constexpr qsizetype LineTax2 = 3;
inline constexpr qsizetype LineQuantity = 4;
inline constexpr qsizetype LinePrice = 5;
inline constexpr qsizetype LineCompound = 9;
/// Inserts the line (`order`, `product`) with `values` in lineValues's order.
void insertLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values);
/// Rewrites the data columns of the line (`order`, `product`); the rows changed (0 when the order
/// holds no such line).
qint64 updateLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values);

} // namespace OrderWrites
