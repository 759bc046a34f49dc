/*
 * Holds the one customer-invoice screen and the one reports screen in function-local slots. It
 * also registers the dashboard links and the order module's invoice printer that use them.
 */
#include "app/reports/ReportScreens.h"

#include "app/orders/OrderFunctions.h"
#include "app/reports/CustomerInvoiceDetail.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/reports/ReportingDetail.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace reports {

namespace {

ui::ScreenSlot<CustomerInvoiceDetail> &invoiceSlot()
{
    // A function-local static is built on the first call, so the slot exists whenever a link
    // opener first reaches it.
    static ui::ScreenSlot<CustomerInvoiceDetail> slot;
    return slot;
}

ui::ScreenSlot<ReportingDetail> &reportingSlot()
{
    static ui::ScreenSlot<ReportingDetail> slot;
    return slot;
}

} // namespace

void registerReportScreens()
{
    shell::setScreenOpener(QStringLiteral("linkPrepareInvoice"),
                           [] { ui::ScreenHost::instance().show(customerInvoiceDetail()); });
    shell::setScreenOpener(QStringLiteral("linkGenerateReport"),
                           [] { ui::ScreenHost::instance().show(reportingDetail()); });
    // Orders print invoices through this module: the lambda forwards the order number to
    // printInvoiceForOrder.
    orders::setInvoicePrinter([](const QString &orderNo) { printInvoiceForOrder(orderNo); });
}

CustomerInvoiceDetail &customerInvoiceDetail()
{
    return invoiceSlot().get();
}

ReportingDetail &reportingDetail()
{
    return reportingSlot().get();
}

} // namespace reports
