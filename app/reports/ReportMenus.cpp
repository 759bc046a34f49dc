#include "app/reports/ReportMenus.h"

#include <QBoxLayout>

#include "app/shell/AboutDorvanta.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/OnLineHelpFunctions.h"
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
    const auto editItem = [&](const char *name, const char *caption, int id, QKeySequence key, ui::EditCommand c) {
        QObject::connect(admin::menuItem(*edit, name, QLatin1String(caption), id, key), &QAction::triggered, &screen,
                         [c] { ui::runEditCommand(c); });
    };
    editItem("mnuEditUndo", "&Undo", 160, QKeySequence(Qt::CTRL | Qt::Key_Z), ui::EditCommand::Undo);
    admin::menuSeparator(*edit, "mnuEditSep1");
    editItem("mnuEditCut", "Cu&t", 158, QKeySequence(Qt::CTRL | Qt::Key_X), ui::EditCommand::Cut);
    editItem("mnuEditCopy", "&Copy", 157, QKeySequence(Qt::CTRL | Qt::Key_C), ui::EditCommand::Copy);
    editItem("mnuEditPaste", "&Paste", 159, QKeySequence(Qt::CTRL | Qt::Key_V), ui::EditCommand::Paste);
    admin::menuSeparator(*edit, "mnuEditSep2");
    editItem("mnuClear", "&Clear", 17, QKeySequence(), ui::EditCommand::Clear);

    QMenu *help = admin::menu(*bar, "mnuHelp", QStringLiteral("&Help"), 5);
    QObject::connect(admin::menuItem(*help, "mnuHelpContents", QStringLiteral("Contents"), 162), &QAction::triggered,
                     &screen, [] { shell::showHelpContents(); });
    QObject::connect(admin::menuItem(*help, "mnuHelpAbout", QStringLiteral("About"), 161), &QAction::triggered,
                     &screen, [] { shell::showAboutBox(); });
}

} // namespace reports
