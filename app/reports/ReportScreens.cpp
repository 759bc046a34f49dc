#include "app/reports/ReportScreens.h"

#include "app/orders/OrderFunctions.h"
#include "app/reports/CustomerInvoiceDetail.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace reports {

namespace {

ui::ScreenSlot<CustomerInvoiceDetail> &invoiceSlot()
{
    static ui::ScreenSlot<CustomerInvoiceDetail> slot;
    return slot;
}

} // namespace

void registerReportScreens()
{
    shell::setScreenOpener(QStringLiteral("linkPrepareInvoice"),
                           [] { ui::ScreenHost::instance().show(customerInvoiceDetail()); });
    orders::setInvoicePrinter([](const QString &orderNo) { printInvoiceForOrder(orderNo); });
}

CustomerInvoiceDetail &customerInvoiceDetail()
{
    return invoiceSlot().get();
}

} // namespace reports
