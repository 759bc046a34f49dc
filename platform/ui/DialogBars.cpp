/*
 * Creates a dialog's menu bar and status bar, each owned by the layout's parent widget and named
 * after the screen's control.
 */
#include "platform/ui/DialogBars.h"

#include <QBoxLayout>
#include <QMenuBar>

#include "platform/ui/StatusPanels.h"

namespace ui {

QMenuBar *addMenuBar(QBoxLayout &layout, const char *name)
{
    auto *bar = new QMenuBar(layout.parentWidget());
    bar->setObjectName(QLatin1String(name));
    bar->setNativeMenuBar(false);  // stays on the dialog on every desktop
    // setMenuBar puts the bar above every item of the layout, whatever was added before it.
    layout.setMenuBar(bar);
    return bar;
}

StatusPanels *addStatusBar(QBoxLayout &layout, const char *name, int panels)
{
    auto *bar = new StatusPanels(panels, layout.parentWidget());
    bar->setObjectName(QLatin1String(name));
    layout.addWidget(bar);
    return bar;
}

} // namespace ui
