#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"

/// Waiting in the X tests, where a step may bring up a modal dialog whose own loop runs the wait.
namespace xtest {

/// Ends every modal dialog, so that a test that waits in vain gets back to its own loop.
inline void endModals()
{
    for (int i = 0; i < 10; ++i) {
        auto *modal = qobject_cast<QDialog *>(testsupport::innermostModal());
        if (!modal)
            return;
        modal->done(QDialog::Rejected);
    }
}

/// Waits until `done` holds; false after testsupport::SafetyLimitMs, every modal dialog then ended
/// (a modal loop inside the wait would keep it from returning).
inline bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&clock] {
        if (clock.elapsed() > testsupport::SafetyLimitMs)
            endModals();
    });
    watchdog.start();
    return QTest::qWaitFor(done, testsupport::SafetyLimitMs) && !clock.hasExpired(testsupport::SafetyLimitMs);
}

/// Lets the program run only its events other than user input until `done` holds, as a command
/// that shows its work does (user input waits, in order, until it ends); false after
/// testsupport::SafetyLimitMs.
inline bool waitWithoutInput(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(testsupport::SafetyLimitMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    return true;
}

/// Lets the program take in what the X server has sent it so far.
inline void settle()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

} // namespace xtest
