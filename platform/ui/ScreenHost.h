#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace ui {

class ScreenEvents;

/// Gives the program's screens the life cycle of the forms run time (see ScreenEvents): Load once
/// per instance, Activate when shown and when one of our own screens closes over it, Unload.
///
/// The host keeps the visible hosted screens in the order they were shown. When the top one is
/// hidden or closed, the one below becomes top and is activated. Activation is posted, as the run
/// time delivered it through the message loop: it runs once the code that showed or closed a
/// screen has returned to the event loop, and only if the screen is then still the top one.
/// Message boxes and other windows the host does not know change nothing.
///
/// A screen that is closed (its close box, close(), or Esc on a dialog) is asked its QueryUnload
/// first, so Esc and the close box run the screen's own close command; a dialog that finishes
/// (QDialog::done: accept(), reject()) unloads without asking. A screen whose command is running
/// (LeaveChecks) stays open and is asked nothing. A Close, a load and an activation are the
/// user's actions (basic::CommandScope), each of its own unless a running command does them; a
/// modal screen's own actions are apart from the command that showed it, and a command whose call
/// was cancelled shows no screen. An owned screen is then deleted
/// with deleteLater(), so the next use creates and loads a new instance. A kept one
/// may be loaded again, which runs its Load again.
///
/// The program ends with its main window (see setMainWindow()). When its windows are gone from
/// the screen without being closed (another program destroyed them in the window system: no close
/// box was pressed, so nothing could be asked), the host says so with noWindowLeft() once the
/// program waits for the user again with no window left and no command running, so that the
/// program ends rather than run on with no window. A question or modal screen up then went with
/// the program's window: nobody can answer it, so it ends as its Esc ends it (Cancel), and the
/// command that waits on it ends with it. One host serves the program (instance());
/// tests may make their own. User-interface thread only.
class ScreenHost : public QObject {
    Q_OBJECT
public:
    enum class Ownership : std::uint8_t { DeleteOnUnload = 0, Keep };

    explicit ScreenHost(QObject *parent = nullptr);
    ~ScreenHost() override;

    static ScreenHost &instance();

    /// Puts `screen` (a window: made without a parent, or a dialog of another screen) under the
    /// host and, unless it is a splash screen, in the program's one window (ProgramWindow);
    /// `events` (usually the screen itself) must live as long as it. Nothing runs yet.
    void attach(QWidget &screen, ScreenEvents &events, Ownership ownership = Ownership::DeleteOnUnload);
    bool isAttached(const QWidget &screen) const;

    /// Runs Load unless it already ran for this instance.
    void load(QWidget &screen);
    bool isLoaded(const QWidget &screen) const;

    /// Loads the screen if needed and shows it modelessly; a screen already shown comes to the top,
    /// takes the keyboard and is activated again.
    void show(QWidget &screen);
    /// The program's main window (the dashboard), or null; the host does not own it.
    void setMainWindow(QWidget *main);
    /// Loads the dialog if needed and runs it modally; returns its result once it has closed. Run
    /// owned dialogs through here rather than exec(): the host then deletes them only after the
    /// caller has had the result, so their controls can still be read right after the call.
    int showModal(QDialog &screen);
    /// Loads the dialog if needed and shows it modal as showModal() does, but without a loop of its
    /// own: returns at once, and `then` runs with its result once it has finished, inside the
    /// handling of the key or click that closed it, before the program reads the next input. A
    /// command whose work goes on after the screen (its tail) gives that work here, so that a key
    /// typed right after the closing one finds the tail done, as it would had it been typed later.
    /// `then` runs once, as an action of its own (basic::UserAction) under the input gate's hold;
    /// the dialog's controls can still be read in it (an owned dialog is deleted after it). When
    /// the running command was cancelled the screen does not open and `then` runs at once with
    /// QDialog::Rejected. `then` waits for QDialog::finished (done(), accept(),
    /// reject(), Esc, the close box, close()): nothing runs for a dialog destroyed before it finished,
    /// and a dialog only hidden (hide()) has not finished yet.
    void openModal(QDialog &screen, std::function<void(int result)> then);
    /// Asks the screen's QueryUnload, then unloads and closes it. False when the screen refused.
    bool unload(QWidget &screen);

    /// Closes every visible hosted screen but `keep`, the top one first, each as its window's
    /// close box would (so its QueryUnload, and any save question there, applies). Stops at the
    /// first screen that stays open and returns false; true once all others are closed.
    bool unloadAllExcept(const QWidget &keep);
    /// True while unloadAllExcept() closes the screens (the program is about to end): a screen's
    /// closing question must then be answered before its close returns, for the closing to go on
    /// to the next screen. Otherwise a screen closes on its own (its Close, Esc, its close box).
    bool closingForProgram() const { return m_closingForProgram; }

    /// The visible hosted screens in the order they were shown, the top one last.
    QList<QWidget *> visibleScreens() const;
    /// True while the screen's activation is still to come (posted, not yet delivered).
    bool activationPending(const QWidget &screen) const;
    /// Delivers the posted activations now: the input gate has them done before the next input.
    void deliverPendingActivations();

signals:
    /// The screen's posted activation was delivered (its Activate ran, or it was no longer on top).
    void activated(QWidget *screen);
    /// The main window was set, and the program has no window on the screen any more, though none
    /// was closed (the window system destroyed them), and waits for the user with no command
    /// running: the program is to end.
    void noWindowLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        ScreenEvents *events = nullptr;
        Ownership ownership = Ownership::DeleteOnUnload;
        bool loaded = false;
        bool activatePending = false;
        bool inModal = false;        // deletion waits until showModal() or openModal()'s `then` has returned
    };

    Entry *entryOf(const QWidget &screen);
    const Entry *entryOf(const QWidget &screen) const;
    /// Loads the screen unless the running action was cancelled; false (and a screen it loaded
    /// unloaded again) when it was, or when its load was.
    bool loadToShow(QWidget &screen);
    void onShown(QWidget &screen);
    void onHidden(QWidget &screen);
    bool onCloseRequested(QWidget &screen);
    void finishUnload(QWidget &screen);
    void postActivate(QWidget &screen);
    void deliverActivate(QPointer<QWidget> screen);
    void forget(QObject *screen);
    /// Notes a window of the program that the window system destroyed (X window `id`).
    void windowDestroyed(quintptr id);
    /// Once windows were destroyed: when the program waits for the user with no command running
    /// and none of its windows is on the screen, noWindowLeft().
    void checkWindowsLeft();
    bool windowsLeft() const;

    class DestroyedWindows;

    QHash<const QObject *, Entry> m_entries;
    QList<QPointer<QWidget>> m_stack;
    QPointer<QWidget> m_main;
    std::unique_ptr<DestroyedWindows> m_destroyed;
    QList<QPointer<QWidget>> m_gone;     // the windows the window system destroyed
    QMetaObject::Connection m_idleCheck;
    bool m_closingForProgram = false;
};

} // namespace ui
