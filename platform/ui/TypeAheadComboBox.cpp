#include "platform/ui/TypeAheadComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

TypeAheadComboBox::TypeAheadComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // our own completion replaces Qt's inline one
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { completeText(); });
}

TypeAheadComboBox::~TypeAheadComboBox() = default;

int TypeAheadComboBox::findPrefix(const QString &prefix) const
{
    if (prefix.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TypeAheadComboBox::completeText()
{
    const QString typed = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    const int found = findPrefix(typed);
    if (found < 0) {
        showText(-1, typed, caret);
        return;
    }
    const QString entry = itemText(found);
    showText(found, entry, caret);
    lineEdit()->setSelection(entry.size(), caret - int(entry.size()));  // caret stays at `caret`
}

// Makes `index` current without letting QComboBox put its own text or caret in the box.
void TypeAheadComboBox::showText(int index, const QString &text, int caret)
{
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    lineEdit()->setCursorPosition(caret);
}

bool TypeAheadComboBox::handleKey(QKeyEvent &event)
{
    QLineEdit &edit = *lineEdit();
    if (event.modifiers() & ~Qt::KeypadModifier || !edit.hasSelectedText())
        return false;
    const int start = edit.selectionStart();
    if (start <= 0)
        return false;  // Backspace and Delete at the start edit as usual
    if (event.key() == Qt::Key_Backspace) {
        edit.setText(edit.text().left(start - 1));
        edit.setCursorPosition(start - 1);
        completeText();
        return true;
    }
    if (event.key() == Qt::Key_Delete) {
        edit.clear();
        completeText();
        return true;
    }
    return false;
}

void TypeAheadComboBox::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(*event))
        return;
    QComboBox::keyPressEvent(event);
}

bool TypeAheadComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

} // namespace ui
