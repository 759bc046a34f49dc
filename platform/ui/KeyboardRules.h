#pragma once

namespace ui {

/// Sets up the program's keyboard rules on the application, for every window: a button's
/// shortcut presses it at once (ShortcutPresses) and an Alt+key that no shortcut takes types
/// nothing (UntakenAltKeys). The application owns them.
///
/// Call once, right after the QApplication is made: main() does, and so does the screen tests'
/// main, so that a test presses keys as the program takes them.
void installKeyboardRules();

} // namespace ui
