#pragma once

#include <QString>

#include "app/services/OrderLineAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"

/// One order line of a test table, its cells as stored: the order amount tests of the service and
/// of the order screen write their cases alike.
struct OrderLineCase {
    const char *price;  // negative for a credit line, as the order load delivers it
    const char *quantity;
    const char *discountType;
    const char *discount;
    const char *tax1Rate;
    const char *tax2Rate;
};

/// The line's stored cells, not yet priced.
inline OrderItemRow storedLine(const OrderLineCase &l)
{
    OrderItemRow row;
    row.price = QString::fromUtf8(l.price);
    row.quantity = QString::fromUtf8(l.quantity);
    row.discountType = QString::fromUtf8(l.discountType);
    row.discountAmount = QString::fromUtf8(l.discount);
    row.tax1Rate = QString::fromUtf8(l.tax1Rate);
    row.tax2Rate = QString::fromUtf8(l.tax2Rate);
    return row;
}

/// An amount as the tables write it: two decimals, "." as the decimal mark.
inline QString money(const basic::Money &m)
{
    return basic::Format(m, u"0.00", basic::Language::English);
}
