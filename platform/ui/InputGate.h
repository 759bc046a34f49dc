#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QObject>
#include <QtGui/qwindowdefs.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace ui {

/// Every key and click the program's windows get passes this one gate, which holds the program's
/// keyboard rule:
///
/// 1. A key goes where it would have gone had the program been instant. While a command runs
///    (a Hold lives: LeaveChecks::run), no input reaches a window that was open when it began:
///    what the input would act on may change. Every key typed meanwhile (Enter, Esc, Alt+letters
///    and Ctrl+ shortcuts as much as characters, and the letter an input method makes of a dead
///    key) waits in the order typed, and once the command has ended goes as a key typed then:
///    through the shortcuts, default buttons and access letters to the focused control of the
///    program's active window. A delivered key that runs a command makes the rest wait behind that
///    command and the keys typed while it runs.
/// 2. Where "then" is: a screen the command opened (its own key opened it: the item screen after
///    Add item, a search after Find) takes the keys typed before it was up, once the window system
///    has made it active and the screen host has run its activation; the keys the X server sent
///    the program's windows before that wait for it too, and reach it through the X server
///    (sendKeyAgain), so that Qt reads them there as typed there. When none of the program's
///    windows is active once the command has ended (the window it ran in closed), the keys wait
///    for the next one the window system makes active.
/// 3. What drops keys: a question or message box (a box that asks or tells and is answered by its
///    buttons) takes no key typed before it came up; another program taking the keyboard, or the
///    program itself showing or closing a window while keys wait for the next active window, ends
///    the wait; no key goes into a window behind a modal one. A click, the wheel or the close box
///    during a command goes nowhere, nor do the keys typed after it (what the pointer aimed at may
///    have moved).
/// 4. Keys read together keep the order typed. Qt reads the window system's events in bursts and
///    hands them on one by one: the gate notes each key as the X server sends it (the native
///    filter), so that a command knows the keys read before it began and still to come as events,
///    and so that the letter an input method makes of a dead key, which Qt hands on as it reads
///    the letter's key and ahead of the keys read before, waits in its key's place.
/// 5. A button's Alt+letter presses it at once: Qt presses it by an animated click whose clicked()
///    comes 100 ms after the key, after any key typed meanwhile. A letter two controls of a window
///    share still only moves the focus; a checkable button takes the focus before it toggles; a
///    disabled one does nothing.
/// 6. An Alt+key that no shortcut takes types nothing (on X a key with Alt carries its letter,
///    which a box typed: "o" for Alt+O with OK disabled). AltGr is no Alt: Qt reports X's
///    third-level key, which French and Canadian-French layouts need for @, #, [, ], {, }, | or €,
///    as Qt::GroupSwitchModifier without Qt::AltModifier, and a key with Control as well is left
///    alone too (AltGr reads Control+Alt elsewhere). A popup menu and the menu bar still take Alt
///    with an item's letter.
///
/// No timer decides any of it. The gate is one application event filter and one native event
/// filter; the holds of running commands (nested when a command runs in a screen another command
/// opened) see each event first, the innermost first. One gate serves the program, made right
/// after the QApplication (main() and the screen tests' main call install()); user-interface
/// thread only.
class InputGate : public QObject, public QAbstractNativeEventFilter {
public:
    /// Sets the gate on the application; later calls change nothing.
    static void install();

    /// While it lives, a command runs: the input to the windows up when it was made is held (rule
    /// 1). When it ends, the input the window system has handed over by then is taken in, then
    /// `ended` runs (the command counts as over from there), then the held keys go.
    class Hold {
    public:
        explicit Hold(std::function<void()> ended);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        friend class InputGate;
        class Held;
        std::unique_ptr<Held> m_held;
    };

    ~InputGate() override;
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// A key the X server sent a window of the program that has not yet reached it as a key event.
    struct KeyRead {
        QEvent::Type type;  // a press or a release
        quint32 code;
        WId window;
        std::shared_ptr<const QEvent> letter;  // what the input method made of it, still to go
    };
    using Keys = std::deque<std::unique_ptr<QEvent>>;

    explicit InputGate(QObject *parent);
    static InputGate &instance();

    /// Adds `keys` after those still to go and delivers them, unless a delivery is under way (a
    /// delivered key ran a command): that one goes on with them. `now`: delivered at once all the
    /// same, into a screen that a delivered key's command opened.
    void deliver(Keys keys, bool now = false);
    /// Keeps the keys still to go waiting, or drops them, as the windows come and go (rules 2, 3).
    void watchWhileKeysWait(QObject *watched, const QEvent &event);
    /// Notes the keys that reach their window, and keeps an input method's letter in its key's
    /// place (rule 4); true when it took the event.
    bool placeLetter(QObject *watched, QEvent &event);
    void sendLetter(const QEvent &letter);

    std::vector<Hold::Held *> m_holds;  // the running commands' holds, the innermost last
    Keys m_toGo;                        // held keys still to go once their commands ended
    bool m_delivering = false;
    std::deque<KeyRead> m_read;         // read from the X server, not yet key events
    bool m_sendingLetter = false;
};

} // namespace ui
