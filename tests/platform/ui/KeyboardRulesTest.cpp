// The keyboard rules every window of the program has, as the test main installs them the way the
// program's main() does (no test here makes its own): a button's Alt+letter presses it at once, an
// Alt+key that nothing takes types nothing in any control, what AltGr types still types, and a
// popup menu's items are still chosen with Alt and their letters.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

namespace {

/// A window with a control of each kind that takes typing, a disabled "&OK" and an enabled
/// "&Save", whose clicks are written down in `clicks` with the box's text at that moment.
class TypingWindow : public QDialog {
public:
    explicit TypingWindow(QStringList &clicks)
    {
        auto *layout = new QVBoxLayout(this);
        box = add(new QLineEdit(this), "box");
        editableList = add(new QComboBox(this), "editableList");
        editableList->setEditable(true);
        list = add(new QComboBox(this), "list");
        list->addItems({QStringLiteral("apple"), QStringLiteral("orange"), QStringLiteral("zucchini"), QStringLiteral("2 pears")});
        number = add(new QSpinBox(this), "number");
        notes = add(new QPlainTextEdit(this), "notes");
        auto *ok = add(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
        ok->setEnabled(false);
        auto *save = add(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
        connect(save, &QPushButton::clicked, this, [this, &clicks] { clicks << QStringLiteral("Save with ") + box->text(); });
        for (QWidget *control : findChildren<QWidget *>())
            layout->addWidget(control);
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this, testsupport::SafetyLimitMs));
    }

    /// What `control` shows.
    static QString shown(const QWidget &control)
    {
        if (const auto *edit = qobject_cast<const QLineEdit *>(&control))
            return edit->text();
        if (const auto *combo = qobject_cast<const QComboBox *>(&control))
            return combo->currentText();
        if (const auto *spin = qobject_cast<const QSpinBox *>(&control))
            return spin->text();
        return static_cast<const QPlainTextEdit &>(control).toPlainText();
    }

    QLineEdit *box = nullptr;
    QComboBox *editableList = nullptr;
    QComboBox *list = nullptr;
    QSpinBox *number = nullptr;
    QPlainTextEdit *notes = nullptr;

private:
    template <class Control>
    Control *add(Control *control, const char *name)
    {
        control->setObjectName(QLatin1String(name));
        return control;
    }
};

/// One key press and release on `control` with its text, as the window system reports it.
void press(QWidget &control, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QTest::sendKeyEvent(QTest::Click, &control, key, text, modifiers);
}

} // namespace

TEST(KeyboardRules, anAltKeyThatNothingTakesTypesNothingInAnyControl)
{
    struct Key {
        Qt::Key key;
        const char *text;
        Qt::KeyboardModifiers modifiers;
    };
    // The disabled OK's letter, a letter nothing has, with Shift, a digit, a blank, an accented letter.
    const Key altKeys[] = {
        {Qt::Key_O, "o", Qt::AltModifier},
        {Qt::Key_Z, "z", Qt::AltModifier},
        {Qt::Key_Z, "Z", Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_1, "1", Qt::AltModifier},
        {Qt::Key_Space, " ", Qt::AltModifier},
        {Qt::Key_Eacute, "é", Qt::AltModifier},
    };
    QStringList clicks;
    TypingWindow window(clicks);
    const std::vector<QWidget *> controls{window.box, window.editableList, window.list, window.number, window.notes};
    for (QWidget *control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus(Qt::OtherFocusReason);
        const QString before = TypingWindow::shown(*control);
        for (const Key &k : altKeys)
            press(*control, k.key, QString::fromUtf8(k.text), k.modifiers);
        EXPECT_EQ(TypingWindow::shown(*control), before);
        press(*control, Qt::Key_2, QStringLiteral("2"), Qt::NoModifier);  // a plain key still types
        EXPECT_NE(TypingWindow::shown(*control), before);
    }
    EXPECT_EQ(clicks, QStringList());
}

TEST(KeyboardRules, aButtonsAltLetterPressesItAtOnceAndTypesNothing)
{
    QStringList clicks;
    TypingWindow window(clicks);
    window.box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(window.box, QStringLiteral("ab"));
    QTest::keyClick(window.box, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("Save with ab")});  // before the next key
    QTest::keyClicks(window.box, QStringLiteral("c"));
    EXPECT_EQ(window.box->text(), u"abc");
    EXPECT_EQ(clicks, QStringList{QStringLiteral("Save with ab")});
}

TEST(KeyboardRules, whatAltGrTypesStillTypes)
{
    // Qt's AltGr on X (the third-level key), and Control+Alt, as AltGr reads on other platforms.
    struct Key {
        Qt::Key key;
        const char *text;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {Qt::Key_At, "@", Qt::GroupSwitchModifier},
        {Qt::Key_NumberSign, "#", Qt::GroupSwitchModifier},
        {Qt::Key_BracketLeft, "[", Qt::GroupSwitchModifier},
        {Qt::Key_BraceRight, "}", Qt::GroupSwitchModifier | Qt::ShiftModifier},
        {Qt::Key_Bar, "|", Qt::GroupSwitchModifier},
        {Qt::Key_unknown, "€", Qt::GroupSwitchModifier},
        {Qt::Key_At, "@", Qt::ControlModifier | Qt::AltModifier},
    };
    QStringList clicks;
    TypingWindow window(clicks);
    for (QWidget *control : std::vector<QWidget *>{window.box, window.editableList, window.notes}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus(Qt::OtherFocusReason);
        for (const Key &k : keys)
            press(*control, k.key, QString::fromUtf8(k.text), k.modifiers);
        EXPECT_EQ(TypingWindow::shown(*control), QString::fromUtf8("@#[}|€@"));
    }
}

TEST(KeyboardRules, aPopupMenusItemIsStillChosenWithAltAndItsLetter)
{
    QMenu menu;
    QString chosen;
    for (const char *caption : {"&Undo", "&Redo"}) {
        QObject::connect(menu.addAction(QLatin1String(caption)), &QAction::triggered, &menu,
                         [&chosen, caption] { chosen = QLatin1String(caption); });
    }
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, testsupport::SafetyLimitMs));
    QTest::keyClick(&menu, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(chosen, u"&Redo");
}
