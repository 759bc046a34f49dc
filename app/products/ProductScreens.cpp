/*
 * Maps three dashboard link names to what they open: the import screen through its own static
 * slot, and the product screens through cProduct_LoadThen with Select switched off and no result
 * wanted.
 */
#include "app/products/ProductScreens.h"

#include "app/products/AdminImportProductFileDetail.h"
#include "app/products/ProductFunctions.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace products {

namespace {

ui::ScreenSlot<AdminImportProductFileDetail> &importScreen()
{
    static ui::ScreenSlot<AdminImportProductFileDetail> screen;
    return screen;
}

} // namespace

void registerProductScreens()
{
    shell::setScreenOpener(QStringLiteral("linkProductImport"), [] {
        // The close callback does nothing, because the import screen hands nothing back.
        ui::ScreenHost::instance().openModal(importScreen().get(), [](int) {});
    });
    shell::setScreenOpener(QStringLiteral("linkProductNew"),
                           [] { cProduct_LoadThen(QStringLiteral("New"), QStringLiteral("off"), {}); });
    shell::setScreenOpener(QStringLiteral("linkProductChange"),
                           [] { cProduct_LoadThen(QStringLiteral("Find"), QStringLiteral("off"), {}); });
}

} // namespace products
