#pragma once

#include "platform/basic/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

// The typed lists of the order family of the data access. Each list holds exactly the rows
// found, with no end marker and no row limit.

/// One order found by dbFindOrder or dbOrder_Check.
struct OrderListRow {
    QString orderNo;           // order_no, sign-padded (" 12"): callers compare it as text
    basic::Variant campaign;   // campaign_id as stored; Null stays Null
    basic::Variant fileBy;     // customer_file_by as stored
    basic::Variant orderDate;  // order_date as stored
};
using OrderList = std::vector<OrderListRow>;

/// One line of an order as dbLoadOrderItems delivers it: the line's own columns and the texts
/// of its product in both languages. Amounts and rates carry the decimal symbol of the working
/// language; a Null column is the empty text.
struct OrderItemRow {
    QString lineNumber;         // "1" to n, in the order the lines were added
    QString campaign;           // product.campaign_id
    QString productNumber;      // product.product_id with six digits: "001234"
    QString discountType;       // discount_type_id
    QString discountAmount;     // item_discount_amt
    QString size;               // product_size
    QString colour;             // product_colour
    QString price;              // item_price; negated on a credit line ("-12.5")
    QString description;        // product_desc
    QString quantity;           // item_quantity
    QString page;               // item_page
    QString tax1Rate;           // tax1_rate
    QString tax2Rate;           // tax2_rate
    // Filled by the order loading of the service layer; "0" as delivered here.
    QString tax1Amount = QStringLiteral("0");
    QString tax2Amount = QStringLiteral("0");
    QString netAmount = QStringLiteral("0");
    QString lineTotal = QStringLiteral("0");
    QString grossAmount = QStringLiteral("0");
    QString colourFrench;       // product_colour_french
    QString sizeFrench;         // product_size_french
    QString descriptionFrench;  // product_desc_french
    QString productKey;         // order_item.product_key
    QString pageFrench;         // product_page_french
    QString creditFlag;         // item_credit_flag as stored ("y" marks a credit line)
    QString inventoryFlag;      // item_inventory_flag
    QString taxCompound;        // item_tax_compound: "y" when tax2Rate is compounded on tax1Rate
    QString units;              // product_qty: units of a special price
    QString enteredDiscount;    // item_discount_amt again: kept when the loading replaces discountAmount
    bool amountsHeld = true;    // false once the loading found its order's amounts beyond what money holds
};
using OrderItemList = std::vector<OrderItemRow>;

/// What became of a line handed to dbAddOrderItems.
enum class OrderLineWrite : std::uint8_t {
    Done = 0,
    AlreadyInOrder,  // the order holds a line of that product already; nothing was written
    Cancelled,       // the user cancelled the error box; nothing was written
};

/// Why the short-product run left a line in its order: the customer's order of the next campaign
/// holds the product on a line that may not take it.
enum class ShortLineKeptReason : std::uint8_t {
    None = 0,
    CreditHeld,   // as a credit: a billed quantity never merges into a refund
    MovedOnHeld,  // on a line it moved on itself: added there, the units would be neither billed nor ordered
    OtherTerms,   // at another price, discount or rate: one line could not bill what the two would
    NoUnits,      // the line holds no unit to move (0 or fewer, or no number), as a back order refuses it
    BeyondLargestQuantity,  // the line holds more units than a line may (LargestLineQuantity)
};

/// The terms a line of an order bills by, as stored (canonical texts, Null as the empty text):
/// what decides whether a line moved to the next campaign may join a line of the same product
/// there (OrderAmounts::mergeDifferences).
struct LineTerms {
    QString price;           // item_price
    QString quantity;        // item_quantity
    QString discountType;    // discount_type_id: "0" amount, "1" percentage, "2" per item, else none
    QString discountAmount;  // item_discount_amt
    QString tax1Rate;        // tax1_rate
    QString tax2Rate;        // tax2_rate
    QString compound;        // item_tax_compound: "y" when the second rate is compounded on the first
};

/// The terms in which two lines of a product differ, so that one line could not bill both.
struct TermDifferences {
    bool price = false;
    bool discount = false;     // the kind, or the percentage or amount per item
    bool taxRate = false;      // either rate
    bool compoundTax = false;  // the compound mark
    bool quantity = false;     // together more than one line holds

    bool any() const { return price || discount || taxRate || compoundTax || quantity; }
    friend bool operator==(const TermDifferences &, const TermDifferences &) = default;
};

/// The one decision whether a line of a product (`held`) may take another line of it (`moved`):
/// the data access that moves lines asks it and writes nothing when it names a difference.
using MergeRule = TermDifferences (*)(const LineTerms &held, const LineTerms &moved);

/// A listed order whose line stayed where it was, untouched and without a back-order notice.
struct ShortLineKept {
    QString orderNo;         // the order that keeps its line
    QString receivingOrder;  // the customer's order of the next campaign that could not take it
    ShortLineKeptReason reason = ShortLineKeptReason::None;
    TermDifferences differs;  // for OtherTerms: what differs
};

/// What one short-product run did: the lines it moved to the next campaign and those it left.
struct ShortProductRun {
    int moved = 0;
    QString campaign;  // the campaign the lines moved to
    std::vector<ShortLineKept> kept;
};
