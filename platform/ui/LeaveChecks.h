#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <type_traits>

class QAbstractButton;
class QWidget;

namespace ui {

/// The checks a screen runs when the user leaves one of its boxes, and the commands that settle
/// that box before their own work.
///
/// A box's check runs when the user leaves it (Tab, a click elsewhere), not when a popup list or
/// another window takes the focus. A command is registered in one call (addCommand) that runs
/// settle() before the command's own work: the check of the box the user was in (the one just
/// left for the command, or the one that still has the focus when a menu item or shortcut runs
/// the command), once. A refusal stops the command; a question is asked and the command then goes
/// on with the answer. Leaving a box for a command's control by mouse or shortcut leaves the check
/// to the command, so a click on a command (or the second click of a double-click on a line) is
/// never lost to a question asked on the way, whatever the window system does with the click
/// while the question is up. A command pressed but not clicked (the mouse let go elsewhere) keeps
/// the check for when the focus moves on to anything but a command.
///
/// While a command runs (an InputGate::Hold lives), the keys typed meanwhile wait in Qt's own queue
/// and go once it has ended to the control that has the focus then (see InputGate), and the screen
/// host asks no closing question (commandRuns()). Another screen taking the focus (a question, a
/// screen opened or brought to the front) is not the user leaving the box.
///
/// A screen being closed (from its close request until it is hidden), hidden or destroyed runs no
/// check when the focus leaves one of its boxes: the user left the screen, not the box.
///
/// Controls that are no commands (Close, Cancel: they never run a field check) are simply not
/// added. User-interface thread only.
class LeaveChecks : public QObject {
    Q_OBJECT
public:
    explicit LeaveChecks(QWidget &screen);
    ~LeaveChecks() override;

    /// `check` runs when the user leaves `box`; true when the box passed, false when it refused
    /// (its message shown and the focus put back through refocus()).
    void watch(QWidget &box, std::function<bool()> check);

    /// Makes `button` a command: a click runs `command` through run().
    void addCommand(QAbstractButton &button, std::function<void()> command);
    /// Makes `signal` of `trigger` (a double-click on a line, a menu item) run `command` through
    /// run(). Leaving a box for a `trigger` that is a control of the screen leaves the box's check
    /// to the command, as for a button.
    template <class Trigger, class Signal>
    void addCommand(Trigger &trigger, Signal signal, std::function<void()> command)
    {
        if constexpr (std::is_base_of_v<QWidget, Trigger>)
            markCommand(trigger);
        connect(&trigger, signal, this, [this, run = std::move(command)] { this->run(run); });
    }

    /// Runs `command` as a command of the screen, one action of the user (basic::CommandScope)
    /// during which no input reaches the screens up when it began: settle() first, then `command`. False, and
    /// nothing run, when the box refused or an error box in its check was answered Cancel (that
    /// ends the command). A check the user's leaving a box runs is an action of its own. A command
    /// run by a running command is part of it: it runs at once, already settled.
    bool run(const std::function<void()> &command);
    /// True while a command of this screen runs.
    bool running() const { return m_running > 0; }
    /// What a command runs first: the check of the box the user was in on this screen (the one
    /// just left for the command, or the one that has the focus, or had it last while another
    /// window, a question say, was on top), if it has not run since the user left it. False when
    /// the box refused. Yes to the save question settles this way before the screen's Save.
    bool settle();
    /// True while a command of `screen` runs (its LeaveChecks, if any, says so).
    static bool commandRuns(const QWidget &screen);
    /// Closes the screen from its own running command (a deleted record): the close goes through
    /// the screen host as usual. False when the screen stays open.
    bool closeScreen();

    /// Puts the focus back into a refused `box` without running the check of the box the focus
    /// was going to, which the user did not leave (two refused boxes would pull the focus back and
    /// forth for ever).
    void refocus(QWidget &box);
    /// True while refocus() moves the focus.
    bool refocusing() const { return m_refocusing; }

    /// While it lives, `screen` is being closed (its closing question, its unload): the focus
    /// leaving its boxes runs no check. The screen host holds one while it closes a screen.
    class ScreenCloses {
    public:
        explicit ScreenCloses(QWidget &screen);
        ~ScreenCloses();
        ScreenCloses(const ScreenCloses &) = delete;
        ScreenCloses &operator=(const ScreenCloses &) = delete;

    private:
        QList<QPointer<LeaveChecks>> m_checks;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markCommand(QWidget &control);
    bool isCommand(const QWidget *widget) const;
    bool runCheck(QWidget *box);
    /// True while the screen is closed, hidden or destroyed.
    bool screenLeft() const;

    QWidget &m_screen;
    QHash<QObject *, std::function<bool()>> m_checks;
    QSet<QObject *> m_commands;
    QPointer<QWidget> m_pending;  // left for a command whose click has not come yet
    bool m_refocusing = false;
    bool m_checking = false;  // a box's check runs (it may show a message, which takes the focus)
    bool m_ending = false;  // the screen is being destroyed
    int m_closing = 0;
    int m_running = 0;
};

} // namespace ui
