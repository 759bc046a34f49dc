#pragma once

namespace ui {

/// The steps of a screen's life that ScreenHost calls, as the forms run time called them. A form
/// usually implements this itself (class OrderSearch : public QDialog, public ui::ScreenEvents).
///
/// - formLoad: once per instance, before the screen is first shown or when code first needs it.
/// - formActivate: each time the screen is shown, and each time one of our own screens that
///   covered it closes; never after a message box or other dialog that is not one of our screens.
/// - formQueryUnload: asked before the screen closes; false keeps it open.
/// - formUnload: when the screen closes for good.
///
/// Hosted screens decide about closing here, not in closeEvent().
class ScreenEvents {
public:
    virtual ~ScreenEvents() = default;

    virtual void formLoad() {}
    virtual void formActivate() {}
    virtual bool formQueryUnload() { return true; }
    virtual void formUnload() {}
};

} // namespace ui
