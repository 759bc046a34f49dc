#include "platform/ui/XServerKeyboard.h"

#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace ui {

namespace {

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

} // namespace

xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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
    return !isProgramWindow(WId(focus));
}

bool isProgramWindow(WId id)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [id](const QWindow *window) { return window->handle() && window->winId() == id; });
}

bool sendKeyAgain(RawKey raw, WId window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    static_assert(sizeof(RawKey) >= sizeof(xcb_key_press_event_t));
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(raw.data());
    key->event = xcb_window_t(window);
    xcb_send_event(connection, 0, key->event, XCB_EVENT_MASK_NO_EVENT, raw.data());
    xcb_flush(connection);
    return true;
}

} // namespace ui
