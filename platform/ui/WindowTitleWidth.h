#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace ui {

/// The width a window needs so that the window manager shows `title` whole in its title bar:
/// the text in the title font plus room for the window icon and the title-bar buttons.
int titleBarWidth(const QString &title, const QWidget &window);

/// Makes `box` at least as wide as its title needs. A message box sizes itself from its text
/// alone each time it is shown, so the room is kept by a spacer in its own layout.
void widenForTitle(QMessageBox &box);

} // namespace ui
