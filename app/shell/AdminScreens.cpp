/*
 * Binds three dashboard link names to openers that go through ScreenHost: campaign management
 * opens modally with a result callback that ignores the code it gets, while preferences and
 * maintenance are shown modelessly.
 */
#include "app/shell/AdminScreens.h"

#include "app/shell/AdminCampaignManagementDetail.h"
#include "app/shell/AdminMaintenanceDetail.h"
#include "app/shell/AdminUserPreferenceDetail.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace shell {

namespace {

// One function-local static ScreenSlot per screen type, built on the first call and returned to
// every later call, so all clicks on a link reach the same slot.
template <class Screen>
ui::ScreenSlot<Screen> &slot()
{
    static ui::ScreenSlot<Screen> screen;
    return screen;
}

} // namespace

void registerAdminScreens()
{
    setScreenOpener(QStringLiteral("linkCampaignManagement"), [] {
        ui::ScreenHost::instance().openModal(slot<AdminCampaignManagementDetail>().get(), [](int) {});
    });
    setScreenOpener(QStringLiteral("linkPreferences"),
                    [] { ui::ScreenHost::instance().show(slot<AdminUserPreferenceDetail>().get()); });
    setScreenOpener(QStringLiteral("linkBackup"),
                    [] { ui::ScreenHost::instance().show(slot<AdminMaintenanceDetail>().get()); });
}

} // namespace shell
