#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QObject>
#include <QtGui/qwindowdefs.h>

#include <cstdint>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/XServerKeyboard.h"

class QWidget;
struct xcb_key_press_event_t;

namespace ui {

/// Every key and click the program's windows get passes this one gate, which holds the program's
/// keyboard rule:
///
/// 1. A key goes where it would have gone had the program been instant: to the window that would
///    have had the focus once everything typed before it had been done. The gate keeps one queue
///    of the keys read and hands them on one at a time, each once the one before has been taken
///    in (and whatever it began has come to wait for the user again), through Qt's own delivery:
///    shortcuts, default buttons, access letters, the input method, the focused control.
/// 2. While a command runs (a Hold lives: LeaveChecks::run), the keys wait, Enter, Esc, Alt+letters
///    and Ctrl+ shortcuts as much as characters; no input reaches a window that was open when it
///    began. A command that waits for the user in a window it opened (a screen, a question) lets
///    the keys go there once the window system has made that window active and the screen host has
///    run its activation. Keys left once a command has closed its window wait for the program's
///    next active window, and go nowhere once another program has the keyboard.
/// 3. What drops keys: a question or message box (a box that asks or tells and is answered by its
///    buttons) takes no key typed before it came up. A click, the wheel or the close box during a
///    command goes nowhere, nor do the keys typed after it until the command ends (what the
///    pointer aimed at may have moved).
/// 4. On X the keys are the X server's own: a key read while others wait, or read for another
///    window than the one that is the user's by then (a message box answered and closed since),
///    goes back to the program through the X server, addressed to the window it is now meant for
///    (sendKeyAgain), so that Qt reads it as typed there, dead keys and AltGr included. On another
///    window system the key events themselves wait.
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
/// No timer decides any of it, and the gate runs no event loop: the keys go on from the program's
/// own loop. The gate is one application event filter and one native event filter, made right
/// after the QApplication (main() and the screen tests' main call install()); user-interface
/// thread only.
class InputGate : public QObject, public QAbstractNativeEventFilter {
public:
    /// Sets the gate on the application; later calls change nothing.
    static void install();

    /// While it lives, a command runs: the input to the windows up when it was made is held (rule
    /// 2). When it ends, `ended` runs (the command counts as over from there), then the held keys
    /// go.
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

    /// True while keys read are about to be handed on (no command runs and a window of the program
    /// is up), one is on its way, or an ended command's hold still lasts: the program has not yet
    /// done all the user typed.
    static bool keysPending();

    ~InputGate() override;
    InputGate(const InputGate &) = delete;
    InputGate &operator=(const InputGate &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// A key waiting its turn: as the X server sent it, or, sent by the program or on another
    /// window system, the key event itself.
    struct Waiting {
        RawKey raw{};
        std::unique_ptr<QEvent> event;
    };
    /// The key handed on and not yet taken in.
    enum class InFlight : std::uint8_t { None, SentAgain, Passed };

    explicit InputGate(QObject *parent);
    static InputGate &instance();

    /// True while a command runs and does not wait for the user in a window it opened.
    bool busy() const;
    /// Where the next key goes now, or null while it has to wait.
    static QWidget *receiver();
    /// Hands on the keys waiting, one X key at a time, while they may go.
    void release();
    /// release() from the program's loop, once what runs now has ended.
    void releaseSoon();
    /// The key handed on has been taken in: the next one may go.
    void takenIn();
    /// Drops every key waiting, and the one on its way.
    void dropWaiting();
    bool takesKeyRead(const xcb_key_press_event_t &key);

    std::vector<Hold::Held *> m_holds;  // the holds, the innermost last (those ending too)
    std::vector<std::unique_ptr<Hold::Held>> m_ending;  // holds of ended commands, until their marks come
    quint32 m_marks = 0;
    std::deque<Waiting> m_waiting;      // the keys read and not yet handed on, in the order typed
    InFlight m_inFlight = InFlight::None;
    bool m_dropInFlight = false;        // a question came up while it was on its way
};

} // namespace ui
