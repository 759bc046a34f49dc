/*
 * Resets an order line to one of two starting states: Create for a fresh record, Clear before a
 * new line is typed in. Both share the same reset of the flags and product texts, then differ in
 * the quantity, the campaign, and whether price, page and size or the computed amounts are
 * emptied.
 */
#include "app/data/OrderItemObject.h"

namespace {

// The fields that Create and Clear both empty.
void clearProductTexts(OrderItemObject &i)
{
    i.Order_ID.clear();
    i.Product_Key.clear();
    i.Product_ID.clear();
    i.Description.clear();
    i.Discount_Amt.clear();
    i.Description_F.clear();
    i.Size_F.clear();
    i.Colour_F.clear();
    i.Colour.clear();
    i.Page_F.clear();
    i.Units.clear();
    i.Unit_Tax_compound.clear();
    i.strDiscountDefault.clear();
}

void setDefaultFlags(OrderItemObject &i)
{
    // Discount kind "3" is the kind that means no discount, so a reset line bills none.
    i.Discount_Type = QStringLiteral("3");
    i.strInventory_flag = QStringLiteral("n");
    i.strCredit_flag = QStringLiteral("n");
}

} // namespace

void OrderItemObject::Create()
{
    setDefaultFlags(*this);
    clearProductTexts(*this);
    Qty = 0;
    CampaignNumber = QStringLiteral("1999-01");
    Unit_Total.clear();
    Unit_Tax1.clear();
    Unit_Tax2.clear();
    TotalPrice.clear();
    TotalDiscount.clear();
}

void OrderItemObject::Clear()
{
    setDefaultFlags(*this);
    clearProductTexts(*this);
    Qty = 1;
    Page.clear();
    Size.clear();
    Price.clear();
    CampaignNumber.clear();
}
