#include "platform/ui/LeaveChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/basic/CommandScope.h"
#include "platform/basic/UserAction.h"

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

/// What the user does to a window: keys, clicks, the wheel.
bool isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

/// The top-level window `object` belongs to; a popup menu counts as the window it drops from.
const QWidget *ownerWindow(const QObject *object)
{
    const QWidget *widget = nullptr;
    for (; object && !widget; object = object->parent())
        widget = qobject_cast<const QWidget *>(object);
    if (!widget)
        return nullptr;
    const QWidget *window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

/// While a command runs: the user's input to the program's windows goes nowhere, but for the
/// windows the command opens (its questions, the screens it shows), which were not up when it
/// began. Input the program has read by the time the command ends (the window system delivers it
/// late, or the command let only its other events run) is dropped then, not delivered afterwards.
/// What comes after that goes where the user sends it, to the window then on top.
class LeaveChecks::InputHold : public QObject {
public:
    explicit InputHold(LeaveChecks &checks) : m_checks(&checks)
    {
        ++checks.m_running;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                m_held.append(window);
        }
        qApp->installEventFilter(this);
    }
    ~InputHold() override
    {
        // What the window system has handed over by now goes; the program's timers wait, so no
        // other work starts while the command is still on.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        qApp->removeEventFilter(this);
        if (m_checks)
            --m_checks->m_running;
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The close box (or the window manager's close key) is input too. (The program's own
        // close() reaches the window as a spontaneous close as well, the widget as a plain one.)
        const bool closeBox = event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType();
        if (!(isUserInput(*event) || closeBox) || !isHeld(watched))
            return false;
        event->ignore();
        return true;
    }

private:
    bool isHeld(const QObject *watched) const
    {
        const QWidget *window = nullptr;
        if (const auto *handle = qobject_cast<const QWindow *>(watched)) {
            for (const QWidget *topLevel : QApplication::topLevelWidgets()) {
                if (topLevel->windowHandle() == handle)
                    window = ownerWindow(topLevel);
            }
        } else {
            window = ownerWindow(watched);
        }
        return window && std::any_of(m_held.begin(), m_held.end(),
                                     [window](const QPointer<QWidget> &held) { return held == window; });
    }

    QPointer<LeaveChecks> m_checks;
    QList<QPointer<QWidget>> m_held;  // the windows that were up when the command began
};

LeaveChecks::LeaveChecks(QWidget &screen) : QObject(&screen), m_screen(screen)
{
    // Its boxes go with it, the one with the focus last but one: none of them is left by the user.
    connect(&screen, &QObject::destroyed, this, [this] { m_ending = true; });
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
    const InputHold hold(*this);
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
    const std::function<bool()> run = *check;  // the check may reshape the screen
    // The user leaving a box is an action of its own; a command settling it is part of that command.
    const basic::UserAction action;
    return run();
}

bool LeaveChecks::settle()
{
    QWidget *box = m_pending.data();
    m_pending.clear();
    if (!box) {
        // A menu item or shortcut runs the command while the focus is still in the box.
        // (The typing part of a list box stands for the box.)
        for (QWidget *focused = QApplication::focusWidget(); focused && !box;
             focused = focused->parentWidget()) {
            if (m_checks.contains(focused))
                box = focused;
            if (focused->isWindow())
                break;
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
    // While a focus moves, the application's focus widget is already the one it goes to.
    QWidget *next = QApplication::focusWidget();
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
