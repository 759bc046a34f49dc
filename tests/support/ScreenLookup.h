#pragma once

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <stdexcept>
#include <string>

#include "platform/basic/ScriptedUiService.h"
#include "platform/ui/ControlArray.h"

// What the GUI tests of every screen share: a screen's controls found by their names, the posted
// activations run as returning to the event loop runs them, and the texts of the scripted UI
// service's calls. A control that is not there fails the test with its name.
namespace screentest {

/// The control `name` of `screen`; throws (failing the test) when there is none.
template <class Control>
Control &child(const QWidget &screen, const QString &name)
{
    Control *control = screen.findChild<Control *>(name);
    if (!control)
        throw std::runtime_error("no control " + name.toStdString());
    return *control;
}

template <class Control>
Control &child(const QWidget &screen, const char *name)
{
    return child<Control>(screen, QString::fromLatin1(name));
}

inline QLineEdit &box(const QWidget &screen, const char *name) { return child<QLineEdit>(screen, name); }
inline QComboBox &list(const QWidget &screen, const char *name) { return child<QComboBox>(screen, name); }
inline QPushButton &button(const QWidget &screen, const char *name) { return child<QPushButton>(screen, name); }
inline QAction &menuItem(const QWidget &screen, const char *name) { return child<QAction>(screen, name); }

/// The button `array(index)` of a control array.
inline QPushButton &element(const QWidget &screen, const char *array, int index)
{
    return child<QPushButton>(screen, ui::controlArrayName(QString::fromLatin1(array), index));
}

/// Lets posted activations run, as returning to the event loop does.
inline void activate()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

/// Also deletes the screens that unloaded (only outside every modal loop).
inline void flush()
{
    activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The texts of the calls of `kind` so far (messages, questions, ...), in order.
inline QStringList callTexts(const basic::ScriptedUiService &ui, basic::ScriptedUiService::Kind kind)
{
    QStringList texts;
    for (const basic::ScriptedUiService::Call &call : ui.calls()) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}

} // namespace screentest
