#include "platform/ui/EditCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

void run(QLineEdit &box, EditCommand command)
{
    if (box.isReadOnly() && command != EditCommand::Copy)
        return;
    switch (command) {
    case EditCommand::Undo:
        box.undo();
        break;
    case EditCommand::Cut:
        box.cut();
        break;
    case EditCommand::Copy:
        box.copy();
        break;
    case EditCommand::Paste:
        box.paste();
        break;
    case EditCommand::Clear:
        box.del();
        break;
    }
}

// QTextEdit and QPlainTextEdit share these slots but no base class that has them.
template <class Box>
void runOnText(Box &box, EditCommand command)
{
    if (box.isReadOnly() && command != EditCommand::Copy)
        return;
    switch (command) {
    case EditCommand::Undo:
        box.undo();
        break;
    case EditCommand::Cut:
        box.cut();
        break;
    case EditCommand::Copy:
        box.copy();
        break;
    case EditCommand::Paste:
        box.paste();
        break;
    case EditCommand::Clear:
        box.textCursor().removeSelectedText();
        break;
    }
}

} // namespace

bool runEditCommand(EditCommand command)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        run(*line, command);
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        runOnText(*text, command);
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        runOnText(*plain, command);
        return true;
    }
    return false;
}

} // namespace ui
