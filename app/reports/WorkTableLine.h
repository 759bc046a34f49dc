#pragma once

#include <QString>
#include <QVariant>

#include "app/data/OrderRows.h"
#include "platform/basic/Language.h"

// Order lines read back from the `invoice` work table for the order amounts (OrderAmounts),
// whose texts are in the working language's conventions.
namespace reports {

/// A number the work table holds with "." as its decimal symbol (a rate, a quantity, the invoice
/// build's discount amount), in the decimal symbol of `language`, with every decimal it has.
/// Null or blank gives the empty text; a cell that is no number gives "0", as every paper reads it.
QString dotNumber(const QVariant &cell, basic::Language language);
/// dotNumber of a cell already read as text (a null or empty text for Null).
QString dotNumber(const QString &cellText, basic::Language language);

/// The cells of one work-table line, each already in the working language's form (dotNumber
/// turns the "." cells into it).
struct WorkTableCells {
    QString price;  // product_price, negated on a credit line; required
    QString quantity;
    QString discountType;
    QString discountAmount;
    QString tax1Rate;
    QString tax2Rate;
};

/// The line as the order amounts take it: a blank rate counts as 0.
OrderItemRow workTableLine(const WorkTableCells &cells);

} // namespace reports
