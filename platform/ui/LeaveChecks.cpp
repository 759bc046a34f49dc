#include "platform/ui/LeaveChecks.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "platform/basic/CommandScope.h"
#include "platform/basic/UserAction.h"
#include "platform/ui/AboutBox.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/ScreenHost.h"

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

/// A box that asks or tells and is answered by its buttons (a question, a message, an error box,
/// the About box): no key typed before it came up answers it.
bool isQuestion(const QObject *object)
{
    return qobject_cast<const QMessageBox *>(object) || qobject_cast<const AdminStandardConfirmDialog *>(object)
           || qobject_cast<const AboutBox *>(object);
}

/// The X server's connection, or null on another window system.
xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

/// The window manager's own window, where it puts the keyboard while no window has it
/// (_NET_SUPPORTING_WM_CHECK on the root window), or none.
xcb_window_t windowManagersWindow(xcb_connection_t *connection, xcb_window_t root)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return XCB_NONE;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!property)
        return XCB_NONE;
    xcb_window_t window = XCB_NONE;
    if (xcb_get_property_value_length(property) >= int(sizeof(xcb_window_t)))
        window = *static_cast<const xcb_window_t *>(xcb_get_property_value(property));
    std::free(property);
    return window;
}

/// True when the X server sends the keyboard to a window of another program (the user went
/// there); false while it sends it to one of ours, or to none yet (a window of ours just closed and
/// the window manager has not yet given the keyboard to the next one: the keyboard is nowhere, on
/// the root window or on the window manager's own), and on other window systems.
bool anotherProgramHasTheKeyboard()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem > 0 && (focus == screens.data->root || focus == windowManagersWindow(connection, screens.data->root)))
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::none_of(windows.begin(), windows.end(),
                        [focus](const QWindow *window) { return window->handle() && window->winId() == focus; });
}

/// What the keyboard sends a window: a key pressed or let go, or the text an input method made of
/// several keys (a dead key and its letter).
bool isKeyboardInput(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease
           || event.type() == QEvent::InputMethod;
}

/// The key as the program would send it: not spontaneous, so that Qt offers a key press to the
/// shortcuts (access letters, Ctrl+ keys) before the focused control, as for a key of the window
/// system.
std::unique_ptr<QEvent> keptCopy(const QEvent &event)
{
    if (event.type() == QEvent::InputMethod)
        return std::unique_ptr<QEvent>(event.clone());
    const auto &key = static_cast<const QKeyEvent &>(event);
    return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                       key.isAutoRepeat(), key.count());
}

using HeldKeys = std::deque<std::unique_ptr<QEvent>>;

/// The keys that commands held, delivered once they have ended in the order typed, each as a key
/// typed at that moment would go: to the focused control of the program's active window, through
/// the shortcuts, default buttons and access letters. A key that runs a command (Alt+O) makes the
/// rest wait behind that command and the keys typed while it runs (the command's hold takes them).
/// While none of the program's windows is active and the window system has not given the keyboard
/// to another program (a window of ours just closed, the next not yet made active), the keys wait
/// for ours; once another program has the keyboard, or a modal window is up that is not the active
/// one, or the program itself shows or closes a window meanwhile, they go nowhere. A question or message that a delivered key brings up takes none of the
/// rest: they were typed before it was up.
class TypedKeys : public QObject {
public:
    static TypedKeys &instance()
    {
        static QPointer<TypedKeys> keys;
        if (!keys)
            keys = new TypedKeys(qApp);
        return *keys;
    }

    /// Adds `keys` after those still to go and delivers them, unless a delivery is under way (a
    /// delivered key ran a command, which held what came while it ran): that one goes on with them.
    /// `now`: delivered at once all the same, into a screen that a delivered key's command opened.
    void deliver(HeldKeys keys, bool now = false)
    {
        for (std::unique_ptr<QEvent> &key : keys)
            m_keys.push_back(std::move(key));
        if (m_delivering && !now)
            return;
        const bool delivering = std::exchange(m_delivering, true);
        while (!m_keys.empty()) {
            QWidget *target = receiver();
            if (!target) {
                if (anotherProgramHasTheKeyboard() || !xConnection())
                    m_keys.clear();  // else they wait for a window of ours to become active
                break;
            }
            const std::unique_ptr<QEvent> key = std::move(m_keys.front());
            m_keys.pop_front();
            QCoreApplication::sendEvent(target, key.get());
        }
        m_delivering = delivering;
    }

    /// The keys still to go, taken by a command that a delivered key began: they were typed before it.
    HeldKeys takeRest() { return std::exchange(m_keys, {}); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && isModalWindow(watched) && isQuestion(watched))
            m_keys.clear();
        else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !m_delivering && !m_keys.empty()
                 && !event->spontaneous() && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            m_keys.clear();  // waiting for the next active window, which the program itself then changed
        else if (event->type() == QEvent::WindowActivate && !m_keys.empty() && !m_delivering)
            QMetaObject::invokeMethod(this, [this] { deliver({}); }, Qt::QueuedConnection);
        else if (event->type() == QEvent::ApplicationStateChange && watched == qApp && !m_keys.empty()
                 && QGuiApplication::applicationState() != Qt::ApplicationActive && anotherProgramHasTheKeyboard())
            m_keys.clear();
        return false;
    }

private:
    explicit TypedKeys(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

    /// Where a key typed now goes: the focused control of the program's active window (its open
    /// popup list, if any); none when no window of the program is active or the active one is
    /// behind a modal window.
    static QWidget *receiver()
    {
        QWidget *window = QApplication::activePopupWidget();
        if (!window) {
            window = QApplication::activeWindow();
            const QWidget *modal = QApplication::activeModalWidget();
            if (!window || !window->isVisible() || (modal && modal != window))
                return nullptr;
        }
        QWidget *focused = window->focusWidget();
        return focused ? focused : window;
    }

    HeldKeys m_keys;
    bool m_delivering = false;
};

/// The keys the X server has sent the program's windows that have not yet reached them as key
/// events, in the order read: Qt reads the window system's events in bursts and hands them on one
/// by one, so a command can begin while keys read with the one that started it still wait to go.
/// A hold takes them as typed before its command began, ahead of the keys typed while it runs.
/// (A dead key's press never reaches a window: the key read after it takes it off.) The input
/// method hands over the letter it makes of a dead key and the next key as it reads that key,
/// ahead of the keys read before, which still wait: the letter then waits in its key's place and
/// goes right before the first key read after it (or is held there by a command that begins).
class KeysRead : public QObject, public QAbstractNativeEventFilter {
public:
    struct Key {
        QEvent::Type type;
        quint32 code;
        WId window;
        std::shared_ptr<const QEvent> letter;  // what the input method made of it, still to go
    };

    static KeysRead &instance()
    {
        static QPointer<KeysRead> keys;
        if (!keys)
            keys = new KeysRead(qApp);
        return *keys;
    }

    const std::deque<Key> &waiting() const { return m_waiting; }
    /// A hold has taken or dropped every key read by the end of its command.
    void clear() { m_waiting.clear(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto *key = static_cast<const xcb_key_press_event_t *>(message);
            const QEvent::Type kind = type == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease;
            m_waiting.push_back({kind, key->detail, WId(key->event), nullptr});
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod && !m_sending && m_waiting.size() > 1
            && m_waiting.back().type == QEvent::KeyPress && !m_waiting.back().letter) {
            // Made of the key being read while keys read before it wait to go: its place.
            m_waiting.back().letter = std::shared_ptr<const QEvent>(keptCopy(*event));
            event->accept();
            return true;
        }
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous()
            && watched->isWindowType()) {
            const auto &key = static_cast<const QKeyEvent &>(*event);
            const auto read = std::find_if(m_waiting.begin(), m_waiting.end(), [&key](const Key &k) {
                return k.type == key.type() && k.code == key.nativeScanCode();
            });
            if (read != m_waiting.end()) {
                std::vector<std::shared_ptr<const QEvent>> letters;
                for (auto k = m_waiting.begin(); k != read; ++k) {
                    if (k->letter)
                        letters.push_back(k->letter);
                }
                m_waiting.erase(m_waiting.begin(), read + 1);
                for (const std::shared_ptr<const QEvent> &letter : letters)
                    sendLetter(*letter);
            }
        }
        return false;
    }

private:
    explicit KeysRead(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }

    /// The letter goes where a key typed now goes.
    void sendLetter(const QEvent &letter)
    {
        QObject *target = QGuiApplication::focusObject();
        if (!target)
            return;
        const std::unique_ptr<QEvent> copy = keptCopy(letter);
        m_sending = true;
        QCoreApplication::sendEvent(target, copy.get());
        m_sending = false;
    }

    std::deque<Key> m_waiting;
    bool m_sending = false;
};

} // namespace

/// While a command runs, the user's input to the windows that were up when it began waits or
/// goes: what a key would act on may change, so every key (and the text an input method makes of
/// a dead key and its letter) waits and goes once the command has ended, as if typed then
/// (TypedKeys); no shortcut takes it meanwhile. A click, the wheel or the close box goes nowhere,
/// and neither do the keys typed after it: what the pointer aimed at may have moved, and those
/// keys were meant for where it would have led. The keys held before the command brings up a
/// question or message go nowhere either; those held before it opens a screen go to that screen
/// (see nativeEventFilter). Its own questions and the screens it opens were not up when it began
/// and take input as usual. Input the program has read by the time the
/// command ends (the window system delivers it late, or the command let only its other events
/// run) is held or dropped then, not delivered afterwards.
class LeaveChecks::InputHold : public QObject, public QAbstractNativeEventFilter {
public:
    explicit InputHold(LeaveChecks &checks) : m_checks(&checks)
    {
        ++checks.m_running;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                m_held.append(window);
        }
        // The keys a delivery still had to give (a delivered key began this command), then those
        // read before the command began and still to reach their window, come first.
        for (std::unique_ptr<QEvent> &key : TypedKeys::instance().takeRest()) {
            m_places.push_back({key->type(), 0, std::move(key)});
            ++m_early;
        }
        for (const KeysRead::Key &key : KeysRead::instance().waiting()) {
            if (isHeldWindow(key.window))
                m_places.push_back({key.type, key.code, nullptr});
            if (key.letter && isHeldWindow(key.window))
                m_places.push_back({QEvent::None, 0, keptCopy(*key.letter)});
        }
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
        connect(&ScreenHost::instance(), &ScreenHost::activated, this, [this](QWidget *screen) {
            if (screen == m_opened)
                handOverWhenReady();
        });
    }
    ~InputHold() override
    {
        // What the window system has handed over by now is held or goes; the program's timers
        // wait, so no other work starts while the command is still on.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
        KeysRead::instance().clear();
        if (m_checks)
            --m_checks->m_running;
        TypedKeys::instance().deliver(takeKeys());
    }
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    /// Each key the X server sends a held window takes its place in the order typed when the
    /// program reads it. The input method turns a dead key and its letter into the letter at
    /// once, while Qt's own key events for the keys read before wait in its queue: the letter
    /// takes the place of the key that completed it, the key event the place of its key.
    /// While a screen the command opened is not yet the user's (made active and activated), the
    /// keys the X server sends any window of the program wait as they were read, and go to that
    /// screen once it is, after the keys held before it came up: sent again to its window, so that
    /// Qt reads them (input method included) as it reads a key typed there.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || m_pointed)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return false;
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        const bool sentAgain = (event->response_type & 0x80) != 0;
        const bool opened = m_opened && m_opened->isVisible();
        const WId window = WId(key->event);
        if (sentAgain && m_sentAgain > 0) {
            --m_sentAgain;
            if (!isShownWindow(window)) {
                // Sent to a screen that closed meanwhile (a key before it closed it): to the screen on top.
                if (const QWidget *top = topScreen())
                    sendAgain(copyOf(*key), top->winId());
                return true;
            }
        } else if (!sentAgain && isProgramWindow(window)) {
            if (opened && !m_handedOver) {
                m_waiting.push_back(copyOf(*key));  // for the opened screen, once it is the user's
                return true;
            }
            // Sent to a window behind the opened screen (it would take nothing), or read while keys
            // sent again are still to come: to the opened screen, behind them.
            const bool behind = opened && isHeldWindow(window);
            if (behind || m_sentAgain > 0) {
                sendAgain(copyOf(*key), behind ? m_opened->winId() : window);
                return true;
            }
        }
        const bool held = isHeldWindow(WId(key->event)) && !(m_opened && m_opened->isVisible());
        if (held)
            m_places.push_back({type == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease, key->detail, nullptr});
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && isModalWindow(watched) && !isHeld(watched)) {
            if (isQuestion(watched)) {
                m_places.clear();  // a question of the command: keys typed before it are not for it
                m_early = 0;
            } else if (!m_opened) {
                openScreen(*static_cast<QWidget *>(watched));
            }
            return false;
        }
        if (watched == m_opened && event->type() == QEvent::WindowActivate) {
            QMetaObject::invokeMethod(this, [this] { handOverWhenReady(); }, Qt::QueuedConnection);
            return false;
        }
        if (watched == m_opened && event->type() == QEvent::Hide) {
            // Closed before it was the user's: the keys read for it go to the screen then on top.
            m_opened = nullptr;
            m_handedOver = false;
            for (const RawKey &raw : std::exchange(m_waiting, {})) {
                if (const QWidget *top = topScreen())
                    sendAgain(raw, top->winId());
            }
            return false;
        }
        // The close box (or the window manager's close key) is input too. (The program's own
        // close() reaches the window as a spontaneous close as well, the widget as a plain one.)
        const bool closeBox = event->type() == QEvent::Close && event->spontaneous() && watched->isWidgetType();
        const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
        if (!(isUserInput(*event) || isKeyboardInput(*event) || shortcutOverride || closeBox) || !isHeld(watched))
            return false;
        if (shortcutOverride || isKeyboardInput(*event)) {
            // Taken here: no shortcut runs on it and the key comes as a key, held until the end.
            if (!shortcutOverride && !m_pointed)
                keep(*event);
            event->accept();
            return true;
        }
        if (isPress(*event) || event->type() == QEvent::Wheel || closeBox) {
            // Keys read before the click have come by now; the places still empty were taken by
            // the input method or typed after it.
            m_places.erase(std::remove_if(m_places.begin(), m_places.end(),
                                          [](const Place &place) { return !place.event; }),
                           m_places.end());
            m_pointed = true;
        }
        event->ignore();
        return true;
    }

private:
    using RawKey = std::array<char, 32>;  // an X key event as the server sent it

    /// The command opens `screen` (its own key began it: the item screen after Add, a search after
    /// Find): the keys typed so far are the user's first keys in it. Those the program has read by
    /// now are held first, while the windows behind it still take them.
    void openScreen(QWidget &screen)
    {
        m_opened = &screen;
        // (Only the X server hands over keys the program has read and not yet delivered.)
        if (xConnection())
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    }

    /// Once the opened screen is the active window and has had its activation, the keys held for
    /// it go there, in the order typed.
    void handOverWhenReady()
    {
        if (!m_opened || m_handedOver || !m_opened->isVisible() || QApplication::activeWindow() != m_opened
            || ScreenHost::instance().activationPending(*m_opened))
            return;
        m_handedOver = true;
        // The keys read for it go back through the X server first: they come after the held keys,
        // which go at once, and after whatever those begin (a command holds them in their place).
        for (const RawKey &raw : std::exchange(m_waiting, {}))
            sendAgain(raw, m_opened->winId());
        TypedKeys::instance().deliver(takeKeys(), true);
    }

    static RawKey copyOf(const xcb_key_press_event_t &key)
    {
        RawKey raw{};
        std::memcpy(raw.data(), &key, sizeof(key));
        return raw;
    }

    static bool isShownWindow(WId id)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [id](const QWidget *window) { return window->isVisible() && window->internalWinId() == id; });
    }

    /// The screen a key typed now is meant for once the one it was sent to has closed.
    static QWidget *topScreen()
    {
        if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
            return active;
        const QList<QWidget *> screens = ScreenHost::instance().visibleScreens();
        const auto top = std::find_if(screens.rbegin(), screens.rend(), [](const QWidget *s) { return s->isVisible(); });
        return top == screens.rend() ? nullptr : *top;
    }

    /// Sends a key the program read back to the program through the X server, to `window`: Qt
    /// reads it again when it comes, as one the X server sends again.
    void sendAgain(RawKey raw, WId window)
    {
        xcb_connection_t *connection = xConnection();
        if (!connection)
            return;
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(raw.data());
        key->event = xcb_window_t(window);
        xcb_send_event(connection, 0, key->event, XCB_EVENT_MASK_NO_EVENT, raw.data());
        xcb_flush(connection);
        ++m_sentAgain;
    }

    /// The held keys, in their order; the places are emptied.
    HeldKeys takeKeys()
    {
        HeldKeys keys;
        for (Place &place : m_places) {
            if (place.event)
                keys.push_back(std::move(place.event));
        }
        m_places.clear();
        m_early = 0;
        return keys;
    }

    static bool isProgramWindow(WId id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(),
                           [id](const QWindow *window) { return window->handle() && window->winId() == id; });
    }

    bool isHeldWindow(WId id) const
    {
        return std::any_of(m_held.begin(), m_held.end(),
                           [id](const QPointer<QWidget> &window) { return window && window->internalWinId() == id; });
    }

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

    /// Puts a key or an input method's letter in its place.
    void keep(const QEvent &event)
    {
        if (event.type() == QEvent::InputMethod) {
            // Sent while the key that completed it is read: that key's place.
            if (m_places.size() > m_early && !m_places.back().event && m_places.back().type == QEvent::KeyPress)
                m_places.back().event = keptCopy(event);
            else
                m_places.push_back({QEvent::None, 0, keptCopy(event)});
            return;
        }
        const auto &key = static_cast<const QKeyEvent &>(event);
        const auto place = std::find_if(m_places.begin() + qsizetype(m_early), m_places.end(), [&key](const Place &p) {
            return !p.event && p.type == key.type() && p.code == key.nativeScanCode();
        });
        if (place == m_places.end()) {
            // Sent by the program (or read before its first screen was up): ahead of every key read since.
            m_places.insert(m_places.begin() + qsizetype(m_early), {key.type(), key.nativeScanCode(), keptCopy(key)});
            ++m_early;
            return;
        }
        place->event = keptCopy(key);
        // The keys before it that became no key event were the input method's (a dead key).
        m_places.erase(std::remove_if(m_places.begin() + qsizetype(m_early), place,
                                      [](const Place &p) { return !p.event; }),
                       place);
    }

    /// A key as the X server sent it, and what it became in the program (none yet, or none).
    struct Place {
        QEvent::Type type;
        quint32 code;
        std::unique_ptr<QEvent> event;
    };

    QPointer<LeaveChecks> m_checks;
    QList<QPointer<QWidget>> m_held;  // the windows that were up when the command began
    std::deque<Place> m_places;       // the keys typed in them, in order
    std::size_t m_early = 0;          // at the front, those with no place (sent by the program)
    bool m_pointed = false;           // a click, the wheel or the close box went nowhere
    QPointer<QWidget> m_opened;       // a screen the command opened
    bool m_handedOver = false;        // the keys held for it went there
    std::deque<RawKey> m_waiting;     // read for it before it was the user's
    int m_sentAgain = 0;              // sent back through the X server and not read yet
};

LeaveChecks::LeaveChecks(QWidget &screen) : QObject(&screen), m_screen(screen)
{
    // Its boxes go with it, the one with the focus last but one: none of them is left by the user.
    connect(&screen, &QObject::destroyed, this, [this] { m_ending = true; });
    KeysRead::instance();  // from the first screen on, so that a command knows the keys read before it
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
