#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/ProgramWindow.h"
#include "tests/support/ModalAnswer.h"

namespace testsupport {

/// What a GUI test left for the next one: answers to modal dialogs still waiting, windows still
/// shown (a modal one among them), and a program end asked outside the application's loop. After each test, with the test's fixture gone, it fails
/// that test naming each and ends or hides it, and reads the window system's events still
/// waiting, so that the next test starts from nothing of it.
/// Installed by the GUI test main.
class TestLeftovers : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &where : unusedModalAnswers())
            ADD_FAILURE() << "left an answer to a modal dialog that none took, queued at " << where.toStdString();
        endUnusedModalAnswers();
        // The program's window stays (a window system takes its time to give a new one the
        // keyboard); the screens and boxes inside it go.
        for (QWidget *screen : ui::ProgramWindow::instance().screens()) {
            ADD_FAILURE() << "left " << (screen->isModal() ? "a modal screen" : "a screen") << " shown: "
                          << name(*screen).toStdString();
            screen->hide();
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window == &ui::ProgramWindow::instance())
                continue;
            ADD_FAILURE() << "left " << (window->isModal() ? "a modal window" : "a window") << " shown: "
                          << name(*window).toStdString();
            window->hide();
        }
        // What the window system still has to hand over for the test's windows (a window shown
        // and gone before it was given the keyboard: its activation, which then takes the
        // keyboard from every window) is read now, so that none of it lands in the next test.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A program end asked while the application's loop was not running (the dashboard's
        // unload, a test's own QCoreApplication::exit) stays pending and would end every later
        // loop at once: a later test's box would close as it opens. The loop runs once to take it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

private:
    static QString name(const QWidget &window)
    {
        return QStringLiteral("%1 \"%2\" titled \"%3\"")
            .arg(QLatin1String(window.metaObject()->className()), window.objectName(), window.windowTitle());
    }
};

} // namespace testsupport
