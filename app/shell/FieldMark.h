#pragma once

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace shell {

/// Gives `field` the box colour `colour` while it is enabled; disabled, it keeps the look every
/// disabled box has, so a box shows whether it takes typing whatever its last check said.
inline void setEnabledBoxColour(QWidget &field, const QColor &colour)
{
    QPalette palette = field.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, colour);
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     QApplication::palette(&field).color(QPalette::Disabled, QPalette::Base));
    field.setPalette(palette);
}

/// The colour a checked field shows: white when its value passed the check, red (255, 0, 0)
/// when it did not. A read-only box that passed keeps the window's colour of a locked box. The
/// field keeps its text either way; a disabled field looks disabled until it is enabled again.
inline void markField(QWidget &field, bool valid)
{
    QColor passed(255, 255, 255);
    if (const auto *box = qobject_cast<const QLineEdit *>(&field); box && box->isReadOnly())
        passed = QApplication::palette(box).color(QPalette::Window);
    setEnabledBoxColour(field, valid ? passed : QColor(255, 0, 0));
}

/// True while the field shows the red of a failed check.
inline bool isMarkedInvalid(const QWidget &field)
{
    return field.palette().color(QPalette::Base) == QColor(255, 0, 0);
}

/// Makes `box` read-only or editable again, and look it: a read-only box takes the window's
/// colour instead of the white of a box that takes typing (disabled, it looks disabled).
inline void setReadOnlyLook(QLineEdit &box, bool readOnly)
{
    box.setReadOnly(readOnly);
    const QPalette standard = QApplication::palette(&box);
    setEnabledBoxColour(box, readOnly ? standard.color(QPalette::Window) : standard.color(QPalette::Base));
}

} // namespace shell
