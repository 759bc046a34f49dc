#pragma once

#include <QString>
#include <QtGlobal>

/// The most units one order line may hold (a 16-bit count): the item screen takes no more, and a
/// line that holds more (left by something else) is never moved on as it stands.
inline constexpr qint64 LargestLineQuantity = 32767;

/// One line of an order (table `order_item`, identified by order number and product key), with
/// the texts of its product and the amounts the order screens compute.
class OrderItemObject {
public:
    QString Id;                  // the product number as typed; not read
    QString Product_Key;         // product_key
    QString Product_ID;          // product_id
    QString Order_ID;            // order_no
    QString Discount_Type;       // discount_type_id: "0" amount, "1" percentage, "2" per item, "3" none
    QString Discount_Amt;        // item_discount_amt
    QString Description;         // product_desc
    QString Language;            // set to "1" by the service layer; not read
    qint64 Qty = 0;              // item_quantity: whole units, as every reader counts them
    QString CampaignNumber;      // campaign_id of the product
    QString Price;               // item_price
    QString TotalDiscount;       // not used apart from Create
    QString TotalPrice;          // the line total of the order item screen
    QString Page;                // item_page
    QString Size;                // product_size
    QString Colour;              // product_colour
    qint16 PST = 0;              // 1 or 0 while the order screen reads its grid
    QString Unit_Total;          // unit price times quantity
    QString Unit_Tax1;           // tax1_rate
    QString Unit_Tax2;           // tax2_rate
    QString Unit_Tax_compound;   // item_tax_compound: "y" when Unit_Tax2 is compounded on Unit_Tax1
    QString Total_Discount;      // the line's discount amount
    qint16 GST = 0;              // set by the order item screen, read by the order screen
    QString Description_F;       // product_desc_french
    QString Size_F;              // product_size_french
    QString Colour_F;            // product_colour_french
    QString Page_F;              // product_page_french
    QString strInventory_flag;   // item_inventory_flag: "y" or "n"
    QString strCredit_flag;      // item_credit_flag: "y" or "n"
    QString Units;               // product_qty
    QString strDiscountDefault;  // the customer's default discount, offered for the line

    /// A new line: discount kind "3", quantity 0, campaign "1999-01", flags "n", the product and
    /// amount texts empty; Id, Language, Price, Page, Size, PST, Total_Discount, GST unchanged.
    void Create();
    /// Before a new line is entered: discount kind "3", quantity 1, flags "n", the product texts
    /// (campaign, price, page and size included) empty; the computed amounts, Id, Language, PST
    /// and GST unchanged.
    void Clear();
};
