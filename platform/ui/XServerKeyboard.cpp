/*
 * Answers the input gate's questions to the X server through Qt's xcb connection: where the server
 * sends the keyboard, re-sending read-back keys and numbered marks, and recognising marks, button
 * events and close requests in raw events. Each public function starts from xConnection(), which
 * is null off X, so there each returns false, none or 0 and sends nothing. One hidden input-only
 * window per connection, the mailbox, carries what sendKeyAgain and sendMark send, and markIn
 * accepts only a mark addressed to it. Every xcb reply is allocated by xcb and freed here with
 * std::free.
 */
#include "platform/ui/XServerKeyboard.h"

#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace ui {

namespace {

/// The window manager's own window, where it puts the keyboard while no window has it
/// (_NET_SUPPORTING_WM_CHECK on the root window), or none.
xcb_window_t windowManagersWindow(xcb_connection_t *connection, xcb_window_t root)
{
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // only_if_exists is 1, so looking the name up never creates the atom.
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
    // The property holds one window id; an empty or shorter value leaves XCB_NONE.
    if (xcb_get_property_value_length(property) >= int(sizeof(xcb_window_t)))
        window = *static_cast<const xcb_window_t *>(xcb_get_property_value(property));
    std::free(property);
    return window;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // Unlike the lookup in windowManagersWindow, only_if_exists is 0 here: a missing atom is
    // created.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t found = reply->atom;
    std::free(reply);
    return found;
}

/// A window of the program's own, never shown, through which keys are sent again.
xcb_window_t mailbox(xcb_connection_t *connection)
{
    // The window is cached with the connection it was made on; a different connection gets a new
    // window. The code here never destroys it.
    static xcb_connection_t *madeOn = nullptr;
    static xcb_window_t window = XCB_NONE;
    if (madeOn != connection) {
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        if (screens.rem <= 0)
            return XCB_NONE;
        window = xcb_generate_id(connection);
        // Input-only, 1x1 and never mapped by this code: it can be addressed by sent events but
        // shows nothing.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        madeOn = connection;
    }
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
    // No focus, or focus that follows the pointer, means no window holds the keyboard.
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Focus on the root or on the window manager's check window is the keyboard between windows,
    // as just after one of ours closed.
    if (screens.rem > 0 && (focus == screens.data->root || focus == windowManagersWindow(connection, screens.data->root)))
        return false;
    return !isProgramWindow(WId(focus));
}

bool isProgramWindow(WId id)
{
    const QWindowList windows = QGuiApplication::allWindows();
    // winId() is asked only of windows that already have a platform window, since asking creates
    // one.
    return std::any_of(windows.begin(), windows.end(),
                       [id](const QWindow *window) { return window->handle() && window->winId() == id; });
}

bool sendKeyAgain(RawKey raw, WId window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    static_assert(sizeof(RawKey) >= sizeof(xcb_key_press_event_t));
    // Only the event field of the raw key is rewritten, to the target window; all other bytes stay
    // as the server first sent them.
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(raw.data());
    key->event = xcb_window_t(window);
    const xcb_window_t through = mailbox(connection);
    if (through == XCB_NONE)
        return false;
    // With event mask 0 the server delivers the event to the client that created the mailbox, this
    // program. The server also sets the sent bit in response_type, which is what marks the key as
    // sent.
    xcb_send_event(connection, 0, through, XCB_EVENT_MASK_NO_EVENT, raw.data());
    // Flushed at once, so the request does not wait in xcb's output buffer.
    xcb_flush(connection);
    return true;
}

namespace {
constexpr quint32 MarkMagic = 0x44475445;  // what a mark of the gate carries first
} // namespace

bool sendMark(quint32 number)
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return false;
    const xcb_window_t through = mailbox(connection);
    if (through == XCB_NONE)
        return false;
    // A 32-bit client message with no type atom: word 0 tells a mark apart from other client
    // messages, word 1 carries the caller's number.
    xcb_client_message_event_t mark{};
    mark.response_type = XCB_CLIENT_MESSAGE;
    mark.format = 32;
    mark.window = through;
    mark.type = XCB_ATOM_NONE;
    mark.data.data32[0] = MarkMagic;
    mark.data.data32[1] = number;
    xcb_send_event(connection, 0, through, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&mark));
    xcb_flush(connection);
    return true;
}

std::optional<quint32> markIn(const void *xcbEvent)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(xcbEvent);
    // Events sent by a client have the top bit of response_type set, as every mark does, so it is
    // masked off before the comparison.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return std::nullopt;
    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
    xcb_connection_t *connection = xConnection();
    // Each test mirrors what sendMark writes: format 32, type none, the first word, and this
    // connection's mailbox. Any other client message is not a mark.
    if (!connection || message->format != 32 || message->type != XCB_ATOM_NONE || message->data.data32[0] != MarkMagic
        || message->window != mailbox(connection))
        return std::nullopt;
    return message->data.data32[1];
}

WId pointerOrCloseWindow(const void *xcbEvent, bool &press)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(xcbEvent);
    // True by default, so a button press and a close request both leave it true.
    press = true;
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_RELEASE:
        press = false;
        // A release has the same layout as a press; only press differs.
        [[fallthrough]];
    case XCB_BUTTON_PRESS:
        // Core X sends the wheel as presses and releases of buttons 4 to 7, so the wheel takes
        // this path too.
        return WId(reinterpret_cast<const xcb_button_press_event_t *>(event)->event);
    case XCB_CLIENT_MESSAGE: {
        xcb_connection_t *connection = xConnection();
        if (!connection)
            return 0;
        // The atoms are looked up once, on the first client message, and are then kept for the
        // program's life.
        static const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
        static const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
        // Only WM_PROTOCOLS whose first word is WM_DELETE_WINDOW is a close request; any other
        // protocol message gives 0.
        return message->type == protocols && message->format == 32 && message->data.data32[0] == deleteWindow
                   ? WId(message->window)
                   : 0;
    }
    default:
        return 0;
    }
}

} // namespace ui
