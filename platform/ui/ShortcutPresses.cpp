#include "platform/ui/ShortcutPresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QShortcutEvent>

namespace ui {

ShortcutPresses::ShortcutPresses(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

ShortcutPresses::~ShortcutPresses()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ShortcutPresses::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Shortcut)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    const auto &shortcut = static_cast<const QShortcutEvent &>(*event);
    // Only the button's own shortcut, and only when no other control of the window shares it:
    // Qt then moves the focus to one of them, which stays so.
    if (!button || shortcut.isAmbiguous() || shortcut.key() != button->shortcut())
        return false;
    if (button->isEnabled()) {
        // What Qt's animated click does first: a checkable button takes the focus.
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    }
    return true;
}

} // namespace ui
