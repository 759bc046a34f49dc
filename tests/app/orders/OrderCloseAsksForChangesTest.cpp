// Closing the order screen asks the save question only when something Save would store differs
// from what is stored: sorting the lines or printing the order changes nothing. Find and New leave
// the order too, and ask the same.

#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "OrderScreenTest.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/SafetyLimit.h"

namespace {

class OrderCloseAsksForChangesTest : public OrderScreenTest {
protected:

    /// Sorts the lines by the user's choice of column, then back by number.
    static void sortLines(QDialog &screen)
    {
        QComboBox &by = list(screen, "cboSort");
        by.setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&by, Qt::Key_End);  // "Description", chosen as the user chooses it
        ASSERT_EQ(by.currentIndex(), by.count() - 1);
        QTest::mouseClick(&button(screen, "cmdSort"), Qt::LeftButton);
        QTest::keyClick(&by, Qt::Key_Home);
        QTest::mouseClick(&button(screen, "cmdSort"), Qt::LeftButton);
    }

    /// Prints the invoice with Ctrl+P; the preview comes up and is closed.
    void printInvoice(QDialog &screen)
    {
        orders::setInvoicePrinter([&](const QString &orderNo) {
            printed << orderNo;
            // The preview is a window of its own, which takes the focus until it is closed.
            QDialog preview(&screen);
            preview.setObjectName(QStringLiteral("preview"));
            auto *closeButton = new QPushButton(QStringLiteral("Close"), &preview);
            QObject::connect(closeButton, &QPushButton::clicked, &preview, &QDialog::accept);
            thenOnModal(
                [](QDialog &shown) {
                    shown.activateWindow();
                    activate();
                    QTest::mouseClick(shown.findChild<QPushButton *>(), Qt::LeftButton);
                },
                QStringLiteral("preview"));
            preview.exec();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        flush();
        orders::setInvoicePrinter({});
    }

    /// Closes with the Close button; true when the screen went.
    bool closes(QDialog &screen)
    {
        const QPointer<QWidget> shown(&screen);  // deleted once closed
        QTest::mouseClick(&button(screen, "cmdClose"), Qt::LeftButton);
        flush();
        return !shown || !shown->isVisible();
    }

    QStringList printed;
};

TEST_F(OrderCloseAsksForChangesTest, aSortOrAPrintIsNoChange)
{
    struct Case {
        const char *name;
        bool sorts;
        bool prints;
    };
    const Case cases[] = {
        {"a sort", true, false}, {"a print", false, true}, {"a sort, then a print", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        printed.clear();
        orders::OrderDetail &screen = open(10);
        if (c.sorts)
            sortLines(screen);
        if (c.prints)
            printInvoice(screen);
        EXPECT_EQ(printed.size(), c.prints ? 1 : 0);
        EXPECT_TRUE(closes(screen));
        EXPECT_TRUE(questions().isEmpty());
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderCloseAsksForChangesTest, aRealChangeStillAsksAndOneTypedBackDoesNot)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        orders::OrderDetail &screen = open(10);
        sortLines(screen);
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        charge.setFocus(Qt::TabFocusReason);
        charge.selectAll();
        QTest::keyClicks(&charge, QStringLiteral("3"));
        ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
        EXPECT_FALSE(closes(screen));
        EXPECT_EQ(questions(), QStringList{QLatin1String(language) == u"english"
                                               ? QStringLiteral("Do you want to save your changes?")
                                               : QStringLiteral("Voulez-vous enregistrer vos modifications?")});

        // Typed back to what is stored: nothing to lose.
        const QString storedCharge = QLatin1String(language) == u"english" ? QStringLiteral("2.50")
                                                                           : QStringLiteral("2,50");
        charge.selectAll();
        QTest::keyClicks(&charge, storedCharge);
        ui.clear();
        EXPECT_TRUE(closes(screen));
        EXPECT_TRUE(questions().isEmpty());
        flush();
    }
    setLanguage("english");
}

TEST_F(OrderCloseAsksForChangesTest, findAndNewAskBeforeTheTypingIsLeftBehind)
{
    // The order is opened from the order search, as the user finds it; Find goes back there.
    using basic::QuestionAnswer;
    enum class Command : std::uint8_t { Find = 0, New };
    struct Case {
        const char *language;
        Command command;
        bool byShortcut;  // Alt with the button's letter, else a click
        QuestionAnswer answer;
    };
    const Case cases[] = {
        {"english", Command::Find, false, QuestionAnswer::Cancel},
        {"english", Command::Find, true, QuestionAnswer::No},
        {"english", Command::Find, false, QuestionAnswer::Yes},
        {"english", Command::New, true, QuestionAnswer::Cancel},
        {"english", Command::New, false, QuestionAnswer::No},
        {"english", Command::New, true, QuestionAnswer::Yes},
        {"french", Command::Find, true, QuestionAnswer::Cancel},
        {"french", Command::Find, false, QuestionAnswer::No},
        {"french", Command::Find, true, QuestionAnswer::Yes},
        {"french", Command::New, false, QuestionAnswer::Cancel},
        {"french", Command::New, true, QuestionAnswer::No},
        {"french", Command::New, false, QuestionAnswer::Yes},
    };
    orders::gOrderSearchMode() = QStringLiteral("preserve");
    for (const Case &c : cases) {
        const bool find = c.command == Command::Find;
        const char *answers[] = {"No", "Yes", "Cancel"};
        SCOPED_TRACE(std::string(c.language) + (find ? " Find" : " New") + (c.byShortcut ? " by its key" : " clicked")
                     + ", " + answers[int(c.answer)]);
        setLanguage(c.language);
        OrderFixture::exec("UPDATE orders SET order_invoice_message = 'Thank you' WHERE order_no = 10");
        ui.clear();
        const qint64 ordersBefore = orderCount();
        orders::OrderDetail &screen = open(10);
        const QPointer<QWidget> shown(&screen);
        auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
        message.setFocus(Qt::MouseFocusReason);
        message.selectAll();
        QTest::keyClicks(&message, QStringLiteral("See you soon"));

        ui.queueQuestionAnswer(c.answer);
        QPushButton &command = element(screen, "cmdMenu", find ? 0 : 1);
        if (c.byShortcut) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(command.text());
            ASSERT_FALSE(mnemonic.isEmpty());
            QTest::keySequence(&screen, mnemonic);
            // The button's shortcut clicks it a moment later, as a pressed button comes back up:
            // the wait ends once the question is asked; only a screen that never asks meets its
            // limit.
            EXPECT_TRUE(
                QTest::qWaitFor([this] { return !questions().isEmpty(); }, testsupport::SafetyLimitMs));
        } else {
            QTest::mouseClick(&command, Qt::LeftButton);
        }
        flush();

        const bool english = QLatin1String(c.language) == u"english";
        EXPECT_EQ(questions(), QStringList{english ? QStringLiteral("Do you want to save your changes?")
                                                   : QStringLiteral("Voulez-vous enregistrer vos modifications?")});
        const bool stays = c.answer == QuestionAnswer::Cancel;
        EXPECT_EQ(stored("order_invoice_message", 10),
                  c.answer == QuestionAnswer::Yes ? QStringLiteral("See you soon") : QStringLiteral("Thank you"));
        const bool open = shown && shown->isVisible();
        if (stays) {
            EXPECT_TRUE(open);
            EXPECT_EQ(orderCount(), ordersBefore);
            if (open) {
                EXPECT_EQ(box(screen, "txtOrderCode").text(), u"10");
                EXPECT_EQ(message.toPlainText(), u"See you soon");  // the typing stays on the screen
            }
        } else if (find) {
            EXPECT_FALSE(open);  // back to the search
            EXPECT_EQ(orderCount(), ordersBefore);
        } else {
            EXPECT_TRUE(open);
            EXPECT_EQ(orderCount(), ordersBefore + 1);  // the new order, on the screen
            if (open) {
                EXPECT_NE(box(screen, "txtOrderCode").text(), u"10");
            }
        }
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        flush();
    }
    setLanguage("english");
}

} // namespace
