#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace orders {

/// The order screens' window colour, a light orange, as the product screens have it.
inline void paintScreenBackground(QWidget &screen)
{
    QPalette background = screen.palette();
    background.setColor(QPalette::Window, QColor(255, 230, 187));
    screen.setPalette(background);
    screen.setAutoFillBackground(true);
}

} // namespace orders
