#include "tests/support/XInput.h"

#include <QPoint>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

struct XInput::Display {
    ::Display *x = nullptr;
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
    default:
        throw std::invalid_argument("XInput: no key sym for this key");
    }
}

Qt::Key keyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c >= u'a' && c <= u'z')
        return Qt::Key(Qt::Key_A + (c.unicode() - u'a'));
    if (c == u'.')
        return Qt::Key_Period;
    if (c == u',')
        return Qt::Key_Comma;
    if (c == u' ')
        return Qt::Key_Space;
    throw std::invalid_argument("XInput: cannot type this character");
}

} // namespace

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
}

XInput::~XInput()
{
    if (m_display->x)
        XCloseDisplay(m_display->x);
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
    XTestFakeMotionEvent(m_display->x, -1, global.x(), global.y(), CurrentTime);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(m_display->x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display->x, 1, False, CurrentTime);
    }
    XSync(m_display->x, False);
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

void XInput::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!m_display->x)
        return;
    std::vector<KeyCode> held;
    if (modifiers & Qt::ShiftModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Shift_L));
    if (modifiers & Qt::ControlModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Control_L));
    if (modifiers & Qt::AltModifier)
        held.push_back(XKeysymToKeycode(m_display->x, XK_Alt_L));
    for (KeyCode code : held)
        XTestFakeKeyEvent(m_display->x, code, True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(m_display->x, keySym(key));
    XTestFakeKeyEvent(m_display->x, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display->x, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(m_display->x, *it, False, CurrentTime);
    XSync(m_display->x, False);
}

void XInput::type(const QString &text)
{
    for (QChar c : text)
        key(keyOf(c));
}
