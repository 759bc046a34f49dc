#include "app/services/BusinessServicesLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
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

using LinePass = void (*)(OrderItemRow &, basic::Language);

/// One pass over every line, each line a step of its own under the progress mark `mark`, which
/// the error box shows in front of "Module: ".
void runPass(ServiceFrame &frame, int mark, LinePass pass, OrderItemList &lines, basic::Language language)
{
    frame.setProgress(mark);
    for (OrderItemRow &row : lines)
        frame.step([&] { pass(row, language); });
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
        runPass(frame, 7, OrderLineAmounts::grossPass, varitems, language);
        runPass(frame, 8, OrderLineAmounts::discountPass, varitems, language);
        runPass(frame, 9, OrderLineAmounts::tax1Pass, varitems, language);
        runPass(frame, 10, OrderLineAmounts::tax2Pass, varitems, language);
        runPass(frame, 11, OrderLineAmounts::totalPass, varitems, language);
        runPass(frame, 12, OrderLineAmounts::pricePass, varitems, language);
    });
    return finished ? dataStatus : AccessStatus::Cancelled;
}
