// The item screen's OK while another program holds the database's write lock: a real second
// program (the shell tests' writer) keeps it for 4.5 s, so the first data call of the command
// waits its whole busy time (3 s here, 10 s in the program) and fails with the error box, and the
// lock is let go while a later call of the same command would be waiting.

#include "OrderScreenTest.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "app/data/DataLocation.h"
#include "platform/db/Connection.h"

namespace {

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
    static constexpr int Hold = 4500;

    /// Starts the writer holding the write lock for `milliseconds`, and waits until it holds it.
    static void holdDatabase(QProcess &holder, int milliseconds)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
        holder.setProcessEnvironment(environment);
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(DORVANTA_TEST_WRITER),
                     {QStringLiteral("--hold-for"), QString::number(milliseconds), DataLocation::databasePath()});
        while (!holder.canReadLine())
            ASSERT_TRUE(holder.waitForReadyRead(30000)) << "the other program took no lock";
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
    }

    void onNewLine(qint64 order, const std::function<void(QDialog &)> &steps)
    {
        orders::OrderDetail &screen = showOrder(order);
        thenOnModal(steps, QStringLiteral("OrderItemDetail"));
        button(screen, "cmdAddProduct").click();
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
        // The command ends: nothing more is asked or stored, even once the lock is let go.
        {basic::ErrorBoxAnswer::Cancel, ""},
        // The call waits again, gets the lock as it is let go, and the command goes on.
        {basic::ErrorBoxAnswer::Retry, "101x3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer == basic::ErrorBoxAnswer::Cancel ? "Cancel" : "Retry");
        ui.clear();
        ui.queueErrorBoxAnswer(c.answer);
        QProcess holder;
        QStringList boxes;
        QString afterFirstOk;
        QString shown;
        onNewLine(11, [&](QDialog &item) {
            box(item, "txtProductId").setText(QStringLiteral("101"));
            button(item, "cmdProduct").click();
            box(item, "txtQty").setText(QStringLiteral("3"));
            holdDatabase(holder, Hold);
            button(item, "cmdOK").click();
            boxes = errorBoxes();
            if (holder.state() != QProcess::NotRunning) {  // a long command may have seen it end
                ASSERT_TRUE(holder.waitForFinished(30000));
            }
            afterFirstOk = storedLines();
            shown = box(item, "txtProductId").text() + u'|' + box(item, "txtProduct").text() + u'|'
                    + box(item, "txtQty").text() + (button(item, "cmdOK").isEnabled() ? QStringLiteral("|OK") : QStringLiteral("|grey"));
            if (c.answer == basic::ErrorBoxAnswer::Cancel)
                button(item, "cmdOK").click();  // the user tries again once the other program is done
        });
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u"\n---\n").toStdString();
        EXPECT_TRUE(boxes.value(0).contains(u"is locked: another program is writing to it")) << boxes.value(0).toStdString();
        EXPECT_EQ(afterFirstOk, QString::fromLatin1(c.storedByTheFirstOk));
        if (c.answer == basic::ErrorBoxAnswer::Cancel) {
            EXPECT_EQ(shown, u"000101|Soap|3|OK") << "the screen changed";
            EXPECT_EQ(storedLines(), u"101x3") << "OK once the database was free";
        }
        EXPECT_EQ(holder.exitCode(), 0);
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}
