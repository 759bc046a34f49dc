#include "platform/ui/BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void setBusyPointer()
{
    // Qt stacks override cursors; change the one in place so that a single restore undoes any
    // number of busy calls.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void setDefaultPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool isBusyPointer()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace ui
