// A button's Alt+letter presses it at once, before the next key is handled: the input gate the
// test main installs, as the program's main() does.

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <random>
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

/// While it lives Qt finds no shortcut for an Alt+key: the key press reaches the focused control,
/// as under X when Qt looked for the shortcut with the keyboard as it was later.
class NoShortcutFound : public QObject {
public:
    NoShortcutFound() { qApp->installEventFilter(this); }  // the last filter runs first
    ~NoShortcutFound() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier))
            return false;
        event->accept();  // the control takes the key itself: no shortcut for it
        return true;
    }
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

TEST(ShortcutPresses, anAccessKeyQtFoundNoShortcutForStillDoesWhatItsShortcutDoes)
{
    // Under X, Qt matches shortcuts against the keyboard as it is when it delivers a key: with
    // AltGr down further on in what it read, an Alt+letter reaches the focused control as a plain
    // key press. Generated windows of buttons and labels (letters shared, some disabled or
    // hidden): that press does what Qt's own shortcut for the letter does, or nothing where Qt's
    // shortcut presses nothing (no such letter, or one that two controls share).
    const char letters[] = {'A', 'B', 'C', 'D'};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        QStringList seen;
        Window window({}, seen);
        auto *layout = static_cast<QVBoxLayout *>(window.layout());
        int owners[4] = {};
        const int controls = 1 + int(random() % 5);
        for (int i = 0; i < controls; ++i) {
            const char letter = letters[random() % 3];  // D: a letter no control has
            const QString name = QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(i);
            const bool acts = random() % 4 != 0;
            QWidget *control = nullptr;
            if (random() % 3 == 0) {
                auto *label = new QLabel(u'&' + name, &window);
                auto *buddy = new QLineEdit(&window);
                buddy->setObjectName(name + QStringLiteral(".buddy"));
                label->setBuddy(buddy);
                layout->addWidget(label);
                layout->addWidget(buddy);
                control = label;
            } else {
                auto *button = new QPushButton(u'&' + name, &window);
                button->setObjectName(name);
                button->setAutoDefault(false);
                QObject::connect(button, &QPushButton::clicked, &window, [&seen, button] { seen << button->objectName() + QStringLiteral(" clicked"); });
                layout->addWidget(button);
                control = button;
            }
            if (!acts)
                (random() % 2 ? static_cast<void>(control->setEnabled(false)) : control->hide());
            owners[letter - 'A'] += acts ? 1 : 0;
        }
        QApplication::processEvents();
        for (int l = 0; l < 4; ++l) {
            const Qt::Key key = Qt::Key(Qt::Key_A + l);
            SCOPED_TRACE(letters[l]);
            const auto outcome = [&seen] {
                const QWidget *focused = QApplication::focusWidget();
                return seen.join(u',') + QStringLiteral(" / focus ") + (focused ? focused->objectName() : QString());
            };
            window.box->setFocus(Qt::OtherFocusReason);
            seen.clear();
            QTest::keyClick(window.box, key, Qt::AltModifier);  // Qt's shortcut
            const QString byQt = outcome();
            window.box->setFocus(Qt::OtherFocusReason);
            seen.clear();
            {
                const NoShortcutFound missed;
                QTest::keyClick(window.box, key, Qt::AltModifier);
            }
            const QString byPress = outcome();
            if (owners[l] > 1) {  // Qt moves the focus to one of them, which stays so
                EXPECT_EQ(seen, QStringList());
                EXPECT_EQ(byPress, QStringLiteral(" / focus box"));
            } else {
                EXPECT_EQ(byPress, byQt);
            }
        }
    }
}
