#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace shell {

/// The colour a checked field shows: white when its value passed the check, red (255, 0, 0)
/// when it did not. The field keeps its text either way.
inline void markField(QWidget &field, bool valid)
{
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, valid ? QColor(255, 255, 255) : QColor(255, 0, 0));
    field.setPalette(palette);
}

/// True while the field shows the red of a failed check.
inline bool isMarkedInvalid(const QWidget &field)
{
    return field.palette().color(QPalette::Base) == QColor(255, 0, 0);
}

} // namespace shell
