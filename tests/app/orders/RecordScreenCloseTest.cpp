// Every record screen closes the same way: Close, Esc and the close box ask the save question when
// something was typed since the last load or save, and only then; Cancel keeps the screen and the
// typing, No drops it, Yes stores it; a value a field check refuses never stands in the way.

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerFunctions.h"
#include "app/customers/CustomerScreens.h"
#include "app/orders/OrderItemDetail.h"
#include "app/products/AdminImportProductFileDetail.h"
#include "app/products/ProductDetail.h"
#include "app/products/ProductFunctions.h"
#include "app/products/ProductScreenInstances.h"
#include "app/shell/AdminCampaignManagementDetail.h"
#include "app/shell/AdminMaintenanceDetail.h"
#include "app/shell/AdminUserPreferenceDetail.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/orders/OrderScreenTest.h"

namespace {

using basic::QuestionAnswer;

// SCOPED_TRACE prints a way as its number: 0 for the Close button, 1 for Escape, 2 for the close
// box.
enum class CloseWay : std::uint8_t { CloseButton = 0, Escape, CloseBox };

/// One record screen: how it is opened (loaded and shown, as its link or command shows it), its
/// Close or Cancel button, a box to type into with what is typed, where Save stores it, and a box
/// with a value its field check refuses. Screens without a Save have no box.
struct RecordScreen {
    // Printed in SCOPED_TRACE to tell the screen that failed.
    const char *name;
    // Must return the screen already shown; the tests keep only a QPointer to it.
    std::function<QWidget &()> open;
    const char *closeButton;
    // Null leaves the screen out of the typing test, so only the untouched test and, when
    // invalidBox is set, the refusal test use it.
    const char *box = nullptr;
    const char *typed = nullptr;
    // Reads the stored value back from the database; it is compared before and after closing.
    std::function<QString()> stored;
    // Null leaves the screen out of the refusal test.
    const char *invalidBox = nullptr;
    const char *invalid = nullptr;
};

ui::ScreenHost &host()
{
    return ui::ScreenHost::instance();
}

// Attaching with DeleteOnUnload lets the host delete the screen when it unloads, which is why the
// tests hold screens through QPointer.
template <class Screen>
QWidget &showNew()
{
    auto *screen = new Screen;
    host().attach(*screen, *screen, ui::ScreenHost::Ownership::DeleteOnUnload);
    host().show(*screen);
    return *screen;
}

class RecordScreenClose : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // The stored street and served count are set to values other than the typed "9 Elm St" and
        // "42". A No that stored nothing then differs from a Yes that stored.
        OrderFixture::exec("UPDATE system_information SET rep_street = '1 Main St', campaignCustomersServed = 10");
    }

    // Builds a fresh list on each call. The openers rely on the fixture's customer 2, product 101
    // and order 10 with a line for product 101.
    std::vector<RecordScreen> screens()
    {
        return {
            {"customer",
             []() -> QWidget & {
                 // The global customer's Id must be set before All_Load, which loads by it.
                 shell::gCustomer().Id = QStringLiteral("2");
                 customers::All_Load(shell::gCustomer());
                 host().show(customers::customerDetail());
                 return customers::customerDetail();
             },
             "cmdClose", "txtEmail", "ann@example.com",
             [] { return OrderFixture::text("SELECT customer_email AS t FROM customer WHERE customer_id = 2"); },
             "txtDiscount", "abc"},
            {"product",
             []() -> QWidget & {
                 // The product is reset before the key is set, so nothing from an earlier run is
                 // left in it.
                 shell::gProduct() = ProductObject();
                 shell::gProduct().Key = QStringLiteral("101");
                 products::Product_Load(shell::gProduct());
                 host().show(products::productDetail());
                 return products::productDetail();
             },
             "cmdClose", "txtProductDesc", "Bath gel",
             [] { return OrderFixture::text("SELECT product_desc AS t FROM product WHERE product_key = 101"); },
             "txtPrice", "abc"},
            {"new product",  // nothing stored yet: still nothing typed
             []() -> QWidget & {
                 shell::gProduct() = ProductObject();
                 // Create gives an unsaved product; the screen is filled from it without a load.
                 shell::gProduct().Create();
                 products::productDetail().Product_ObjectToScreen();
                 host().show(products::productDetail());
                 return products::productDetail();
             },
             "cmdClose", nullptr, nullptr, {}, nullptr, nullptr},
            {"order",
             []() -> QWidget & {
                 orders::OrderDetail &screen = showOrder(10);
                 host().show(screen);
                 return screen;
             },
             "cmdClose", "txtProcessingCharge", "3.75", [] { return stored("order_processing_charge", 10); },
             "txtOrderDate", "99/99/9999"},
            {"order item",
             []() -> QWidget & {
                 orders::OrderDetail &order = showOrder(10);
                 order.GridToItem(1);
                 orders::OrderItemDetail &item = orders::orderItemDetail();
                 item.prepareUpdate();
                 host().show(item);
                 activate();  // the screen is built from the line on its first activation
                 return item;
             },
             "cmdCancel", "txtQty", "5",
             [] {
                 return OrderFixture::text(
                     "SELECT item_quantity AS t FROM order_item WHERE order_no = 10 AND product_key = 101");
             },
             "txtPrice", "abc"},
            {"preferences", []() -> QWidget & { return showNew<shell::AdminUserPreferenceDetail>(); }, "cmdCancel",
             "txtStreet", "9 Elm St",
             [] { return OrderFixture::text("SELECT rep_street AS t FROM system_information"); }, "txtTax1Rate",
             "abc"},
            {"campaign objectives", []() -> QWidget & { return showNew<shell::AdminCampaignManagementDetail>(); },
             "cmdCancel", "txtCustomersServed", "42",
             [] { return OrderFixture::text("SELECT campaignCustomersServed AS t FROM system_information"); },
             "txtAvgOrder", "abc"},
            {"import", []() -> QWidget & { return showNew<products::AdminImportProductFileDetail>(); }, "cmdClose", nullptr,
             nullptr, {}, nullptr, nullptr},
            {"backup and restore", []() -> QWidget & { return showNew<shell::AdminMaintenanceDetail>(); },
             "cmdClose", nullptr, nullptr, {}, nullptr, nullptr},
        };
    }

    static void type(QWidget &screen, const char *name, const char *text)
    {
        // Focus goes to the box first so the keys reach it, and selectAll makes the typing replace
        // the text instead of adding to it.
        QLineEdit &edit = box(screen, name);
        edit.setFocus(Qt::OtherFocusReason);
        edit.selectAll();
        QTest::keyClicks(&edit, QLatin1String(text));
    }

    static void close(QWidget &screen, const RecordScreen &record, CloseWay way)
    {
        switch (way) {
        case CloseWay::CloseButton:
            child<QAbstractButton>(screen, QLatin1String(record.closeButton)).click();
            break;
        case CloseWay::Escape:
            // Escape goes to the focused widget, as a real key would, or to the screen when
            // nothing has focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, Qt::Key_Escape);
            break;
        case CloseWay::CloseBox:
            // close() sends the same close event the window's close box sends.
            screen.close();
            break;
        }
    }

    // Counts of confirm questions and messages shown since the last ui.clear().
    int confirms() const { return ui.count(Kind::Confirm); }
    int messageCount() const { return ui.count(Kind::Message); }
};

constexpr CloseWay AllWays[] = {CloseWay::CloseButton, CloseWay::Escape, CloseWay::CloseBox};

TEST_F(RecordScreenClose, untouchedScreensCloseWithoutAQuestion)
{
    for (const RecordScreen &record : screens()) {
        for (CloseWay way : AllWays) {
            SCOPED_TRACE(testing::Message() << record.name << ", way " << int(way));
            QPointer<QWidget> screen = &record.open();
            // The counts are cleared after opening, so only what closing brings up is counted.
            activate();
            ui.clear();
            close(*screen, record, way);
            // A null QPointer means the host deleted the screen, which also counts as closed.
            EXPECT_FALSE(screen && screen->isVisible());
            EXPECT_EQ(confirms(), 0);
            flush();
        }
    }
}

TEST_F(RecordScreenClose, typingAsksCancelKeepsNoDropsYesStores)
{
    for (const RecordScreen &record : screens()) {
        if (!record.box)
            continue;
        // Read once per screen: No never stores, so the value stays the baseline for every way.
        const QString before = record.stored();
        for (CloseWay way : AllWays) {
            SCOPED_TRACE(testing::Message() << record.name << ", way " << int(way));
            QPointer<QWidget> screen = &record.open();
            activate();
            ui.clear();
            type(*screen, record.box, record.typed);

            // The answer is queued before the close that asks the question.
            ui.queueQuestionAnswer(QuestionAnswer::Cancel);
            close(*screen, record, way);
            // ASSERT stops this run at once if Cancel lost the screen, since the next line uses
            // it.
            ASSERT_TRUE(screen && screen->isVisible());
            EXPECT_EQ(confirms(), 1);
            EXPECT_EQ(box(*screen, record.box).text(), QLatin1String(record.typed));

            ui.queueQuestionAnswer(QuestionAnswer::No);
            close(*screen, record, way);
            EXPECT_FALSE(screen && screen->isVisible());
            // The count is cumulative: the Cancel question plus the No question.
            EXPECT_EQ(confirms(), 2);
            EXPECT_EQ(record.stored(), before);
            flush();
        }

        // Yes is tried once per screen, through the Close button only, after every way has been
        // checked with Cancel and No.
        SCOPED_TRACE(record.name);
        QPointer<QWidget> screen = &record.open();
        activate();
        type(*screen, record.box, record.typed);
        ui.queueQuestionAnswer(QuestionAnswer::Yes);
        close(*screen, record, CloseWay::CloseButton);
        EXPECT_FALSE(screen && screen->isVisible());
        EXPECT_EQ(record.stored(), QLatin1String(record.typed));
        flush();
    }
}

TEST_F(RecordScreenClose, aRefusedValueNeverBlocksClosing)
{
    for (const RecordScreen &record : screens()) {
        if (!record.invalidBox)
            continue;
        for (CloseWay way : AllWays) {
            SCOPED_TRACE(testing::Message() << record.name << ", way " << int(way));
            QPointer<QWidget> screen = &record.open();
            activate();
            screen->activateWindow();
            ui.clear();
            type(*screen, record.invalidBox, record.invalid);

            ui.queueQuestionAnswer(QuestionAnswer::Cancel);
            // The Close button is clicked with the mouse here, not through click(), as the
            // existing comment says.
            if (way == CloseWay::CloseButton)  // a click, as the mouse gives it
                QTest::mouseClick(&child<QAbstractButton>(*screen, QLatin1String(record.closeButton)), Qt::LeftButton);
            else
                close(*screen, record, way);
            ASSERT_TRUE(screen && screen->isVisible());
            EXPECT_EQ(confirms(), 1);
            // Closing must ask the save question before the refused value raises any field
            // message.
            EXPECT_EQ(messageCount(), 0);  // the question, not the field's message

            // Yes runs Save, which refuses with the field's message and keeps the screen.
            ui.queueQuestionAnswer(QuestionAnswer::Yes);
            // Yes is given through the close box for every way; the refusal must keep the screen.
            close(*screen, record, CloseWay::CloseBox);
            ASSERT_TRUE(screen && screen->isVisible());
            EXPECT_EQ(messageCount(), 1);

            ui.queueQuestionAnswer(QuestionAnswer::No);
            close(*screen, record, CloseWay::CloseBox);
            // No must close the screen even though the field still holds a refused value.
            EXPECT_FALSE(screen && screen->isVisible());
            flush();
        }
    }
}

TEST_F(RecordScreenClose, tabLeavesTheInvoiceMessage)
{
    orders::OrderDetail &screen = showOrder(10);
    host().show(screen);
    activate();
    auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
    message.setPlainText(QStringLiteral("Thanks"));
    // With tabChangesFocus, Tab moves the focus instead of being typed into the text.
    EXPECT_TRUE(message.tabChangesFocus());
    // The Tab key event carries "\t" as its text, so a box that typed it would change; the text
    // must stay "Thanks".
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(&message, &tab);
    EXPECT_EQ(message.toPlainText(), u"Thanks");
}

} // namespace
