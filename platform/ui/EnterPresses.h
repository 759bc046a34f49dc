#pragma once

class QAbstractButton;

namespace ui {

/// Enter (either key) on `button` while it has the focus presses it, as Space does. The screens'
/// buttons are no default buttons, so Enter in a box of the screen keeps its own meaning there.
void pressOnEnter(QAbstractButton &button);

} // namespace ui
