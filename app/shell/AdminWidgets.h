#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/shell/ScreenTranslator.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/TypingLimit.h"

// Small makers for the controls of the administration screens: each control gets its name as
// objectName and, when `id` is not 0, the string-table id of its caption for ScreenTranslator.
namespace shell::admin {

template <class Control>
Control *named(Control *control, const char *name, int id = 0)
{
    control->setObjectName(QLatin1String(name));
    if (id != 0)
        ScreenTranslator::setTag(*control, id);
    return control;
}

inline QLabel *label(QWidget *parent, const char *name, const QString &caption, int id = 0)
{
    return named(new QLabel(caption, parent), name, id);
}

/// A text box; a `typingLimit` above 0 stops the user's typing there but never cuts a text the
/// program shows (a stored or imported value longer than it is shown whole).
inline QLineEdit *textBox(QWidget *parent, const char *name, int typingLimit = 0)
{
    auto *edit = named(new QLineEdit(parent), name);
    if (typingLimit > 0)
        ui::limitTyping(*edit, typingLimit);
    return edit;
}

inline QPushButton *button(QWidget *parent, const char *name, const QString &caption, int id = 0)
{
    auto *b = named(new QPushButton(caption, parent), name, id);
    // No button is the screen's default: Enter in a box keeps the screen's meaning. Enter on the
    // focused button presses it.
    b->setAutoDefault(false);
    ui::pressOnEnter(*b);
    return b;
}

inline QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, int id = 0)
{
    return named(new QCheckBox(caption, parent), name, id);
}

inline QRadioButton *optionButton(QWidget *parent, const char *name, const QString &caption, int id = 0)
{
    return named(new QRadioButton(caption, parent), name, id);
}

} // namespace shell::admin
