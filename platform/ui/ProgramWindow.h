#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

namespace ui {

/// The program's one top-level window. Every screen, question, message box and the progress box
/// is shown inside it, in a sub-window of its own that keeps the screen's caption, size, controls
/// and close box; only the splash, the help viewer and the system's choosers (file, folder, print)
/// are windows of their own. Because the program has one window, the focus moves inside the
/// program the moment a screen opens or closes, and Qt's own delivery hands every key, in the
/// order typed, to the control that then has the focus: no window manager decides which window
/// the keyboard belongs to.
///
/// A screen put in the window with take() shows and hides with its own show() and hide() (and
/// QDialog::exec()), as a window would. A screen shown modal (exec(), a modality set before
/// show()) blocks the others: clicks and the wheel on them go nowhere, no other screen comes to
/// the front and the focus stays inside it, until it is hidden. A modeless screen comes to the
/// front by a click on it or by Ctrl+Tab. When a screen is hidden, the one that had the keyboard
/// before it (the modal screen below, if any) gets it back at once, its focus where it was. The
/// window's title names the screen that has the keyboard.
///
/// The window's close box asks for the program's end (closeRequested()) unless a modal screen is
/// up, which the close box then leaves alone, as a window blocked by a modal one ignores it.
/// User-interface thread only; made on first use and kept until the application ends.
class ProgramWindow : public QWidget {
    Q_OBJECT
public:
    static ProgramWindow &instance();

    /// Puts `screen` (a window not yet shown: made without a parent, or a dialog of another
    /// widget) in the window; nothing shows yet. The screen keeps its caption, its size (the one it
    /// was given or gave itself, else its own hint, measured again at each show) and its close box;
    /// it is deleted by its owner as before (a dialog with the widget it was made for), its
    /// sub-window going with it.
    void take(QWidget &screen);
    /// True when `screen` was put in the window.
    bool holds(const QWidget &screen) const;

    /// The screen `widget` belongs to: the screen in the window that holds it, else its own
    /// top-level window (a separate window, or a popup list's owner). Null for null.
    static QWidget *screenOf(const QWidget *widget);

    /// The innermost modal screen shown in the window, or null.
    static QWidget *modalScreen();
    /// The screen that has the keyboard, or null.
    QWidget *activeScreen() const;
    /// The screens shown, the front one last.
    QList<QWidget *> screens() const;

    /// Brings a shown screen to the front and gives it the keyboard (refused while a modal screen
    /// other than `screen` is up).
    void activate(QWidget &screen);

signals:
    /// The window's close box was pressed while no modal screen was up.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit ProgramWindow(QWidget *parent = nullptr);

    QMdiSubWindow *subWindowOf(const QWidget &screen) const;
    void onScreenShown(QWidget &screen);
    void onScreenHidden(QWidget &screen);
    void place(QMdiSubWindow &sub);
    /// Sizes `sub` around its screen, which asked for `asked` (its size before the sub-window laid
    /// it out): see take().
    void fitToScreen(QMdiSubWindow &sub, QWidget &screen, QSize asked);
    /// The screen's size hint, with every part measured as it is now.
    static QSize freshSizeHint(QWidget &screen);
    void giveKeyboardTo(QMdiSubWindow &sub);
    /// Puts the focus back where the screen in `sub` had it when it lost the keyboard; false when
    /// it never had it or that control can no longer take it.
    bool focusWhereItWas(QMdiSubWindow &sub);
    /// The sub-window to have the keyboard after `gone` went: the innermost modal one, else the
    /// one that had it last.
    QMdiSubWindow *nextActive() const;
    void onActivated(QMdiSubWindow *sub);
    void onFocusChanged(QWidget *old, QWidget *now);
    /// True when input to `receiver` is for a screen a modal screen covers.
    bool blockedByModal(const QObject *receiver) const;
    void showTitle();

    QMdiArea *m_desk = nullptr;
    QHash<const QObject *, QPointer<QMdiSubWindow>> m_subWindows;  // by the screen
    QList<QPointer<QWidget>> m_modal;            // modal screens shown, the innermost last
    QList<QPointer<QMdiSubWindow>> m_activated;  // sub-windows in the order they had the keyboard
    QHash<const QMdiSubWindow *, QPointer<QWidget>> m_focusLeft;  // where each had the focus last
    /// By the screen, until it first has the keyboard: the control it gave the focus before it was
    /// taken (a question's default button), which taking it made it forget.
    QHash<const QObject *, QPointer<QWidget>> m_chosenFocus;
    bool m_activating = false;
};

} // namespace ui
