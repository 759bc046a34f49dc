#pragma once

class QBoxLayout;
class QMenuBar;

namespace ui {

class StatusPanels;

// A menu bar and a status bar on a dialog, where a main window would have its own: both go
// into the dialog's top-level layout, so the dialog keeps its modality and its Esc and close-box
// handling. Names are the screen's control names ("mnuBar" when the screen has none, "sbCustomer").

/// A menu bar above everything else in `layout` (the dialog's top-level layout).
QMenuBar *addMenuBar(QBoxLayout &layout, const char *name = "mnuBar");

/// A status bar with `panels` panels below everything in `layout`, added last.
StatusPanels *addStatusBar(QBoxLayout &layout, const char *name, int panels);

} // namespace ui
