#include "platform/ui/LeaveChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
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

/// A key that types into a box or moves within it or on to the next box: a character (with Shift,
/// on the keypad or typed with AltGr), Backspace, Delete, Tab and the arrows. Keys held with
/// Control, Alt or Meta, Esc, Enter and the function keys act on the screen.
bool typesInABox(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

/// Shift, Control, Alt, AltGr, Meta or a lock key pressed alone: no key of its own.
bool isModifierKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

/// A press of a mouse button, a tap or a pen: the user points at something.
bool isPress(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

/// A window that takes all input while it is up: a question, a message, a modal screen.
bool isModalWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() && widget->isModal();
}

using HeldKeys = std::deque<std::unique_ptr<QKeyEvent>>;

/// The typing keys that commands held, delivered in the order typed once they have ended, each to
/// the box then focused, before any key the program reads afterwards. When no window of the
/// program has the focus (the command closed the active window and the window system has not yet
/// activated the one below), they go once one has it, or into the window the user clicks first,
/// before the click. A question, message or screen that comes up meanwhile (a delivered Tab left a
/// box whose check refused it) takes none of them, and the rest go nowhere: they were typed before
/// it was up.
class TypedKeys : public QObject {
public:
    static TypedKeys &instance()
    {
        static QPointer<TypedKeys> keys;
        if (!keys)
            keys = new TypedKeys(qApp);
        return *keys;
    }

    /// Adds `keys` after those still to go and delivers them, unless a delivery is under way: a
    /// command that a delivered key ran (Space on a button) held what came while it ran, typed
    /// after the keys still to go.
    void deliver(HeldKeys keys)
    {
        for (std::unique_ptr<QKeyEvent> &key : keys)
            m_keys.push_back(std::move(key));
        if (!m_delivering)
            deliverTo(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_keys.empty())
            return false;
        if (event->type() == QEvent::Show && isModalWindow(watched)) {
            m_keys.clear();
        } else if (!m_delivering && watched->isWidgetType()
                   && (event->type() == QEvent::MouseButtonPress
                       || event->type() == QEvent::NonClientAreaMouseButtonPress)) {
            deliverTo(static_cast<QWidget *>(watched)->window()->focusWidget());
        }
        return false;
    }

private:
    explicit TypedKeys(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!m_delivering && !m_keys.empty())
                deliverTo(now);
        });
    }

    /// Sends the keys one by one to `box`, then to wherever the focus has gone.
    void deliverTo(QWidget *box)
    {
        m_delivering = true;
        while (box && !m_keys.empty()) {
            const std::unique_ptr<QKeyEvent> key = std::move(m_keys.front());
            m_keys.pop_front();
            QCoreApplication::sendEvent(box, key.get());
            box = QApplication::focusWidget();
        }
        m_delivering = false;
    }

    HeldKeys m_keys;
    bool m_delivering = false;
};

} // namespace

/// While a command runs: the user's clicks, the wheel, the close box and the keys that act on a
/// screen go nowhere in the program's windows, but for the windows the command opens (its
/// questions, the screens it shows), which were not up when it began. Keys that type in a box are
/// held and delivered once the command has ended (TypedKeys), where the focus then is; those held
/// before the command brings up a question, message or modal screen go nowhere (the window system
/// drops those that come while it is up), and so do those typed after a dropped key that acts on
/// the screen, click or close: they were meant for where that would have led. Input the program has read by the time the command ends
/// (the window system delivers it late, or the command let only its other events run) is held or
/// dropped then, not delivered afterwards. What comes after that goes where the user sends it, to
/// the window then on top.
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
        // What the window system has handed over by now is held or goes; the program's timers
        // wait, so no other work starts while the command is still on.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        qApp->removeEventFilter(this);
        if (m_checks)
            --m_checks->m_running;
        TypedKeys::instance().deliver(std::move(m_keys));
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && isModalWindow(watched) && !isHeld(watched)) {
            m_keys.clear();  // a question of the command: keys typed before it are not for it
            return false;
        }
        // The close box (or the window manager's close key) is input too. (The program's own
        // close() reaches the window as a spontaneous close as well, the widget as a plain one.)
        const bool closeBox = event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType();
        if (!(isUserInput(*event) || closeBox) || !isHeld(watched))
            return false;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key) {
            const auto &keyEvent = static_cast<const QKeyEvent &>(*event);
            if (event->type() == QEvent::KeyPress) {
                if (!typesInABox(keyEvent))
                    m_actedOn = m_actedOn || !isModifierKey(keyEvent);
                else if (!m_actedOn)
                    m_keys.emplace_back(static_cast<QKeyEvent *>(event->clone()));
            }
            event->accept();  // taken here: not offered to the box's parents again
            return true;
        }
        if (isPress(*event) || closeBox)
            m_actedOn = true;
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
    HeldKeys m_keys;                  // typed in them, in order
    // A key that acts on the screen, or a click, was dropped: what the user typed after it was
    // meant for wherever that would have taken the focus (another box, the screen below, an
    // answer), so it goes nowhere rather than into the box the command left the focus in.
    bool m_actedOn = false;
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
        // (The typing part of a list box stands for the box.) While another window has the focus
        // (a question just answered, whose window the window system has not yet taken away), the
        // box is the one the screen will give the focus back to.
        QWidget *start = QApplication::focusWidget();
        if (!start || start->window() != m_screen.window())
            start = m_screen.window()->focusWidget();
        for (QWidget *focused = start; focused && !box; focused = focused->parentWidget()) {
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
