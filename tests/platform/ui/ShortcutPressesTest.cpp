// A button's Alt+letter presses it at once, before the next key is handled: the input gate the
// test main installs, as the program's main() does.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

namespace {

/// A window with a box, which has the focus, and a button for each caption; what happens is
/// written down in `seen` in the order it happens: each click (with the focus then) and each
/// letter the box takes.
class Window : public QDialog {
public:
    Window(const std::vector<const char *> &captions, QStringList &seen, bool checkable = false)
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("box"));
        layout->addWidget(box);
        connect(box, &QLineEdit::textEdited, this, [&seen](const QString &text) { seen << text.right(1); });
        for (const char *caption : captions) {
            QAbstractButton *button = checkable ? static_cast<QAbstractButton *>(new QCheckBox(this))
                                                : new QPushButton(this);
            button->setText(QLatin1String(caption));
            button->setObjectName(QString(QLatin1String(caption)).remove(u'&'));
            layout->addWidget(button);
            buttons.push_back(button);
            connect(button, &QAbstractButton::clicked, this, [&seen, button] {
                const QWidget *focused = QApplication::focusWidget();
                seen << button->objectName() + QStringLiteral(" clicked, focus in ") + (focused ? focused->objectName() : QString());
            });
        }
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this, testsupport::SafetyLimitMs));
        box->setFocus(Qt::OtherFocusReason);
    }

    QLineEdit *box = nullptr;
    std::vector<QAbstractButton *> buttons;
};

} // namespace

TEST(ShortcutPresses, aButtonsShortcutPressesItBeforeTheNextKeyIsHandled)
{
    struct Case {
        const char *name;
        std::vector<const char *> captions;
        bool checkable;
        QStringList seen;  // after Alt+O, then "x" typed where the focus is
        QString focus;     // the focus afterwards; "a|b": one of them
    };
    const Case cases[] = {
        {"a push button: the focus stays in the box", {"&OK"}, false, {"OK clicked, focus in box", "x"}, "box"},
        {"a check box takes the focus first", {"&Open"}, true, {"Open clicked, focus in Open"}, "Open"},
        // Two controls with the same letter: the first press only moves the focus to one of them.
        {"a letter two buttons share", {"&OK", "&Other"}, false, {}, "OK|Other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen;
        Window window(c.captions, seen, c.checkable);
        QTest::keyClick(window.box, Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        EXPECT_EQ(seen.join(u" | "), c.seen.join(u" | "));
        const QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(c.focus.split(u'|').contains(focused ? focused->objectName() : QString()))
            << (focused ? focused->objectName() : QString()).toStdString();
        if (c.checkable) {
            EXPECT_TRUE(window.buttons.front()->isChecked());
        }
    }
}
