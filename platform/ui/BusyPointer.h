#pragma once

namespace ui {

/// The application-wide mouse pointer, one setting as the forms run time kept it, not Qt's stack
/// of override cursors: setting the busy pointer twice and the default pointer once leaves the
/// default pointer. A caller sets the busy pointer before a long step or before a screen opens;
/// the step's end, or the opened screen's load or activation, sets the default pointer again.
/// User-interface thread only; needs a QGuiApplication.
void setBusyPointer();
void setDefaultPointer();
bool isBusyPointer();

} // namespace ui
