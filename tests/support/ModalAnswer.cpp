/*
 * Picks the modal an answer receives: Qt's active modal widget first, else the program window's
 * modal screen.
 */
#include "tests/support/ModalAnswer.h"

#include "platform/ui/ProgramWindow.h"

namespace testsupport {

QWidget *innermostModal()
{
    if (QWidget *window = QApplication::activeModalWidget())
        return window;
    return ui::ProgramWindow::modalScreen();
}

} // namespace testsupport
