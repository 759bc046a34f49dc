#include "platform/ui/DeadKeys.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace ui {

namespace {

/// A dead key the program composes: the combining mark it puts on the next letter, and the
/// character it types alone (before a space, or a character it has no accented form of); 0 there:
/// the mark alone.
struct Accent {
    Qt::Key key;
    char16_t mark;
    char16_t alone;
};

constexpr Accent accents[] = {
    {Qt::Key_Dead_Grave, 0x0300, u'`'},
    {Qt::Key_Dead_Acute, 0x0301, 0x00B4},
    {Qt::Key_Dead_Circumflex, 0x0302, u'^'},
    {Qt::Key_Dead_Tilde, 0x0303, u'~'},
    {Qt::Key_Dead_Macron, 0x0304, 0x00AF},
    {Qt::Key_Dead_Breve, 0x0306, 0x02D8},
    {Qt::Key_Dead_Abovedot, 0x0307, 0x02D9},
    {Qt::Key_Dead_Diaeresis, 0x0308, 0x00A8},
    {Qt::Key_Dead_Abovering, 0x030A, 0x02DA},
    {Qt::Key_Dead_Doubleacute, 0x030B, 0x02DD},
    {Qt::Key_Dead_Caron, 0x030C, 0x02C7},
    {Qt::Key_Dead_Cedilla, 0x0327, 0x00B8},
    {Qt::Key_Dead_Ogonek, 0x0328, 0x02DB},
    {Qt::Key_Dead_Iota, 0x0345, 0x037A},
    {Qt::Key_Dead_Voiced_Sound, 0x3099, 0x309B},
    {Qt::Key_Dead_Semivoiced_Sound, 0x309A, 0x309C},
    {Qt::Key_Dead_Belowdot, 0x0323, 0},
    {Qt::Key_Dead_Hook, 0x0309, 0},
    {Qt::Key_Dead_Horn, 0x031B, 0},
    {Qt::Key_Dead_Abovecomma, 0x0313, 0},
    {Qt::Key_Dead_Abovereversedcomma, 0x0314, 0},
    {Qt::Key_Dead_Doublegrave, 0x030F, 0},
    {Qt::Key_Dead_Belowring, 0x0325, 0},
    {Qt::Key_Dead_Belowmacron, 0x0331, 0},
    {Qt::Key_Dead_Belowcircumflex, 0x032D, 0},
    {Qt::Key_Dead_Belowtilde, 0x0330, 0},
    {Qt::Key_Dead_Belowbreve, 0x032E, 0},
    {Qt::Key_Dead_Belowdiaeresis, 0x0324, 0},
    {Qt::Key_Dead_Invertedbreve, 0x0311, 0},
    {Qt::Key_Dead_Belowcomma, 0x0326, 0},
    {Qt::Key_Dead_Lowline, 0x0332, 0},
    {Qt::Key_Dead_Aboveverticalline, 0x030D, 0},
    {Qt::Key_Dead_Belowverticalline, 0x0329, 0},
    {Qt::Key_Dead_Longsolidusoverlay, 0x0338, 0},
};

const Accent *accentOf(int key)
{
    const auto found = std::find_if(std::begin(accents), std::end(accents), [key](const Accent &a) { return a.key == key; });
    return found == std::end(accents) ? nullptr : found;
}

bool isDeadKey(int key)
{
    return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
}

/// The accent typed alone.
QString alone(const Accent &accent)
{
    return QString(QChar(accent.alone ? accent.alone : accent.mark));
}

/// A key that only changes what the next key types.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

/// A key with Alt (not AltGr) or Control: a command's key, not a character.
bool isCommandKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return (modifiers & Qt::ControlModifier)
           || ((modifiers & Qt::AltModifier) && !(modifiers & Qt::GroupSwitchModifier));
}

/// The characters a key types, or empty (a key that types nothing, or a control character).
QString typed(const QKeyEvent &key)
{
    const QString text = key.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }) ? text : QString();
}

/// A box that takes typed text through an input method (a read-only box does not).
bool takesText(const QObject &receiver)
{
    return receiver.isWidgetType() && static_cast<const QWidget &>(receiver).testAttribute(Qt::WA_InputMethodEnabled);
}

/// Hands `text` to `receiver` as an input method commits it.
void commit(QObject &receiver, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&receiver, &event);
}

} // namespace

DeadKeys::NoInputMethod::NoInputMethod()
{
    if (qEnvironmentVariableIsSet("QT_IM_MODULE"))
        m_before = qgetenv("QT_IM_MODULE");
    if (!m_before || m_before->isEmpty() || *m_before == "compose")
        m_set = qputenv("QT_IM_MODULE", "none");
}

DeadKeys::NoInputMethod::~NoInputMethod()
{
    end();
}

void DeadKeys::NoInputMethod::end()
{
    if (!std::exchange(m_set, false))
        return;
    if (m_before)
        qputenv("QT_IM_MODULE", *m_before);
    else
        qunsetenv("QT_IM_MODULE");
}

QString DeadKeys::compose(Qt::Key dead, const QString &text)
{
    const Accent *accent = accentOf(dead);
    if (!accent)
        return {};
    if (text == u" ")
        return alone(*accent);
    const QString composed = (text + QChar(accent->mark)).normalized(QString::NormalizationForm_C);
    return composed.contains(QChar(accent->mark)) ? alone(*accent) + text : composed;
}

bool DeadKeys::take(QObject &receiver, QEvent &event)
{
    // Only keys handed to a control: the program's window passes each on to the control that has
    // the focus.
    if (!receiver.isWidgetType())
        return false;
    if (event.type() == QEvent::KeyPress)
        return takeKeyPress(receiver, static_cast<QKeyEvent &>(event));
    if (event.type() != QEvent::ShortcutOverride || m_waiting == Qt::Key_unknown)
        return false;
    // Qt tries the shortcuts before it delivers a key press: a command's key drops the accent
    // there, and Esc, which only drops it, is kept from them.
    const auto &key = static_cast<const QKeyEvent &>(event);
    if (isModifierKey(key.key()))
        return false;
    if (isCommandKey(key)) {
        m_waiting = Qt::Key_unknown;
        return false;
    }
    if (key.key() == Qt::Key_Escape) {
        event.accept();
        return true;
    }
    return false;
}

bool DeadKeys::takeKeyPress(QObject &receiver, QKeyEvent &key)
{
    if (isModifierKey(key.key()))
        return false;
    const Qt::Key waiting = std::exchange(m_waiting, Qt::Key_unknown);
    if (isCommandKey(key))
        return false;
    if (isDeadKey(key.key()) && accentOf(key.key()) && takesText(receiver)) {
        key.accept();
        if (waiting == Qt::Key_unknown)
            m_waiting = Qt::Key(key.key());
        else
            commit(receiver, alone(*accentOf(waiting)) + alone(*accentOf(key.key())));
        return true;
    }
    if (waiting == Qt::Key_unknown)
        return false;
    if (const QString text = typed(key); !text.isEmpty() && takesText(receiver)) {
        key.accept();
        commit(receiver, compose(waiting, text));
        return true;
    }
    if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Backspace) {
        key.accept();
        return true;
    }
    return false;
}

} // namespace ui
