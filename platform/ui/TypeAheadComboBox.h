#pragma once

#include <QComboBox>

namespace ui {

/// An editable combo box that completes what the user types from its own entries, as the
/// customer screens' lists did with the list box's prefix search:
///
/// - each edit looks for the first entry (top down) that begins with the whole text, ignoring
///   case; when there is one, the text becomes that entry and the part after the caret is
///   selected, so further typing overwrites the completion; when there is none (or the text is
///   empty) the typed text stays and no entry is current (currentIndex() -1);
/// - Backspace with a selection that does not start at position 0 cuts the text to the
///   characters before the character in front of the selection (the completion and the last typed
///   letter go) and completes the shorter text again; at position 0 it is an ordinary key;
/// - Delete with a selection that does not start at position 0 empties the text; otherwise it
///   is an ordinary key.
///
/// The current entry is the completed one, so currentIndex() is the list position of what the box
/// shows. Code that sets the text or the index runs no completion. User-interface thread only.
class TypeAheadComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TypeAheadComboBox(QWidget *parent = nullptr);
    ~TypeAheadComboBox() override;

    /// The first entry that begins with `prefix` ignoring case, or -1; an empty prefix finds nothing.
    int findPrefix(const QString &prefix) const;

    /// Runs the completion on the current text and caret, as typing does.
    void completeText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent &event);
    void showText(int index, const QString &text, int caret);
};

} // namespace ui
