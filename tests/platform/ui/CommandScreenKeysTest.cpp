// Keys for a screen a running command opened: they reach it, its access letters included, though
// the command holds the screens that were up when it began.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenEvents.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

namespace {

/// A screen with a box and a "&New" command, or a dialog with a box and an "O&K" button.
class Screen : public QDialog, public ui::ScreenEvents {
public:
    explicit Screen(const QString &button)
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        this->button = new QPushButton(button, this);
        layout->addWidget(this->button);
        checks = new ui::LeaveChecks(*this);
    }

    QLineEdit *box = nullptr;
    QPushButton *button = nullptr;
    ui::LeaveChecks *checks = nullptr;
};

/// A key press and release as the window system hands them to the program's window.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(ui::ProgramWindow::instance().windowHandle(), key, modifiers);
}

} // namespace

TEST(CommandScreenKeys, theScreenACommandOpensTakesItsKeysAndAccessLetters)
{
    ui::ScreenHost host;
    Screen screen(QStringLiteral("&New"));
    host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
    Screen line(QStringLiteral("O&K"));
    host.attach(line, line, ui::ScreenHost::Ownership::Keep);
    QObject::connect(line.button, &QPushButton::clicked, &line, &QDialog::accept);
    int result = -1;
    screen.checks->addCommand(*screen.button, [&] { result = host.showModal(line); });
    host.show(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui::ProgramWindow::instance(), testsupport::SafetyLimitMs));
    screen.box->setFocus();

    QString typed;
    answerNextModal([&](QWidget &modal) {
        ASSERT_EQ(&modal, &line);
        type(Qt::Key_4);
        typed = line.box->text();
        type(Qt::Key_K, Qt::AltModifier);  // OK, pressed at once
        if (line.isVisible())
            line.reject();  // the key went nowhere: the test fails, and does not hang
    });
    type(Qt::Key_N, Qt::AltModifier);  // New: the command opens the line
    EXPECT_EQ(typed, u"4");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(line.isVisible());
    // The keys after it go back to the screen, its box as the user left it.
    type(Qt::Key_7);
    EXPECT_EQ(screen.box->text(), u"7");
    screen.hide();
}
