/*
 * Makes Enter click the button that has the focus, through an event filter the button owns, so the
 * filter lives and dies with the button.
 */
#include "platform/ui/EnterPresses.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ui {

namespace {

class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton &button) : QObject(&button), m_button(button)
    {
        button.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // Only a bare Enter counts: the keypad flag that the keypad's Enter carries is masked out.
        if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
            || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A key held down presses once.
        if (!key.isAutoRepeat() && m_button.isEnabled() && m_button.isVisible())
            m_button.click();
        // Every bare Enter is swallowed, even a repeat or one on a disabled button.
        return true;
    }

private:
    QAbstractButton &m_button;
};

} // namespace

void pressOnEnter(QAbstractButton &button)
{
    new EnterPresses(button);
}

} // namespace ui
