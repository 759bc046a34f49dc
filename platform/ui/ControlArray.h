#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

class QAbstractButton;

namespace ui {

/// The objectName of element `index` of the control array `base`: "cmdMenu(8)". Screens keep
/// their control arrays' names this way, so tests and code find element 8 by name.
QString controlArrayName(QStringView base, int index);

/// The index of `control` in the array `base` ("cmdMenu(8)" gives 8), or -1 when its name is
/// not an element of that array.
int controlArrayIndex(const QObject &control, QStringView base);

/// A control array of buttons, as the forms run time had them: one Click handler that gets the
/// element's index. The array names each button it takes "<base>(<index>)", index from 0 in the
/// order added, and emits clicked(index) when one is clicked. It does not own the buttons (their
/// parent widget does). User-interface thread only.
class ButtonArray : public QObject {
    Q_OBJECT
public:
    explicit ButtonArray(QString base, QObject *parent = nullptr);
    ~ButtonArray() override;

    /// Appends `button` as the next element and renames it; returns it.
    template <class Button>
    Button *add(Button *button)
    {
        append(button);
        return button;
    }

    int count() const { return int(m_buttons.size()); }
    /// Element `index` (0 .. count() - 1).
    QAbstractButton &at(int index) const { return *m_buttons.at(index); }
    const QString &baseName() const { return m_base; }

signals:
    void clicked(int index);

private:
    void append(QAbstractButton *button);

    QString m_base;
    QList<QAbstractButton *> m_buttons;
};

} // namespace ui
