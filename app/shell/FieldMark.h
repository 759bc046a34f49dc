#pragma once

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace shell {

/// The colour a checked field shows: white when its value passed the check, red (255, 0, 0)
/// when it did not. A read-only box that passed keeps the window's colour of a locked box. The
/// field keeps its text either way.
inline void markField(QWidget &field, bool valid)
{
    QPalette palette = field.palette();
    QColor passed(255, 255, 255);
    if (const auto *box = qobject_cast<const QLineEdit *>(&field); box && box->isReadOnly())
        passed = QApplication::palette(box).color(QPalette::Window);
    palette.setColor(QPalette::Base, valid ? passed : QColor(255, 0, 0));
    field.setPalette(palette);
}

/// True while the field shows the red of a failed check.
inline bool isMarkedInvalid(const QWidget &field)
{
    return field.palette().color(QPalette::Base) == QColor(255, 0, 0);
}

/// Makes `box` read-only or editable again, and look it: a read-only box takes the window's
/// colour instead of the white of a box that takes typing.
inline void setReadOnlyLook(QLineEdit &box, bool readOnly)
{
    box.setReadOnly(readOnly);
    QPalette palette = box.palette();
    const QPalette standard = QApplication::palette(&box);
    palette.setColor(QPalette::Base, readOnly ? standard.color(QPalette::Window) : standard.color(QPalette::Base));
    box.setPalette(palette);
}

} // namespace shell
