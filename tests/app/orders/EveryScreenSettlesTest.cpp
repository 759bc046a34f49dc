// Every screen with field checks settles the box the user was in before each of its commands: a
// bad value typed into a checked box, then a click on a command, shows the box's refusal once and
// stops the command (the screen shows what it showed, nothing else is asked or opened).

#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <memory>
#include <vector>

#include "OrderScreenTest.h"
#include "app/customers/CustomerFunctions.h"
#include "app/products/ProductFunctions.h"
#include "app/shell/AdminCampaignManagementDetail.h"
#include "app/shell/AdminUserPreferenceDetail.h"
#include "platform/ui/ScreenHost.h"

namespace {

class EveryScreenSettlesTest : public OrderScreenTest {
public:
    using OrderScreenTest::onOpenedModal;  // for the table's openers
    using OrderScreenTest::thenOnModal;

protected:
    struct Screen {
        const char *name;
        /// Shows the screen and runs the steps on it.
        std::function<void(EveryScreenSettlesTest &, const std::function<void(QDialog &)> &)> open;
        const char *tabs;  // the tab bar to bring the box's tab up with, or null
        int tab;
        const char *box;
        const char *bad;
        const char *refusal;  // how the box's message begins
        bool refocuses;       // the refused box takes the focus back
        std::vector<const char *> commands;
    };

    /// What the screen shows: its boxes, its lists' entries and its grids' cells.
    static QString shown(const QWidget &screen)
    {
        QStringList texts;
        for (const QLineEdit *box : screen.findChildren<QLineEdit *>())
            texts << box->objectName() + u'=' + box->text();
        for (const QComboBox *list : screen.findChildren<QComboBox *>())
            texts << list->objectName() + u'=' + list->currentText();
        for (const ui::FlexGrid *grid : screen.findChildren<ui::FlexGrid *>()) {
            for (int row = 0; row < grid->rows(); ++row) {
                for (int col = 0; col < grid->cols(); ++col)
                    texts << grid->textMatrix(row, col);
            }
        }
        return texts.join(u'|');
    }

    /// Ends every dialog but `screen` that comes up while a command is pressed, and counts it.
    static std::unique_ptr<QTimer> endOthers(const QWidget &screen, int &others)
    {
        auto watch = std::make_unique<QTimer>();
        watch->setInterval(5);
        QObject::connect(watch.get(), &QTimer::timeout, [&screen, &others] {
            auto *modal = qobject_cast<QDialog *>(testsupport::innermostModal());
            if (modal && modal != &screen) {
                ++others;
                modal->done(QDialog::Rejected);
            }
        });
        watch->start();
        return watch;
    }

    void pressEach(QDialog &screen, const Screen &s)
    {
        if (s.tabs)
            child<QTabBar>(screen, QLatin1String(s.tabs)).setCurrentIndex(s.tab);
        QLineEdit &field = box(screen, s.box);
        for (const char *command : s.commands) {
            SCOPED_TRACE(command);
            field.setFocus(Qt::TabFocusReason);
            field.selectAll();
            QTest::keyClicks(&field, QLatin1String(s.bad));
            ui.clear();
            const QString before = shown(screen);
            auto &target = child<QPushButton>(screen, QLatin1String(command));
            ASSERT_TRUE(target.isEnabled() && target.isVisible());
            int others = 0;
            const auto watch = endOthers(screen, others);
            QTest::mouseClick(&target, Qt::LeftButton);
            ASSERT_EQ(messages().size(), 1) << messages().join(u" / ").toStdString();
            EXPECT_TRUE(messages().front().startsWith(QLatin1String(s.refusal))) << messages().front().toStdString();
            EXPECT_EQ(ui.calls().size(), 1u);  // no question, no other message
            EXPECT_EQ(others, 0);              // no search, no other screen
            EXPECT_TRUE(screen.isVisible());
            EXPECT_EQ(shown(screen), before);
            if (s.refocuses) {
                EXPECT_EQ(QApplication::focusWidget(), &field);
            }
        }
    }

    /// A screen of the shell, shown as the dashboard shows it.
    template <class Detail>
    static void showShellScreen(const std::function<void(QDialog &)> &steps)
    {
        const auto screen = showActiveShellScreen<Detail>();
        steps(*screen);
        screen->cmdCancel_Click();  // nothing was stored: no question
        flush();
    }
};

TEST_F(EveryScreenSettlesTest, aRefusedBoxStopsEveryCommandOfEveryScreen)
{
    const Screen screens[] = {
        {"product",
         [](EveryScreenSettlesTest &t, const std::function<void(QDialog &)> &steps) {
             products::cProduct_LoadThen(QStringLiteral("101"), QStringLiteral("on"), {});  // returns with it up
             t.onOpenedModal(steps, QStringLiteral("ProductDetail"));
         },
         nullptr, 0, "txtPrice", "1x", "Please enter a valid price.", true,
         {"cmdMenu(8)", "cmdMenu(1)", "cmdMenu(0)", "cmdMenu(7)", "cmdShort", "cmdSelect"}},
        {"customer",
         [](EveryScreenSettlesTest &t, const std::function<void(QDialog &)> &steps) {
             customers::cCustomer_LoadThen(QStringLiteral("3"), QStringLiteral("on"), [](auto) {});
             t.onOpenedModal(steps, QStringLiteral("CustomerDetail"));
         },
         "tabCustomer", 3, "txtDiscount", "abc", "Please enter a valid discount amount.", true,
         // Save, New, Find, Delete, Select (the moves are greyed on a customer opened by number)
         {"cmdMenu(0)", "cmdMenu(1)", "cmdMenu(2)", "cmdMenu(7)", "cmdSelect"}},
        {"preferences",
         [](EveryScreenSettlesTest &, const std::function<void(QDialog &)> &steps) {
             showShellScreen<shell::AdminUserPreferenceDetail>(steps);
         },
         "tabConfig", 1, "txtTax1Rate", "x", "Please enter a valid GST/HST rate.", false, {"cmdSave"}},
        {"campaign management",
         [](EveryScreenSettlesTest &, const std::function<void(QDialog &)> &steps) {
             showShellScreen<shell::AdminCampaignManagementDetail>(steps);
         },
         nullptr, 0, "txtAvgOrder", "12x", "Please enter a valid amount.", true, {"cmdSave"}},
        {"order search",
         [](EveryScreenSettlesTest &t, const std::function<void(QDialog &)> &steps) {
             orders::cOrder_Load(QStringLiteral("Find"));
             t.onOpenedModal(steps, QStringLiteral("OrderSearch"));
         },
         nullptr, 0, "txtOrderCode", "1x", "Please enter a valid order number", true,
         {"cmdMenu(0)", "cmdSort", "cmdView", "cmdCustomer", "cmdProduct"}},
    };
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.name);
        bool reached = false;
        s.open(*this, [this, &s, &reached](QDialog &screen) {
            reached = true;
            pressEach(screen, s);
        });
        flush();
        EXPECT_TRUE(reached);
        testsupport::endUnusedModalAnswers();  // an unused answer ends here
    }
    EXPECT_EQ(OrderFixture::text("SELECT product_price AS t FROM product WHERE product_key = 101"), u"10.00");
}

} // namespace
