#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/ModalAnswer.h"

namespace testsupport {

/// What a GUI test left for the next one: answers to modal dialogs still waiting, and windows
/// still shown (a modal one among them). After each test, with the test's fixture gone, it fails
/// that test naming each and ends or hides it, so that the next test starts from nothing of it.
/// Installed by the GUI test main.
class TestLeftovers : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QString &where : unusedModalAnswers())
            ADD_FAILURE() << "left an answer to a modal dialog that none took, queued at " << where.toStdString();
        endUnusedModalAnswers();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            ADD_FAILURE() << "left " << (window->isModal() ? "a modal window" : "a window") << " shown: "
                          << name(*window).toStdString();
            window->hide();
        }
    }

private:
    static QString name(const QWidget &window)
    {
        return QStringLiteral("%1 \"%2\" titled \"%3\"")
            .arg(QLatin1String(window.metaObject()->className()), window.objectName(), window.windowTitle());
    }
};

} // namespace testsupport
