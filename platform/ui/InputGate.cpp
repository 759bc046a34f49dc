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
#include <optional>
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

/// An X key press or release of `message`, or null.
const xcb_key_press_event_t *xKey(const QByteArray &eventType, void *message)
{
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    const int type = static_cast<const xcb_generic_event_t *>(message)->response_type & 0x7f;
    return type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE ? static_cast<const xcb_key_press_event_t *>(message)
                                                             : nullptr;
}

RawKey copyOf(const xcb_key_press_event_t &key)
{
    RawKey raw{};
    static_assert(sizeof(RawKey) >= sizeof(xcb_key_press_event_t));
    std::memcpy(raw.data(), &key, sizeof(key));
    return raw;
}

} // namespace

/// One running command's hold: the windows up when it began, and the windows it opened (a
/// screen, a question), in which it may wait for the user.
class InputGate::Hold::Held {
public:
    Held(InputGate &gate, std::function<void()> ended) : m_gate(gate), m_ended(std::move(ended))
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                m_held.append(window);
        }
        gate.m_holds.push_back(this);
    }

    ~Held() { std::erase(m_gate.m_holds, this); }

    /// The command has ended. On X the hold lasts until the X server has sent all it sent before
    /// (a mark of its own comes back): what the user did during the command, which the program
    /// reads only now, is held or dropped as it was meant. True while it so lasts.
    bool end(quint32 mark)
    {
        if (m_ended)
            m_ended();
        // The user went to another program meanwhile: what was typed before goes nowhere.
        if (!QApplication::activeWindow() && anotherProgramHasTheKeyboard()) {
            m_pointed = true;
            m_gate.dropWaiting();
        }
        m_mark = mark;
        m_ending = sendMark(mark);
        return m_ending;
    }
    std::optional<quint32> mark() const { return m_ending ? std::optional<quint32>(m_mark) : std::nullopt; }

    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    /// True while the command waits for the user in the window it opened last (a modal loop):
    /// that window is the active one and, a screen, has had its activation.
    bool waitsForUser() const
    {
        if (m_ending)
            return false;
        const auto top = std::find_if(m_opened.rbegin(), m_opened.rend(),
                                      [](const QPointer<QWidget> &window) { return window && window->isVisible(); });
        return top != m_opened.rend() && QApplication::activeWindow() == *top
               && !ScreenHost::instance().activationPending(**top);
    }

    /// A click, the wheel or the close box went nowhere while the command ran: the keys after it
    /// go nowhere either until it ends.
    bool dropsKeys() const { return m_pointed && !waitsForUser(); }

    /// The X server's pointer event or close request for `window`: true when the hold took it.
    bool takesPointer(WId window, bool press)
    {
        const bool held = std::any_of(m_held.begin(), m_held.end(), [window](const QPointer<QWidget> &w) {
            return w && w->internalWinId() == window;
        });
        if (!held || waitsForUser())
            return false;
        m_pointed = m_pointed || press;
        return true;
    }

    /// The program's events: true when the hold took `event` (a key that waits, a click that goes
    /// nowhere).
    bool takes(QObject *watched, QEvent &event)
    {
        if (event.type() == QEvent::Show && isModalWindow(watched) && !isHeld(watched)) {
            m_opened.append(static_cast<QWidget *>(watched));
            return false;
        }
        // The close box (or the window manager's close key) is input too. (The program's own
        // close() reaches the window as a spontaneous close as well, the widget as a plain one.)
        const bool closeBox = event.type() == QEvent::Close && event.spontaneous() && watched->isWidgetType();
        const bool shortcutOverride = event.type() == QEvent::ShortcutOverride;
        if (!(isUserInput(event) || isKeyboardInput(event) || shortcutOverride || closeBox) || waitsForUser()
            || !isHeld(watched))
            return false;
        if (shortcutOverride || isKeyboardInput(event)) {
            // Taken here: no shortcut runs on it and the key waits as it is.
            if (!shortcutOverride && !m_pointed)
                m_gate.m_waiting.push_back({RawKey{}, keptCopy(event)});
            event.accept();
            return true;
        }
        if (isPress(event) || event.type() == QEvent::Wheel || closeBox)
            m_pointed = true;
        event.ignore();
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

    InputGate &m_gate;
    std::function<void()> m_ended;
    QList<QPointer<QWidget>> m_held;    // the windows that were up when the command began
    QList<QPointer<QWidget>> m_opened;  // the modal windows shown since, the last on top
    bool m_pointed = false;             // a click, the wheel or the close box went nowhere
    bool m_ending = false;              // the command has ended; its mark is on its way
    quint32 m_mark = 0;
};

InputGate::Hold::Hold(std::function<void()> ended) : m_held(std::make_unique<Held>(instance(), std::move(ended))) {}

InputGate::Hold::~Hold()
{
    InputGate &gate = instance();
    if (m_held->end(++gate.m_marks))
        gate.m_ending.push_back(std::move(m_held));
    else
        m_held.reset();
    gate.release();
}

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

bool InputGate::keysPending()
{
    const InputGate &gate = instance();
    if (gate.m_inFlight != InFlight::None || !gate.m_ending.empty())
        return true;
    // Keys waiting behind a running command wait for it; with no window of the program up, for
    // the user's next move.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return !gate.m_waiting.empty() && !gate.busy()
           && std::any_of(windows.begin(), windows.end(), [](const QWidget *window) { return window->isVisible(); });
}

InputGate::InputGate(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    connect(&ScreenHost::instance(), &ScreenHost::activated, this, [this] {
        if (!m_waiting.empty())
            releaseSoon();
    });
}

InputGate::~InputGate()
{
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

bool InputGate::busy() const
{
    return std::any_of(m_holds.begin(), m_holds.end(), [](const Hold::Held *held) { return !held->waitsForUser(); });
}

QWidget *InputGate::receiver()
{
    QWidget *window = QApplication::activePopupWidget();
    if (!window) {
        window = QApplication::activeWindow();
        const QWidget *modal = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || (modal && modal != window)
            || ScreenHost::instance().activationPending(*window))
            return nullptr;
    }
    QWidget *focused = window->focusWidget();
    return focused ? focused : window;
}

bool InputGate::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    if (const std::optional<quint32> mark = markIn(message)) {
        std::erase_if(m_ending, [&mark](const std::unique_ptr<Hold::Held> &held) { return held->mark() == mark; });
        releaseSoon();
        return true;
    }
    if (const xcb_key_press_event_t *key = xKey(eventType, message))
        return takesKeyRead(*key);
    if (m_holds.empty())
        return false;
    // The pointer or the close box on a window a running command holds goes nowhere, read while
    // the command runs or handed on only after it (a command that lets only its other events run).
    bool press = false;
    const WId window = pointerOrCloseWindow(message, press);
    for (std::size_t i = m_holds.size(); window != 0 && i-- > 0;) {
        if (m_holds[i]->takesPointer(window, press))
            return true;
    }
    return false;
}

bool InputGate::takesKeyRead(const xcb_key_press_event_t &key)
{
    // Whether a key may go on at once: a window of the program is the user's, and the key was sent
    // to that very window (Qt gives a key to the window it was sent to, shown or not). The X server
    // sends the program keys for its own windows only: one for a window closed since the key was
    // typed (a message box Enter answered) is the program's all the same, and goes to the user's.
    const auto goesOn = [this](WId window) {
        const QWidget *target = busy() ? nullptr : receiver();
        return target && target->window()->internalWinId() == window;
    };
    // Qt hands the key on once it has read the rest of what the X server sent with it; the next key
    // goes once it has (the queued call comes after that, or inside what the key began).
    const auto pass = [this] {
        m_inFlight = InFlight::Passed;
        QMetaObject::invokeMethod(this, [this] { takenIn(); }, Qt::QueuedConnection);
        return false;
    };
    const bool sentAgain = (key.response_type & 0x80) != 0;
    if (sentAgain && m_inFlight == InFlight::SentAgain) {
        m_inFlight = InFlight::None;
        if (std::exchange(m_dropInFlight, false)) {
            releaseSoon();
            return true;
        }
        if (goesOn(WId(key.event)))
            return pass();
        // Something came meanwhile (a command, another window): it waits again, first.
        m_waiting.push_front({copyOf(key), nullptr});
        releaseSoon();
        return true;
    }
    if (std::any_of(m_holds.begin(), m_holds.end(), [](const Hold::Held *held) { return held->dropsKeys(); }))
        return true;
    if (m_waiting.empty() && m_inFlight == InFlight::None && goesOn(WId(key.event)))
        return pass();
    m_waiting.push_back({copyOf(key), nullptr});
    releaseSoon();
    return true;
}

void InputGate::takenIn()
{
    if (m_inFlight == InFlight::Passed)
        m_inFlight = InFlight::None;
    release();
}

void InputGate::releaseSoon()
{
    QMetaObject::invokeMethod(this, [this] { release(); }, Qt::QueuedConnection);
}

void InputGate::release()
{
    // The user went to another program meanwhile: the keys were not meant for it.
    if (!m_waiting.empty() && !QApplication::activeWindow() && anotherProgramHasTheKeyboard())
        dropWaiting();
    while (!m_waiting.empty() && m_inFlight == InFlight::None && !busy()) {
        QWidget *target = receiver();
        if (!target) {
            if (anotherProgramHasTheKeyboard() || !xConnection())
                dropWaiting();  // else they wait for a window of ours to become active
            return;
        }
        const Waiting key = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (key.event)
            QCoreApplication::sendEvent(target, key.event.get());
        else if (sendKeyAgain(key.raw, target->window()->internalWinId())) {
            m_inFlight = InFlight::SentAgain;
        }
    }
}

void InputGate::dropWaiting()
{
    m_waiting.clear();
    if (m_inFlight == InFlight::SentAgain)
        m_dropInFlight = true;
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && isModalWindow(watched) && isQuestion(watched))
        dropWaiting();  // a question takes no key typed before it came up
    // A hold below the innermost outlives whatever a hold above it runs (they nest as commands do).
    for (std::size_t i = m_holds.size(); i-- > 0;) {
        if (m_holds[i]->takes(watched, *event))
            return true;
    }
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous()
        && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() && !m_waiting.empty()
        && m_holds.empty() && m_inFlight == InFlight::None && !receiver())
        dropWaiting();  // waiting for the next active window, which the program itself then changed
    else if (event->type() == QEvent::WindowActivate && !m_waiting.empty())
        releaseSoon();
    else if (event->type() == QEvent::ApplicationStateChange && watched == qApp && !m_waiting.empty()
             && QGuiApplication::applicationState() != Qt::ApplicationActive && anotherProgramHasTheKeyboard())
        dropWaiting();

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

} // namespace ui
