#pragma once

#include <QComboBox>

#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

/// An editable combo box that completes what the user types from its own entries, as the
/// customer screens' lists did with the list box's prefix search. Two rules look a text up, the
/// second only when the first finds nothing, so that "Gagne" and "Gagné" stay two names:
/// - as typed: case, the blanks around the text and how many blanks stand between two words
///   aside ("Roy, Lucie" is "Roy,  Lucie"), accents kept ("gagné" is "Gagné", never "Gagne");
/// - by the rule of every search box (db::beginsWithTyped: accents, ligatures and the sharp s
///   aside too, so "gagne" finds "Gagné, Luc" and "oe" "Œuvre"), when no entry matches as typed.
/// A text that is an entry's whole name (as typed, then by the search rule) names that entry
/// before any longer name it begins: with "Côté, Anne" and "Cote, Annette" listed, "Cote, Anne"
/// is Côté, Anne.
///
/// - each edit looks for the entry that leaving the box names (entryNamedBy): the first whose
///   whole name the text is, else the first (top down) that begins with the text; when there is
///   one, the caret goes after the part that was typed and the rest of the entry follows it,
///   selected, so further typing overwrites the completion (a blank typed after a whole name goes
///   on to a longer one). An entry found as typed shows in its own letter case; one found only by
///   the search rule keeps the letters typed, and only the rest is the entry's (an entry whose
///   ligature the typed text ends inside, as "o" in "Œuvre", is passed over for the next one).
///   When there is none (or the text is empty) the typed text stays and no entry is current
///   (currentIndex() -1);
/// - Backspace with a selection that does not start at position 0 cuts the text to the
///   characters before the character in front of the selection (the completion and the last typed
///   letter go) and completes the shorter text again; at position 0 it is an ordinary key;
/// - Delete with a selection that does not start at position 0 empties the text; otherwise it
///   is an ordinary key.
///
/// The current entry is the completed one, so currentIndex() is the list position of the entry
/// the box completed to. Code that sets the text or the index runs no completion.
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

    /// The first entry from `from` on that begins with `prefix` as typed, or when none does, the
    /// first from `from` on that begins with it by the search rule; -1 when neither finds one.
    /// An empty (or blank) prefix finds nothing.
    int findPrefix(const QString &prefix, int from = 0) const;
    /// The first entry from `from` on whose whole text is `text` (blanks around either aside), as
    /// typed, else by the search rule; -1 when neither finds one. A blank text finds nothing.
    int findWhole(const QString &text, int from = 0) const;
    /// The entry `text` names when the user leaves it, `chosen` being the entry chosen before
    /// (picked, or otherwise known to be the one; -1 for none). A text that is entries' whole text
    /// as typed names exactly those, else one that is their whole text by the search rule; a text
    /// that is no entry's whole text names the entries it begins as typed, else those it begins by
    /// the search rule. Among the entries so named: `chosen` when she is one of them, else the
    /// first; -1 when nothing matches.
    int entryNamedBy(const QString &text, int chosen = -1) const;

    /// True when `text` begins with `typed` as typed (the first rule above): a search that
    /// finds texts with the accents aside keeps those, when any, so that "Gagné" finds no "Gagne".
    static bool beginsAsTyped(QStringView text, QStringView typed);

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
    /// An entry's text as each rule compares it.
    struct EntryKeys {
        QString asTyped;
        QString folded;
    };
    enum class Rule : std::uint8_t { AsTyped = 0, Folded };
    /// The first entry from `from` on that begins with (`whole`: is) `text` under `rule`, or -1.
    int find(Rule rule, bool whole, const QString &text, int from) const;
    /// True when entry `index` begins with (`whole`: is) `text` under `rule`.
    bool matches(Rule rule, bool whole, const QString &text, int index) const;
    /// The entry found by completing `typed` under `rule` (`whole`: the entry whose whole name it
    /// is), and how many of its characters the typed text stands for; {-1, -1} for none.
    std::pair<int, qsizetype> completion(Rule rule, bool whole, const QString &typed) const;
    bool handleKey(QKeyEvent &event);
    void showText(int index, const QString &text, int caret);
    const std::vector<EntryKeys> &entryKeys() const;

    // The keys of every entry, made on the first search after the entries change: a list of
    // tens of thousands of customers is then not taken apart again at every key.
    mutable std::vector<EntryKeys> m_keys;
    mutable bool m_keysValid = false;
    bool m_picking = false;  // an activation now is the user's choice of that very entry
};

} // namespace ui
