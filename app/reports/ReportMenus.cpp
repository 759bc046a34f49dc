/*
 * Builds the menu bar that the report screens share at the top of the given layout. File's Select
 * Report and Close are wired to the caller's callbacks with the screen as the connection context,
 * so they stop firing once the screen is gone.
 */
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
    // The clipboard items are created from this list in order; Clear is added on its own with an
    // empty key sequence, so it has no shortcut.
    shell::addClipboardItems(*edit, {"&Undo", "Cu&t", "&Copy", "&Paste"});
    admin::menuSeparator(*edit, "mnuEditSep2");
    shell::addEditItem(*edit, "mnuClear", QStringLiteral("&Clear"), 17, QKeySequence(), ui::EditCommand::Clear);

    // Print ("&Print", "&Imprimer") and the Help button hold the letters of "Hel&p" and "A&ide"
    // here: the menu takes E ("H&elp", "Aid&e").
    QMenu *help = shell::addHelpMenu(*bar, "mnuHelpAbout", QStringLiteral("About"));
    // Both the English and the French access letters are set to e. This leaves p for Print and
    // Help in either language.
    shell::ScreenTranslator::setAccessLetters(*help, u'e', u'e');
}

} // namespace reports
