#pragma once

#include <QObject>

namespace ui {

/// Makes a button's shortcut (the Alt+letter of its caption) press it at once, as a click does,
/// on every window of the application.
///
/// Qt presses a button by its shortcut with an animated click: clicked() comes 100 ms after the
/// key, so a key typed in that time (Esc) was handled first, and the click then landed on a screen
/// that was no longer up. Pressed at once, the button's command runs while its key is handled,
/// before any key typed after it. The rest stays as Qt does it: a shortcut that two controls of
/// the window share (an ambiguous one) only moves the focus, a checkable button (an option, a
/// check box) takes the focus before it toggles, and a disabled button does nothing.
///
/// One lives as long as the application, made once the QApplication exists (it watches the
/// application's events); user-interface thread only.
class ShortcutPresses : public QObject {
public:
    explicit ShortcutPresses(QObject *parent = nullptr);
    ~ShortcutPresses() override;
    ShortcutPresses(const ShortcutPresses &) = delete;
    ShortcutPresses &operator=(const ShortcutPresses &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
