#pragma once

#include <QComboBox>

#include <vector>

namespace ui {

/// An editable combo box that completes what the user types from its own entries, as the
/// customer screens' lists did with the list box's prefix search:
///
/// - each edit looks for the first entry (top down) that begins with the whole text by the rule
///   of every search box (db::beginsWithTyped: accents, case, ligatures and the blanks around the
///   text aside, so "gagne" finds "Gagné, Luc" and "oe" "Œuvre"); when there is one, the text
///   becomes that entry, the caret goes after the part that was typed and the rest is selected,
///   so further typing overwrites the completion (an entry whose ligature the typed text ends
///   inside, as "o" in "Œuvre", is passed over for the next one); when there is none (or the
///   text is empty) the typed text stays and no entry is current (currentIndex() -1);
/// - Backspace with a selection that does not start at position 0 cuts the text to the
///   characters before the character in front of the selection (the completion and the last typed
///   letter go) and completes the shorter text again; at position 0 it is an ordinary key;
/// - Delete with a selection that does not start at position 0 empties the text; otherwise it
///   is an ordinary key.
///
/// The current entry is the completed one, so currentIndex() is the list position of what the box
/// shows. Code that sets the text or the index runs no completion.
///
/// entryPicked() tells which entry the user chose from the open list or stepped to with the arrow
/// keys or the wheel: the one entry, even among entries of the same text. A text typed, Enter and
/// leaving the box only match the text (QComboBox's activated() then names the first entry of
/// that text) and pick nothing. User-interface thread only.
class TypeAheadComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TypeAheadComboBox(QWidget *parent = nullptr);
    ~TypeAheadComboBox() override;

    /// The first entry from `from` on that begins with `prefix` by the search rule above, or -1;
    /// an empty (or blank) prefix finds nothing.
    int findPrefix(const QString &prefix, int from = 0) const;
    /// The first entry from `from` on whose whole text is `text` by the same rule (blanks around
    /// either aside), or -1; a blank text finds nothing.
    int findWhole(const QString &text, int from = 0) const;
    /// The entry `text` names when the user leaves it, `chosen` being the entry chosen before
    /// (picked, or otherwise known to be the one; -1 for none). A text that is entries' whole text
    /// names exactly those: `chosen` when she is one of them, else the first. A text that is no
    /// entry's whole text keeps `chosen` when it begins hers, else it is the first entry it begins
    /// (findPrefix), or -1.
    int entryNamedBy(const QString &text, int chosen = -1) const;

    /// Runs the completion on the current text and caret, as typing does.
    void completeText();

    void hidePopup() override;

signals:
    /// The user chose entry `index` itself (see above).
    void entryPicked(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent &event);
    void showText(int index, const QString &text, int caret);
    const std::vector<QString> &entryKeys() const;

    // The search key of every entry, made on the first search after the entries change: a
    // list of tens of thousands of customers is then not taken apart again at every key.
    mutable std::vector<QString> m_keys;
    mutable bool m_keysValid = false;
    bool m_picking = false;  // an activation now is the user's choice of that very entry
};

} // namespace ui
