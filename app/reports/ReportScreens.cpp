#include "app/reports/ReportScreens.h"

#include "app/reports/CustomerInvoiceDetail.h"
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
}

CustomerInvoiceDetail &customerInvoiceDetail()
{
    return invoiceSlot().get();
}

} // namespace reports
