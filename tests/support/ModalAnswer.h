#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog from inside its own event loop, so a test can run the real
// exec() path without blocking: `answer` gets the dialog once it is up and must end it. It waits
// up to about a second for the dialog; a chain of modal screens is driven by calling it again
// from inside `answer` before ending the dialog that opens the next one. With a `context`, the
// wait ends when that object is deleted, so a test's unused answer cannot answer the next test's
// dialog. Shared by every GUI test.
inline void answerNextModal(std::function<void(QWidget &)> answer, QObject *context = nullptr, int attemptsLeft = 200)
{
    QObject *owner = context ? context : qApp;
    QTimer::singleShot(attemptsLeft == 200 ? 0 : 5, owner, [answer = std::move(answer), context, attemptsLeft]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            answer(*modal);
            return;
        }
        if (attemptsLeft > 0)
            answerNextModal(std::move(answer), context, attemptsLeft - 1);
    });
}
