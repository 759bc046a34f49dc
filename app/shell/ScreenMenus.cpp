/*
 * Builds the Edit menu's clipboard items and the Help menu through the admin:: menu makers. Each
 * item's triggered signal is hooked to an edit command, the help contents or the About box.
 */
#include "app/shell/ScreenMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/shell/AboutDorvanta.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/OnLineHelpFunctions.h"

namespace shell {

QAction *addEditItem(QMenu &edit, const char *name, const QString &caption, int id, const QKeySequence &key,
                     ui::EditCommand command)
{
    QAction *item = admin::menuItem(edit, name, caption, id, key);
    // The action itself is the context object, so the connection ends when the item is deleted;
    // `command` is captured by value.
    QObject::connect(item, &QAction::triggered, item, [command] { ui::runEditCommand(command); });
    return item;
}

void addClipboardItems(QMenu &edit, const EditCaptions &captions)
{
    // Captions go through QLatin1String, so each entry of `captions` must be Latin-1 text; the
    // numbers passed are the caption ids.
    addEditItem(edit, "mnuEditUndo", QLatin1String(captions[0]), 160, QKeySequence(Qt::CTRL | Qt::Key_Z),
                ui::EditCommand::Undo);
    admin::menuSeparator(edit, "mnuEditSep1");
    addEditItem(edit, "mnuEditCut", QLatin1String(captions[1]), 158, QKeySequence(Qt::CTRL | Qt::Key_X),
                ui::EditCommand::Cut);
    addEditItem(edit, "mnuEditCopy", QLatin1String(captions[2]), 157, QKeySequence(Qt::CTRL | Qt::Key_C),
                ui::EditCommand::Copy);
    addEditItem(edit, "mnuEditPaste", QLatin1String(captions[3]), 159, QKeySequence(Qt::CTRL | Qt::Key_V),
                ui::EditCommand::Paste);
}

QMenu *addHelpMenu(QMenuBar &bar, const char *aboutName, const QString &aboutCaption)
{
    QMenu *help = admin::menu(bar, "mnuHelp", QStringLiteral("Hel&p"), 5);
    // Set before any translation, so the translated title gets 'p' in English and 'i' in French
    // rather than the table's own letter.
    setHelpMenuLetters(*help);
    QAction *contents = admin::menuItem(*help, "mnuHelpContents", QStringLiteral("Contents"), 162);
    QObject::connect(contents, &QAction::triggered, contents, [] { showHelpContents(); });
    QAction *about = admin::menuItem(*help, aboutName, aboutCaption, 161);
    QObject::connect(about, &QAction::triggered, about, [] { showAboutBox(); });
    return help;
}

void setHelpMenuLetters(QMenu &help)
{
    ScreenTranslator::setAccessLetters(help, u'p', u'i');
}

} // namespace shell
