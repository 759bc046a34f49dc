#include <QListWidget>
#include <QTest>

#include "CustomerScreenTest.h"
#include "app/customers/CustomerSearch.h"
#include "platform/ui/FlexGrid.h"

namespace fx = CustomerFixture;

namespace {

class CustomerSearchTest : public CustomerScreenTest {
protected:
    void SetUp() override
    {
        CustomerScreenTest::SetUp();
        fx::addPhone(20, 3, 3, QStringLiteral("555-9999"));  // Baker's mobile, stored as "Cellular"
    }

    static ui::FlexGrid &grid(const QWidget &s) { return child<ui::FlexGrid>(s, QStringLiteral("gridCustomers")); }
    static QString column(const QWidget &s, int col)
    {
        QStringList cells;
        for (int row = 1; row < grid(s).rows(); ++row)
            cells << grid(s).textMatrix(row, col);
        return cells.join(u' ');
    }
    static QString rowCount(const QWidget &s) { return child<QLabel>(s, QStringLiteral("lblRows")).text(); }
    static void find(const QWidget &s) { element(s, "cmdmenu", 0).click(); }
};

} // namespace

TEST_F(CustomerSearchTest, oneCriterionByPriorityFillsTheGridAndItsCount)
{
    const std::optional<CustomerObject> result = open(QStringLiteral("FindOnly"), [&](QDialog &s) {
        EXPECT_EQ(s.windowTitle(), u"Customer Search");
        EXPECT_EQ(grid(s).textMatrix(0, 1), u"Filed As");
        EXPECT_EQ(button(s, "cmdSelect").text(), u"Select");
        EXPECT_EQ(list(s, "cboCustomer").currentText(), QString());
        find(s);  // no criterion: every customer, once per telephone, by number
        EXPECT_EQ(column(s, 0), u"2 3 3 4 5");
        EXPECT_EQ(rowCount(s), u"5");

        box(s, "txtFirst").setText(QStringLiteral("B"));
        box(s, "txtLast").setText(QStringLiteral("carter"));
        find(s);  // the last name wins over the first
        EXPECT_EQ(column(s, 1), u"Carter, Cy");
        QTest::keyClicks(&list(s, "cboCustomer"), QStringLiteral("br"));
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Brown, Bea");
        find(s);  // Filed As wins over both
        EXPECT_EQ(column(s, 1), u"Brown, Bea");
        box(s, "txtPhone").setText(QStringLiteral("5559999"));
        QTest::keyClick(&box(s, "txtPhone"), Qt::Key_Return);  // the telephone wins; typed without its dash
        EXPECT_EQ(rowCount(s), u"0");
        EXPECT_EQ(grid(s).rows(), 2);  // one empty row
        button(s, "cmdSelect").click();
        EXPECT_TRUE(s.isVisible());  // nothing to select
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&box(s, "txtPhone"), &out);
        EXPECT_EQ(box(s, "txtPhone").text(), u"555-9999");
        find(s);
        EXPECT_EQ(column(s, 0), u"3");
        EXPECT_EQ(column(s, 3), u"Cellular");
        button(s, "cmdSelect").click();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id.trimmed(), u"3");
    EXPECT_EQ(result->FileBy, u"Baker, Bob");  // loaded for the caller
}

TEST_F(CustomerSearchTest, frenchHeadingsTelephoneTypesAndSort)
{
    setLanguage("french");
    open(QStringLiteral("FindOnly"), [&](QDialog &s) {
        EXPECT_EQ(s.windowTitle(), u"Recherche de Client");
        EXPECT_EQ(grid(s).textMatrix(0, 3), u"Type de tél.");
        EXPECT_EQ(list(s, "cboSort").itemText(4), u"Prénom");
        find(s);
        EXPECT_EQ(column(s, 3), u"Domicile Domicile Cell.-Téléavertisseur Domicile Domicile");
        list(s, "cboSort").setCurrentIndex(2);  // by telephone, as text
        button(s, "cmdSort").click();
        EXPECT_EQ(column(s, 2), u"555-0002 555-0003 555-0004 555-0005 555-9999");
        list(s, "cboSort").setCurrentIndex(5);
        button(s, "cmdSort").click();
        EXPECT_EQ(column(s, 5), u"Adams Baker Baker Brown Carter");
        element(s, "cmdmenu", 1).click();  // Clear
        EXPECT_EQ(rowCount(s), u"0");
        EXPECT_EQ(grid(s).textMatrix(1, 0), QString());
        EXPECT_EQ(list(s, "cboSort").currentIndex(), 5);  // the sort choice stays
        button(s, "cmdCancel").click();
    });
}

TEST_F(CustomerSearchTest, filedAsTypeAheadCompletesFromTheCustomersNames)
{
    open(QStringLiteral("FindOnly"), [&](QDialog &s) {
        auto &names = list(s, "cboCustomer");
        EXPECT_EQ(child<QListWidget>(s, QStringLiteral("listCustomers")).count(), 4);
        QTest::keyClicks(&names, QStringLiteral("b"));
        EXPECT_EQ(names.currentText(), u"Baker, Bob");
        EXPECT_EQ(names.lineEdit()->selectedText(), u"aker, Bob");
        QTest::keyClicks(&names, QStringLiteral("r"));
        EXPECT_EQ(names.currentText(), u"Brown, Bea");
        QTest::keyClick(&names, Qt::Key_Backspace);  // the completion and the "r" go, "b" completes again
        EXPECT_EQ(names.currentText(), u"Baker, Bob");
        QTest::keyClicks(&names, QStringLiteral("x"));
        EXPECT_EQ(names.currentText(), u"Bx");  // begins no name: stays as typed
        EXPECT_EQ(names.currentIndex(), -1);
        button(s, "cmdCancel").click();
    });
}

TEST_F(CustomerSearchTest, aFiledAsNameTypedWithOrWithoutItsAccentsListsOnlyTheCustomersFiledSo)
{
    // Two names that differ only by accents, and one without a twin.
    const std::pair<qint64, const char *> customers[] = {{6, "Gagne, Elise"}, {7, "Gagné, Élise"}, {8, "Lévesque, Luc"}};
    for (const auto &[id, name] : customers) {
        fx::addCustomer(id, QString::fromUtf8(name));
        fx::addPhone(id, id, 0, QStringLiteral("555-010%1").arg(id));
    }
    struct Case {
        const char *typed;  // key by key, then Enter
        const char *listed;
    };
    for (const Case &c : {Case{"Gagné, É", "7"}, Case{"gagne", "6"}, Case{"levesque", "8"}}) {
        SCOPED_TRACE(c.typed);
        const std::optional<CustomerObject> chosen = open(QStringLiteral("FindOnly"), [&](QDialog &s) {
            QLineEdit &typing = *list(s, "cboCustomer").lineEdit();
            typing.setFocus();
            for (const QChar key : QString::fromUtf8(c.typed))
                QTest::sendKeyEvent(QTest::Click, &typing, Qt::Key_unknown, QString(key), Qt::NoModifier);
            QTest::keyClick(&typing, Qt::Key_Return);
            EXPECT_EQ(column(s, 0), QLatin1String(c.listed));
            button(s, "cmdSelect").click();
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->Id.trimmed(), QLatin1String(c.listed));
    }
}

TEST_F(CustomerSearchTest, theCustomerChosenInFindIsShownWhenSelectReturns)
{
    // Find on the customer screen opens the search; the customer chosen there is on the screen
    // once Select's own handling returns, before any key typed after it, which would otherwise go
    // into the screen's box and be overwritten by the customer loaded after it.
    QString shownWhenSelectReturned;
    open(QStringLiteral("2"), [&](QDialog &d) {
        const QString before = box(d, "txtLast").text();
        thenOnModal([&](QDialog &s) {
            box(s, "txtLast").setText(QStringLiteral("carter"));
            find(s);
            ASSERT_EQ(column(s, 1), u"Carter, Cy");
            button(s, "cmdSelect").click();
            shownWhenSelectReturned = box(d, "txtLast").text();
        });
        element(d, "cmdMenu", 2).click();  // Find
        flush();
        EXPECT_NE(before, u"Carter");
        EXPECT_EQ(box(d, "txtLast").text(), u"Carter");
    });
    EXPECT_EQ(shownWhenSelectReturned.toStdString(), "Carter");
}
