// Closing the order screen asks the save question only when something Save would store differs
// from what is stored: sorting the lines or printing the order changes nothing.

#include <QLineEdit>
#include <QPointer>

#include "OrderScreenTest.h"
#include "platform/ui/ScreenHost.h"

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

} // namespace
