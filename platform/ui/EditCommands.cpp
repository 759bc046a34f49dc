/*
 * Sends an Edit-menu command to the text box that has the focus: runEditCommand finds the box and
 * its type, and runOn calls that box's own slot, with a callback per type for Clear.
 */
#include "platform/ui/EditCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

// QLineEdit, QTextEdit and QPlainTextEdit share these slots but no base class that has them;
// `clear` deletes the selection in the box's own way.
template <class Box, class Clear>
void runOn(Box &box, EditCommand command, Clear clear)
{
    // A read-only box refuses every command that could change its text; Copy still runs.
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
        clear(box);
        break;
    }
}

void removeSelection(QTextEdit &box)
{
    box.textCursor().removeSelectedText();
}

void removeSelection(QPlainTextEdit &box)
{
    box.textCursor().removeSelectedText();
}

} // namespace

bool runEditCommand(EditCommand command)
{
    QWidget *focus = QApplication::focusWidget();
    // An editable combo box holds the focus itself but keeps its text in its line edit, so the
    // command goes there.
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        // QLineEdit::del deletes the selection, or the character after the cursor when nothing is
        // selected.
        runOn(*line, command, [](QLineEdit &box) { box.del(); });
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        runOn(*text, command, [](QTextEdit &box) { removeSelection(box); });
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        runOn(*plain, command, [](QPlainTextEdit &box) { removeSelection(box); });
        return true;
    }
    return false;
}

} // namespace ui
