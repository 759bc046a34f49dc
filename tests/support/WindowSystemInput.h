#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/ui/InputGate.h"
#include "platform/ui/ProgramWindow.h"
#include "tests/support/SafetyLimit.h"

// Input as a window system hands it to the program, on any platform (offscreen too): an event
// stamped with the window system's time and sent to the program's window (ProgramWindow's
// QWindow), from which Qt passes it on to the control that has the focus or lies under the pointer.
// A key or click a test sends straight to a widget (QTest::keyClick(widget), postEvent) is the
// program's own, stamped 0. All in the test's own time: sending is delivering, so a burst is sent
// with no event run between its events, and input "typed while a command runs" is sent from the
// command, or queued there (Busy) when the command reads no input.
namespace testsupport::windowsystem {

/// While one lives, the program is busy: what the user types or clicks waits in the queue, in
/// order, as the window system keeps it for a program that reads no input, and is delivered when
/// the program next runs its events.
class Busy {
public:
    Busy() { ++depth(); }
    ~Busy() { --depth(); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

    static int &depth()
    {
        static int busy = 0;
        return busy;
    }
};

/// How far the window system's clock was moved on (see now()).
inline quint64 &clockMovedOn()
{
    static quint64 moved = 0;
    return moved;
}

/// The window system's clock: milliseconds on a clock of the test program's own, far from 0 and far
/// below where a 32-bit clock wraps, so that its stamps are later than any a test's QTest events
/// carry (those count from 0), and more than half a 32-bit clock's range above them: for the input
/// gate a Qt test key after it is then a new clock, read afresh, not a key pressed long before
/// (with the two clocks closer, a question in a later test of the program dropped its answer). As a real one, it is never behind a stamp it has handed over nor a
/// moment the program has read from it: a test that stamps input ahead of it (a key "40 ms after
/// the box came up") moves it on to that stamp for good, so that the program's reading of the clock
/// (the input gate's) never runs ahead of it, in that test or a later one.
inline quint64 now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return 3'000'000'000 + quint64(clock.elapsed()) + clockMovedOn();
}

/// Moves the window system's clock on to `moment` if it is behind it.
inline void moveClockTo(quint64 moment)
{
    if (const quint64 at = now(); moment > at)
        clockMovedOn() += moment - at;
}

/// The program window's window, where the window system hands its input.
inline QWindow &programWindow()
{
    ui::ProgramWindow &window = ui::ProgramWindow::instance();
    window.winId();  // made if not yet
    return *window.windowHandle();
}

/// Hands `event` to the program's window: now, or queued while the program is Busy.
inline void deliver(QInputEvent &event)
{
    moveClockTo(event.timestamp());
    if (Busy::depth() > 0)
        QCoreApplication::postEvent(&programWindow(), event.clone());
    else
        QCoreApplication::sendEvent(&programWindow(), &event);
}

/// A key press or release, stamped `stamp` (now() unless given).
inline void keyEvent(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString &text = {}, quint64 stamp = now())
{
    QKeyEvent event(type, key, modifiers, text);
    event.setTimestamp(stamp);
    deliver(event);
}

/// A key pressed and let go, both stamped `stamp`.
inline void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {},
                quint64 stamp = now())
{
    keyEvent(QEvent::KeyPress, key, modifiers, text, stamp);
    keyEvent(QEvent::KeyRelease, key, modifiers, text, stamp);
}

/// `text` typed key by key: "\t" is Tab, "\b" Backspace, "\x1b" Esc, "\r" Enter.
inline void type(const QString &text, quint64 stamp = now())
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            key(Qt::Key_Tab, Qt::NoModifier, {}, stamp);
            break;
        case u'\b':
            key(Qt::Key_Backspace, Qt::NoModifier, {}, stamp);
            break;
        case 0x1b:
            key(Qt::Key_Escape, Qt::NoModifier, {}, stamp);
            break;
        case u'\r':
            key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), stamp);
            break;
        default:
            key(Qt::Key(QKeySequence(QString(c).toUpper())[0].key()), Qt::NoModifier, QString(c), stamp);
        }
    }
}

/// The pointer moved to, or the left button pressed or let go at, `at` of `target` (its middle
/// unless given), wherever that is in the program's window.
inline void mouse(QEvent::Type type, const QWidget &target, QPoint at = {}, quint64 stamp = now())
{
    if (at.isNull())
        at = target.rect().center();
    const QPointF local = target.mapTo(&ui::ProgramWindow::instance(), at);
    const QPointF global = target.mapToGlobal(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    event.setTimestamp(stamp);
    deliver(event);
}

/// A click of the left button: the pointer moved there, pressed and let go.
inline void click(const QWidget &target, QPoint at = {}, quint64 stamp = now())
{
    mouse(QEvent::MouseMove, target, at, stamp);
    mouse(QEvent::MouseButtonPress, target, at, stamp);
    mouse(QEvent::MouseButtonRelease, target, at, stamp);
}

/// One notch of the wheel turned towards the user over `target`.
inline void wheel(const QWidget &target, quint64 stamp = now())
{
    const QPoint at = target.rect().center();
    const QPointF local = target.mapTo(&ui::ProgramWindow::instance(), at);
    QWheelEvent event(local, target.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setTimestamp(stamp);
    deliver(event);
}

/// The program window's close box.
inline void closeBox()
{
    QCloseEvent event;
    QCoreApplication::sendEvent(&programWindow(), &event);
}

/// Waits until the question or message `box` is on screen, as the input gate judges it (the
/// user can see it and answer it); the moment, in the window system's clock.
inline quint64 waitUntilOnScreen(const QWidget &box)
{
    EXPECT_TRUE(QTest::qWaitFor([&box] { return ui::InputGate::onScreenSince(box).has_value(); },
                                testsupport::SafetyLimitMs))
        << "the box never came on screen (the input gate knows the window system's clock once it "
           "has read a stamped event)";
    const quint64 since = ui::InputGate::onScreenSince(box).value_or(0);
    moveClockTo(since);
    return since;
}

} // namespace testsupport::windowsystem
