#pragma once

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "app/data/CustomerObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderScreens.h"
#include "app/services/OrderAmounts.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/data/CustomerFixture.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/ScreenLookup.h"
#include "tests/support/WindowSystemInput.h"

/// A fresh database with customers Adams (2), Baker (3, exempt from both taxes, processing charge
/// 4.00), Brown (4) and Carter (5); products 101 "Soap"/"Savon" and 102 "Lotion" of campaign
/// 2005-01; order 10 of Adams in 2005-01 with two lines (the second a credit) and order 11 of
/// Brown without lines; settings with both taxes (GST 5, PST 7.5) and a charge of 2.50. A
/// scripted UI service answers no and Cancel unless a test queues answers. The screens are driven
/// as the program shows them: modally, with the test's steps run inside the modal loop.
class OrderScreenTest : public ::testing::Test {
protected:
    using Kind = basic::ScriptedUiService::Kind;

    void SetUp() override
    {
        prepareDatabase();
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        const char *names[] = {"Adams, Ann", "Baker, Bob", "Brown, Bea", "Carter, Cy"};
        qint64 id = 2;
        for (const char *name : names) {
            CustomerFixture::addCustomer(id, QLatin1String(name));
            CustomerFixture::addPhone(id, id, 0, QStringLiteral("555-000%1").arg(id));  // the customer search lists phones
            ++id;
        }
        // Saved with the charge box left empty: no charge of their own, but Baker's.
        CustomerFixture::exec("UPDATE customer SET customer_processing_charge = ''");
        CustomerFixture::exec("UPDATE customer SET customer_gst = 'y', customer_pst = 'y', "
                              "customer_processing_charge = '4.00' WHERE customer_id = 3");
        CustomerFixture::exec("UPDATE system_information SET tax1_amount = '5', tax2_amount = '7.5', "
                              "tax1_enabled = 'Y', tax2_enabled = 'Y', processing_charge = '2.50', "
                              "campaign_id = '2005-01', tax1_name = 'GST', tax2_name = 'PST'");
        OrderFixture::addProduct({101, 101, QStringLiteral("2005-01"), QStringLiteral("Soap"), QStringLiteral("10.00"),
                                  QStringLiteral("Savon")});
        OrderFixture::addProduct({102, 102, QStringLiteral("2005-01"), QStringLiteral("Lotion"),
                                  QStringLiteral("20.00"), QStringLiteral("Lotion douce")});
        OrderFixture::addOrder({10, 2, QStringLiteral("2005-01")});
        OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
        OrderFixture::addLine({10, 102, 1, QStringLiteral("20.00"), QStringLiteral("y")});
        OrderFixture::addOrder({11, 4, QStringLiteral("2005-01")});
        setLanguage("english");
    }

    void TearDown() override
    {
        EXPECT_EQ(ui.count(Kind::ErrorBox), 0);  // no step failed behind the test's back
        // An item screen a test showed without its modal loop goes too (done() unloads without
        // asking): the next test's item screen is then built from its own line.
        if (orders::isOrderItemDetailLoaded())
            orders::orderItemDetail().done(QDialog::Rejected);
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();  // closes without a question
        flush();
        shell::ScreenTranslator::setLanguageSource({});
        gPreference() = PreferenceObject();
        shell::gCustomer() = CustomerObject();
        shell::gOrder() = OrderObject();
        orders::gOrderSearchMode().clear();
    }

    static void setLanguage(const char *language)
    {
        CustomerFixture::exec("UPDATE system_information SET language = ?", {QLatin1String(language)});
        shell::GetSystemInfo(gPreference());
    }

    /// Lets posted activations run, as returning to the event loop does.
    static void activate() { screentest::activate(); }
    /// Also deletes the screens that unloaded (only outside every modal loop).
    static void flush() { screentest::flush(); }

    /// A screen of the shell, shown and made active as the dashboard shows it; it goes with the
    /// pointer.
    template <class Detail>
    static std::unique_ptr<Detail> showActiveShellScreen()
    {
        auto screen = std::make_unique<Detail>();
        ui::ScreenHost &host = ui::ScreenHost::instance();
        host.attach(*screen, *screen, ui::ScreenHost::Ownership::Keep);
        host.show(*screen);
        screen->activateWindow();
        activate();
        return screen;
    }

    /// Runs `steps` on the next modal screen or dialog named `name` (any when empty), from inside
    /// its loop (chain from a step that opens one); a screen the steps leave open is ended without a
    /// question. An answer that may go unused is ended with testsupport::endUnusedModalAnswers().
    static void thenOnModal(const std::function<void(QDialog &)> &steps, const QString &name = QString(),
                            const testsupport::QueuedAt queuedAt = {})
    {
        answerNextModal(
            [steps, name, queuedAt](QWidget &modal) {
                auto &dialog = static_cast<QDialog &>(modal);
                if (!name.isEmpty() && dialog.objectName() != name) {
                    thenOnModal(steps, name, queuedAt);  // an earlier screen is still on top: wait for ours
                    return;
                }
                activate();
                const QPointer<QDialog> alive(&dialog);  // the steps may close a screen that deletes itself
                steps(dialog);
                if (alive && alive->isVisible())
                    alive->done(QDialog::Rejected);
            },
            queuedAt);
    }

    /// Runs `steps` on the modal screen named `name` (any when empty) that the command just run
    /// opened without a loop of its own (the order search's Select opens the order screen so), then
    /// ends a screen the steps leave open, as thenOnModal() does. The command's tail runs as the
    /// screen closes.
    static void onOpenedModal(const std::function<void(QDialog &)> &steps, const QString &name = QString())
    {
        const QPointer<QDialog> dialog = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(dialog) << "no modal screen up";
        if (!name.isEmpty()) {
            ASSERT_EQ(dialog->objectName(), name);
        }
        activate();
        steps(*dialog);
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }

    /// The order screen on stored order `number`, loaded as the order search loads it, not shown.
    static orders::OrderDetail &showOrder(qint64 number)
    {
        shell::gOrder() = OrderObject();
        shell::gOrder().Id = QString::number(number);
        orders::mOrder_Load(shell::gOrder());
        return orders::orderDetail();
    }

    /// Order `number` on the screen as the order search opens it: shown, with the focus in the
    /// customer box.
    static orders::OrderDetail &open(qint64 number)
    {
        orders::OrderDetail &screen = showOrder(number);
        ui::ScreenHost::instance().show(screen);
        screen.activateWindow();
        activate();
        return screen;
    }

    template <class Control>
    static Control &child(const QWidget &screen, const QString &name)
    {
        return screentest::child<Control>(screen, name);
    }
    static QLineEdit &box(const QWidget &s, const char *name) { return screentest::box(s, name); }
    static QComboBox &list(const QWidget &s, const char *name) { return screentest::list(s, name); }
    static QPushButton &button(const QWidget &s, const char *name) { return screentest::button(s, name); }
    static QPushButton &element(const QWidget &s, const char *array, int index)
    {
        return screentest::element(s, array, index);
    }
    static QRadioButton &option(const QWidget &s, const char *name)
    {
        return child<QRadioButton>(s, QLatin1String(name));
    }
    static QAction &menuItem(const QWidget &s, const char *name) { return screentest::menuItem(s, name); }
    static ui::FlexGrid &grid(const QWidget &s, const char *name)
    {
        return child<ui::FlexGrid>(s, QLatin1String(name));
    }
    static orders::OrderDetail &detail(QDialog &d) { return static_cast<orders::OrderDetail &>(d); }

    /// Types a name into the order screen's customer box as the user would and leaves it.
    static void chooseCustomer(QDialog &screen, const char *typed)
    {
        QComboBox &customer = list(screen, "cboCustomer");
        customer.setFocus();
        customer.setEditText(QString());
        QTest::keyClicks(&customer, QLatin1String(typed));
        detail(screen).cboCustomer_LostFocus();
    }

    /// Chooses the customer filed as `fileAs` through the order screen's Find customer: the
    /// customer search lists it and Select hands it back.
    void findCustomer(QDialog &screen, const char *fileAs)
    {
        button(screen, "cmdFindCustomer").click();
        onOpenedModal(
            [fileAs](QDialog &search) {
                box(search, "txtLast").setText(QString());
                list(search, "cboCustomer").setEditText(QString::fromUtf8(fileAs));
                element(search, "cmdmenu", 0).click();
                button(search, "cmdSelect").click();
            },
            QStringLiteral("CustomerSearch"));
    }

    /// Chooses `fileAs` on the customer search that `open` (a click on a Find customer) brings up,
    /// then Select's click and the keys of `typed`, all in one batch as a busy program reads them:
    /// they are delivered together, in whatever loop then runs. Returns once the search has closed
    /// and the batch was delivered.
    static void findCustomerThenType(const std::function<void()> &open, const char *fileAs, const QString &typed)
    {
        namespace input = testsupport::windowsystem;
        thenOnModal(
            [fileAs, typed](QDialog &search) {
                box(search, "txtLast").setText(QString());
                list(search, "cboCustomer").setEditText(QString::fromUtf8(fileAs));
                element(search, "cmdmenu", 0).click();
                {
                    const input::Busy busy;
                    input::click(button(search, "cmdSelect"));
                    input::type(typed);
                }
                const QPointer<QDialog> up(&search);
                EXPECT_TRUE(QTest::qWaitFor([&up] { return !up || !up->isVisible(); }, testsupport::SafetyLimitMs));
            },
            QStringLiteral("CustomerSearch"));
        open();
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                const QWidget *up = testsupport::innermostModal();
                return testsupport::unusedModalAnswers().isEmpty() && (!up || up->objectName() != u"CustomerSearch");
            },
            testsupport::SafetyLimitMs));
        flush();
    }

    /// The short-products run for the fixture's Soap (product 101 of 2005-01), as the product
    /// screen starts it.
    static AccessResult<ShortProductRun> moveSoapToTheNextCampaign()
    {
        ProductObject product;
        product.Key = QStringLiteral("101");
        product.Id = QStringLiteral("101");
        product.CampaignNumber = QStringLiteral("2005-01");
        return DataAccessLayer().dbMoveShortProduct(product, QString(), OrderAmounts::mergeDifferences);
    }

    QStringList messages() const { return screentest::callTexts(ui, Kind::Message); }
    QStringList questions() const { return screentest::callTexts(ui, Kind::Confirm); }

    static qint64 orderCount() { return OrderFixture::number("SELECT count(*) AS n FROM orders WHERE order_no <> 0"); }
    static QString stored(const char *column, qint64 order)
    {
        return OrderFixture::text(std::string("SELECT ") + column + " AS t FROM orders WHERE order_no = ?", {order});
    }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
