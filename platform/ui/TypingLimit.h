#pragma once

#include <QPlainTextEdit>

class QLineEdit;

// Limits on what the user types into a box that never cut a value: a stored text longer than the
// box's limit is shown whole (and the user can still shorten it), and an edit that would make
// the text longer than the limit (a key, a paste, a drop) is refused whole, never shortened.
// One piece for every screen, in place of QLineEdit::setMaxLength, which cuts what code sets.
namespace ui {

/// Refuses an edit of the user that leaves `box` longer than `limit` characters and longer than
/// before it. Texts set by code are not checked.
void limitTyping(QLineEdit &box, int limit);

/// Shows every single-line box of `screen` that does not have the focus from the start of its
/// text. A text set by code leaves the caret at its end, so a box narrower than its text shows
/// the end ("...fringes and gold-thread embroidery") and hides the start a reader looks for.
void showTextsFromStart(QWidget &screen);

/// A multi-line text box with such a limit on typing and pasting.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int limit, QWidget *parent = nullptr);
    ~LimitedTextEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    /// An input method's commit (a dead key's letter) is typing too.
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    /// Characters that may still be added in place of the current selection.
    int room() const;
    int m_limit;
};

} // namespace ui
