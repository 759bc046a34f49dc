#pragma once

#include <QObject>

namespace ui {

/// Makes an Alt+key that no shortcut takes type nothing, on every window of the application.
///
/// Qt offers a key to the shortcuts first: an Alt+letter that an enabled button, menu or other
/// shortcut of the window takes never reaches a box. One that nothing takes (a letter no control
/// has, the letter of a disabled button) went on to the focused control as an ordinary key, and on
/// X a key with Alt carries its letter, so a box typed it ("o" for Alt+O with OK disabled). Here
/// that key press, Alt with any key that types a character, is dropped before any control sees
/// it. A popup menu and the menu bar still get it: there Alt and a letter choose an item.
///
/// AltGr is no Alt. On X, Qt reports Alt (the mod1 modifier) as Qt::AltModifier, and AltGr, the
/// third-level key (ISO_Level3_Shift) that French and Canadian-French layouts need for @, #, [,
/// ], {, }, | or €, as Qt::GroupSwitchModifier without Qt::AltModifier; a key with Control as
/// well is left alone too (AltGr reads Control+Alt on other platforms). So what AltGr types
/// still types.
///
/// One lives as long as the application, made once the QApplication exists (it watches the
/// application's events); user-interface thread only.
class UntakenAltKeys : public QObject {
public:
    explicit UntakenAltKeys(QObject *parent = nullptr);
    ~UntakenAltKeys() override;
    UntakenAltKeys(const UntakenAltKeys &) = delete;
    UntakenAltKeys &operator=(const UntakenAltKeys &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
