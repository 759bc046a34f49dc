#include "app/shell/DashboardFunctions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <exception>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/AdminScreens.h"
#include "app/shell/AdminSplashScreenDetail.h"
#include "app/shell/Dashboard.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/StandardDialogLanguage.h"
#include "platform/basic/UiService.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace shell {

namespace {

QPointer<AdminSplashScreenDetail> &splashSlot()
{
    static QPointer<AdminSplashScreenDetail> splash;
    return splash;
}

ui::ScreenSlot<Dashboard> &dashboardSlot()
{
    static ui::ScreenSlot<Dashboard> slot;
    return slot;
}

QString reasonOf(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const db::DbError *>(&error))
        return e->description();
    return QString::fromLocal8Bit(error.what());
}

// A new data folder gets its database; an existing one must open with the password. Checked here
// once, so that a missing or foreign file gives one clear message instead of an error box for
// every screen that reads the settings.
bool databaseOpens()
{
    try {
        prepareDatabase();
        DatabaseLease lease;
        return true;
    } catch (const std::exception &error) {
        basic::MessageRequest message;
        message.text = databaseUnavailableText(DataLocation::databasePath(), reasonOf(error));
        message.icon = basic::MessageIcon::Critical;
        basic::uiService().message(message);
        return false;
    }
}

} // namespace

QString databaseUnavailableText(const QString &path, const QString &reason)
{
    return QStringLiteral("The database \"%1\" could not be opened: %2\nDorvanta will now close.\n\n"
                          "La base de données « %1 » n'a pas pu être ouverte : %2\nDorvanta va se fermer.")
        .arg(path, reason);
}

bool InitControlClasses()
{
    return true;
}

AdminSplashScreenDetail *splashScreen()
{
    return splashSlot().data();
}

Dashboard *dashboard()
{
    return dashboardSlot().isLoaded() ? &dashboardSlot().get() : nullptr;
}

void showDashboard()
{
    const bool fresh = !dashboardSlot().isLoaded();
    Dashboard &screen = dashboardSlot().get();
    if (fresh)
        QObject::connect(&screen, &Dashboard::unloaded, qApp, [] { QCoreApplication::exit(0); });
    ui::ScreenHost::instance().show(screen);
}

StartResult Main()
{
    InitControlClasses();
    // The program ends with the dashboard, not with its last window: the splash screen closes
    // before the dashboard opens.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (!databaseOpens())
        return StartResult::DatabaseUnavailable;
    registerAdminScreens();
    ScreenTranslator::setLanguageSource([] {
        GetSystemInfo(gPreference());
        return gPreference().Language;
    });
    runService(QStringLiteral("CLVMenu.modMenu.Main"), [](ServiceFrame &) {
        gPreference() = PreferenceObject();
        GetSystemInfo(gPreference());
        useStandardDialogLanguage(gPreference().Language);
        auto *splash = new AdminSplashScreenDetail(showDashboard);
        splashSlot() = splash;
        ui::ScreenHost::instance().attach(*splash, *splash);
        ui::ScreenHost::instance().show(*splash);
    });
    return StartResult::Started;
}

} // namespace shell
