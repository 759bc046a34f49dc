// Alt and AltGr in a real X session with a window manager (scripts/x-session.sh), with the
// keyboard layout of the United States and with a French and a Canadian-French one: an Alt+letter
// that no enabled control takes types nothing, in either language; what AltGr types on a layout
// that needs it (@, €) still types.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <memory>

#include "KeyboardLayout.h"
#include "ModalWaits.h"
#include "OrderScreenTest.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/XInput.h"

namespace {

using xtest::endModals;
using xtest::KeyboardLayout;
using xtest::settle;
using xtest::waitFor;

class AltKeysXTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "these tests run in an X session";
        ASSERT_TRUE(XInput().isOpen()) << "no X display with the test extension";
    }

    void TearDown() override
    {
        m_steps.reset();
        endModals();
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        OrderScreenTest::TearDown();
    }

    /// Order `number` shown as the order search shows it, with the keyboard's keys.
    orders::OrderDetail &openWithKeyboard(qint64 number, XInput &input)
    {
        orders::OrderDetail &screen = open(number);
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        EXPECT_TRUE(waitFor([&] { return input.hasKeyboardFocus(screen); }));
        return screen;
    }

    /// Runs `act` once `ready` holds, from whichever event loop runs then (a modal screen's too).
    void once(const char *what, std::function<bool()> ready, std::function<void()> act)
    {
        auto *timer = new QTimer(m_steps.get());
        timer->setInterval(5);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, what, ready, act] {
            const bool expired = clock.elapsed() > testsupport::SafetyLimitMs;
            if (!ready() && !expired)
                return;
            timer->stop();
            timer->deleteLater();
            if (expired) {
                ADD_FAILURE() << "never came: " << what;
                endModals();
                return;
            }
            act();
        });
        timer->start();
    }

    /// Sends Alt with `key`, then waits until the program has read it and taken in what else it
    /// read with it.
    static void altKey(XInput &input, const QWidget &window, Qt::Key key)
    {
        input.key(key, Qt::AltModifier);
        const int mark = input.mark(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return input.marked(mark); }, testsupport::SafetyLimitMs));
        settle();
    }

    std::unique_ptr<QObject> m_steps = std::make_unique<QObject>();
};

struct Keyboard {
    const char *layout;  // nullptr: the X server's own (the United States)
    const char *language;
};

const Keyboard keyboards[] = {
    {nullptr, "english"},
    {nullptr, "french"},
    {"fr", "english"},
    {"ca", "french"},
};

} // namespace

TEST_F(AltKeysXTest, altOOnAFreshItemScreenWhoseOkIsDisabledTypesNothing)
{
    for (const Keyboard &keyboard : keyboards) {
        SCOPED_TRACE(testing::Message() << (keyboard.layout ? keyboard.layout : "us") << ", " << keyboard.language);
        std::optional<KeyboardLayout> layout;
        if (keyboard.layout)
            layout.emplace(keyboard.layout);
        setLanguage(keyboard.language);
        XInput input;  // made after the layout changed: it reads the keyboard map once
        orders::OrderDetail &screen = openWithKeyboard(11, input);
        QDialog *item = &orders::orderItemDetail();
        QString afterAltO = QStringLiteral("?");
        QString afterNumber;
        bool okEnabled = true;
        once("the item screen, the focus in the product number",
             [item] {
                 return testsupport::innermostModal() == item && item->isActiveWindow()
                        && item->focusWidget() == &box(*item, "txtProductId");
             },
             [&] {
                 okEnabled = button(*item, "cmdOK").isEnabled();
                 altKey(input, *item, Qt::Key_O);
                 afterAltO = box(*item, "txtProductId").text();
                 input.type(QStringLiteral("101"));
                 once("the number", [item] { return !box(*item, "txtProductId").text().isEmpty(); }, [&] {
                     const int mark = input.mark(*item);
                     EXPECT_TRUE(QTest::qWaitFor(
                         [&] { return input.marked(mark) && box(*item, "txtProductId").text().size() >= 3; },
                         testsupport::SafetyLimitMs));
                     settle();
                     afterNumber = box(*item, "txtProductId").text();
                     item->done(QDialog::Rejected);
                 });
             });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(waitFor([&] { return !afterNumber.isEmpty() && !testsupport::innermostModal(); }));
        EXPECT_FALSE(okEnabled);
        EXPECT_EQ(afterAltO, u"");
        EXPECT_EQ(afterNumber, u"101");
        m_steps = std::make_unique<QObject>();
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
    setLanguage("english");
}

TEST_F(AltKeysXTest, anAltLetterInTheOrdersCustomerBoxTypesNothingAndSavesNoOtherCustomer)
{
    // "Cote, Anne" typed, then Alt and a letter nothing on the order screen has (T in English, L
    // in French): had the letter been typed, the box would have completed the name of another
    // customer, whom Ctrl+S would have saved.
    CustomerFixture::addCustomer(6, QStringLiteral("Cote, Anne"));
    CustomerFixture::addCustomer(7, QStringLiteral("Cote, Annelise"));
    CustomerFixture::addCustomer(8, QStringLiteral("Cote, Annette"));
    CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '' WHERE customer_id > 5");
    for (const Keyboard &keyboard : keyboards) {
        SCOPED_TRACE(testing::Message() << (keyboard.layout ? keyboard.layout : "us") << ", " << keyboard.language);
        std::optional<KeyboardLayout> layout;
        if (keyboard.layout)
            layout.emplace(keyboard.layout);
        setLanguage(keyboard.language);
        const bool french = QLatin1String(keyboard.language) == u"french";
        ui.clear();
        XInput input;
        OrderFixture::exec("UPDATE orders SET customer_id = 4 WHERE order_no = 11");
        orders::OrderDetail &screen = openWithKeyboard(11, input);
        QComboBox &customer = list(screen, "cboCustomer");
        customer.setFocus(Qt::OtherFocusReason);
        customer.lineEdit()->selectAll();
        input.type(QStringLiteral("Cote, Anne"));
        EXPECT_TRUE(waitFor([&] { return customer.currentText() == u"Cote, Anne"; })) << customer.currentText().toStdString();
        altKey(input, screen, french ? Qt::Key_L : Qt::Key_T);
        EXPECT_EQ(customer.currentText(), u"Cote, Anne");
        input.key(Qt::Key_S, Qt::ControlModifier);

        EXPECT_TRUE(waitFor([] { return stored("customer_id", 11) != u"4"; }));
        EXPECT_EQ(stored("customer_id", 11), u"6");
        EXPECT_EQ(customer.currentText(), u"Cote, Anne");
        EXPECT_EQ(questions(), QStringList());
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
    setLanguage("english");
}

TEST_F(AltKeysXTest, whatAltGrTypesOnAFrenchOrCanadianFrenchKeyboardStillTypes)
{
    // The personal message of an order: AltGr with the key of 0 (French) or 2 (Canadian French)
    // types "@", with E (French) "€"; Alt with a letter nothing takes types nothing.
    struct Case {
        const char *layout;
        const char *language;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char *typed;
    };
    const Case cases[] = {
        {"fr", "french",
         {{Qt::Key_A, Qt::NoModifier}, {Qt::Key_0, Qt::GroupSwitchModifier}, {Qt::Key_B, Qt::NoModifier},
          {Qt::Key_E, Qt::GroupSwitchModifier}, {Qt::Key_Z, Qt::AltModifier}},
         "a@b€"},
        {"ca", "english",
         {{Qt::Key_A, Qt::NoModifier}, {Qt::Key_2, Qt::GroupSwitchModifier}, {Qt::Key_B, Qt::NoModifier},
          {Qt::Key_Z, Qt::AltModifier}},
         "a@b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << ", " << c.language);
        KeyboardLayout layout(c.layout);
        ASSERT_TRUE(layout.isSet());
        setLanguage(c.language);
        XInput input;
        orders::OrderDetail &screen = openWithKeyboard(11, input);
        auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
        message.setFocus(Qt::OtherFocusReason);
        message.clear();
        for (const auto &[key, modifiers] : c.keys)
            input.key(key, modifiers);
        const int mark = input.mark(screen);
        // The program can read the mark before it hands on the keys read with it (some it sends
        // itself again through the X server): wait until as much as expected is typed, then let it
        // take in what else it read, so that a letter Alt+Z typed would still show.
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_TRUE(waitFor([&] { return input.marked(mark) && message.toPlainText().size() >= typed.size(); }))
            << message.toPlainText().toStdString();
        settle();
        EXPECT_EQ(message.toPlainText(), typed);
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
    setLanguage("english");
}
