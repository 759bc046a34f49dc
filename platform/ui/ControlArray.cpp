/*
 * Names the controls of an array "<base>(<index>)" and parses such names back. ButtonArray applies
 * this naming as buttons are appended, and turns each button's click into one signal that carries
 * the index.
 */
#include "platform/ui/ControlArray.h"

#include <QAbstractButton>

namespace ui {

QString controlArrayName(QStringView base, int index)
{
    return base.toString() + u'(' + QString::number(index) + u')';
}

int controlArrayIndex(const QObject &control, QStringView base)
{
    const QString name = control.objectName();
    // Needs at least one character between the parentheses: "cmdMenu()" is refused here, and
    // "cmdMenu(x)" or "cmdMenu(-1)" later, by the number check.
    if (!name.startsWith(base) || name.size() < base.size() + 3 || name.at(base.size()) != u'(' || !name.endsWith(u')'))
        return -1;
    bool ok = false;
    const int index = QStringView(name).mid(base.size() + 1, name.size() - base.size() - 2).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

ButtonArray::ButtonArray(QString base, QObject *parent) : QObject(parent), m_base(std::move(base))
{
}

ButtonArray::~ButtonArray() = default;

void ButtonArray::append(QAbstractButton *button)
{
    const int index = count();
    button->setObjectName(controlArrayName(m_base, index));
    m_buttons.append(button);
    connect(button, &QAbstractButton::clicked, this, [this, index] { emit clicked(index); });
}

} // namespace ui
