#include "platform/ui/InputGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QInputEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabBar>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/ui/AboutBox.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/UserInput.h"

namespace ui {

namespace {

/// Input the window system stamped with its time.
const QInputEvent *stamped(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return static_cast<const QInputEvent *>(&event);
    default:
        return nullptr;
    }
}

/// A box that asks or tells and is answered by its buttons (a question, a message, an error box,
/// the About box).
bool isQuestion(const QObject *object)
{
    return qobject_cast<const QMessageBox *>(object) || qobject_cast<const AdminStandardConfirmDialog *>(object)
           || qobject_cast<const AboutBox *>(object);
}

/// A key press with Alt (not AltGr, not Control) that types a character.
bool isAltCharacter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

/// The question `object` lies in, or null.
const QWidget *questionOf(const QObject *object)
{
    for (const auto *widget = qobject_cast<const QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (isQuestion(widget))
            return widget;
    }
    return nullptr;
}

/// The control under the pointer for a press or a turn of the wheel that the window system hands
/// the program's window, or null for any other event. Qt gives that control the focus (bringing its
/// screen to the front) before any filter sees the event at the control, so rule 3 judges it here.
const QWidget *pressedIn(const QObject *watched, const QEvent &event)
{
    ProgramWindow &program = ProgramWindow::instance();
    if (watched != program.windowHandle())
        return nullptr;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return program.childAt(static_cast<const QMouseEvent &>(event).position().toPoint());
    case QEvent::Wheel:
        return program.childAt(static_cast<const QWheelEvent &>(event).position().toPoint());
    default:
        return nullptr;
    }
}

/// Presses `button` now, as its animated click would 100 ms later.
void pressNow(QAbstractButton &button)
{
    if (!button.isEnabled())
        return;
    // What Qt's animated click does first: a checkable button takes the focus.
    if (button.isCheckable() && (button.focusPolicy() & Qt::ClickFocus))
        button.setFocus(Qt::ShortcutFocusReason);
    button.click();
}

/// The one control of the screen that `focus` lies in whose access letter the key press `key`
/// (Alt and a letter) is, as Qt's shortcut for it finds it: a button, or a label that gives its
/// buddy the focus; null when none can act now, or more than one control has that letter (Qt
/// then only moves the focus).
QWidget *accessKeyOwner(const QWidget &focus, const QKeyEvent &key)
{
    QWidget *screen = ProgramWindow::screenOf(&focus);
    if (!screen || QApplication::activePopupWidget())
        return nullptr;
    const QKeySequence letter(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    const auto acts = [](const QWidget *w) { return w && w->isVisible() && w->isEnabled(); };
    QWidget *owner = nullptr;
    int owners = 0;
    for (QWidget *control : screen->findChildren<QWidget *>()) {
        if (!acts(control))
            continue;
        QWidget *candidate = nullptr;
        if (auto *button = qobject_cast<QAbstractButton *>(control); button && button->shortcut() == letter)
            candidate = button;
        else if (auto *label = qobject_cast<QLabel *>(control); label && label->buddy()
                                                                && QKeySequence::mnemonic(label->text()) == letter)
            candidate = acts(label->buddy()) ? label : nullptr;
        else if (auto *group = qobject_cast<QGroupBox *>(control); group && QKeySequence::mnemonic(group->title()) == letter)
            ++owners;  // Qt's own: counted, never acted on here
        else if (auto *tabs = qobject_cast<QTabBar *>(control)) {
            for (int i = 0; i < tabs->count(); ++i)
                owners += QKeySequence::mnemonic(tabs->tabText(i)) == letter ? 1 : 0;
        }
        if (candidate) {
            owner = candidate;
            ++owners;
        }
    }
    return owners == 1 ? owner : nullptr;
}

/// Does what Qt's shortcut of `owner` (see accessKeyOwner) does: a button is pressed, a label
/// gives its buddy the focus.
void actOnAccessKey(QWidget &owner)
{
    if (auto *button = qobject_cast<QAbstractButton *>(&owner))
        pressNow(*button);
    else if (auto *label = qobject_cast<QLabel *>(&owner))
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
}

} // namespace

InputGate::Hold::Hold()
{
    for (QWidget *screen : ProgramWindow::instance().screens())
        m_held.append(screen);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            m_held.append(window);
    }
    instance().m_holds.push_back(this);
}

InputGate::Hold::~Hold()
{
    std::erase(instance().m_holds, this);
}

void InputGate::install()
{
    instance();
}

InputGate &InputGate::instance()
{
    static QPointer<InputGate> gate;
    if (!gate)
        gate = new InputGate(qApp);
    return *gate;
}

InputGate::InputGate(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

InputGate::~InputGate()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

std::optional<quint64> InputGate::onScreenSince(const QWidget &box)
{
    return instance().m_questions.value(&box).painted;
}

void InputGate::watchQuestion(QWidget &box)
{
    m_questions.insert(&box, {m_lastStamp, std::nullopt});
    connect(&box, &QObject::destroyed, this, [this](QObject *gone) { m_questions.remove(gone); });
}

bool InputGate::heldByCommand(const QObject *watched, const QEvent &event) const
{
    if (m_holds.empty())
        return false;
    const QWidget *target = watched->isWidgetType() ? static_cast<const QWidget *>(watched) : pressedIn(watched, event);
    if (!target)
        return false;
    const QWidget *screen = ProgramWindow::screenOf(target);
    // The program's window itself is no screen: a key of a screen the command opened passes up
    // through it, and only its close box is held.
    if (screen == &ProgramWindow::instance() && event.type() != QEvent::Close)
        return false;
    // Nor is the screen that has the keyboard: the command gave it back (a screen it opened has
    // closed, and Qt hands the keys typed after it to the control that has the focus now).
    if (screen == ProgramWindow::instance().activeScreen())
        return false;
    return screen && std::any_of(m_holds.begin(), m_holds.end(), [screen](const Hold *hold) {
               return std::any_of(hold->m_held.begin(), hold->m_held.end(),
                                  [screen](const QPointer<QWidget> &held) { return held == screen; });
           });
}

bool InputGate::earlierThanItsQuestion(QObject *watched, const QEvent &event)
{
    const QInputEvent *input = stamped(event);
    if (!input || input->timestamp() == 0 || m_questions.isEmpty())
        return false;
    const QWidget *box = questionOf(watched);
    const auto question = box ? m_questions.constFind(box) : m_questions.constEnd();
    if (question == m_questions.constEnd() || !question->cameUp || input->timestamp() < *question->cameUp)
        return false;  // not the window system's input (see rule 2)
    // Not painted yet: nobody could see it.
    return !question->painted || input->timestamp() < *question->painted;
}

bool InputGate::pressesQuestionButton(QObject *watched, const QEvent &event)
{
    // A message box presses the button whose letter is typed, without Alt, by an animated click.
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const auto *box = qobject_cast<const QMessageBox *>(questionOf(watched));
    if (!box || key.key() == 0)
        return false;
    for (QAbstractButton *button : box->buttons()) {
        const QKeySequence shortcut = button->shortcut();
        if (!shortcut.isEmpty() && shortcut[0].key() == Qt::Key(key.key())) {
            pressNow(*button);
            return true;
        }
    }
    return false;
}

bool InputGate::pressesButton(QObject *watched, const QEvent &event)
{
    // Only the button's own shortcut, and only when no other control of the screen shares it (Qt
    // then moves the focus to one of them, which stays so).
    auto *button = qobject_cast<QAbstractButton *>(watched);
    const auto &shortcut = static_cast<const QShortcutEvent &>(event);
    if (!button || shortcut.isAmbiguous() || shortcut.key() != button->shortcut())
        return false;
    pressNow(*button);
    return true;
}

bool InputGate::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && isQuestion(watched) && !m_questions.contains(watched))
        watchQuestion(*static_cast<QWidget *>(watched));
    else if (type == QEvent::Hide && isQuestion(watched))
        m_questions.remove(watched);
    else if (type == QEvent::Paint) {
        // The first paint of a question since it was shown: from now on the user can see it.
        const auto found = m_questions.find(watched);
        if (found != m_questions.end() && !found->painted)
            found->painted = m_clock.now();
    }
    if (!isUserInput(*event))
        return false;

    // The window system hands its input to the program's windows first, then Qt to the controls.
    if (const QInputEvent *input = stamped(*event); input && watched->isWindowType() && input->timestamp() != 0) {
        m_clock.observe(input->timestamp());
        m_lastStamp = input->timestamp();
    }
    // Rule 1: what a command posted is done before the next input.
    ScreenHost::instance().deliverPendingActivations();
    // Rules 2 and 3: input that goes nowhere. Taken (accepted) so that no shortcut runs on it; a
    // close refused (a close that was accepted has the window's own window destroyed).
    if (heldByCommand(watched, *event) || earlierThanItsQuestion(watched, *event)) {
        event->setAccepted(type != QEvent::Close);
        return true;
    }
    if (pressesQuestionButton(watched, *event))
        return true;
    // Rule 6: a key that passes composes with a dead key before it (Alt+letter too: it drops the
    // accent, then rule 5 judges it).
    if (m_deadKeys.take(*watched, *event))
        return true;
    // Rule 5: a key press reaches a control only once no shortcut took it (Qt tries them first).
    if (type == QEvent::KeyPress && watched->isWidgetType() && !qobject_cast<QMenu *>(watched)
        && !qobject_cast<QMenuBar *>(watched) && isAltCharacter(static_cast<const QKeyEvent &>(*event))) {
        event->accept();
        // Qt looks for the shortcut with the keyboard as it is when it delivers the key, not as it
        // was when the key was pressed: with AltGr already down further on in what it read, it
        // looks for the key's third-level symbol and finds none. The letter still goes to its
        // control.
        if (QWidget *owner = accessKeyOwner(*static_cast<QWidget *>(watched), static_cast<const QKeyEvent &>(*event)))
            actOnAccessKey(*owner);
        return true;
    }
    return type == QEvent::Shortcut && pressesButton(watched, *event);
}

} // namespace ui
