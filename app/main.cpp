#include <QApplication>

#include "app/customers/CustomerScreens.h"
#include "app/orders/OrderScreens.h"
#include "app/products/ProductDownload.h"
#include "app/products/ProductScreens.h"
#include "app/reports/ReportScreens.h"
#include "app/shell/DashboardFunctions.h"
#include "platform/basic/UiService.h"
#include "platform/ui/DeadKeys.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/QtUiService.h"

int main(int argc, char *argv[])
{
    ui::DeadKeys::NoInputMethod noInputMethod;  // the program composes dead keys (see DeadKeys.h)
    QApplication app(argc, argv);
    noInputMethod.end();
    // The per-user data folder (QStandardPaths::AppDataLocation) is named after these.
    QApplication::setOrganizationName(QStringLiteral("Calvento"));
    QApplication::setApplicationName(QStringLiteral("Dorvanta"));
    ui::QtUiService uiService;
    ui::InputGate::install();  // the program's input rule (see InputGate.h)
    basic::ScopedUiService installed(uiService);
    customers::registerCustomerScreens();
    orders::registerOrderScreens();
    products::registerProductScreens();
    reports::registerReportScreens();
    // Product files downloaded by a copy of the program that was killed meanwhile.
    products::ProductDownload::sweepAbandonedBodies();
    if (shell::Main() != shell::StartResult::Started)
        return 1;
    return QApplication::exec();
}
