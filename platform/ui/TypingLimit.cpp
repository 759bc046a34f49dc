#include "platform/ui/TypingLimit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace ui {

void limitTyping(QLineEdit &box, int limit)
{
    // QLineEdit emits textEdited before textChanged, so `previous` still holds the text before the
    // user's edit when the edit is judged; a refused edit is replaced by that text.
    auto *previous = new QObject(&box);
    previous->setProperty("text", box.text());
    QObject::connect(&box, &QLineEdit::textChanged, previous,
                     [&box, previous](const QString &) { previous->setProperty("text", box.text()); });
    QObject::connect(&box, &QLineEdit::textEdited, previous, [&box, previous, limit](const QString &text) {
        const QString before = previous->property("text").toString();
        if (text.size() > limit && text.size() > before.size()) {
            const int caret = box.cursorPosition() - int(text.size() - before.size());
            box.setText(before);
            box.setCursorPosition(std::max(caret, 0));
        }
    });
}

void showTextsFromStart(QWidget &screen)
{
    for (QLineEdit *box : screen.findChildren<QLineEdit *>()) {
        if (!box->hasFocus())
            box->setCursorPosition(0);
    }
}

LimitedTextEdit::LimitedTextEdit(int limit, QWidget *parent) : QPlainTextEdit(parent), m_limit(limit) {}

LimitedTextEdit::~LimitedTextEdit() = default;

int LimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return m_limit - int(toPlainText().size()) + selected;
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || event->key() == Qt::Key_Return ||
                                              event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab);
    if (inserts && !(event->modifiers() & Qt::ControlModifier) && room() < int(typed.size())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString typed = event->commitString();
    if (!typed.isEmpty() && room() < int(typed.size())) {
        // Refused whole; what the input method is still composing stays on show.
        QInputMethodEvent refused(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&refused);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // A text that does not fit is refused whole: a cut paste would look as if it were complete.
    const QString text = source->text();
    if (!text.isEmpty() && int(text.size()) <= room())
        textCursor().insertText(text);
}

} // namespace ui
