#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace shell {

/// The window colour of the product and order screens, a light orange.
inline void paintScreenBackground(QWidget &screen)
{
    QPalette background = screen.palette();
    background.setColor(QPalette::Window, QColor(255, 230, 187));
    screen.setPalette(background);
    screen.setAutoFillBackground(true);
}

} // namespace shell
