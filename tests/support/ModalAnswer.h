#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog from inside its own event loop, so a test can run the real
// exec() path without blocking: `answer` gets the dialog once it is up and must end it. A chain of
// modal screens is driven by calling it again from inside `answer` before ending the dialog that
// opens the next one. Shared by every GUI test.
//
// An answer waits for its dialog as long as the test that queued it runs, however slow the
// machine, and no longer: the GUI test main ends every unused answer when the test ends and fails
// that test, naming the line that queued it (TestLeftovers.h). A test that queues an answer which
// may go unused (a guard that no screen opens) ends it itself with endUnusedModalAnswers().

namespace testsupport {

/// The line of a test that queued an answer: the call's own, taken as a default argument (the
/// compilers' builtins, which the sanitizer build's clang has where std::source_location is not).
struct QueuedAt {
    QueuedAt(const char *callerFile = __builtin_FILE(), int callerLine = __builtin_LINE())
        : file(callerFile), line(callerLine)
    {
    }
    const char *file;
    int line;
};

/// The innermost modal window or screen up: a system chooser (a window of its own) above all, else
/// the innermost modal screen or box inside the program's window. Null when none is up.
QWidget *innermostModal();

namespace modalanswer {

/// The parent of the answers still waiting: each is a timer named after the line that queued it.
inline QObject &waiting()
{
    static QObject *const owner = new QObject(qApp);
    return *owner;
}

} // namespace modalanswer

/// Where each answer still waiting for its dialog was queued ("file:line").
inline QStringList unusedModalAnswers()
{
    QStringList where;
    for (const QTimer *answer : modalanswer::waiting().findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        where << answer->objectName();
    return where;
}

/// Ends every answer still waiting for its dialog.
inline void endUnusedModalAnswers()
{
    qDeleteAll(modalanswer::waiting().findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
}

} // namespace testsupport

inline void answerNextModal(std::function<void(QWidget &)> answer, const testsupport::QueuedAt queuedAt = {})
{
    auto *waiting = new QTimer(&testsupport::modalanswer::waiting());
    waiting->setObjectName(QStringLiteral("%1:%2").arg(QString::fromUtf8(queuedAt.file)).arg(queuedAt.line));
    QObject::connect(waiting, &QTimer::timeout, waiting, [waiting, answer = std::move(answer)] {
        QWidget *modal = testsupport::innermostModal();
        if (!modal) {
            waiting->setInterval(5);
            return;
        }
        // Taken: no longer waiting, whatever `answer` ends (other answers, the test's screens).
        // It goes once control is back in this loop, after `answer`'s own loops.
        waiting->stop();
        waiting->setParent(nullptr);
        waiting->deleteLater();
        answer(*modal);
    });
    waiting->start(0);
}
