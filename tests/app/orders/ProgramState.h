#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

// What the key tests read of the program while they send it keys and clicks: the screens shown in
// its window, whether it waits for the user, and what it holds and shows once it does. The tests
// read; they change nothing.
namespace programstate {

/// The program's window, which the keyboard and the pointer go to.
QWidget &window();
/// The screen that has the keyboard (a question or message box included), or null.
QWidget *activeScreen();
/// The screens shown in the window, the front one last.
QList<QWidget *> shownScreens();
/// A box that asks or tells and is answered by its buttons: it takes no key typed before it was
/// on screen.
bool isQuestion(const QWidget *widget);
/// The window system's time at which the question `box` was first on screen, or nothing yet.
std::optional<quint64> onScreenSince(const QWidget &box);

/// True while a command of any screen shown runs (it may let the program's other events run, and
/// the screen that has the keyboard may be another one by then).
bool commandRuns();

/// True when the program waits for the user: a screen has the keyboard, runs no command and has no
/// activation to come, and is on screen if it is a question; or no screen is shown.
bool waitsForTheUser();

/// The control named `name` on the active screen, else on the other screens shown (the front one
/// first); null when none is shown.
QWidget *control(const QString &name);

/// What the database holds (every column of the orders, their lines, the customers and the
/// products) and what the screens shown show: every box, list, check box, option button and grid
/// cell, which screen has the keyboard and which control the focus (with its caret).
QString outcome();

} // namespace programstate
