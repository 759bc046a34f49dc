#include "platform/ui/LeaveChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>

#include "platform/basic/CommandScope.h"
#include "platform/basic/UserAction.h"
#include "platform/ui/InputGate.h"

namespace ui {

namespace {

/// A popup list or another window taking the focus is not the user leaving the box.
bool userLeaves(const QFocusEvent &event)
{
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

/// The focus went to a button by a click or its shortcut: its command is about to run.
bool towardsCommand(const QFocusEvent &event)
{
    return event.reason() == Qt::MouseFocusReason || event.reason() == Qt::ShortcutFocusReason;
}

} // namespace

LeaveChecks::LeaveChecks(QWidget &screen) : QObject(&screen), m_screen(screen)
{
    // Its boxes go with it, the one with the focus last but one: none of them is left by the user.
    connect(&screen, &QObject::destroyed, this, [this] { m_ending = true; });
    InputGate::install();  // (the program's main() has made it already)
}

LeaveChecks::~LeaveChecks() = default;

void LeaveChecks::watch(QWidget &box, std::function<bool()> check)
{
    m_checks.insert(&box, std::move(check));
    box.installEventFilter(this);
    connect(&box, &QObject::destroyed, this, [this](QObject *gone) { m_checks.remove(gone); });
}

void LeaveChecks::addCommand(QAbstractButton &button, std::function<void()> command)
{
    addCommand(button, &QAbstractButton::clicked, std::move(command));
}

void LeaveChecks::markCommand(QWidget &control)
{
    m_commands.insert(&control);
    control.installEventFilter(this);
    connect(&control, &QObject::destroyed, this, [this](QObject *gone) { m_commands.remove(gone); });
}

bool LeaveChecks::run(const std::function<void()> &command)
{
    if (running()) {
        command();
        return true;
    }
    ++m_running;
    const InputGate::Hold hold;
    struct Ended {
        QPointer<LeaveChecks> checks;
        ~Ended()
        {
            if (checks)
                --checks->m_running;
        }
    } ended{this};
    // The command is the user's action from its settling on: a Cancel in the check ends it too.
    const basic::CommandScope scope;
    if (!settle() || basic::CommandScope::cancelled())
        return false;
    command();
    return true;
}

bool LeaveChecks::commandRuns(const QWidget &screen)
{
    const auto all = screen.findChildren<LeaveChecks *>(Qt::FindDirectChildrenOnly);
    return std::any_of(all.begin(), all.end(), [](const LeaveChecks *checks) { return checks->running(); });
}

bool LeaveChecks::closeScreen()
{
    const int running = m_running;
    m_running = 0;  // the command itself closes: no stranger's close
    const QPointer<QWidget> screen(&m_screen);
    const bool closed = m_screen.close();
    if (screen)
        m_running = running;
    return closed;
}

bool LeaveChecks::isCommand(const QWidget *widget) const
{
    return widget && m_commands.contains(const_cast<QWidget *>(widget));
}

bool LeaveChecks::runCheck(QWidget *box)
{
    const auto check = m_checks.constFind(box);
    if (check == m_checks.constEnd())
        return true;
    // A check runs once for one leaving: the message it shows takes the focus from the box (and
    // may leave none for a moment as it comes up), which is not the user leaving it again.
    if (m_checking)
        return false;
    const std::function<bool()> run = *check;  // the check may reshape the screen
    // The user leaving a box is an action of its own; a command settling it is part of that command.
    const basic::UserAction action;
    const QScopedValueRollback<bool> checking(m_checking, true);
    return run();
}

bool LeaveChecks::settle()
{
    QWidget *box = m_pending.data();
    m_pending.clear();
    if (!box) {
        // A menu item or shortcut runs the command while the focus is still in the box.
        // (The typing part of a list box stands for the box.) While another window has the focus
        // (a question just answered, whose window the window system has not yet taken away), the
        // box is the one the screen will give the focus back to.
        QWidget *start = QApplication::focusWidget();
        if (!start || !m_screen.isAncestorOf(start))
            start = m_screen.focusWidget();
        for (QWidget *focused = start; focused && focused != &m_screen && !box; focused = focused->parentWidget()) {
            if (m_checks.contains(focused))
                box = focused;
        }
    }
    return !box || runCheck(box);
}

void LeaveChecks::refocus(QWidget &box)
{
    m_pending.clear();
    m_refocusing = true;
    box.setFocus(Qt::OtherFocusReason);
    m_refocusing = false;
}

LeaveChecks::ScreenCloses::ScreenCloses(QWidget &screen)
{
    for (LeaveChecks *checks : screen.findChildren<LeaveChecks *>(Qt::FindDirectChildrenOnly)) {
        ++checks->m_closing;
        m_checks.append(checks);
    }
}

LeaveChecks::ScreenCloses::~ScreenCloses()
{
    for (const QPointer<LeaveChecks> &checks : m_checks) {
        if (checks)
            --checks->m_closing;
    }
}

bool LeaveChecks::screenLeft() const
{
    // m_screen is still a widget while it deletes its boxes (it hid itself first).
    return m_ending || m_closing > 0 || !m_screen.isVisible();
}

bool LeaveChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || m_refocusing || screenLeft())
        return QObject::eventFilter(watched, event);
    const auto &focus = static_cast<const QFocusEvent &>(*event);
    if (!userLeaves(focus))
        return QObject::eventFilter(watched, event);
    // While a focus moves, the application's focus widget is already the one it goes to. Another
    // screen taking the focus (a question, a screen opened or brought to the front) is not the
    // user leaving the box.
    QWidget *next = QApplication::focusWidget();
    if (next && !m_screen.isAncestorOf(next))
        return QObject::eventFilter(watched, event);
    if (m_checks.contains(watched)) {
        auto *box = static_cast<QWidget *>(watched);
        if (isCommand(next) && towardsCommand(focus)) {
            m_pending = box;  // the command settles it first
        } else {
            m_pending.clear();
            runCheck(box);
        }
    } else if (m_commands.contains(watched) && m_pending && !isCommand(next)) {
        // Pressed without a click, and the user went on elsewhere: the box is left after all.
        QWidget *box = m_pending.data();
        m_pending.clear();
        runCheck(box);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
