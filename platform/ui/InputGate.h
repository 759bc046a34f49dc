#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

#include "platform/ui/DeadKeys.h"
#include "platform/ui/EventClock.h"

class QWidget;

namespace ui {

/// The program's input rule. Every screen and box lives in the program's one window
/// (ProgramWindow), so Qt's own delivery hands each key, in the order typed, to the control that
/// has the focus when the key is read: the program holds no key, sends none again and watches no
/// window manager. What this one application event filter adds is small:
///
/// 1. Before each key or click is delivered, the activations the screen host has posted run: the
///    program finishes what a command began (a screen's Activate that puts the focus in a box)
///    before it reads on, as a message loop takes posted messages before input.
/// 2. A question or message box (a box that asks or tells and is answered by its buttons) takes
///    only input pressed after it was on screen: a key or click addressed to it that the window
///    system stamped earlier than the moment the box was first painted is dropped. The moment is
///    read in the window system's clock (EventClock, set from the events the window system hands
///    the program's window), never judged by a timer or a count. Only the window system's own
///    input is judged: an event stamped 0, or earlier than the last one the window system had
///    handed over when the box came up (its stamps never go back), was made by the program or a
///    test and goes on.
/// 3. While a command runs (a Hold lives: LeaveChecks::run) and lets the program's events run, no
///    input reaches a screen that was up when it began: a click, the wheel, the close box or a key
///    aimed there goes nowhere (a press or the wheel is judged as the program's window receives
///    it, before Qt gives the control under the pointer the focus); the boxes the command opened
///    (a question, its progress box) take theirs, and so does the screen that has the keyboard
///    once the screens the command opened have gone. Commands that let events run only to paint do so without user input
///    (QEventLoop::ExcludeUserInputEvents): the keys and clicks then wait, in order, in the window
///    system's queue.
/// 4. A button's Alt+letter presses it at once, and so does a question's button letter: Qt
///    presses them by an animated click whose clicked() comes 100 ms after the key, after any key
///    typed meanwhile. A letter two controls share still only moves the focus; a checkable button
///    takes the focus before it toggles; a disabled one does nothing.
/// 5. An Alt+key that no shortcut takes types nothing (a key with Alt carries its letter, which a
///    box would type: "o" for Alt+O with OK disabled). AltGr is no Alt (Qt reports the third-level
///    key as Qt::GroupSwitchModifier without Qt::AltModifier), nor is a key with Control; a popup
///    menu and the menu bar still take Alt with an item's letter. Where the letter is the access
///    letter of one button or label of the screen that has the focus, and it can act, the button
///    is pressed or the label's buddy takes the focus as its shortcut would: Qt matches shortcuts
///    against the keyboard as it is when it delivers a key, so with AltGr pressed after Alt+W and
///    read in the same batch it looked for AltGr+W's symbol and found no shortcut.
/// 6. Dead keys compose here, as each key passes, in the order typed (DeadKeys): the accented
///    letter goes where its letter went and is judged as its letter was.
///
/// The same on every window system. The gate runs no event loop of its own; install() makes it
/// right after the QApplication (main() and the screen tests' main). User-interface thread only.
class InputGate : public QObject {
public:
    /// Sets the gate on the application; later calls change nothing.
    static void install();

    /// While it lives, a command runs: rule 3 keeps input from the screens up when it was made.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        friend class InputGate;
        QList<QPointer<QWidget>> m_held;  // the screens and windows up when the command began
    };

    /// The window system's time (its event clock, in milliseconds) at which `box` was first painted
    /// since it was shown, or nothing while it is not yet on screen or the clock is unknown.
    static std::optional<quint64> onScreenSince(const QWidget &box);

    ~InputGate() override;
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InputGate(QObject *parent);
    static InputGate &instance();

    /// Rule 2: true when `event` is input for a question that it reached before it was on screen.
    bool earlierThanItsQuestion(QObject *watched, const QEvent &event);
    /// Rule 3: true when a running command keeps `watched` from input.
    bool heldByCommand(const QObject *watched, const QEvent &event) const;
    /// Rule 4 for a question's button letter: true when it pressed a button.
    static bool pressesQuestionButton(QObject *watched, const QEvent &event);
    /// Rule 4 for a button's own shortcut: true when the gate took the shortcut event.
    static bool pressesButton(QObject *watched, const QEvent &event);
    void watchQuestion(QWidget &box);

    EventClock m_clock;
    DeadKeys m_deadKeys;
    std::vector<Hold *> m_holds;  // the commands running, the innermost last
    /// A question shown: the window system's stamp when it came up, and when it was painted.
    struct Question {
        std::optional<quint64> cameUp;
        std::optional<quint64> painted;
    };
    QHash<const QObject *, Question> m_questions;  // by the box
    std::optional<quint64> m_lastStamp;  // of the last input the window system handed over
};

} // namespace ui
