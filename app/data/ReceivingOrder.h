#pragma once

#include "app/data/AccessFrame.h"

#include <QString>
#include <QVariant>

#include <optional>

/// The customer's order of the next campaign that receives a line moved out of an order (the
/// short-product run and the back order of one line). Runs as steps of the caller's frame.
namespace ReceivingOrder {

struct Found {
    qint64 number = 0;
    QString message;  // order_invoice_message as stored
};

/// The customer's first order (by number) of `campaign`; never the reserved order 0.
std::optional<Found> find(AccessFrame &f, const QVariant &customer, const QString &campaign);

/// A credit line, as the order load reads the flag: "y" with blanks around it.
bool isCreditLine(const QString &flag);

/// True when `order` holds `product` on a line of the other kind than the moved one (a credit
/// where the moved line is billed, or the reverse), or on a line it moved on to a later campaign
/// itself. Neither takes the moved quantity: added to a credit line it would turn a sale into a
/// refund; added to a line moved on it would be neither billed nor ordered.
bool holdsOtherKind(AccessFrame &f, qint64 order, qint64 product, bool movedIsCredit);
/// True when `order` holds `product` on a line it moved on to a later campaign (movedLineFlag()).
bool holdsMovedLine(AccessFrame &f, qint64 order, qint64 product);

/// True when `order` holds no line of `product`, or one that can take the moved line (`values`,
/// in OrderWrites::lineValues's order) so that the one line bills exactly what the two would:
/// the same price, rates and discount kind, the same percentage or amount per item (an amount
/// discount is added), each amount to the cent and each tax to its four decimals as the two
/// lines give them, and a quantity a line can hold. A stored value that is no number never
/// merges. Callers rule out holdsOtherKind first.
bool takesExactly(AccessFrame &f, qint64 order, qint64 product, const db::Params &values);

/// Puts the moved line into `order`: a line of the product there takes its quantity and, for an
/// amount discount, its discount; otherwise the line is inserted with `values`, in
/// OrderWrites::lineValues's order. Callers rule out holdsOtherKind and check takesExactly first.
void placeLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values);

/// `message` followed by `notice`, a blank between them when the message does not end in one;
/// `message` unchanged when it holds the notice already.
QString withNotice(const QString &message, const QString &notice);

} // namespace ReceivingOrder
