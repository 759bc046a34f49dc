#include "platform/ui/LeaveChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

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

/// What the user does to a window: keys, clicks, the wheel. (The close box is the screen host's:
/// it closes no screen whose command runs.)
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

/// While a command runs: the user's input to the screen's window goes nowhere.
class LeaveChecks::InputHold : public QObject {
public:
    explicit InputHold(LeaveChecks &checks) : m_checks(checks)
    {
        ++m_checks.m_running;
        qApp->installEventFilter(this);
    }
    ~InputHold() override
    {
        qApp->removeEventFilter(this);
        --m_checks.m_running;
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isUserInput(*event) || !onScreen(watched))
            return false;
        return true;
    }

private:
    bool onScreen(const QObject *watched) const
    {
        const QWidget *screen = m_checks.m_screen.window();
        if (const auto *window = qobject_cast<const QWindow *>(watched))
            return screen->windowHandle() && window == screen->windowHandle();
        return ownerWindow(watched) == screen;
    }

    LeaveChecks &m_checks;
};

LeaveChecks::LeaveChecks(QWidget &screen) : QObject(&screen), m_screen(screen) {}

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
    if (!settle())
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

bool LeaveChecks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || m_refocusing)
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
