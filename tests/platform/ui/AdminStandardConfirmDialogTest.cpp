/*
 * Drives ui::AdminStandardConfirmDialog as the program uses it. A basic::ConfirmRequest supplies
 * title, question, captions and which button is default. The tests then check the fixed layout,
 * the question icon, sizing for long unbroken text, and the answer. The answer is read from
 * answer() and from the shared ui::gConfirmAnswer(), after clicks, keys or closing.
 */
#include "platform/ui/AdminStandardConfirmDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/ProgramWindow.h"
#include "tests/support/WindowSystemInput.h"

using ui::AdminStandardConfirmDialog;

namespace {

// Finds a button by its object name; a missing name gives null, which the tests dereference at
// once.
QPushButton *button(AdminStandardConfirmDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

TEST(AdminStandardConfirmDialog, showsTheCallersTextsInAFixedBox)
{
    AdminStandardConfirmDialog dialog;
    // Before setRequest the buttons keep their design captions.
    EXPECT_EQ(button(dialog, "cmdYes")->text(), QStringLiteral("Yes")); // design captions
    EXPECT_EQ(button(dialog, "cmdNo")->text(), QStringLiteral("No"));

    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = QStringLiteral("Voulez-vous effacer ce client?");
    request.yesCaption = QStringLiteral("&Oui");
    request.noCaption = QStringLiteral("&Non");
    dialog.setRequest(request);

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dorvanta"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text(), request.question);
    EXPECT_EQ(button(dialog, "cmdYes")->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(button(dialog, "cmdNo")->text(), QStringLiteral("&Non"));
    // 5565 x 1785 twips at 15 twips a pixel, and the user cannot resize it.
    EXPECT_EQ(dialog.size(), QSize(371, 119));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // No answer is recorded until the dialog is ended.
    EXPECT_TRUE(dialog.answer().isEmpty());
}

// A question box shows the question icon, as every other box of the program shows its icon.
TEST(AdminStandardConfirmDialog, showsTheQuestionIconLeftOfTheQuestion)
{
    for (const char *question : {"Delete?", "Are you sure you want to copy the product data from campaign: 2005-06 to "
                                            "campaign: 2005-07 ? Every product of the campaign is copied."}) {
        SCOPED_TRACE(question);
        AdminStandardConfirmDialog dialog;
        basic::ConfirmRequest request;
        request.question = QString::fromUtf8(question);
        dialog.setRequest(request);
        // The dialog is shown first so that the layout has run before any geometry is compared.
        dialog.show();
        auto *icon = dialog.findChild<QLabel *>(QStringLiteral("picIcon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_TRUE(icon->isVisible());
        const QRect message = dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->geometry();
        EXPECT_LT(icon->geometry().right(), message.left());
        EXPECT_TRUE(dialog.rect().contains(icon->geometry()));
        EXPECT_TRUE(dialog.rect().contains(message));
        // The buttons sit below the icon, so a long question cannot push the icon over them.
        EXPECT_GT(button(dialog, "cmdYes")->geometry().top(), icon->geometry().bottom());
    }
}

TEST(AdminStandardConfirmDialog, answersYesOnlyFromItsYesButton)
{
    // The user answers as the program shows the box: inside the program's window, once it is on
    // screen (a question takes no input from before that).
    namespace input = testsupport::windowsystem;
    struct Case {
        const char *name;
        std::function<void(AdminStandardConfirmDialog &)> end;
        const char *answer;
    };
    const Case cases[] = {
        {"Yes button", [](AdminStandardConfirmDialog &d) { input::click(*button(d, "cmdYes")); }, "yes"},
        {"No button", [](AdminStandardConfirmDialog &d) { input::click(*button(d, "cmdNo")); }, "no"},
        {"Esc key", [](AdminStandardConfirmDialog &) { input::key(Qt::Key_Escape); }, "no"},
        {"window closed", [](AdminStandardConfirmDialog &d) { d.close(); }, "no"},
    };
    ui::ProgramWindow &program = ui::ProgramWindow::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier question answered yes must not confirm this one, nor an earlier no refuse it.
        ui::setConfirmAnswer(QLatin1String(c.answer) == QLatin1String("yes") ? QStringLiteral("no") : QStringLiteral("yes"));
        AdminStandardConfirmDialog dialog;
        // The dialog is placed inside the program's window, which is shown before it, as the
        // program shows its questions.
        program.take(dialog);
        program.show();
        // Input the window system handed over before the box came (from which the program knows its clock).
        input::keyEvent(QEvent::KeyRelease, Qt::Key_Shift);
        dialog.show();
        // Input is sent only once the dialog is on screen, since the question ignores input from
        // before that.
        input::waitUntilOnScreen(dialog);
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), QLatin1String(c.answer));
        // Every way of ending other than the Yes button answers "no", both in answer() and in the
        // shared value.
        EXPECT_EQ(ui::gConfirmAnswer(), QLatin1String(c.answer));
    }
}

TEST(AdminStandardConfirmDialog, sizesToALongQuestionWithinTheScreen)
{
    // A backup folder of 317 characters, without a blank to wrap at.
    QString folder = QStringLiteral("/home/representative");
    // Starting at 20 characters and adding 23 each pass, the loop stops at 319 after 13 passes,
    // then the path is cut to 317.
    while (folder.size() < 300)
        folder += QStringLiteral("/sauvegardes-de-la-base");
    folder = folder.left(317);
    const char *lead[] = {
        "Are you sure you want to make a backup copy of the Dorvanta database file in the following location: ",
        "Êtes-vous sûr(e) de vouloir faire une copie de sauvegarde de la base de données Dorvanta à "
        "l'emplacement suivant: ",
    };
    for (const char *start : lead) {
        SCOPED_TRACE(start);
        AdminStandardConfirmDialog dialog;
        basic::ConfirmRequest request;
        request.title = QStringLiteral("Administration de la base de données.");
        request.question = QString::fromUtf8(start) + QStringLiteral("\r\n\r\n") + folder + QStringLiteral("  ?");
        request.yesCaption = QStringLiteral("Oui");
        request.noCaption = QStringLiteral("Non");
        dialog.setRequest(request);
        dialog.show();

        const QRect screen = dialog.screen()->availableGeometry();
        EXPECT_LE(dialog.width(), screen.width());
        EXPECT_LE(dialog.height(), screen.height());
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());  // still not resizable
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblMessage"));
        // Every line of the question fits in the label, and the label in the dialog.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(dialog.rect().contains(label->geometry()));
        QString shown = label->text();
        // Zero-width spaces (U+200B) in the label only mark break points in the long path; without
        // them, and with CRLF read as LF, the text must equal the question.
        shown.remove(QChar(0x200B));
        EXPECT_EQ(shown, QString(request.question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        for (const char *name : {"cmdYes", "cmdNo"}) {
            const QRect b = button(dialog, name)->geometry();
            EXPECT_TRUE(dialog.rect().contains(b)) << name;
            EXPECT_GT(b.top(), label->geometry().bottom()) << name;
        }
    }
}

TEST(AdminStandardConfirmDialog, enterKeepsTheDataOfADestructiveQuestion)
{
    for (const bool destructive : {false, true}) {
        SCOPED_TRACE(destructive ? "destructive" : "ordinary");
        basic::ConfirmRequest request;
        request.question = QStringLiteral("Are you sure you want to delete this order?");
        // noByDefault moves the default button from Yes to No, so Return answers no for a
        // destructive question.
        request.noByDefault = destructive;
        AdminStandardConfirmDialog dialog;
        dialog.setRequest(request);
        dialog.show();
        EXPECT_EQ(button(dialog, "cmdNo")->isDefault(), destructive);
        EXPECT_EQ(button(dialog, "cmdYes")->isDefault(), !destructive);
        // Return presses the default button, which ends the dialog with that button's answer.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), destructive ? QStringLiteral("no") : QStringLiteral("yes"));
    }
}
