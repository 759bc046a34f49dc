// The order's tax settings and the lines already entered.

#include "app/orders/OrderDetail.h"

#include <QCheckBox>

#include "app/data/OrderObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderTotals.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalObjects.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/LeaveChecks.h"

namespace orders {

using shell::gOrder;

namespace {

/// True when `after` charges other taxes than `before`: a rate, the compounding or a flag.
bool taxesDiffer(const OrderObject &before, const OrderObject &after, basic::Language language)
{
    return !sameRate(before.Tax1, after.Tax1, language) || !sameRate(before.Tax2, after.Tax2, language)
           || readsYes(before.Tax_Compound) != readsYes(after.Tax_Compound)
           || readsYes(before.Tax1Enabled) != readsYes(after.Tax1Enabled)
           || readsYes(before.Tax2Enabled) != readsYes(after.Tax2Enabled);
}

constexpr char TaxQuestionEnglish[] =
    "The taxes of this order have changed. Would you like to apply them to the items already entered?";
constexpr char TaxQuestionFrench[] =
    "Les taxes de cette commande ont changé. Voulez-vous les appliquer aux articles déjà entrés?";

} // namespace

bool OrderDetail::hasLines() const
{
    return !gOrderItems().empty() && m_grid->rows() > 1;
}

bool OrderDetail::linesMayTakeNewTaxes(const OrderObject &before) const
{
    // The lines keep the rates they were entered with unless the user applies the new ones.
    return hasLines() && taxesDiffer(before, gOrder(), workingLanguage());
}

bool OrderDetail::linesTakeNewTaxes(const OrderObject &before)
{
    return linesMayTakeNewTaxes(before) && askLineQuestion(TaxQuestionEnglish, TaxQuestionFrench);
}

void OrderDetail::takeTaxSettings()
{
    const OrderObject before = gOrder();
    Order_ScreenToObject();
    if (!linesMayTakeNewTaxes(before))
        return;
    if (ui::LeaveChecks::commandRuns(*this)) {
        // A command settling the box goes on with the answer: it waits for it.
        if (askLineQuestion(TaxQuestionEnglish, TaxQuestionFrench))
            applyTaxesToLines();
        return;
    }
    // The box left by the user: Yes gives the lines the new rates inside its own handling, so a
    // key typed right after it reaches the order as stored and shown again.
    askLineQuestionThen("applyTaxesToLines", TaxQuestionEnglish, TaxQuestionFrench, [this] { applyTaxesToLines(); });
}

void OrderDetail::offerTaxesToLines(const OrderObject &before)
{
    // A rate typed and saved without leaving its box was never asked about.
    runOrderDetailStep("offerTaxesToLines", [this, &before] {
        if (linesTakeNewTaxes(before))
            gBusiness().busOrderItems_SetRates(gOrder());
    });
}

void OrderDetail::chkCompound_Click()
{
    runOrderDetailStep("chkCompound_Click", [this] {
        takeTaxSettings();
        CalculateAll();
    });
}

void OrderDetail::applyTaxesToLines()
{
    runOrderDetailStep("applyTaxesToLines", [this] {
        // The line the user chose stays current: Modify or Delete item may follow the answer.
        const QString current = lineKeyAt(m_grid->row());
        if (!saveHeaderFirst())
            return;  // the save said why; the lines keep their rates
        if (gBusiness().busOrderItems_SetRates(gOrder()) == AccessStatus::Cancelled)
            return;
        mOrder_Load(gOrder());
        cmdSort_Click();
        showLineOf(current);
    });
}

} // namespace orders
