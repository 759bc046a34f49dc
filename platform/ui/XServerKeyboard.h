#pragma once

#include <QWindow>

#include <array>
#include <optional>

struct xcb_connection_t;

namespace ui {

/// What the input gate asks of the X server about the keyboard. On any other window system there
/// is no connection: no key is sent again and no other program is seen to have the keyboard.
/// User-interface thread only.

/// A key event as the X server sent it (an xcb key press or release, its 32 bytes).
using RawKey = std::array<char, 32>;

/// The program's connection to the X server, or null on another window system.
xcb_connection_t *xConnection();

/// True when the X server sends the keyboard to a window of another program (the user went
/// there); false while it sends it to one of ours, or to none yet (a window of ours just closed and
/// the window manager has not yet given the keyboard to the next one: the keyboard is nowhere, on
/// the root window or on the window manager's own), and on other window systems.
bool anotherProgramHasTheKeyboard();

/// True when `id` is the X window of one of the program's windows.
bool isProgramWindow(WId id);

/// Sends a key the program read back to the program through the X server, addressed to `window`:
/// Qt reads it again when it comes, as a key typed there (input method included), marked as sent.
/// It comes back even when `window` has gone meanwhile (it travels through a window of the
/// program's own that lives as long as the connection). False, and nothing sent, on another
/// window system.
bool sendKeyAgain(RawKey raw, WId window);

/// Sends the program mark `number` through the X server: it comes after every event the X server
/// sent the program before. False, and nothing sent, on another window system.
bool sendMark(quint32 number);
/// The number of a mark of sendMark() that `xcbEvent` is, or none.
std::optional<quint32> markIn(const void *xcbEvent);

/// The window an X event of the pointer (a button pressed or let go, the wheel) or a close request
/// of the window manager (its close box, Alt+F4) is for, with `press` true unless it is a button
/// let go; none for any other event.
WId pointerOrCloseWindow(const void *xcbEvent, bool &press);

} // namespace ui
