// Customers whose names differ only by accents are different customers: the name typed, with its
// accents or without them, names the customer filed so, on a new order, on an opened order and in
// the order search; folding finds a customer only when nobody is filed under the letters typed.

#include "OrderScreenTest.h"

using orders::cOrder_Load;

namespace {

class OrderAccentedNamesTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // "Gagne, Elise" (6) is exempt from the second tax and has a charge of her own;
        // "Gagné, Élise" (7) has neither. "Côté, Anne" (8) and "Cote, Anne" (9) are taken at
        // identical terms. "Lévesque, Luc" (12) has no twin. Each has one order, 20 to 24 in this order.
        const std::pair<qint64, const char *> customers[] = {
            {6, "Gagne, Elise"}, {7, "Gagné, Élise"}, {8, "Côté, Anne"}, {9, "Cote, Anne"}, {12, "Lévesque, Luc"}};
        qint64 order = 20;
        for (const auto &[id, name] : customers) {
            CustomerFixture::addCustomer(id, QString::fromUtf8(name));
            OrderFixture::addOrder({order++, id, QStringLiteral("2005-01")});
        }
        CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '' WHERE customer_id > 6");
        CustomerFixture::exec(
            "UPDATE customer SET customer_pst = 'y', customer_processing_charge = '3.00' WHERE customer_id = 6");
    }

    /// Types `text` into `box` key by key as a keyboard gives it, accented letters included.
    static void typeKeys(QWidget &box, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    /// Types `text` over the customer box's text and Tab leaves the box.
    static void typeCustomer(QDialog &screen, const QString &text)
    {
        QComboBox &customer = list(screen, "cboCustomer");
        customer.setFocus();
        customer.lineEdit()->selectAll();
        typeKeys(*customer.lineEdit(), text);
        QTest::keyClick(customer.lineEdit(), Qt::Key_Tab);
        flush();
    }

    /// The customer box's text and the customer the screen holds.
    static QString shownCustomer(QDialog &screen)
    {
        return list(screen, "cboCustomer").currentText() + QStringLiteral(" / ") + box(screen, "txtCustomerID").text().trimmed();
    }
};

} // namespace

TEST_F(OrderAccentedNamesTest, aNameTypedWithOrWithoutItsAccentsIsTheCustomerFiledSo)
{
    struct Case {
        const char *name;
        qint64 order;       // 0: a new order
        const char *typed;  // key by key
        const char *shown;  // the box once left, and the customer chosen
    };
    const Case cases[] = {
        {"new order, accented", 0, "Gagné, Élise", "Gagné, Élise / 7"},
        {"new order, unaccented", 0, "Gagne, Elise", "Gagne, Elise / 6"},
        {"new order, identical terms, accented", 0, "Côté, Anne", "Côté, Anne / 8"},
        {"new order, identical terms, unaccented", 0, "Cote, Anne", "Cote, Anne / 9"},
        {"the accented one's order, unaccented", 21, "Gagne, Elise", "Gagne, Elise / 6"},
        {"the unaccented one's order, accented", 20, "Gagné, Élise", "Gagné, Élise / 7"},
        {"identical terms, the accented one's order", 22, "Cote, Anne", "Cote, Anne / 9"},
        {"identical terms, the unaccented one's order", 23, "CÔTÉ, ANNE", "Côté, Anne / 8"},
        {"nobody filed so: the accents aside", 0, "levesque, luc", "Lévesque, Luc / 12"},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << ", " << c.name);
            const QString expected = QString::fromUtf8(c.shown);
            const QString customer = expected.section(QStringLiteral(" / "), 1);
            const auto chooseAndSave = [&](QDialog &screen) {
                typeCustomer(screen, QString::fromUtf8(c.typed));
                EXPECT_EQ(shownCustomer(screen), expected);
                element(screen, "cmdMenu", 8).click();
                EXPECT_EQ(stored("customer_id", box(screen, "txtOrderCode").text().toLongLong()), customer);
                EXPECT_EQ(shownCustomer(screen), expected);  // shown again from the database
                detail(screen).unloadAfterDelete();
            };
            if (c.order == 0) {
                cOrder_Load(QStringLiteral("New"));
                onOpenedModal(chooseAndSave);
            } else {
                chooseAndSave(open(c.order));
            }
            flush();
        }
    }
    setLanguage("english");
}

TEST_F(OrderAccentedNamesTest, theOrderSearchFindsTheOrdersOfTheCustomerFiledAsTyped)
{
    struct Case {
        const char *typed;  // key by key, then Enter
        const char *found;
    };
    const Case cases[] = {{"Gagné, Élise", "21"}, {"Gagne, Elise", "20"}, {"Côté, Anne", "22"},
                          {"Cote, Anne", "23"},   {"levesque", "24"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        cOrder_Load(QStringLiteral("Find"));
        onOpenedModal([&](QDialog &search) {
            QComboBox &customer = list(search, "cboCustomer");
            customer.setFocus();
            typeKeys(*customer.lineEdit(), QString::fromUtf8(c.typed));
            QTest::keyClick(customer.lineEdit(), Qt::Key_Return);
            const ui::FlexGrid &found = grid(search, "gridOrders");
            ASSERT_EQ(found.rows(), 2);
            EXPECT_EQ(found.textMatrix(1, 0), QLatin1String(c.found));
        });
    }
}
