#include "app/services/BusinessServicesLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
#include "app/services/OrderAmounts.h"
#include "app/services/OrderLineAmounts.h"
#include "app/services/ServiceFrame.h"
#include "platform/basic/Dates.h"

namespace {

/// The order date as the order screen shows it: dd/mm/yyyy with slashes; text that is no date
/// keeps its text, dashes made slashes.
QString shownOrderDate(const QString &stored)
{
    const std::optional<QDate> date = basic::parseDate(stored);
    return date ? basic::dateText(*date) : gDashesToSlashes(stored);
}

} // namespace

AccessStatus BusinessServicesLayer::busOrder_Load(OrderObject &aOrder, OrderItemList &varitems)
{
    DataAccessLayer dal;
    AccessStatus dataStatus = AccessStatus::Done;
    const bool finished = runService(serviceLocation(u"busOrder_Load"), [&](ServiceFrame &frame) {
        frame.setProgress(1);
        if (aOrder.Id == u"DEFAULT_RECORD")
            aOrder.Id = QStringLiteral("1");
        frame.setProgress(2);
        if (dal.dbLoadOrder(aOrder) == AccessStatus::Cancelled)
            dataStatus = AccessStatus::Cancelled;
        frame.setProgress(3);
        aOrder.theDate = shownOrderDate(aOrder.theDate);
        frame.setProgress(4);
        aOrder.Customer_Language =
            aOrder.Customer_Language.trimmed() == u"0" ? QStringLiteral("english") : QStringLiteral("french");
        frame.setProgress(5);
        AccessResult<OrderItemList> lines = dal.dbLoadOrderItems(aOrder);
        if (!lines.ok())
            dataStatus = AccessStatus::Cancelled;
        varitems = std::move(lines.value);
        // The lines come in the working language's decimal symbol, as the data access read it.
        const basic::Language language = basic::languageFromText(gLanguage());
        // Every line priced by the one calculation of the invoice, the reports and the dashboard.
        frame.setProgress(7);
        // An order whose amounts money cannot hold reads as no amount, as on every paper.
        const bool held = OrderAmounts::computeOrderAmounts(OrderAmounts::headerOf(aOrder), varitems, language, aOrder.Id)
                                .totals.held;
        for (OrderItemRow &row : varitems) {
            frame.step([&] {
                const QString storedPrice = row.price;
                OrderLineAmounts::computeLine(row, language);
                if (!held)
                    OrderLineAmounts::showNoAmount(row, storedPrice, language);
            });
        }
    });
    return finished ? dataStatus : AccessStatus::Cancelled;
}
