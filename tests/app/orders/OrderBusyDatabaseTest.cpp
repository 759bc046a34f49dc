// The order screens while another program holds the database's write lock: a real second program
// (the shell tests' writer) keeps it until the test lets it go, so a data call waits its whole busy
// time and fails with the error box. First the item screen's OK, the lock let go while its box is
// up, so every later call of the same command would find the database free; then the roads on
// which a Cancel in that box ends only what the user was doing.

#include "OrderScreenTest.h"
#include "WriteLockHolder.h"

#include <QProcess>

#include <utility>

#include "app/data/DataLocation.h"
#include "app/orders/OrderDetailSteps.h"
#include "platform/db/Connection.h"

namespace {

/// A UI service that runs `onQuestion` when a yes/no question is asked and `onErrorBox` when an
/// error box is shown, each once, before its answer.
class ActingUiService : public basic::ScriptedUiService {
public:
    std::function<void()> onQuestion;
    std::function<void()> onErrorBox;

protected:
    bool askConfirm(const basic::ConfirmRequest &request) override
    {
        if (onQuestion)
            std::exchange(onQuestion, {})();
        return ScriptedUiService::askConfirm(request);
    }
    basic::ErrorBoxAnswer showErrorBox(const basic::ErrorBoxRequest &request) override
    {
        if (onErrorBox)
            std::exchange(onErrorBox, {})();
        return ScriptedUiService::showErrorBox(request);
    }
};

class OrderBusyDatabaseTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        const DatabaseLease lease;  // the kept connection, which every call of the screens uses
        lease.connection().setBusyTimeout(BusyTimeout);
    }

    void TearDown() override
    {
        {
            const DatabaseLease lease;
            lease.connection().setBusyTimeout(int(db::Connection::DefaultBusyTimeout.count()));
        }
        ui.clear();  // the boxes of the busy database are the case itself
        OrderScreenTest::TearDown();
    }

    static constexpr int BusyTimeout = 3000;

    static void holdDatabase(QProcess &holder) { writelock::hold(holder); }
    static void release(QProcess &holder) { writelock::release(holder); }

    void onNewLine(qint64 order, const std::function<void(QDialog &)> &steps)
    {
        orders::OrderDetail &screen = showOrder(order);
        button(screen, "cmdAddProduct").click();
        onOpenedModal(steps, QStringLiteral("OrderItemDetail"));
        flush();
    }

    QStringList errorBoxes() const { return screentest::callTexts(ui, Kind::ErrorBox); }

    static QString storedLines()
    {
        return OrderFixture::texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item "
                                   "WHERE order_no = 11 ORDER BY product_key");
    }
};

} // namespace

TEST_F(OrderBusyDatabaseTest, cancelOnTheBusyBoxStopsTheCommandAndRetryTriesTheCallAgain)
{
    struct Case {
        basic::ErrorBoxAnswer answer;
        const char *storedByTheFirstOk;
    };
    const Case cases[] = {
        // The command ends: nothing more is asked or stored, although the lock is let go.
        {basic::ErrorBoxAnswer::Cancel, ""},
        // The call is tried again, finds the database free, and the command goes on.
        {basic::ErrorBoxAnswer::Retry, "101x3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer == basic::ErrorBoxAnswer::Cancel ? "Cancel" : "Retry");
        ActingUiService acting;
        const basic::ScopedUiService actingScope(acting);
        acting.queueErrorBoxAnswer(c.answer);
        QProcess holder;
        QString afterFirstOk;
        QString shown;
        onNewLine(11, [&](QDialog &item) {
            box(item, "txtProductId").setText(QStringLiteral("101"));
            button(item, "cmdProduct").click();
            box(item, "txtQty").setText(QStringLiteral("3"));
            holdDatabase(holder);
            // The other program is done by the time the user answers the box.
            acting.onErrorBox = [&] { release(holder); };
            button(item, "cmdOK").click();
            afterFirstOk = storedLines();
            shown = box(item, "txtProductId").text() + u'|' + box(item, "txtProduct").text() + u'|'
                    + box(item, "txtQty").text() + (button(item, "cmdOK").isEnabled() ? QStringLiteral("|OK") : QStringLiteral("|grey"));
            if (c.answer == basic::ErrorBoxAnswer::Cancel)
                button(item, "cmdOK").click();  // the user tries again once the other program is done
        });
        const QStringList boxes = screentest::callTexts(acting, Kind::ErrorBox);
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u"\n---\n").toStdString();
        EXPECT_TRUE(boxes.value(0).contains(u"is locked: another program is writing to it")) << boxes.value(0).toStdString();
        EXPECT_EQ(afterFirstOk, QString::fromLatin1(c.storedByTheFirstOk));
        if (c.answer == basic::ErrorBoxAnswer::Cancel) {
            EXPECT_EQ(shown, u"000101|Soap|3|OK") << "the screen changed";
            EXPECT_EQ(storedLines(), u"101x3") << "OK once the database was free";
        }
        EXPECT_EQ(holder.state(), QProcess::NotRunning);
        EXPECT_EQ(holder.exitCode(), 0);
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}

namespace {

/// The lock is held until the test lets it go, so a short busy time is as good as the program's.
class CancelEndsOneActionTest : public OrderBusyDatabaseTest {
protected:
    void SetUp() override
    {
        OrderBusyDatabaseTest::SetUp();
        const DatabaseLease lease;
        lease.connection().setBusyTimeout(200);
    }

    static bool english() { return basic::languageFromText(gPreference().Language) == basic::Language::English; }
    static QString saveQuestion()
    {
        return english() ? QStringLiteral("Do you want to save your changes?")
                         : QStringLiteral("Voulez-vous enregistrer vos modifications?");
    }
    /// The error box of the locked database speaks the working language.
    static QString lockedSentence()
    {
        return english() ? QStringLiteral("is locked: another program is writing to it. Try again when it has finished.")
                         : QStringLiteral("est verrouillée : un autre programme y écrit. Réessayez quand il aura fini.");
    }
    void expectOneLockedBox(const QStringList &boxes, const QString &sentence = lockedSentence()) const
    {
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u"\n---\n").toStdString();
        EXPECT_TRUE(boxes[0].contains(sentence)) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(DataLocation::databasePath())) << boxes[0].toStdString();
    }

    /// Types `text` over what `field` holds, the focus left in it.
    static void type(QWidget &field, const QString &text)
    {
        field.setFocus(Qt::TabFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(&field))
            line->selectAll();
        else if (auto *list = qobject_cast<QComboBox *>(&field))
            list->lineEdit()->selectAll();
        QTest::keyClicks(&field, text);
    }

    static const char *const Languages[2];
};

const char *const CancelEndsOneActionTest::Languages[2] = {"english", "french"};

} // namespace

TEST_F(CancelEndsOneActionTest, theItemScreenStillClosesAndSpeaksAfterItsCloseWasCancelled)
{
    // Close -> Yes runs OK's save, which waits for the other program; Cancel in its box ends that
    // Close alone: the screen stays with the line typed, its checks still speak, and once the lock
    // is free Esc asks again and No closes it.
    for (const char *language : Languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        QProcess holder;
        QStringList boxes;
        QStringList refusals;
        bool keptAfterCancel = false;
        bool closedByNo = false;
        onNewLine(11, [&](QDialog &item) {
            box(item, "txtProductId").setText(QStringLiteral("101"));
            button(item, "cmdProduct").click();
            type(box(item, "txtQty"), QStringLiteral("3"));
            holdDatabase(holder);
            ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
            ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
            button(item, "cmdCancel").click();
            keptAfterCancel = item.isVisible() && box(item, "txtQty").text() == u"3";
            boxes = errorBoxes();
            // A quantity that is no number, left for the price: its message.
            type(box(item, "txtQty"), QStringLiteral("x"));
            box(item, "txtPrice").setFocus(Qt::TabFocusReason);
            refusals = messages();
            release(holder);
            ui.queueQuestionAnswer(basic::QuestionAnswer::No);
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &item, Qt::Key_Escape);
            closedByNo = !item.isVisible();
        });
        expectOneLockedBox(boxes);
        EXPECT_TRUE(keptAfterCancel);
        EXPECT_EQ(refusals.size(), 1) << refusals.join(u'|').toStdString();
        EXPECT_EQ(questions(), (QStringList{saveQuestion(), saveQuestion()}));
        EXPECT_TRUE(closedByNo);
        EXPECT_EQ(storedLines(), QString());
    }
}

TEST_F(CancelEndsOneActionTest, theOrderScreenOpenedFromFindStillClosesAfterACancel)
{
    // The order screen runs inside the order search's View command. A Cancel in the box of its
    // Close -> Yes, or of the customer chosen while the other program writes, ends that action
    // alone: the screen's messages still show, and Close asks again and closes on No.
    enum class Road : std::uint8_t { CloseYes = 0, CustomerChosen };
    for (const char *language : Languages) {
        for (const Road road : {Road::CloseYes, Road::CustomerChosen}) {
            SCOPED_TRACE(testing::Message() << language << (road == Road::CloseYes ? ", Close -> Yes" : ", customer chosen"));
            setLanguage(language);
            ui.clear();
            QProcess holder;
            QStringList boxes;
            QStringList told;
            bool keptAfterCancel = false;
            bool closedByNo = false;
            orders::cOrder_Load(QStringLiteral("Find"));
            onOpenedModal([&](QDialog &search) {
                box(search, "txtOrderCode").setText(QStringLiteral("11"));
                element(search, "cmdMenu", 0).click();
                button(search, "cmdView").click();
                onOpenedModal(
                    [&](QDialog &screen) {
                        QComboBox &customer = list(screen, "cboCustomer");
                        QLineEdit &charge = box(screen, "txtProcessingCharge");
                        holdDatabase(holder);
                        ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
                        if (road == Road::CloseYes) {
                            type(charge, QStringLiteral("3"));
                            ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
                            button(screen, "cmdClose").click();
                        } else {
                            type(customer, QStringLiteral("Car"));
                            charge.setFocus(Qt::TabFocusReason);  // the customer box is left: Carter is loaded
                        }
                        keptAfterCancel = screen.isVisible();
                        boxes = errorBoxes();
                        release(holder);
                        // A name of nobody, left: the customer message.
                        ui.clear();
                        type(customer, QStringLiteral("Zzz"));
                        charge.setFocus(Qt::TabFocusReason);
                        told = messages();
                        ui.queueQuestionAnswer(basic::QuestionAnswer::No);
                        button(screen, "cmdClose").click();
                        closedByNo = !screen.isVisible();
                    },
                    QStringLiteral("OrderDetail"));
                button(search, "cmdClose").click();
            });
            expectOneLockedBox(boxes);
            EXPECT_TRUE(keptAfterCancel);
            EXPECT_EQ(told, QStringList{orders::noCustomerMessage()});
            EXPECT_EQ(questions().value(0), saveQuestion());
            EXPECT_TRUE(closedByNo);
            EXPECT_EQ(stored("customer_id || '|' || order_processing_charge", 11), u"4|2.50");
            ui.clear();
            flush();
        }
    }
}

TEST_F(CancelEndsOneActionTest, modifyItemStopsWhenTheOrdersReloadWasCancelled)
{
    // Modify item stores the header first and reloads the order; the other program takes the lock
    // in between (while the tax question is up), and the reload is cancelled. The command stops
    // there: no item screen, the lines shown as they were. Once the lock is free Modify works.
    for (const char *language : Languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ActingUiService acting;
        const basic::ScopedUiService actingScope(acting);
        QProcess holder;
        orders::OrderDetail &screen = showOrder(10);
        ui::FlexGrid &lines = grid(screen, "gridItems");
        const int rows = lines.rows();
        lines.setRow(1);
        box(screen, "txtTax1").setText(QStringLiteral("6"));  // the save asks whether the lines take it
        acting.onQuestion = [&] { holdDatabase(holder); };
        acting.queueConfirmAnswer(false);
        acting.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
        bool opened = false;
        thenOnModal([&](QDialog &) { opened = true; });
        button(screen, "cmdEditProduct").click();
        EXPECT_FALSE(opened);
        EXPECT_EQ(testsupport::innermostModal(), nullptr);  // nor one opened without a loop of its own
        EXPECT_EQ(acting.count(Kind::ErrorBox), 1);
        EXPECT_EQ(acting.count(Kind::Message), 0);
        EXPECT_EQ(lines.rows(), rows);
        EXPECT_FALSE(lines.textMatrix(1, 3).trimmed().isEmpty());
        EXPECT_FALSE(orders::isOrderItemDetailLoaded());
        release(holder);
        testsupport::endUnusedModalAnswers();  // the unused answer ends here

        int campaigns = 0;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) { campaigns = list(item, "cboCampaignNumber").count(); },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_GT(campaigns, 0);
        EXPECT_EQ(acting.count(Kind::ErrorBox), 1);
        screen.unloadAfterDelete();
        flush();
        OrderFixture::exec("UPDATE orders SET order_tax1 = '5' WHERE order_no = 10");
    }
}

TEST_F(CancelEndsOneActionTest, aNewOrderCancelledKeepsTheOrderShownAndItsTyping)
{
    // New leaves the typing (No), then the new order's save waits for the other program: Cancel
    // leaves the order shown, with what was typed and its commands, and stores nothing.
    for (const char *language : Languages) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        orders::OrderDetail &screen = open(11);
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        type(charge, QStringLiteral("3"));
        const qint64 orders = orderCount();
        QProcess holder;
        holdDatabase(holder);
        ui.queueQuestionAnswer(basic::QuestionAnswer::No);
        ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
        element(screen, "cmdMenu", 1).click();
        expectOneLockedBox(errorBoxes());
        EXPECT_EQ(questions(), QStringList{saveQuestion()});
        EXPECT_EQ(box(screen, "txtOrderCode").text().trimmed(), u"11");
        EXPECT_EQ(list(screen, "cboCustomer").currentText(), u"Brown, Bea");
        EXPECT_EQ(charge.text(), u"3");
        EXPECT_TRUE(element(screen, "cmdMenu", 0).isEnabled());
        EXPECT_EQ(shell::gOrder().Id.trimmed(), u"11");
        release(holder);
        EXPECT_EQ(orderCount(), orders);
        // The typing is still there to lose.
        ui.clear();
        ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
        button(screen, "cmdClose").click();
        EXPECT_EQ(questions(), QStringList{saveQuestion()});
        EXPECT_TRUE(screen.isVisible());
        screen.unloadAfterDelete();
        flush();
        EXPECT_EQ(stored("order_processing_charge", 11), u"2.50");

        // The dashboard's Add order: no order screen opens on an order that was never stored.
        const QString locked = lockedSentence();  // the entry point reads the settings afresh
        ui.clear();
        holdDatabase(holder);
        ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
        orders::cOrder_Load(QStringLiteral("New"));
        EXPECT_EQ(testsupport::innermostModal(), nullptr);  // returned with no screen up
        release(holder);
        flush();
        expectOneLockedBox(errorBoxes(), locked);
        EXPECT_EQ(orderCount(), orders);
        EXPECT_FALSE(orders::isOrderDetailLoaded());
    }
}
