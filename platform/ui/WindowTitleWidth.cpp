#include "platform/ui/WindowTitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace ui {

namespace {

// Window icon, minimise/maximise/close buttons and the frame on a common window manager.
constexpr int TitleBarDecoration = 150;

} // namespace

int titleBarWidth(const QString &title, const QWidget &window)
{
    // Title bars usually draw in a bold variant of the desktop font.
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarDecoration;
}

void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = titleBarWidth(box.windowTitle(), box);
    grid->addItem(new QSpacerItem(width - grid->contentsMargins().left() - grid->contentsMargins().right(), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace ui
