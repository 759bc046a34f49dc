#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace testsupport {

/// Takes the mark key (Pause, a key that means nothing to the program) from the program's events
/// before anything else of the program sees it, and counts the marks it took: a test that sends
/// the mark key after other keys knows, once the mark's release was read, that the program has
/// been handed every key before it, in the order sent (the window system and Qt hand keys over in
/// order, and input that waits behind a command waits with the mark). A click is no key: a window
/// manager that looks at each click first (openbox grabs the button on every window it manages,
/// and passes the click on when it has acted on it) lets the keys pressed after the click, the
/// mark too, reach the program before it. So it also counts the clicks the window system handed
/// over (their release, as the program's window is given it), which it leaves to the program:
/// a click's own release is its mark. It is the application's last event filter, which Qt asks
/// first. User-interface thread only.
class KeyMarks : public QObject {
public:
    static constexpr Qt::Key key = Qt::Key_Pause;

    KeyMarks() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyMarks() override { QCoreApplication::instance()->removeEventFilter(this); }
    KeyMarks(const KeyMarks &) = delete;
    KeyMarks &operator=(const KeyMarks &) = delete;

    /// The marks whose release the program has read.
    int read() const { return m_read; }
    /// The clicks (button releases) the window system has handed the program's windows.
    int clicksRead() const { return m_clicks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease && watched->isWindowType() && event->spontaneous()) {
            ++m_clicks;
            return false;
        }
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (static_cast<const QKeyEvent *>(event)->key() != key)
            return false;
        // Seen once at the window, the first to get the window system's key; a release counts.
        if (type == QEvent::KeyRelease)
            ++m_read;
        event->accept();
        return true;
    }

private:
    int m_read = 0;
    int m_clicks = 0;
};

} // namespace testsupport
