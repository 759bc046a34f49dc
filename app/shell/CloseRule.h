#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace basic {
struct ConfirmRequest;
enum class QuestionAnswer : std::uint8_t;
}

namespace shell {

/// The one way a record screen closes: Close (or Cancel), Esc, the close box, the dashboard's Exit
/// and the program's end all ask "save changes?" (Yes / No / Cancel, in the working language)
/// when something was typed since the screen was last loaded or saved, and only then. Yes runs
/// the screen's Save by Save's own road and closes only when it stored: the box the user was in
/// is settled first (its ui::LeaveChecks check, as Tab or the Save command runs it), then
/// everything shown is stored; a refusal (the box's or Save's own message) keeps the screen open
/// and stores nothing. No closes and drops the typing; Cancel keeps the screen and the typing.
///
/// The screen makes one with its Save, calls allowsClose() first in its formQueryUnload, and
/// clear() after each load and each save. What counts as typed: text typed or pasted into a box
/// (not text set by code), a list entry chosen, a check or option box clicked. A screen that can
/// compare its boxes with its record adds that comparison (setDiffers): typing a value back to
/// what it was then asks nothing either. A screen whose comparison covers every box it shows, and
/// whose commands change boxes too, lets the comparison alone decide (setComparison). A screen
/// that can say what its Save would store gives that instead (compareWithStored): the rule keeps
/// it as what is stored at each clear() and asks only while Save would store something else, so a
/// sort, a print or a list entry chosen again is no change.
///
/// Made for a screen, it also lets Tab leave every multi-line box under it (a tab typed into an
/// invoice message would print), and makeCloseButton() lets a click on Close or Cancel pass
/// without leaving the box being edited, so a field check on leaving a box never stands between
/// the user and closing. Boxes added after construction are watched through watch().
/// User-interface thread only.
class CloseRule : public QObject {
    Q_OBJECT
public:
    /// `save` is the screen's Save: true once stored.
    CloseRule(QWidget &screen, std::function<bool()> save);
    ~CloseRule() override;

    /// Watches the boxes under `root` (the whole screen is watched from construction).
    void watch(QWidget &root);
    /// Something typed counts only while the screen's own comparison with its record says so.
    void setDiffers(std::function<bool()> differs);
    /// The screen's own comparison with its record alone says whether there is something to lose,
    /// typed or changed by a command.
    void setComparison(std::function<bool()> differs);
    /// `asSaved` is what the screen's Save would store, as it shows it now (the same for an equal
    /// record, and different for a screen Save cannot read, so that one is offered too). It is
    /// taken as what is stored now and at each clear(); the comparison with it alone decides.
    void compareWithStored(std::function<QStringList()> asSaved);
    /// Replaces the question asked (a screen that names what it edits).
    void setQuestion(std::function<basic::ConfirmRequest()> question);
    /// A click on `button` no longer takes the focus from the box being edited.
    static void makeCloseButton(QAbstractButton &button);

    /// True when the screen holds typing that neither a load nor a save has covered.
    bool hasChanges() const;
    /// Typing since now counts (with compareWithStored: what the screen shows now is what is
    /// stored): call after a load and after a save.
    void clear();
    /// Counts as typed (a change made through a command rather than a box).
    void markChanged();
    /// Runs `show`, which brings onto the screen what is not stored yet (a record fetched on the
    /// way to a save that stored nothing): whatever it clears, what there is to lose is still
    /// measured against what was stored before.
    void keepStoredWhile(const std::function<void()> &show);

    /// What the save question decided: Go (nothing to lose, stored, or dropped by No), Refused
    /// (Yes ran a Save that refused; the typing stays), Cancelled (Cancel; the typing stays).
    enum class Decision : std::uint8_t { Go, Refused, Cancelled };
    /// The save question when there is something to lose, answered before it returns (a command
    /// that goes on with the answer: Find, New).
    Decision decide();
    /// The save question of a command that goes on once the screen's typing is stored or dropped
    /// (Find, New), asked without waiting: `next` gets what the answer decided (Yes has stored
    /// it, as decide() does) inside the handling of the key or click that gave the answer, so a
    /// key typed right after the answer reaches what the command's next step shows, never the box
    /// Yes stores. With nothing to lose, or a scripted answer given at once, `next` runs before
    /// this returns, inside the caller's own error handling; a later answer runs the save and
    /// `next` inside `step` (the command's error handling), as an action of its own. Nothing runs
    /// once the screen has gone.
    void decideThen(const std::function<void(const std::function<void()> &work)> &step,
                    std::function<void(Decision)> next);
    /// The save question of a close of the screen (its formQueryUnload): true when the screen may
    /// close now. A screen that closes on its own (its Close or Cancel, Esc, its close box) with
    /// something to lose refuses the close for now and asks without waiting: the answer, inside
    /// the handling of the key or click that gave it, stores (Yes, as decide() does) or drops
    /// (No) and closes the screen again, which then finds nothing to ask and goes on with its own
    /// closing steps; Cancel, or a Save that refused, keeps the screen. So a key typed right after
    /// the answer reaches the screen below, never the one closing. While the screen host closes
    /// every screen for the program's end (ui::ScreenHost::closingForProgram()), the answer is
    /// needed at once to go on to the next screen: the question is asked as decide() asks it. A
    /// test's scripted service that answers at once is taken at once too.
    bool allowsClose();

    /// "save changes?" in the working language, with Yes, No and Cancel.
    static basic::ConfirmRequest saveChangesQuestion();

private:
    void watchBox(QWidget &box);
    basic::ConfirmRequest question() const;
    /// What `answer` to the save question decides: Yes stores, No drops the typing.
    Decision decideAnswer(basic::QuestionAnswer answer);
    /// The save question without waiting: its answer when it came before the call returned, else
    /// nothing, and `later` gets the answer when the user gives it.
    std::optional<basic::QuestionAnswer> ask(std::function<void(basic::QuestionAnswer)> later);
    /// The answer to the question a close asked without waiting: closes the screen when it says so.
    void closeWithAnswer(basic::QuestionAnswer answer);
    /// Yes: the box the user was in settled, then the screen's Save. True once stored.
    bool settleAndSave();

    QWidget &m_screen;
    std::function<bool()> m_save;
    std::function<bool()> m_differs;
    std::function<basic::ConfirmRequest()> m_question;
    std::function<QStringList()> m_asSaved;
    QStringList m_stored;  // m_asSaved() at the last clear()
    bool m_typed = false;
    bool m_comparesAlone = false;
    bool m_answeredClose = false;  // the close the answer makes goes without asking again
};

} // namespace shell
