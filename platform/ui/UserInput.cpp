/*
 * Sorts Qt events by their type alone into what the user did and everything else, so a caller can
 * tell a key, click, wheel, touch or pen of the user from the program's own traffic.
 */
#include "platform/ui/UserInput.h"

#include <QEvent>

namespace ui {

bool isUserInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    // A close counts only when spontaneous: the window system asked for it.
    case QEvent::Close:
        return event.spontaneous();
    default:
        return false;
    }
}

} // namespace ui
