#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QAbstractButton;
class QWidget;

namespace ui {

/// The checks a screen runs when the user leaves one of its boxes, and the commands that settle
/// that box before their own work.
///
/// A box's check runs when the user leaves it (Tab, a click elsewhere), not when a popup list or
/// another window takes the focus. Leaving a box for a command button by mouse or shortcut leaves
/// the check to the command instead: the command calls settle() first, which runs the check of
/// the box the user was in (the one just left for the command, or the one that still has the
/// focus when a menu item or shortcut runs the command), once. A refusal stops the command; a
/// question is asked and the command then goes on with the answer. So a click on a command is
/// never lost to a question asked on the way, whatever the window system does with the click
/// while the question is up. A command pressed but not clicked (the mouse let go elsewhere) keeps
/// the check for when the focus moves on to anything but a command.
///
/// Buttons that are no commands (Close, Cancel: they never run a field check) are simply not
/// added. User-interface thread only.
class LeaveChecks : public QObject {
    Q_OBJECT
public:
    explicit LeaveChecks(QObject &owner);
    ~LeaveChecks() override;

    /// `check` runs when the user leaves `box`; true when the box passed, false when it refused
    /// (its message shown and the focus put back through refocus()).
    void watch(QWidget &box, std::function<bool()> check);
    /// Leaving a box for `button` leaves the box's check to the button's command.
    void addCommand(QAbstractButton &button);

    /// What every command runs first: the check of the box the user was in, if it has not run
    /// since the user left it. False when the box refused: the command stops.
    bool settle();

    /// Puts the focus back into a refused `box` without running the check of the box the focus
    /// was going to, which the user did not leave (two refused boxes would pull the focus back and
    /// forth for ever).
    void refocus(QWidget &box);
    /// True while refocus() moves the focus.
    bool refocusing() const { return m_refocusing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCommand(const QWidget *widget) const;
    bool runCheck(QWidget *box);

    QHash<QObject *, std::function<bool()>> m_checks;
    QSet<QObject *> m_commands;
    QPointer<QWidget> m_pending;  // left for a command whose click has not come yet
    bool m_refocusing = false;
};

} // namespace ui
