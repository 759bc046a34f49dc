#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

#include "app/data/CampaignObjectives.h"
#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

// The actual figures of a campaign that the dashboard shows beside its goals: how many orders
// were taken and what they come to. They read the very lines that the delivery-tracking build
// writes into the `invoice` work table, in the same value forms, so they count what the delivery
// report lists; they read them from the order tables directly, so opening the dashboard
// neither waits for a rebuild of the work table nor disturbs it. Taxes and processing charges do
// not enter them; the reserved order 0 is left out. Each line's net amount is the one the order
// screen shows (OrderAmounts), so an order counts here with its sub total after discounts, less its
// processing charge. An order whose every line was moved to the next campaign (left on it at 0)
// serves its customer there, not here: it is not counted, whatever its processing charge.
namespace shell {

/// One line of the work table as the figures read it (amounts in the working language).
struct ActualsLine {
    qint64 order = 0;
    QString price;           // product_price: negative on a credit line
    QVariant quantity;       // item_quantity
    QVariant discountType;   // discount_type_id: 0 amount, 1 percent, 2 per item, else none
    QString discountAmount;  // item_discount_amt
    bool moved = false;      // item_inventory_flag: moved to the next campaign (movedLineFlag())
};

/// The figures of one campaign.
struct CampaignActuals {
    /// CampaignCustomersServed: the number of orders that hold a line not moved to the next
    /// campaign, or a moved line that still carries an amount ("0" when none); CampaignAvgOrder:
    /// averageOrder in the working language's decimal symbol ("33.33"; "0" when none). The other
    /// two fields stay empty.
    CampaignObjectives record;
    int orders = 0;
    basic::Money total;  // the sum of the orders' amounts, each rounded to cents
    bool held = true;    // false: that sum is beyond what money holds (total 0), shown as none
};

/// The average order: the total divided by the number of orders, worked out exactly from the
/// digits and rounded once to cents, halves to even as every figure of the dashboard (161.00 over
/// 8 orders is 20.12, -161.00 is -20.12); 0 without orders.
basic::Money averageOrder(const CampaignActuals &actuals);

/// A line's gross amount as the order screen computes it: price x quantity rounded to cents
/// (negative on a credit line). Throws basic::RuntimeError 13 when the price or the quantity is
/// not a number.
basic::Money lineGrossAmount(const ActualsLine &line, basic::Language language);

/// A line's net amount as the order screen computes it: the gross less its discount, each to cents;
/// nothing where an amount of it is beyond what money holds (its order then reads as no amount).
std::optional<basic::Money> lineNetAmount(const ActualsLine &line, basic::Language language);

/// The figures of the given lines (order 0 already left out or not: it is skipped here too).
CampaignActuals actualsFromLines(const std::vector<ActualsLine> &lines, basic::Language language);

/// Reads the campaign's lines (blanks around `campaign` removed, order 0 left out) through
/// gDatabase, each cell in the form the delivery build writes it into the work table (a quantity
/// or discount kind that is no number as InvoiceWorkTable::lineNumber reads it). Throws db::DbError.
std::vector<ActualsLine> readActualsLines(const QString &campaign, basic::Language language);

/// The figures of `campaign` from its lines. Throws as readActualsLines and lineNetAmount; the
/// dashboard's error box reports it.
CampaignActuals CalculateCampaignActuals(const QString &campaign, basic::Language language);

} // namespace shell
