#include "platform/ui/ScreenHost.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

#include "platform/basic/CommandScope.h"
#include "platform/basic/UserAction.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenEvents.h"

namespace ui {

namespace {

bool isEscape(const QEvent &event)
{
    const auto &key = static_cast<const QKeyEvent &>(event);
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

/// A window that stands for the program on the screen: not a popup list, a tooltip or the desktop.
bool isProgramWindow(const QWidget &widget)
{
    switch (widget.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

} // namespace

/// The X server's word that a window was destroyed. Qt does not pass it on for its own windows:
/// one that another program destroyed (as `xdotool windowclose` does) stays "visible" to the
/// program for ever, though nobody can see or reach it.
class ScreenHost::DestroyedWindows : public QAbstractNativeEventFilter {
public:
    explicit DestroyedWindows(ScreenHost &host) : m_host(host) { qApp->installNativeEventFilter(this); }
    ~DestroyedWindows() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    DestroyedWindows(const DestroyedWindows &) = delete;
    DestroyedWindows &operator=(const DestroyedWindows &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
            m_host.windowDestroyed(static_cast<const xcb_destroy_notify_event_t *>(message)->window);
        return false;
    }

private:
    ScreenHost &m_host;
};

ScreenHost::ScreenHost(QObject *parent) : QObject(parent)
{
    if (qApp)
        m_destroyed = std::make_unique<DestroyedWindows>(*this);
}

ScreenHost::~ScreenHost() = default;

ScreenHost &ScreenHost::instance()
{
    static ScreenHost host;
    return host;
}

void ScreenHost::attach(QWidget &screen, ScreenEvents &events, Ownership ownership)
{
    Entry entry;
    entry.events = &events;
    entry.ownership = ownership;
    m_entries.insert(&screen, entry);
    if (screen.isWindow() && screen.windowType() != Qt::SplashScreen)
        ProgramWindow::instance().take(screen);
    screen.installEventFilter(this);
    connect(&screen, &QObject::destroyed, this, &ScreenHost::forget);
    if (auto *dialog = qobject_cast<QDialog *>(&screen)) {
        // done() hides a dialog without a close event: Esc, accept() and reject() unload too.
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            const Entry *entry = entryOf(*dialog);
            if (entry && entry->loaded) {
                const basic::UserAction action;
                const LeaveChecks::ScreenCloses closing(*dialog);
                finishUnload(*dialog);
            }
        });
    }
}

bool ScreenHost::isAttached(const QWidget &screen) const
{
    return entryOf(screen) != nullptr;
}

void ScreenHost::load(QWidget &screen)
{
    Entry *entry = entryOf(screen);
    if (!entry || entry->loaded)
        return;
    entry->loaded = true;
    const basic::UserAction action;
    entry->events->formLoad();
}

bool ScreenHost::isLoaded(const QWidget &screen) const
{
    const Entry *entry = entryOf(screen);
    return entry && entry->loaded;
}

void ScreenHost::setMainWindow(QWidget *main)
{
    m_main = main;
}

bool ScreenHost::loadToShow(QWidget &screen)
{
    if (!basic::CommandScope::cancelled())
        load(screen);
    if (!basic::CommandScope::cancelled())
        return true;
    // A command whose call (its load of the screen included) was cancelled stops there: it opens
    // no screen, and one it loaded for showing goes, so the next use loads it afresh.
    const Entry *entry = entryOf(screen);
    if (entry && entry->loaded && !screen.isVisible()) {
        const LeaveChecks::ScreenCloses closing(screen);
        finishUnload(screen);
    }
    return false;
}

void ScreenHost::show(QWidget &screen)
{
    if (!loadToShow(screen))
        return;
    if (!screen.isVisible()) {
        screen.show();
        return;
    }
    m_stack.removeAll(&screen);
    m_stack.append(&screen);
    if (ProgramWindow::instance().holds(screen)) {
        ProgramWindow::instance().activate(screen);
    } else {
        screen.raise();
        screen.activateWindow();
    }
    postActivate(screen);
}

int ScreenHost::showModal(QDialog &screen)
{
    if (!loadToShow(screen))
        return QDialog::Rejected;
    QPointer<QDialog> guard(&screen);
    Entry *entry = entryOf(screen);
    if (entry)
        entry->inModal = true;
    int result = QDialog::Rejected;
    {
        // The screen's own actions run in its loop, apart from the command that showed it.
        const basic::ActionsApart apart;
        result = screen.exec();
    }
    entry = guard ? entryOf(*guard) : nullptr;
    if (entry) {
        entry->inModal = false;
        if (!entry->loaded && entry->ownership == Ownership::DeleteOnUnload)
            guard->deleteLater();
    }
    return result;
}

void ScreenHost::openModal(QDialog &screen, std::function<void(int result)> then)
{
    if (!loadToShow(screen)) {
        then(QDialog::Rejected);
        return;
    }
    if (Entry *entry = entryOf(screen))
        entry->inModal = true;
    // Modal as exec() makes it (ProgramWindow blocks the other screens while it is up), without
    // exec()'s loop.
    const bool wasShowModal = screen.testAttribute(Qt::WA_ShowModal);
    screen.setAttribute(Qt::WA_ShowModal, true);
    screen.setResult(0);
    // Connected after attach()'s own: the screen has unloaded when `then` runs.
    connect(
        &screen, &QDialog::finished, this,
        [this, guard = QPointer<QDialog>(&screen), wasShowModal, then = std::move(then)](int result) {
            if (!guard)
                return;
            guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
            {
                const basic::ActionsApart apart;  // the closing screen's action is over
                const basic::UserAction action;
                const InputGate::Hold hold;
                then(result);
            }
            Entry *entry = guard ? entryOf(*guard) : nullptr;
            if (entry) {
                entry->inModal = false;
                if (!entry->loaded && entry->ownership == Ownership::DeleteOnUnload)
                    guard->deleteLater();
            }
        },
        Qt::SingleShotConnection);
    screen.show();
}

bool ScreenHost::unload(QWidget &screen)
{
    if (screen.isVisible())
        return screen.close();
    // A hidden screen is asked as a closing one is.
    return onCloseRequested(screen);
}

bool ScreenHost::unloadAllExcept(const QWidget &keep)
{
    const QScopedValueRollback<bool> closing(m_closingForProgram, true);
    QList<QPointer<QWidget>> screens;
    for (QWidget *screen : visibleScreens())
        screens.prepend(screen);
    for (const QPointer<QWidget> &screen : screens) {
        if (!screen || screen == &keep || !screen->isVisible())
            continue;
        screen->close();
        // A screen may close itself from its own close command rather than accept the event:
        // what counts is whether it is still open.
        if (screen && screen->isVisible())
            return false;
    }
    return true;
}

QList<QWidget *> ScreenHost::visibleScreens() const
{
    QList<QWidget *> screens;
    for (const QPointer<QWidget> &screen : m_stack) {
        if (screen)
            screens.append(screen.data());
    }
    return screens;
}

bool ScreenHost::eventFilter(QObject *watched, QEvent *event)
{
    auto *screen = qobject_cast<QWidget *>(watched);
    if (!screen || !m_entries.contains(watched))
        return false;
    // Spontaneous show and hide come from the window system (minimise, restore), not from the
    // program opening or closing a screen.
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous())
            onShown(*screen);
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            onHidden(*screen);
        break;
    case QEvent::Close:
        if (!onCloseRequested(*screen)) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // Esc asks like the close box: QDialog's own handling would reject() without QueryUnload.
        if (isEscape(*event) && qobject_cast<QDialog *>(screen)) {
            screen->close();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

ScreenHost::Entry *ScreenHost::entryOf(const QWidget &screen)
{
    const auto it = m_entries.find(&screen);
    return it == m_entries.end() ? nullptr : &it.value();
}

const ScreenHost::Entry *ScreenHost::entryOf(const QWidget &screen) const
{
    const auto it = m_entries.constFind(&screen);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

void ScreenHost::onShown(QWidget &screen)
{
    load(screen);
    m_stack.removeAll(&screen);
    m_stack.append(&screen);
    postActivate(screen);
}

void ScreenHost::onHidden(QWidget &screen)
{
    m_stack.removeAll(nullptr);
    const bool wasTop = !m_stack.isEmpty() && m_stack.last() == &screen;
    m_stack.removeAll(&screen);
    if (wasTop && !m_stack.isEmpty())
        postActivate(*m_stack.last());
}

bool ScreenHost::onCloseRequested(QWidget &screen)
{
    const Entry *entry = entryOf(screen);
    if (!entry || !entry->loaded)
        return true;
    // A screen in the middle of a command is asked nothing: its save question waits until the
    // command has ended (the command closes its own screen through LeaveChecks::closeScreen()).
    if (LeaveChecks::commandRuns(screen))
        return false;
    // The user's Close (the button, Esc, the close box) is an action of its own; a command that
    // closes its own screen closes it as part of that command.
    const basic::UserAction action;
    const LeaveChecks::ScreenCloses closing(screen);
    if (!entry->events->formQueryUnload())
        return false;
    finishUnload(screen);
    return true;
}

void ScreenHost::finishUnload(QWidget &screen)
{
    Entry *entry = entryOf(screen);
    entry->loaded = false;
    entry->events->formUnload();
    entry = entryOf(screen);       // formUnload may have run code that touched the host
    if (entry && !entry->inModal && entry->ownership == Ownership::DeleteOnUnload)
        screen.deleteLater();
}

void ScreenHost::postActivate(QWidget &screen)
{
    Entry *entry = entryOf(screen);
    if (!entry || entry->activatePending)
        return;
    entry->activatePending = true;
    QMetaObject::invokeMethod(
        this, [this, target = QPointer<QWidget>(&screen)] { deliverActivate(target); }, Qt::QueuedConnection);
}

void ScreenHost::deliverActivate(QPointer<QWidget> screen)
{
    if (!screen)
        return;
    Entry *entry = entryOf(*screen);
    if (!entry || !entry->activatePending)
        return;  // delivered already, before an input
    entry->activatePending = false;
    // Only the screen on top when the program gets back to the loop becomes active; one that was
    // covered meanwhile is activated when the cover closes.
    const bool onTop = !m_stack.isEmpty() && m_stack.last() == screen;
    if (entry->loaded && screen->isVisible() && onTop) {
        const basic::UserAction action;  // the screen's load goes on here, as an action of its own
        entry->events->formActivate();
    }
    if (screen)
        emit activated(screen);
}

void ScreenHost::deliverPendingActivations()
{
    QList<QPointer<QWidget>> pending;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it.value().activatePending)
            pending.append(static_cast<QWidget *>(const_cast<QObject *>(it.key())));
    }
    for (const QPointer<QWidget> &screen : pending)
        deliverActivate(screen);
}

bool ScreenHost::activationPending(const QWidget &screen) const
{
    const Entry *entry = entryOf(screen);
    return entry && entry->activatePending;
}

void ScreenHost::windowDestroyed(quintptr id)
{
    // Qt destroys a window of its own only with its widget (or to make it anew), by which time
    // no widget holds that window any more: a widget that still does lost it to someone else.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->internalWinId() != id || !window->isVisible())
            continue;
        m_gone.append(window);
        if (!m_idleCheck) {
            m_idleCheck = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                                  &ScreenHost::checkWindowsLeft);
        }
    }
}

bool ScreenHost::windowsLeft() const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [this](const QWidget *window) {
        return window->isVisible() && isProgramWindow(*window)
               && std::none_of(m_gone.begin(), m_gone.end(),
                               [window](const QPointer<QWidget> &gone) { return gone == window; });
    });
}

void ScreenHost::checkWindowsLeft()
{
    if (!m_main || windowsLeft())
        return;
    // A question or modal screen that went with the window (every one lives in the program's
    // window) can be answered by nobody: it ends as its Esc ends it, and so does the command
    // that waits on it. (Ended from the loop, not from inside its wait to block.)
    if (auto *modal = qobject_cast<QDialog *>(ProgramWindow::modalScreen())) {
        QMetaObject::invokeMethod(modal, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // A command or a modal screen is still on (a modal loop waits inside it): it ends first.
    if (QThread::currentThread()->loopLevel() > 1 || basic::actionRuns())
        return;
    disconnect(std::exchange(m_idleCheck, {}));
    emit noWindowLeft();
}

void ScreenHost::forget(QObject *screen)
{
    m_entries.remove(screen);
    m_stack.removeIf([screen](const QPointer<QWidget> &p) { return !p || static_cast<QObject *>(p.data()) == screen; });
}

} // namespace ui
