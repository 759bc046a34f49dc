#pragma once

// The engine's common dialogs for tests: answers come from the test, nothing blocks, and every
// call is recorded.

#include "report_engine/CommonDialogs.h"

#include <QDialog>
#include <QPrinter>
#include <QStringList>

#include <functional>

class ScriptedDialogs : public pelrep::CommonDialogs {
public:
    ScriptedDialogs() { pelrep::setCommonDialogs(this); }
    ~ScriptedDialogs() override { pelrep::setCommonDialogs(nullptr); }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    pelrep::SaveFileResult ShowSaveFileDialog(QWidget *, const QString &fileName, const QString &filter,
                                              bool) override
    {
        calls << QStringLiteral("save %1 %2").arg(fileName, filter);
        return saveAnswer;
    }
    int ShowPrintDialog(QWidget *, bool, QPrinter &printer) override
    {
        calls << QStringLiteral("print %1-%2").arg(printer.fromPage()).arg(printer.toPage());
        return printAnswer ? printAnswer(printer) : 0;
    }
    // The window is shown (not modally) while the test drives it, then closed.
    void runModal(QDialog &window) override
    {
        calls << QStringLiteral("modal %1").arg(window.objectName());
        window.show();
        if (whileModal)
            whileModal(window);
        window.close();
    }
    void showMessage(QWidget *, const QString &text) override { messages << text; }
    void showInformation(QWidget *, const QString &text) override
    {
        messages << text;
        information << text;
    }

    /// The save-file dialog answers with `name` in `folder` (which ends with a separator).
    void chooseFile(const QString &folder, const QString &name)
    {
        saveAnswer.count = 1;
        saveAnswer.names = QStringList{QString(), name};
        saveAnswer.folder = folder;
        saveAnswer.cancelled = false;
    }

    pelrep::SaveFileResult saveAnswer;             // cancelled unless a test sets a file
    std::function<int(QPrinter &)> printAnswer;    // null: the print dialog is cancelled
    std::function<void(QDialog &)> whileModal;
    QStringList calls;
    QStringList messages;     // every message, in order
    QStringList information;  // those told as news of a success
};
