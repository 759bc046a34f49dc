#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <memory>
#include <utility>
#include <vector>

class QWidget;
class XInputMarks;

// The user's mouse and keyboard through the X server's test extension: each click and key press
// reaches the program as the window system delivers a real one (focus changes, grabs, modal
// windows and all), to the window the window manager gave the focus. For the few screen tests
// that run in a real X session (scripts/x-session.sh). The requests are on the server when a call
// returns; the program sees them once its event loop runs.
class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    /// False when the display of DISPLAY could not be opened or has no test extension.
    bool isOpen() const;
    /// Reads the keyboard map again, once another layout was set (setxkbmap).
    void readKeyboardMap();

    /// A left click in the middle of `widget`.
    void click(const QWidget &widget);
    /// Turns the mouse wheel over the middle of `widget` by `notches`: positive towards the user
    /// (down the list), negative away.
    void wheel(const QWidget &widget, int notches);
    /// `count` left clicks in a row at `at` (in `widget`'s coordinates): two make a double-click.
    void click(const QWidget &widget, QPoint at, int count = 1);
    /// One key press and release with its modifiers held (Shift, Control, Alt, and AltGr as
    /// Qt::GroupSwitchModifier: the third-level key, ISO_Level3_Shift); keys: letters, digits,
    /// Return, Enter, Tab, Escape, Backspace, Space, period, comma, the four arrows, Home, End, F4
    /// (Alt+F4 goes to the window manager, which closes the active window) and the dead
    /// circumflex of the French layouts. The key is the one of the keyboard map that has the key's
    /// symbol, on whichever level.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Presses (`down`) or releases the keys of `modifiers` (as key() holds them) and leaves them
    /// so: a key pressed while the user holds AltGr for the next character.
    void hold(Qt::KeyboardModifiers modifiers, bool down);
    /// Types `text` key by key: each character with its key (Shift held for a capital), or, for
    /// a letter the keyboard map has on no key ("é", "Ô"), on a spare key given that letter.
    void type(const QString &text);

    /// From here until sendBurst(), key(), type() and click() only queue their presses (characters
    /// on keys of the keyboard map only): the X server gets them all in one batch, as the input a
    /// user gave while the program was busy reaches it.
    void startBurst();
    /// Sends the presses queued since startBurst() in one batch, flushed once, with a mark on the
    /// window of `widget` after them (see mark()), whose number it returns.
    int sendBurst(const QWidget &widget);

    /// From here until sendQueued(), key(), type(), click() and pressMarkKey() only queue their
    /// events (characters on keys of the keyboard map only), each step (a key with its
    /// modifiers, a character, a click) but the first `gapMs` after the one before: the X server
    /// itself waits that long before it makes the step's first event (the test extension's own
    /// delay), so the pace holds however busy this process is. With 0 the steps go in one batch.
    /// Nothing that asks the server for an answer may be called until the program has read the
    /// last step (a mark key): the answer would wait for the steps.
    void startPaced(int gapMs);
    /// Hands the queued steps to the X server and returns at once; the server makes them at
    /// their pace while the program runs on.
    void sendQueued();
    /// The mark key: a key that means nothing to the program (Pause), which a test sends after
    /// other input and takes from the program's events before anything else sees it
    /// (testsupport::KeyMarks). Once the program has read its release, it has read the keys sent
    /// before it, in the order sent, and delivered them (Qt delivers input in order, and input
    /// that waits, waits with the mark). Not so a click: the window manager (openbox) grabs the
    /// button on the program's window and passes each click on only once it has acted on it,
    /// tens of milliseconds later, while the keys pressed meanwhile, the mark too, go on to the
    /// program. A click's own release tells when the program has it (KeyMarks::clicksRead()).
    static constexpr Qt::Key markKey = Qt::Key_Pause;
    /// Presses and releases the mark key, right after what was sent (or queued) before.
    void pressMarkKey();

    /// Types `text` (characters on keys of the keyboard map) with `gapMs` between one key and the
    /// next, as a fast typist does, and returns at once: the X server sends the keys at that pace
    /// while the program runs on. Then a mark on the window of `widget` (see mark()), whose number
    /// it returns.
    int typeAtPace(const QString &text, int gapMs, const QWidget &widget);

    /// Sends a mark to the program through the X server, after everything sent so far, to the
    /// window of `widget`; returns the mark's number. Once the program has read the mark
    /// (marked()), it has read that input too, whether it went on to deliver it or holds it back
    /// (user input waits while the program lets only its other events run).
    int mark(const QWidget &widget);
    /// Like mark(), but the window manager sends it (it changes the window's state to what it
    /// is): the program then has also read what the window manager sent it for the input so far,
    /// such as the close request of Alt+F4.
    int markThroughWindowManager(const QWidget &widget);
    /// True once the program has read mark `number`.
    bool marked(int number) const;
    /// True while the X server sends the keyboard's keys to the window of `widget`. The program
    /// may take its window for the active one a moment before or after that (it waits a little
    /// before it believes a window lost the focus), so keys meant for a window are sent once this
    /// holds.
    bool hasKeyboardFocus(const QWidget &widget) const;

    /// A window of another program takes the keyboard, as when the user goes to another program
    /// with Alt+Tab: this connection's own window, mapped and given the input focus. It stays until
    /// the XInput goes.
    void focusAnotherProgram();

    /// Asks the window manager to close the window of `widget`, as its close box or a taskbar
    /// does: it sends the window the request to close, which the program answers as it answers
    /// a click on the close box.
    void closeThroughWindowManager(const QWidget &widget);
    /// Destroys the window of `widget` in the X server, as another program can (`xdotool
    /// windowclose`): it is gone from the screen without the program being asked.
    void destroyWindow(const QWidget &widget);

private:
    /// The keys that hold `modifiers`, in the keyboard map as it is.
    std::vector<unsigned char> modifierKeys(Qt::KeyboardModifiers modifiers) const;
    void typeCharacter(char32_t c);
    /// One key pressed and released, with Shift held around it when `shift`: one step.
    void pressKey(unsigned int code, bool shift);
    /// Asks the X server to set the next mark on the window of `widget`, after everything sent
    /// so far; the caller flushes or syncs.
    void writeMark(const QWidget &widget);
    void close();
    /// Hands the requests so far to the X server and waits until it has handled them, unless a
    /// burst is being queued.
    void send();
    /// One event of the test extension, a key's press or release; the first after a step began
    /// waits the step's delay.
    void fakeKey(unsigned int code, bool press);
    /// A step of a paced batch begins: its first event waits the pace, unless it is the first.
    void beginStep();
    /// The delay of the next event, which then has none.
    unsigned long takeDelay();

    struct Display;
    std::unique_ptr<Display> m_display;
    std::unique_ptr<XInputMarks> m_marks;
    int m_sent = 0;
    bool m_queueing = false;  // a burst is being queued
    unsigned long m_gap = 0;     // of a paced batch: the server's wait before each step but the first
    bool m_firstStep = true;     // no step of the batch queued yet
    unsigned long m_delay = 0;   // the next event's wait
    std::vector<std::pair<unsigned long, int>> m_wmMarks;  // each one's window, and the count of its states it waits for
};
