// Yes to "Do you want to save your changes?" stores exactly what the screen's Save stores for the
// same typing, on every screen that asks it and by every road to it: the box the user is still in
// is settled first (a typed customer looked up and chosen, an amount or a key box checked), then
// everything shown is stored; a refusal keeps the screen open on the box with its message and
// stores nothing of the change. Each row runs twice on a database of its own: typed, then Save;
// typed, then the road and Yes.

#include <QAbstractButton>
#include <QPointer>
#include <QTabBar>

#include <memory>
#include <optional>
#include <vector>

#include "OrderScreenTest.h"
#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerFunctions.h"
#include "app/customers/CustomerScreens.h"
#include "app/orders/OrderItemDetail.h"
#include "app/products/ProductDetail.h"
#include "app/products/ProductFunctions.h"
#include "app/products/ProductScreenInstances.h"
#include "app/shell/AdminCampaignManagementDetail.h"
#include "app/shell/AdminUserPreferenceDetail.h"
#include "app/shell/CloseRule.h"
#include "platform/ui/ScreenHost.h"

namespace {

using basic::QuestionAnswer;

/// How the user leaves the screen (Save is the road the others are measured against).
enum class Road : std::uint8_t { Save = 0, CloseButton, Escape, CloseBox, MenuClose, Find, New };

const char *roadName(Road road)
{
    constexpr const char *Names[] = {"Save", "Close button", "Esc", "close box", "menu Close", "Find", "New"};
    return Names[static_cast<int>(road)];
}

class YesStoresWhatSaveStoresTest;

/// A screen that asks the save question: how it is shown (its steps run on it while it is up),
/// its Save, its roads out and what of the database it stores into.
struct Screen {
    const char *name;
    std::function<void(YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &)> open;
    std::function<void(QDialog &)> save;
    const char *closeButton;
    const char *menuClose = nullptr;  // the menu's Close item, if any
    const char *find = nullptr;       // the Find and New commands, if any
    const char *newCommand = nullptr;
    /// The record the screen is on, read before the typing (its stored rows are measured).
    std::function<QString(QDialog &)> record = [](QDialog &) { return QString(); };
    /// What Save stores into, as text.
    std::function<QString(const QString &record)> stored;
};

/// Typing left in boxes without leaving the last one.
struct Typing {
    const Screen *screen;
    const char *name;
    std::vector<std::pair<const char *, const char *>> boxes;  // box, text typed (the last keeps the focus)
    const char *tabs = nullptr;                                 // the tab bar the boxes' tab is shown with
    int tab = 0;
    bool refused = false;            // Save refuses (a box's message) or stores nothing of it
    const char *checkSql = nullptr;  // after Save, column t reads `checked`
    const char *checked = nullptr;
};

/// What one run left: the database, the messages and questions, the screen.
struct Outcome {
    QString stored;
    QStringList messages;
    QStringList questions;  // the save question aside
    int asked = 0;          // the save question
    bool open = false;
    bool focusInTypedBox = false;
};

/// The rows of `table` that `where` selects, every column, as text.
QString dump(const char *table, const QString &where = QStringLiteral("1"))
{
    // The columns as the table was made (and altered since), its constraints aside.
    const QString made =
        OrderFixture::text("SELECT sql AS t FROM sqlite_master WHERE type = 'table' AND name = ?",
                           {QString::fromLatin1(table)});
    const QString body = made.mid(made.indexOf(u'(') + 1, made.lastIndexOf(u')') - made.indexOf(u'(') - 1);
    QStringList parts{QString()};
    int depth = 0;
    for (const QChar c : body) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        if (c == u',' && depth == 0)
            parts << QString();
        else
            parts.back() += c;
    }
    static const QStringList NoColumn{QStringLiteral("UNIQUE"), QStringLiteral("PRIMARY"), QStringLiteral("FOREIGN"),
                                      QStringLiteral("CHECK"), QStringLiteral("CONSTRAINT")};
    QStringList quoted;
    for (const QString &part : parts) {
        const QString column = part.simplified().section(u' ', 0, 0);
        if (!column.isEmpty() && !NoColumn.contains(column, Qt::CaseInsensitive))
            quoted << QStringLiteral("quote(%1)").arg(column);
    }
    const QString sql = QStringLiteral("SELECT group_concat(row, ';') AS t FROM (SELECT %1 AS row FROM %2 WHERE %3 "
                                       "ORDER BY rowid)")
                            .arg(quoted.join(QStringLiteral(" || '|' || ")), QLatin1String(table), where);
    return QLatin1String(table) + u':' + OrderFixture::text(sql.toStdString());
}

/// Answers the save question (Yes, No, Cancel) as told, wherever it comes among the questions a
/// box's check or a Save asks (those take the scripted no); records it apart from them.
class SaveQuestionAnswer : public basic::ScriptedUiService {
public:
    QuestionAnswer answer = QuestionAnswer::Yes;
    int asked = 0;

protected:
    QuestionAnswer askConfirmOrCancel(const basic::ConfirmRequest &) override
    {
        ++asked;
        return answer;
    }
    /// The product screen asks its own save question, Yes or No, before Find and New.
    bool askConfirm(const basic::ConfirmRequest &request) override
    {
        if (request.question.startsWith(u"You have made changes to this product")
            || request.question == u"Voulez-vous enregistrer les changements?") {
            ++asked;
            return answer == QuestionAnswer::Yes;
        }
        return ScriptedUiService::askConfirm(request);
    }
};

class YesStoresWhatSaveStoresTest : public OrderScreenTest {
public:
    using OrderScreenTest::thenOnModal;

protected:
    /// A screen of the shell, shown as the dashboard shows it.
    template <class Detail>
    static void showShellScreen(const std::function<void(QDialog &)> &steps)
    {
        const auto screen = showActiveShellScreen<Detail>();
        steps(*screen);
        flush();
    }

    static QString orderNumber(QDialog &screen) { return box(screen, "txtOrderCode").text(); }
    static QString orderStored(const QString &number)
    {
        const QString where = QStringLiteral("order_no = %1").arg(number.toLongLong());
        return dump("orders", where) + u'\n' + dump("order_item", where);
    }

    static void typeInto(QDialog &screen, const char *name, const char *text)
    {
        QWidget *target = screen.findChild<QWidget *>(QLatin1String(name));
        ASSERT_TRUE(target) << name;
        target->setFocus(Qt::TabFocusReason);
        if (auto *combo = qobject_cast<QComboBox *>(target)) {
            combo->lineEdit()->selectAll();
            QTest::keyClicks(combo, QLatin1String(text));
        } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(text));
        } else {
            auto *plain = qobject_cast<QPlainTextEdit *>(target);
            ASSERT_TRUE(plain) << name;
            plain->selectAll();
            QTest::keyClicks(plain, QLatin1String(text));
        }
        ASSERT_TRUE(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget())) << name;
    }

    /// Leaves the screen by `road`, answering Yes to the save question.
    void leave(QDialog &screen, const Screen &s, Road road)
    {
        // Find and New may bring up another screen once the order is left: it is ended at once.
        thenOnModal([](QDialog &) {});
        switch (road) {
        case Road::Save:
            s.save(screen);
            return;
        case Road::CloseButton:
            QTest::mouseClick(&child<QAbstractButton>(screen, QLatin1String(s.closeButton)), Qt::LeftButton);
            return;
        case Road::Escape:
            QTest::keyClick(screen.focusWidget(), Qt::Key_Escape);
            return;
        case Road::CloseBox:
            screen.close();
            return;
        case Road::MenuClose:
            menuItem(screen, s.menuClose).trigger();
            return;
        case Road::Find:
        case Road::New:
            QTest::mouseClick(&child<QAbstractButton>(screen, QLatin1String(road == Road::Find ? s.find : s.newCommand)),
                              Qt::LeftButton);
            return;
        }
    }

    /// One run on a database of its own: the typing of `t`, then `road`.
    Outcome run(const Typing &t, Road road, const char *language)
    {
        const DataFolder own;
        OrderScreenTest::SetUp();
        setLanguage(language);
        OrderFixture::exec("UPDATE system_information SET rep_street = '1 Main St', campaignCustomersServed = 10");
        SaveQuestionAnswer answers;
        const basic::ScopedUiService answering{answers};
        Outcome outcome;
        bool reached = false;
        t.screen->open(*this, [&](QDialog &screen) {
            reached = true;
            const QPointer<QDialog> shown(&screen);
            screen.activateWindow();
            activate();
            const QString record = t.screen->record(screen);
            const QString before = t.screen->stored(record);
            if (t.tabs)
                child<QTabBar>(screen, QLatin1String(t.tabs)).setCurrentIndex(t.tab);
            for (const auto &[name, text] : t.boxes)
                typeInto(screen, name, text);
            QWidget *typed = screen.findChild<QWidget *>(QLatin1String(t.boxes.back().first));
            answers.clear();
            leave(screen, *t.screen, road);
            activate();
            outcome.stored = t.screen->stored(record);
            outcome.messages = screentest::callTexts(answers, Kind::Message);
            for (const QString &question : screentest::callTexts(answers, Kind::Confirm)) {
                // Closing an order without lines asks whether to erase it, after its save.
                if (!question.startsWith(u"There are no items entered on this Order")
                    && !question.startsWith(u"Vous n'avez pas entrer des items"))
                    outcome.questions << question;
            }
            outcome.asked = answers.asked;
            outcome.open = shown && shown->isVisible();
            outcome.focusInTypedBox =
                shown && shown->isVisible()
                && (QApplication::focusWidget() == typed || typed->isAncestorOf(QApplication::focusWidget()));
            if (t.refused) {
                EXPECT_EQ(outcome.stored, before) << "half of a refused change stored";
            }
            if (shown && shown->isVisible()) {
                answers.answer = QuestionAnswer::No;  // what is left is dropped
                shown->close();
            }
        });
        EXPECT_EQ(answers.count(Kind::ErrorBox), 0);
        EXPECT_TRUE(reached);
        if (road == Road::Save && t.checkSql) {
            // The measure itself: Save stores what the box names.
            EXPECT_EQ(OrderFixture::text(t.checkSql), QLatin1String(t.checked));
        }
        testsupport::endUnusedModalAnswers();  // the waiting for another screen ends here
        OrderScreenTest::TearDown();
        return outcome;
    }

    static std::vector<Screen> screens()
    {
        const auto orderRecord = [](QDialog &s) { return orderNumber(s); };
        return {
            {"order",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) { steps(open(10)); },
             [](QDialog &s) { QTest::keyClick(s.focusWidget(), Qt::Key_S, Qt::ControlModifier); },
             "cmdClose", "mnuFileClose", "cmdMenu(0)", "cmdMenu(1)", orderRecord, orderStored},
            {"new order",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 // As the dashboard's Add a new order makes it: stored at once, no customer yet.
                 shell::GetSystemInfo(gPreference());
                 shell::gOrder() = OrderObject();
                 shell::gOrder().Create();
                 ASSERT_TRUE(orders::Order_New());
                 ui::ScreenHost::instance().show(orders::orderDetail());
                 steps(orders::orderDetail());
             },
             [](QDialog &s) { QTest::keyClick(s.focusWidget(), Qt::Key_S, Qt::ControlModifier); },
             // Find and New wait until the new order is first saved.
             "cmdClose", "mnuFileClose", nullptr, nullptr, orderRecord, orderStored},
            {"order item",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 orders::OrderDetail &order = showOrder(10);
                 order.GridToItem(1);
                 orders::OrderItemDetail &item = orders::orderItemDetail();
                 item.prepareUpdate();
                 ui::ScreenHost::instance().show(item);
                 item.activateWindow();
                 activate();  // the screen is built from the line on its first activation
                 steps(item);
             },
             [](QDialog &s) { QTest::mouseClick(&button(s, "cmdOK"), Qt::LeftButton); }, "cmdCancel", nullptr,
             nullptr, nullptr, [](QDialog &) { return QString(); },
             [](const QString &) { return dump("order_item", QStringLiteral("order_no = 10")); }},
            {"customer",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 shell::gCustomer().Id = QStringLiteral("2");
                 customers::All_Load(shell::gCustomer());
                 shell::gRecordStatus() = QStringLiteral("CustomerExists");  // as opening her by number leaves it
                 ui::ScreenHost::instance().show(customers::customerDetail());
                 steps(customers::customerDetail());
             },
             [](QDialog &s) { QTest::keyClick(s.focusWidget(), Qt::Key_S, Qt::ControlModifier); },
             "cmdClose", "Close", "cmdMenu(2)", "cmdMenu(1)", [](QDialog &) { return QString(); },
             [](const QString &) {
                 return dump("customer") + u'\n' + dump("address") + u'\n' + dump("telephone_no");
             }},
            {"product",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 shell::gProduct() = ProductObject();
                 shell::gProduct().Key = QStringLiteral("101");
                 products::Product_Load(shell::gProduct());
                 shell::gRecordStatus() = QStringLiteral("ProductExists");  // as opening it by number leaves it
                 ui::ScreenHost::instance().show(products::productDetail());
                 steps(products::productDetail());
             },
             [](QDialog &s) { QTest::mouseClick(&element(s, "cmdMenu", 8), Qt::LeftButton); }, "cmdClose", nullptr,
             "cmdMenu(0)", "cmdMenu(1)", [](QDialog &) { return QString(); },
             [](const QString &) { return dump("product"); }},
            {"preferences",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 showShellScreen<shell::AdminUserPreferenceDetail>(steps);
             },
             [](QDialog &s) { QTest::mouseClick(&button(s, "cmdSave"), Qt::LeftButton); }, "cmdCancel", nullptr,
             nullptr, nullptr, [](QDialog &) { return QString(); },
             [](const QString &) { return dump("system_information"); }},
            {"campaign management",
             [](YesStoresWhatSaveStoresTest &, const std::function<void(QDialog &)> &steps) {
                 showShellScreen<shell::AdminCampaignManagementDetail>(steps);
             },
             [](QDialog &s) { QTest::mouseClick(&button(s, "cmdSave"), Qt::LeftButton); }, "cmdCancel", nullptr,
             nullptr, nullptr, [](QDialog &) { return QString(); },
             [](const QString &) { return dump("system_information"); }},
        };
    }
};

TEST_F(YesStoresWhatSaveStoresTest, everyRoadToTheQuestionStoresWhatSaveStores)
{
    const std::vector<Screen> all = screens();
    const auto screen = [&all](const char *name) {
        return &*std::find_if(all.begin(), all.end(), [name](const Screen &s) { return qstrcmp(s.name, name) == 0; });
    };
    const char *const order10Customer = "SELECT customer_id AS t FROM orders WHERE order_no = 10";
    const char *const newOrderCustomer = "SELECT customer_id AS t FROM orders ORDER BY order_no DESC LIMIT 1";
    const Typing typings[] = {
        // The type-ahead customer box: completed, never left.
        {screen("order"), "another customer", {{"cboCustomer", "Bro"}}, nullptr, 0, false, order10Customer, "4"},
        {screen("order"), "a message, then another customer", {{"txtInvoiceMessage", "Thanks"}, {"cboCustomer", "Bro"}},
         nullptr, 0, false, order10Customer, "4"},
        {screen("order"), "nobody's name", {{"txtInvoiceMessage", "Thanks"}, {"cboCustomer", "zz"}}, nullptr, 0, true},
        {screen("order"), "a charge", {{"txtProcessingCharge", "3.7"}}},
        {screen("order"), "a charge that is no amount", {{"txtInvoiceMessage", "Thanks"}, {"txtProcessingCharge", "abc"}},
         nullptr, 0, true},
        {screen("order"), "a date", {{"txtOrderDate", "1/3/2005"}}},
        {screen("order"), "a tax rate", {{"txtTax1", "6"}}},
        {screen("new order"), "a customer", {{"cboCustomer", "Bro"}}, nullptr, 0, false, newOrderCustomer, "4"},
        {screen("new order"), "nobody's name", {{"cboCustomer", "zz"}}, nullptr, 0, true},
        {screen("order item"), "a quantity", {{"txtQty", "5"}}},
        {screen("order item"), "a price", {{"txtPrice", "12.5"}}},
        {screen("order item"), "a page", {{"txtPage", "7"}}},
        {screen("order item"), "a price that is no amount", {{"txtQty", "5"}, {"txtPrice", "abc"}}, nullptr, 0, true},
        {screen("customer"), "a name", {{"txtLast", "smith"}}, "tabCustomer", 0},
        {screen("customer"), "a postal code", {{"txtPostalCodeZIP", "h2x1y4"}}, "tabCustomer", 1},
        {screen("customer"), "a birth date", {{"txtBirthdate", "01/02/1970"}}, "tabCustomer", 2},
        {screen("customer"), "a discount", {{"txtDiscount", "10"}}, "tabCustomer", 3},
        {screen("customer"), "a charge", {{"txtProcessing", "3"}}, "tabCustomer", 3},
        {screen("customer"), "a discount that is no amount", {{"txtProcessing", "3"}, {"txtDiscount", "abc"}},
         "tabCustomer", 3, true},
        {screen("product"), "a price", {{"txtPrice", "12.5"}}},
        {screen("product"), "a page", {{"txtPage", "7"}}},
        {screen("product"), "a quantity discount", {{"txtUnits", "3"}}},
        {screen("product"), "another product number", {{"txtProductNumber", "105"}}},
        {screen("product"), "a price that is no amount", {{"txtPage", "7"}, {"txtPrice", "1x"}}, nullptr, 0, true},
        {screen("preferences"), "a postal code", {{"txtPostalCode", "h2x1y4"}}, "tabConfig", 0},
        {screen("preferences"), "a tax rate", {{"txtTax1Rate", "6"}}, "tabConfig", 1},
        {screen("preferences"), "a charge", {{"txtProcessingCharge", "3"}}, "tabConfig", 1},
        {screen("preferences"), "a tax rate that is no rate", {{"txtProcessingCharge", "3"}, {"txtTax1Rate", "x"}},
         "tabConfig", 1, true},
        {screen("campaign management"), "customers served", {{"txtCustomersServed", "42"}}},
        {screen("campaign management"), "an average order", {{"txtAvgOrder", "12.5"}}},
        {screen("campaign management"), "an end date", {{"txtEndDate", "31/12/2005"}}},
        {screen("campaign management"), "an average order that is no amount",
         {{"txtCustomersServed", "42"}, {"txtAvgOrder", "12x"}}, nullptr, 0, true},
    };
    for (const char *language : {"english", "french"}) {
        for (const Typing &t : typings) {
            std::vector<Road> roads{Road::CloseButton, Road::Escape, Road::CloseBox};
            if (t.screen->menuClose)
                roads.push_back(Road::MenuClose);
            if (t.screen->find)
                roads.insert(roads.end(), {Road::Find, Road::New});
            SCOPED_TRACE(testing::Message() << language << ", " << t.screen->name << ": " << t.name);
            const Outcome saved = run(t, Road::Save, language);
            for (const Road road : roads) {
                SCOPED_TRACE(roadName(road));
                const Outcome left = run(t, road, language);
                EXPECT_EQ(left.stored, saved.stored);
                EXPECT_EQ(left.messages, saved.messages);
                EXPECT_EQ(left.questions, saved.questions);
                if (road != Road::Find && road != Road::New) {
                    EXPECT_EQ(left.asked, 1);  // Find and New ask only once their box is settled
                }
                if (t.refused) {
                    EXPECT_TRUE(left.open);  // on the box, with its message
                    if (!saved.messages.isEmpty()) {
                        EXPECT_TRUE(left.focusInTypedBox);
                    }
                } else if (road != Road::Find && road != Road::New) {
                    EXPECT_FALSE(left.open);
                }
            }
        }
    }
}

} // namespace
