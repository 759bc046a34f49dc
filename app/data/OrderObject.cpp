/*
 * Resets an order header: Create prepares an unsaved order for the default customer, dated today
 * and carrying the current tax flags, and Clear blanks it for reuse. Both set the amounts to the
 * text "0" and empty the descriptive texts through the shared helpers.
 */
#include "app/data/OrderObject.h"

#include "app/common/TextFunctions.h"
#include "app/data/PreferenceObject.h"
#include "platform/basic/Dates.h"

namespace {

void clearTexts(OrderObject &o)
{
    o.Description.clear();
    o.Tax_Compound.clear();
    o.Customer_Filed_By.clear();
    o.Customer_Language.clear();
    o.InvoiceMessage.clear();
}

void zeroAmounts(OrderObject &o)
{
    const QString zero = QStringLiteral("0");
    o.Total = zero;
    o.Tax1 = zero;
    o.Tax2 = zero;
    o.ProcessingCharge = zero;
    o.AdjTotal = zero;
    o.Qty = zero;
}

} // namespace

void OrderObject::Create()
{
    Id = QStringLiteral("New");
    Customer_ID = QStringLiteral("1");
    // Some systems write dates with dashes; the stored form always has slashes.
    theDate = gDashesToSlashes(basic::todayText());
    Location = QStringLiteral("0");
    zeroAmounts(*this);
    clearTexts(*this);
    Campaign.clear();
    // Copied from the global settings at this moment; if they have not been filled yet, these
    // flags are empty texts.
    Tax1Enabled = gPreference().Tax1Enabled;
    Tax2Enabled = gPreference().Tax2Enabled;
}

void OrderObject::Clear()
{
    Id.clear();
    theDate.clear();
    clearTexts(*this);
    Tax1Enabled.clear();
    Tax2Enabled.clear();
    zeroAmounts(*this);
    Customer_ID = QStringLiteral("0");
}
