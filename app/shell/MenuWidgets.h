#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/shell/AdminWidgets.h"

// Makers for a screen's menus, beside the control makers of AdminWidgets.h: each menu and item
// gets its Part name as objectName and, when `id` is not 0, the string-table id of its caption,
// so ScreenTranslator translates menu titles and item texts with the rest of the screen. A
// separator is an item too, named as the screen names it (mnuFileSep1).
namespace shell::admin {

/// A menu on the bar, or a submenu when `parent` is a QMenu.
template <class Parent>
QMenu *menu(Parent &parent, const char *name, const QString &caption, int id = 0)
{
    auto *m = named(new QMenu(caption, &parent), name, id);
    parent.addMenu(m);
    return m;
}

inline QAction *menuItem(QMenu &menu, const char *name, const QString &caption, int id = 0,
                         const QKeySequence &shortcut = QKeySequence())
{
    auto *item = named(new QAction(caption, &menu), name, id);
    item->setShortcut(shortcut);
    menu.addAction(item);
    return item;
}

inline QAction *menuSeparator(QMenu &menu, const char *name)
{
    QAction *separator = menu.addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

} // namespace shell::admin
