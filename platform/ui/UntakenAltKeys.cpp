#include "platform/ui/UntakenAltKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace ui {

namespace {

/// A key press with Alt (not AltGr, not Control) that types a character.
bool isAltCharacter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

} // namespace

UntakenAltKeys::UntakenAltKeys(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

UntakenAltKeys::~UntakenAltKeys()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool UntakenAltKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches a control only once no shortcut took it (Qt tries them first).
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (qobject_cast<QMenu *>(watched) || qobject_cast<QMenuBar *>(watched))
        return false;
    if (!isAltCharacter(static_cast<const QKeyEvent &>(*event)))
        return false;
    event->accept();
    return true;
}

} // namespace ui
