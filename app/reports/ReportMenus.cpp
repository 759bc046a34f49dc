#include "app/reports/ReportMenus.h"

#include <QBoxLayout>

#include "app/shell/MenuWidgets.h"
#include "app/shell/ScreenMenus.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/EditCommands.h"

namespace reports {

namespace admin = shell::admin;

void addReportMenus(QWidget &screen, QBoxLayout &layout, const std::function<void()> &select,
                    const std::function<void()> &close)
{
    QMenuBar *bar = ui::addMenuBar(layout);
    QMenu *file = admin::menu(*bar, "mnuFile", QStringLiteral("&File"), 2);
    QObject::connect(admin::menuItem(*file, "mnuSelect", QStringLiteral("&Select Report"), 180), &QAction::triggered,
                     &screen, select);
    admin::menuSeparator(*file, "mnuFileSep1");
    QObject::connect(admin::menuItem(*file, "mnuClose", QStringLiteral("&Close"), 14), &QAction::triggered, &screen,
                     close);

    QMenu *edit = admin::menu(*bar, "mnuEdit", QStringLiteral("&Edit"), 3);
    shell::addClipboardItems(*edit, {"&Undo", "Cu&t", "&Copy", "&Paste"});
    admin::menuSeparator(*edit, "mnuEditSep2");
    shell::addEditItem(*edit, "mnuClear", QStringLiteral("&Clear"), 17, QKeySequence(), ui::EditCommand::Clear);

    shell::addHelpMenu(*bar, "mnuHelpAbout", QStringLiteral("About"));
}

} // namespace reports
