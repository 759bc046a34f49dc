#pragma once

#include <QKeySequence>
#include <QString>

#include <array>

#include "platform/ui/EditCommands.h"

class QAction;
class QMenu;
class QMenuBar;

// The menu items the record and report screens share, made once: the Edit menu's clipboard items
// and the Help menu. Items get their names as objectName and their caption ids for
// ScreenTranslator, as the makers of MenuWidgets.h give them. User-interface thread only.
namespace shell {

/// Captions of Undo, Cut, Copy and Paste as a screen shows them (with or without accelerators).
using EditCaptions = std::array<const char *, 4>;
inline constexpr EditCaptions PlainEditCaptions = {"Undo", "Cut", "Copy", "Paste"};

/// One Edit item: `command` runs on the focused text box (ui::runEditCommand).
QAction *addEditItem(QMenu &edit, const char *name, const QString &caption, int id, const QKeySequence &key,
                     ui::EditCommand command);
/// mnuEditUndo (Ctrl+Z), the separator mnuEditSep1, mnuEditCut (Ctrl+X), mnuEditCopy (Ctrl+C) and
/// mnuEditPaste (Ctrl+V).
void addClipboardItems(QMenu &edit, const EditCaptions &captions = PlainEditCaptions);
/// The menu mnuHelp "Hel&p" ("A&ide"): mnuHelpContents "Contents" opens the help's start page,
/// the item `aboutName` captioned `aboutCaption` opens the About box.
QMenu *addHelpMenu(QMenuBar &bar, const char *aboutName, const QString &aboutCaption);
/// Gives a Help menu the access letters "Hel&p" and "A&ide": the Help button beside it on the
/// screen has the caption's own ("&Help", "Ai&de").
void setHelpMenuLetters(QMenu &help);

} // namespace shell
