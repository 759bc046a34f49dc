#pragma once

class QEvent;

namespace ui {

/// True for what the user does to the program: a key (pressed, let go, or composed by an input
/// method), a click, the wheel, a touch or a pen, and the close box (a close the window system
/// asks for; the program's own close() is none).
bool isUserInput(const QEvent &event);

} // namespace ui
