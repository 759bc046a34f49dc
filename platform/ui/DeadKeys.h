#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

#include <optional>

class QEvent;
class QKeyEvent;
class QObject;

namespace ui {

/// Dead keys, composed by the program as each key is delivered, in the order typed. A window
/// system's input method composes a key as it reads it, before the keys read earlier are
/// delivered: its accented letter would overtake them (a letter typed just before, an Alt+letter
/// that moves the focus). So the program asks for no input method where the user chose none
/// (NoInputMethod), the dead keys come as keys, and the input gate hands each key it lets pass
/// to take():
///
/// - a dead key, in a box that takes typed text, is taken and its accent waits;
/// - the next key that types a character is taken, and the box receives what it composes, as an
///   input method's commit: the accented letter ("ê" for the circumflex and "e"), the accent alone
///   for a space, the accent then the character where no accented letter exists ("^x");
/// - a second dead key types both accents; Esc and Backspace drop the waiting accent and do nothing
///   else; a key with Alt or Control (a command's letter), and any other key that types nothing
///   (an arrow, Enter, Tab), drops it and then does what it does; Shift, AltGr and the other
///   modifier keys leave it waiting.
///
/// A key the gate keeps from a box (a key typed before a question was on screen, a key for a
/// screen a running command holds) never reaches take(): the letter's commit goes where the letter
/// went, judged as the letter was. User-interface thread only.
class DeadKeys {
public:
    /// While it lives (until end()), the window system's input method is asked for none where the
    /// user's environment asks for none but Qt's own composing one (QT_IM_MODULE unset, empty or
    /// "compose"); a chosen one (ibus, fcitx) stays. Made before the QApplication, which reads the
    /// setting, and ended once that is made: the programs the program starts (a mail program) find
    /// the environment as the user had it.
    class NoInputMethod {
    public:
        NoInputMethod();
        ~NoInputMethod();
        NoInputMethod(const NoInputMethod &) = delete;
        NoInputMethod &operator=(const NoInputMethod &) = delete;
        /// QT_IM_MODULE as it was.
        void end();

    private:
        bool m_set = false;
        std::optional<QByteArray> m_before;  // nothing: unset
    };

    /// What a dead key `dead` followed by a key that types `text` composes ("ê"); `text` a space
    /// gives the accent alone. Empty when `dead` is no dead key the program composes.
    static QString compose(Qt::Key dead, const QString &text);

    /// A key event the input gate lets pass to `receiver`: true when it was taken here.
    bool take(QObject &receiver, QEvent &event);

private:
    bool takeKeyPress(QObject &receiver, QKeyEvent &key);

    Qt::Key m_waiting = Qt::Key_unknown;  // the dead key whose accent waits for its letter
};

} // namespace ui
