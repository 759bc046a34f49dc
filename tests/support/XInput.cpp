#include "tests/support/XInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPoint>
#include <QWidget>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

struct XInput::Display {
    ::Display *x = nullptr;
    // Keys without symbols, each given for good one letter typed that no key has: a key given
    // another letter later would change what the program reads from a key pressed before, when
    // it reads the map after the change.
    std::vector<KeyCode> spare;
    std::vector<std::pair<KeySym, KeyCode>> given;
    Window other = None;  // the window of "another program" (focusAnotherProgram)
};

namespace {

KeySym keySym(Qt::Key key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9))
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Return:
        return XK_Return;
    case Qt::Key_Enter:
        return XK_KP_Enter;
    case Qt::Key_Tab:
        return XK_Tab;
    case Qt::Key_Escape:
        return XK_Escape;
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_Space:
        return XK_space;
    case Qt::Key_Period:
        return XK_period;
    case Qt::Key_Comma:
        return XK_comma;
    case Qt::Key_Left:
        return XK_Left;
    case Qt::Key_Right:
        return XK_Right;
    case Qt::Key_Up:
        return XK_Up;
    case Qt::Key_Down:
        return XK_Down;
    case Qt::Key_F4:
        return XK_F4;
    case Qt::Key_Home:
        return XK_Home;
    case Qt::Key_End:
        return XK_End;
    case Qt::Key_Dead_Circumflex:
        return XK_dead_circumflex;
    default:
        throw std::invalid_argument("XInput: no key sym for this key");
    }
}

/// The key symbol of a character: Latin-1 characters are their own symbols, others are
/// Unicode symbols.
KeySym symbolOf(char32_t c)
{
    return c < 0x100 ? KeySym(c) : KeySym(0x01000000 | c);
}

/// The key codes to which the keyboard map gives no symbol, the last first.
std::vector<KeyCode> unusedKeyCodes(::Display *x)
{
    int first = 0;
    int last = 0;
    XDisplayKeycodes(x, &first, &last);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(x, KeyCode(first), last - first + 1, &perCode);
    std::vector<KeyCode> unused;
    for (int code = last; map && code >= first; --code) {
        const KeySym *syms = map + std::ptrdiff_t(code - first) * perCode;
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
            unused.push_back(KeyCode(code));
    }
    if (map)
        XFree(map);
    return unused;
}

} // namespace

/// Counts the marks the program has read: new values of the mark property on any of its windows
/// (or, for the marks the window manager sends, of the window state, window by window). A window
/// destroyed (a screen closed for good) takes its properties with it, and the X server tells of
/// each as it does of a change: that is no mark.
class XInputMarks : public QAbstractNativeEventFilter {
public:
    XInputMarks(Atom atom, Atom state) : m_atom(atom), m_state(state)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XInputMarks() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    XInputMarks(const XInputMarks &) = delete;
    XInputMarks &operator=(const XInputMarks &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->state != XCB_PROPERTY_NEW_VALUE)
            return false;
        if (change->atom == m_atom)
            ++m_seen;
        else if (change->atom == m_state)
            ++m_states[change->window];
        return false;
    }

    Atom atom() const { return m_atom; }
    int seen() const { return m_seen; }
    int states(unsigned long window) const
    {
        const auto found = m_states.find(xcb_window_t(window));
        return found == m_states.end() ? 0 : found->second;
    }

private:
    Atom m_atom;
    Atom m_state;
    int m_seen = 0;
    std::map<xcb_window_t, int> m_states;
};

XInput::XInput() : m_display(std::make_unique<Display>())
{
    m_display->x = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (m_display->x && !XTestQueryExtension(m_display->x, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display->x);
        m_display->x = nullptr;
    }
    if (m_display->x)
        m_marks = std::make_unique<XInputMarks>(XInternAtom(m_display->x, "DORVANTA_TEST_MARK", False),
                                                XInternAtom(m_display->x, "_NET_WM_STATE", False));
}

XInput::~XInput()
{
    close();
}

void XInput::close()
{
    if (!m_display->x)
        return;
    for (const auto &[symbol, code] : m_display->given) {  // the spare keys go back to no symbol
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(m_display->x, code, 1, &none, 1);
    }
    m_display->given.clear();
    if (m_display->other != None)
        XDestroyWindow(m_display->x, m_display->other);
    m_display->other = None;
    XCloseDisplay(m_display->x);
    m_display->x = nullptr;
}

void XInput::readKeyboardMap()
{
    // Xlib reads the map once for a connection: a new one reads the map as it now is.
    if (!m_display->x)
        return;
    close();
    m_display->x = XOpenDisplay(nullptr);
}

bool XInput::isOpen() const
{
    return m_display->x != nullptr;
}

void XInput::click(const QWidget &widget)
{
    click(widget, widget.rect().center());
}

void XInput::click(const QWidget &widget, QPoint at, int count)
{
    if (!m_display->x)
        return;
    const QPoint global = widget.mapToGlobal(at);
    beginStep();
    XTestFakeMotionEvent(m_display->x, -1, global.x(), global.y(), takeDelay());
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(m_display->x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display->x, 1, False, CurrentTime);
    }
    send();
}

void XInput::wheel(const QWidget &widget, int notches)
{
    if (!m_display->x)
        return;
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    XTestFakeMotionEvent(m_display->x, -1, at.x(), at.y(), CurrentTime);
    const unsigned int button = notches < 0 ? 4 : 5;  // X's wheel away from and towards the user
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(m_display->x, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display->x, button, False, CurrentTime);
    }
    XSync(m_display->x, False);
}

std::vector<unsigned char> XInput::modifierKeys(Qt::KeyboardModifiers modifiers) const
{
    std::vector<KeyCode> held;
    if (modifiers & Qt::ShiftModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Shift_L));
    if (modifiers & Qt::ControlModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Control_L));
    if (modifiers & Qt::AltModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Alt_L));
    if (modifiers & Qt::GroupSwitchModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_ISO_Level3_Shift));
    return held;
}

void XInput::hold(Qt::KeyboardModifiers modifiers, bool down)
{
    if (!m_display->x)
        return;
    beginStep();
    for (KeyCode modifier : modifierKeys(modifiers))
        fakeKey(modifier, down);
    send();
}

void XInput::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!m_display->x)
        return;
    const std::vector<KeyCode> held = modifierKeys(modifiers);
    const KeyCode code = XKeysymToKeycode(m_display->x, keySym(key));
    if (code == 0)
        throw std::invalid_argument("XInput: the keyboard map has no key for this key");
    beginStep();
    for (KeyCode modifier : held)
        fakeKey(modifier, true);
    fakeKey(code, true);
    fakeKey(code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fakeKey(*it, false);
    send();
}

void XInput::send()
{
    if (!m_queueing)
        XSync(m_display->x, False);
}

void XInput::fakeKey(unsigned int code, bool press)
{
    XTestFakeKeyEvent(m_display->x, code, press ? True : False, takeDelay());
}

void XInput::beginStep()
{
    m_delay = m_queueing && !m_firstStep ? m_gap : 0;
    m_firstStep = false;
}

unsigned long XInput::takeDelay()
{
    return std::exchange(m_delay, 0);
}

void XInput::startBurst()
{
    startPaced(0);
}

void XInput::startPaced(int gapMs)
{
    ::Display *x = m_display->x;
    if (!x)
        return;
    // Whatever came before goes now, and the keyboard map is read now (a look-up in it may
    // otherwise ask the server and so send the queued presses early).
    XkbKeycodeToKeysym(x, XKeysymToKeycode(x, XK_a), 0, 0);
    XKeysymToKeycode(x, XK_Pause);
    XSync(x, False);
    m_queueing = true;
    m_gap = gapMs > 0 ? (unsigned long)gapMs : 0;
    m_firstStep = true;
}

void XInput::sendQueued()
{
    if (!m_display->x)
        return;
    m_queueing = false;
    m_gap = 0;
    XFlush(m_display->x);
}

void XInput::pressMarkKey()
{
    ::Display *x = m_display->x;
    if (!x)
        return;
    const KeyCode code = XKeysymToKeycode(x, XK_Pause);
    if (code == 0)
        throw std::invalid_argument("XInput: the keyboard map has no Pause key for the mark");
    // Right after the step before it, whatever the pace.
    m_delay = 0;
    fakeKey(code, true);
    fakeKey(code, false);
    send();
}

int XInput::sendBurst(const QWidget &widget)
{
    if (!m_display->x)
        return 0;
    m_queueing = false;
    m_gap = 0;
    writeMark(widget);
    XFlush(m_display->x);
    XSync(m_display->x, False);
    return m_sent;
}

void XInput::type(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        typeCharacter(c);
}

void XInput::pressKey(unsigned int code, bool shift)
{
    const KeyCode shiftCode = XKeysymToKeycode(m_display->x, XK_Shift_L);
    beginStep();
    if (shift)
        fakeKey(shiftCode, true);
    fakeKey(code, true);
    fakeKey(code, false);
    if (shift)
        fakeKey(shiftCode, false);
}

void XInput::typeCharacter(char32_t c)
{
    ::Display *x = m_display->x;
    if (!x)
        return;
    const KeySym symbol = symbolOf(c);
    if (const KeyCode code = XKeysymToKeycode(x, symbol); code != 0) {
        // On the keyboard: Shift when it is not the key's own symbol ("G" on the key of "g").
        pressKey(code, XkbKeycodeToKeysym(x, code, 0, 0) != symbol);
        send();
        return;
    }
    if (m_queueing)
        throw std::invalid_argument("XInput: a letter the keyboard lacks cannot be typed in a burst");
    // A letter no key has ("é" on a keyboard of the United States): a spare key gets it, as a
    // keyboard of the user's language has it; the program hears of the new map before the key.
    const auto given = std::find_if(m_display->given.begin(), m_display->given.end(),
                                    [symbol](const auto &g) { return g.first == symbol; });
    if (given != m_display->given.end()) {
        pressKey(given->second, false);
        send();
        return;
    }
    if (m_display->given.empty())
        m_display->spare = unusedKeyCodes(x);
    if (m_display->given.size() >= m_display->spare.size())
        throw std::runtime_error("XInput: no spare key left for a letter the keyboard lacks");
    const KeyCode code = m_display->spare[m_display->given.size()];
    KeySym syms[] = {symbol, symbol};
    XChangeKeyboardMapping(x, code, 2, syms, 1);
    m_display->given.emplace_back(symbol, code);
    pressKey(code, false);
    send();
}

int XInput::typeAtPace(const QString &text, int gapMs, const QWidget &widget)
{
    ::Display *x = m_display->x;
    if (!x)
        return 0;
    const KeyCode shiftCode = XKeysymToKeycode(x, XK_Shift_L);
    for (const char32_t c : text.toUcs4()) {
        const KeySym symbol = symbolOf(c);
        const KeyCode code = XKeysymToKeycode(x, symbol);
        if (code == 0)
            throw std::invalid_argument("XInput: the keyboard map has no key for this character");
        const bool shift = XkbKeycodeToKeysym(x, code, 0, 0) != symbol;
        // The server waits `gapMs` before it sends the press, and holds this connection's later
        // requests meanwhile: the program, on its own connection, goes on.
        if (shift)
            XTestFakeKeyEvent(x, shiftCode, True, (unsigned long)gapMs);
        XTestFakeKeyEvent(x, code, True, shift ? CurrentTime : (unsigned long)gapMs);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(x, shiftCode, False, CurrentTime);
    }
    writeMark(widget);  // no round trip: it would wait for the keys
    XFlush(x);
    return m_sent;
}

int XInput::mark(const QWidget &widget)
{
    if (!m_display->x)
        return 0;
    writeMark(widget);
    XSync(m_display->x, False);
    return m_sent;
}

void XInput::writeMark(const QWidget &widget)
{
    const unsigned long number = ++m_sent;
    XChangeProperty(m_display->x, widget.window()->winId(), m_marks->atom(), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&number), 1);
}

int XInput::markThroughWindowManager(const QWidget &widget)
{
    if (!m_display->x)
        return 0;
    // Taking away a state the window does not have: the window manager writes the state again.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = widget.window()->winId();
    event.xclient.message_type = XInternAtom(m_display->x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // remove
    event.xclient.data.l[1] = long(XInternAtom(m_display->x, "_NET_WM_STATE_SHADED", False));
    event.xclient.data.l[3] = 1;  // from an application
    const int before = m_marks->states(event.xclient.window);
    XSendEvent(m_display->x, DefaultRootWindow(m_display->x), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display->x, False);
    m_wmMarks.emplace_back(event.xclient.window, before + 1);
    return -int(m_wmMarks.size());
}

bool XInput::marked(int number) const
{
    if (!m_marks)
        return false;
    if (number < 0) {
        const auto &[window, states] = m_wmMarks.at(std::size_t(-number - 1));
        return m_marks->states(window) >= states;
    }
    return m_marks->seen() >= number;
}

void XInput::focusAnotherProgram()
{
    ::Display *x = m_display->x;
    if (!x)
        return;
    if (m_display->other == None) {
        m_display->other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
        XStoreName(x, m_display->other, "another program");
    }
    XMapRaised(x, m_display->other);
    XSync(x, False);
    // Focus goes only to a window on screen: the test's own event loop waits for the map.
    XWindowAttributes attributes{};
    for (int tries = 0; tries < 100000 && XGetWindowAttributes(x, m_display->other, &attributes)
                        && attributes.map_state != IsViewable;
         ++tries)
        XSync(x, False);
    XSetInputFocus(x, m_display->other, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
}

bool XInput::hasKeyboardFocus(const QWidget &widget) const
{
    if (!m_display->x)
        return false;
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_display->x, &focus, &revertTo);
    return focus == Window(widget.window()->winId());
}

void XInput::closeThroughWindowManager(const QWidget &widget)
{
    if (!m_display->x)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = widget.window()->winId();
    event.xclient.message_type = XInternAtom(m_display->x, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or taskbar: the user's own request
    XSendEvent(m_display->x, DefaultRootWindow(m_display->x), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display->x, False);
}

void XInput::destroyWindow(const QWidget &widget)
{
    if (!m_display->x)
        return;
    XDestroyWindow(m_display->x, widget.window()->winId());
    XSync(m_display->x, False);
}
