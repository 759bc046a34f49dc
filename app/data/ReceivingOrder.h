#pragma once

#include "app/data/AccessFrame.h"
#include "app/data/OrderRows.h"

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

/// True when `order` holds `product` on a line of the other kind than the moved one (a credit
/// where the moved line is billed, or the reverse), or on a line it moved on to a later campaign
/// itself. Neither takes the moved quantity: added to a credit line it would turn a sale into a
/// refund; added to a line moved on it would be neither billed nor ordered.
bool holdsOtherKind(AccessFrame &f, qint64 order, qint64 product, bool movedIsCredit);
/// True when `order` holds `product` on a line it moved on to a later campaign (movedLineFlag()).
bool holdsMovedLine(AccessFrame &f, qint64 order, qint64 product);

/// What keeps `order`'s line of `product` from taking the moved line (`values`, in
/// OrderWrites::lineValues's order), as `merges` decides it from the two lines' terms; nothing
/// when the order holds no line of it. Callers rule out holdsOtherKind first.
TermDifferences differences(AccessFrame &f, qint64 order, qint64 product, const db::Params &values, MergeRule merges);

/// Puts the moved line into `order`: a line of the product there takes its quantity and, for an
/// amount discount, its discount; otherwise the line is inserted with `values`, in
/// OrderWrites::lineValues's order. Callers rule out holdsOtherKind and ask differences first.
void placeLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values);

/// `message` followed by `notice`, a blank between them when the message does not end in one;
/// `message` unchanged when it holds the notice already.
QString withNotice(const QString &message, const QString &notice);

} // namespace ReceivingOrder
