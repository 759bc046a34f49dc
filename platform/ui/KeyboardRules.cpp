/*
 * Creates both keyboard-rule filters with the application as their parent, so it owns them.
 */
#include "platform/ui/KeyboardRules.h"

#include <QApplication>

#include "platform/ui/ShortcutPresses.h"
#include "platform/ui/UntakenAltKeys.h"

namespace ui {

void installKeyboardRules()
{
    new ShortcutPresses(qApp);
    new UntakenAltKeys(qApp);
}

} // namespace ui
