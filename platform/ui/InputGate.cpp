#include "platform/ui/InputGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

#include "platform/ui/AboutBox.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/XServerKeyboard.h"

namespace ui {

namespace {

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

/// What the keyboard sends a window: a key pressed or let go, or the text an input method made of
/// several keys (a dead key and its letter).
bool isKeyboardInput(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease
           || event.type() == QEvent::InputMethod;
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

/// A key press with Alt (not AltGr, not Control) that types a character.
bool isAltCharacter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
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

/// Where a key typed now goes: the focused control of the program's active window (its open popup
/// list, if any); none when no window of the program is active or the active one is behind a
/// modal window.
QWidget *receiver()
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

/// An X key press or release of `message`, or null.
const xcb_key_press_event_t *xKey(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    const int type = static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f;
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE ? static_cast<const xcb_key_press_event_t *>(message)
                                                             : nullptr;
}

QEvent::Type keyType(const xcb_key_press_event_t &key)
{
    return (key.response_type & 0x7f) == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease;
}

} // namespace

/// One running command's hold (rules 1-3): the windows up when it began, the keys typed in them
/// in their places, and a screen the command opened with the keys read for it.
///
/// Each key the X server sends a held window takes its place in the order typed when the program
/// reads it; the key event then fills its place. The input method turns a dead key and its letter
/// into the letter at once, while Qt's own key events for the keys read before wait in its queue:
/// the letter takes the place of the key that completed it. Keys that come with no place (sent by
/// the program, or left to go by an earlier delivery) go first. Input the program has read by the
/// time the command ends (the window system delivers it late, or the command let only its other
/// events run) is held or dropped then, not delivered afterwards.
class InputGate::Hold::Held : public QObject {
public:
    Held(InputGate &gate, std::function<void()> ended) : m_gate(gate), m_ended(std::move(ended))
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                m_held.append(window);
        }
        // The keys a delivery still had to give (a delivered key began this command), then those
        // read before the command began and still to reach their window, come first.
        for (std::unique_ptr<QEvent> &key : std::exchange(gate.m_toGo, {})) {
            m_places.push_back({key->type(), 0, std::move(key)});
            ++m_early;
        }
        for (const KeyRead &key : gate.m_read) {
            if (!isHeldWindow(key.window))
                continue;
            m_places.push_back({key.type, key.code, nullptr});
            if (key.letter)
                m_places.push_back({QEvent::None, 0, keptCopy(*key.letter)});
        }
        gate.m_holds.push_back(this);
        connect(&ScreenHost::instance(), &ScreenHost::activated, this, [this](QWidget *screen) {
            if (screen == m_opened)
                handOverWhenReady();
        });
    }

    ~Held() override
    {
        // What the window system has handed over by now is held or goes; the program's timers
        // wait, so no other work starts while the command is still on.
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        std::erase(m_gate.m_holds, this);
        m_gate.m_read.clear();  // held or dropped, each of them
        if (m_ended)
            m_ended();
        m_gate.deliver(takeKeys());
    }

    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    /// The X server's key events: the places of the keys typed in a held window; the keys for a
    /// screen the command opened, kept as read until it is the user's, then sent to it again.
    bool takesKeyRead(const xcb_key_press_event_t &key)
    {
        if (m_pointed)
            return false;
        const bool sentAgain = (key.response_type & 0x80) != 0;
        const bool opened = m_opened && m_opened->isVisible();
        const WId window = WId(key.event);
        if (sentAgain && m_sentAgain > 0) {
            --m_sentAgain;
            if (!isShownWindow(window)) {
                // Sent to a screen that closed meanwhile (a key before it closed it): to the screen on top.
                if (const QWidget *top = topScreen())
                    sendAgain(copyOf(key), top->winId());
                return true;
            }
        } else if (!sentAgain && isProgramWindow(window)) {
            if (opened && !m_handedOver) {
                m_waiting.push_back(copyOf(key));  // for the opened screen, once it is the user's
                return true;
            }
            // Sent to a window behind the opened screen (it would take nothing), or read while keys
            // sent again are still to come: to the opened screen, behind them.
            const bool behind = opened && isHeldWindow(window);
            if (behind || m_sentAgain > 0) {
                sendAgain(copyOf(key), behind ? m_opened->winId() : window);
                return true;
            }
        }
        if (isHeldWindow(window) && !opened)
            m_places.push_back({keyType(key), key.detail, nullptr});
        return false;
    }

    /// The program's events: true when the hold took `event` (a key kept in its place, a click
    /// that goes nowhere).
    bool takes(QObject *watched, QEvent &event)
    {
        if (event.type() == QEvent::Show && isModalWindow(watched) && !isHeld(watched)) {
            if (isQuestion(watched)) {
                m_places.clear();  // a question of the command: keys typed before it are not for it
                m_early = 0;
            } else if (!m_opened) {
                openScreen(*static_cast<QWidget *>(watched));
            }
            return false;
        }
        if (watched == m_opened && event.type() == QEvent::WindowActivate) {
            QMetaObject::invokeMethod(this, [this] { handOverWhenReady(); }, Qt::QueuedConnection);
            return false;
        }
        if (watched == m_opened && event.type() == QEvent::Hide) {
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
        const bool closeBox = event.type() == QEvent::Close && event.spontaneous() && watched->isWidgetType();
        const bool shortcutOverride = event.type() == QEvent::ShortcutOverride;
        if (!(isUserInput(event) || isKeyboardInput(event) || shortcutOverride || closeBox) || !isHeld(watched))
            return false;
        if (shortcutOverride || isKeyboardInput(event)) {
            // Taken here: no shortcut runs on it and the key comes as a key, held until the end.
            if (!shortcutOverride && !m_pointed)
                keep(event);
            event.accept();
            return true;
        }
        if (isPress(event) || event.type() == QEvent::Wheel || closeBox) {
            // Keys read before the click have come by now; the places still empty were taken by
            // the input method or typed after it.
            std::erase_if(m_places, [](const Place &place) { return !place.event; });
            m_pointed = true;
        }
        event.ignore();
        return true;
    }

private:
    /// A key as the X server sent it, and what it became in the program (none yet, or none).
    struct Place {
        QEvent::Type type;
        quint32 code;
        std::unique_ptr<QEvent> event;
    };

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
        m_gate.deliver(takeKeys(), true);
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

    void sendAgain(const RawKey &raw, WId window)
    {
        if (sendKeyAgain(raw, window))
            ++m_sentAgain;
    }

    /// The held keys, in their order; the places are emptied.
    Keys takeKeys()
    {
        Keys keys;
        for (Place &place : m_places) {
            if (place.event)
                keys.push_back(std::move(place.event));
        }
        m_places.clear();
        m_early = 0;
        return keys;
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

    InputGate &m_gate;
    std::function<void()> m_ended;
    QList<QPointer<QWidget>> m_held;  // the windows that were up when the command began
    std::deque<Place> m_places;       // the keys typed in them, in order
    std::size_t m_early = 0;          // at the front, those with no place (sent by the program)
    bool m_pointed = false;           // a click, the wheel or the close box went nowhere
    QPointer<QWidget> m_opened;       // a screen the command opened
    bool m_handedOver = false;        // the keys held for it went there
    std::deque<RawKey> m_waiting;     // read for it before it was the user's
    int m_sentAgain = 0;              // sent back through the X server and not read yet
};

InputGate::Hold::Hold(std::function<void()> ended) : m_held(std::make_unique<Held>(instance(), std::move(ended))) {}

InputGate::Hold::~Hold() = default;

void InputGate::install()
{
    instance();
}

InputGate &InputGate::instance()
{
    static QPointer<InputGate> gate;
    if (!gate)
        gate = new InputGate(qApp);
    return *gate;
}

InputGate::InputGate(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

InputGate::~InputGate()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

bool InputGate::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    const xcb_key_press_event_t *key = xKey(eventType, message);
    if (!key)
        return false;
    // The innermost command first; one that takes the key keeps it from the rest.
    for (std::size_t i = m_holds.size(); i-- > 0;) {
        if (m_holds[i]->takesKeyRead(*key))
            return true;
    }
    m_read.push_back({keyType(*key), key->detail, WId(key->event), nullptr});
    return false;
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    // A hold below the innermost outlives whatever a hold above it runs (they nest as commands do).
    for (std::size_t i = m_holds.size(); i-- > 0;) {
        if (m_holds[i]->takes(watched, *event))
            return true;
    }
    watchWhileKeysWait(watched, *event);
    if (placeLetter(watched, *event))
        return true;

    // Rule 6: a key press reaches a control only once no shortcut took it (Qt tries them first).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !qobject_cast<QMenu *>(watched)
        && !qobject_cast<QMenuBar *>(watched) && isAltCharacter(static_cast<const QKeyEvent &>(*event))) {
        event->accept();
        return true;
    }

    // Rule 5: only the button's own shortcut, and only when no other control of the window shares
    // it (Qt then moves the focus to one of them, which stays so).
    if (event->type() != QEvent::Shortcut)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    const auto &shortcut = static_cast<const QShortcutEvent &>(*event);
    if (!button || shortcut.isAmbiguous() || shortcut.key() != button->shortcut())
        return false;
    if (button->isEnabled()) {
        // What Qt's animated click does first: a checkable button takes the focus.
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    }
    return true;
}

void InputGate::deliver(Keys keys, bool now)
{
    for (std::unique_ptr<QEvent> &key : keys)
        m_toGo.push_back(std::move(key));
    if (m_delivering && !now)
        return;
    const bool delivering = std::exchange(m_delivering, true);
    while (!m_toGo.empty()) {
        QWidget *target = receiver();
        if (!target) {
            if (anotherProgramHasTheKeyboard() || !xConnection())
                m_toGo.clear();  // else they wait for a window of ours to become active
            break;
        }
        const std::unique_ptr<QEvent> key = std::move(m_toGo.front());
        m_toGo.pop_front();
        QCoreApplication::sendEvent(target, key.get());
    }
    m_delivering = delivering;
}

void InputGate::watchWhileKeysWait(QObject *watched, const QEvent &event)
{
    if (event.type() == QEvent::Show && isModalWindow(watched) && isQuestion(watched))
        m_toGo.clear();
    else if ((event.type() == QEvent::Show || event.type() == QEvent::Hide) && !m_delivering && !m_toGo.empty()
             && !event.spontaneous() && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
        m_toGo.clear();  // waiting for the next active window, which the program itself then changed
    else if (event.type() == QEvent::WindowActivate && !m_toGo.empty() && !m_delivering)
        QMetaObject::invokeMethod(this, [this] { deliver({}); }, Qt::QueuedConnection);
    else if (event.type() == QEvent::ApplicationStateChange && watched == qApp && !m_toGo.empty()
             && QGuiApplication::applicationState() != Qt::ApplicationActive && anotherProgramHasTheKeyboard())
        m_toGo.clear();
}

bool InputGate::placeLetter(QObject *watched, QEvent &event)
{
    if (event.type() == QEvent::InputMethod && !m_sendingLetter && m_read.size() > 1
        && m_read.back().type == QEvent::KeyPress && !m_read.back().letter) {
        // Made of the key being read while keys read before it wait to go: its place.
        m_read.back().letter = std::shared_ptr<const QEvent>(keptCopy(event));
        event.accept();
        return true;
    }
    if ((event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) && event.spontaneous()
        && watched->isWindowType()) {
        const auto &key = static_cast<const QKeyEvent &>(event);
        const auto read = std::find_if(m_read.begin(), m_read.end(), [&key](const KeyRead &k) {
            return k.type == key.type() && k.code == key.nativeScanCode();
        });
        if (read != m_read.end()) {
            // Those before it became no key event (a dead key's press): their letters go now.
            std::vector<std::shared_ptr<const QEvent>> letters;
            for (auto k = m_read.begin(); k != read; ++k) {
                if (k->letter)
                    letters.push_back(k->letter);
            }
            m_read.erase(m_read.begin(), read + 1);
            for (const std::shared_ptr<const QEvent> &letter : letters)
                sendLetter(*letter);
        }
    }
    return false;
}

void InputGate::sendLetter(const QEvent &letter)
{
    // The letter goes where a key typed now goes.
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return;
    const std::unique_ptr<QEvent> copy = keptCopy(letter);
    m_sendingLetter = true;
    QCoreApplication::sendEvent(target, copy.get());
    m_sendingLetter = false;
}

} // namespace ui
