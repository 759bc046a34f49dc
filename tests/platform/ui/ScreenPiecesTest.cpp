/*
 * Checks three screen helpers through the widgets they build: a button array names each added
 * button with its position and reports a click by that position, the dialog bars put a menu bar
 * above a layout's body and a status bar below it, and edit commands act on the text box that has
 * the keyboard focus. The edit-command test waits until its window is really active, because only
 * then does setting the focus take.
 */
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/EditCommands.h"
#include "platform/ui/StatusPanels.h"
#include "tests/support/SafetyLimit.h"

TEST(ControlArray, namesElementsAndReportsTheClickedIndex)
{
    EXPECT_EQ(ui::controlArrayName(u"cmdMenu", 8), u"cmdMenu(8)");
    QWidget screen;
    ui::ButtonArray array(QStringLiteral("cmdDir"));
    for (int i = 0; i < 3; ++i)
        array.add(new QPushButton(&screen));
    EXPECT_EQ(array.count(), 3);
    // Buttons are named by the order they were added, counting from 0, so the second one is
    // "cmdDir(1)".
    QPushButton *second = screen.findChild<QPushButton *>(QStringLiteral("cmdDir(1)"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ui::controlArrayIndex(*second, u"cmdDir"), 1);
    EXPECT_EQ(ui::controlArrayIndex(*second, u"cmdMenu"), -1);
    QLabel other;
    // None of these names parse: an empty index, a non-number, a longer base name and a negative
    // index.
    for (const char *name : {"cmdDir", "cmdDir()", "cmdDir(x)", "cmdDirs(1)", "cmdDir(-1)"}) {
        other.setObjectName(QLatin1String(name));
        EXPECT_EQ(ui::controlArrayIndex(other, u"cmdDir"), -1) << name;
    }
    QSignalSpy clicked(&array, &ui::ButtonArray::clicked);
    second->click();
    ASSERT_EQ(clicked.size(), 1);
    // The signal's first argument carries the index of the clicked button.
    EXPECT_EQ(clicked.front().front().toInt(), 1);
}

TEST(DialogBars, menuBarOnTopAndStatusPanelsAtTheBottom)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("body")));
    QMenuBar *bar = ui::addMenuBar(*layout);
    ui::StatusPanels *status = ui::addStatusBar(*layout, "sbCustomer", 2);
    EXPECT_EQ(layout->menuBar(), bar);
    EXPECT_EQ(bar->objectName(), u"mnuBar");
    // The status bar is the layout's last item, below the body added before it.
    EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), status);
    ASSERT_NE(dialog.findChild<QLabel *>(QStringLiteral("sbCustomerPanel2")), nullptr);

    status->setPanelText(2, QStringLiteral("4 Customer(s)"));
    EXPECT_EQ(status->panelText(2), u"4 Customer(s)");
    // Reading a panel past the count given gives an empty string.
    EXPECT_EQ(status->panelText(3), QString());
    status->setPanelText(0, QStringLiteral("ignored"));
    status->setSimpleText(QStringLiteral("Importing..."));
    EXPECT_EQ(status->simpleText(), u"Importing...");
    // Simple text and panel texts are kept apart: showing the panels clears the simple text and
    // leaves panel 2's text as it was.
    status->showPanels();
    EXPECT_EQ(status->simpleText(), QString());
    EXPECT_EQ(status->panelText(2), u"4 Customer(s)");
}

TEST(EditCommands, actOnTheFocusedTextBoxOnly)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *box = new QLineEdit(QStringLiteral("Smith"), &dialog);
    auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(box);
    layout->addWidget(button);
    dialog.show();
    dialog.activateWindow();  // by the window system, which the next test's window then follows
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, testsupport::SafetyLimitMs));
    box->setFocus();
    box->selectAll();
    EXPECT_TRUE(ui::runEditCommand(ui::EditCommand::Copy));
    EXPECT_EQ(QApplication::clipboard()->text(), u"Smith");
    EXPECT_TRUE(ui::runEditCommand(ui::EditCommand::Clear));
    EXPECT_EQ(box->text(), QString());
    // Undo brings back the cleared text, so Clear goes through the box's own undo history.
    EXPECT_TRUE(ui::runEditCommand(ui::EditCommand::Undo));
    EXPECT_EQ(box->text(), u"Smith");
    box->setReadOnly(true);
    box->selectAll();
    EXPECT_TRUE(ui::runEditCommand(ui::EditCommand::Cut));
    EXPECT_EQ(box->text(), u"Smith");  // a read-only box only copies
    button->setFocus();
    // With the focus on a button there is no text box to act on, so the command reports false.
    EXPECT_FALSE(ui::runEditCommand(ui::EditCommand::Paste));
}
