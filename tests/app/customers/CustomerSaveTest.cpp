#include <QTest>

#include "CustomerScreenTest.h"

namespace fx = CustomerFixture;

namespace {

class CustomerSaveTest : public CustomerScreenTest {
protected:
    static QString storedCustomer3()
    {
        return fx::text("SELECT customer_notes || '|' || customer_discount_amt || '|' || "
                        "(SELECT address_street FROM address WHERE customer_id = 3) || '|' || "
                        "(SELECT phone_number FROM telephone_no WHERE customer_id = 3) AS t "
                        "FROM customer WHERE customer_id = 3");
    }
};

const QString Stored3 = QStringLiteral("|0|3 Main St|555-0003");

} // namespace

// A box typed into and never left is checked at every save path; the refusal keeps the screen and
// what was typed, and nothing reaches the database.
TEST_F(CustomerSaveTest, everySavePathChecksTheBoxesFirstAndARefusalKeepsTheTyping)
{
    struct Case {
        const char *path;
        std::function<void(QDialog &)> save;
    };
    const Case cases[] = {
        {"Save", [](QDialog &s) { element(s, "cmdMenu", 0).click(); }},
        {"Ctrl+S", [](QDialog &s) { QTest::keyClick(&s, Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](QDialog &s) { menuItem(s, "mnuFileSave").trigger(); }},
        {"Close > Yes", [this](QDialog &s) {
             ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
             button(s, "cmdClose").click();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        ui.clear();
        open(QStringLiteral("3"), [&](QDialog &s) {
            box(s, "txtNotes").setText(QStringLiteral("likes blue"));
            box(s, "txtDiscount").setText(QStringLiteral("5%"));
            c.save(s);
            EXPECT_TRUE(s.isVisible());
            EXPECT_EQ(box(s, "txtDiscount").text(), u"5%");
            EXPECT_EQ(box(s, "txtNotes").text(), u"likes blue");
        });
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().startsWith(u"Please enter a valid discount amount."));
        EXPECT_EQ(count(Kind::ErrorBox), 0);
        EXPECT_EQ(storedCustomer3(), Stored3);
        flush();
    }
}

// The customer, its address and its telephone go in together or not at all (a telephone is never
// skipped because the address was): whichever of the three fails, Cancel in its box leaves the database as it was and the screen with what was typed, and
// the typing still counts as a change.
TEST_F(CustomerSaveTest, aSaveThatFailsAnywhereStoresNothingAndKeepsTheTyping)
{
    for (const char *table : {"customer", "address", "telephone_no"}) {
        SCOPED_TRACE(table);
        ui.clear();
        fx::exec("CREATE TRIGGER refuse BEFORE UPDATE ON " + std::string(table)
                 + " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
        open(QStringLiteral("3"), [&](QDialog &s) {
            box(s, "txtNotes").setText(QStringLiteral("likes blue"));
            box(s, "txtStreet").setText(QStringLiteral("9 Elm St"));
            box(s, "txtPhone").setText(QStringLiteral("555-7777"));
            element(s, "cmdMenu", 0).click();  // the error box: Cancel
            EXPECT_EQ(box(s, "txtNotes").text(), u"likes blue");
            EXPECT_EQ(box(s, "txtStreet").text(), u"9 Elm St");
            EXPECT_EQ(box(s, "txtPhone").text(), u"555-7777");
            EXPECT_FALSE(detail(s).matchesRecords());
        });
        EXPECT_EQ(count(Kind::ErrorBox), 1);
        EXPECT_EQ(storedCustomer3(), Stored3);
        fx::exec("DROP TRIGGER refuse");
        flush();
    }
}

// A new customer nobody typed into closes without the save question, whichever way it is closed;
// once something is typed, every way asks.
TEST_F(CustomerSaveTest, anUntouchedNewCustomerClosesWithoutTheQuestion)
{
    struct Case {
        const char *way;
        std::function<void(QDialog &)> close;
    };
    const Case cases[] = {
        {"Cancel", [](QDialog &s) { button(s, "cmdClose").click(); }},
        {"Esc", [](QDialog &s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"close box", [](QDialog &s) { s.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        ui.clear();
        open(QStringLiteral("New"), [&](QDialog &s) {
            c.close(s);
            EXPECT_FALSE(s.isVisible());
        });
        EXPECT_EQ(count(Kind::Confirm), 0);
        flush();
        ui.queueQuestionAnswer(basic::QuestionAnswer::No);
        open(QStringLiteral("New"), [&](QDialog &s) {
            box(s, "txtCity").setText(QStringLiteral("Québec"));
            c.close(s);
            EXPECT_FALSE(s.isVisible());
        });
        EXPECT_EQ(count(Kind::Confirm), 1);
        flush();
    }
    // New pressed on the screen: the same.
    ui.clear();
    open(QStringLiteral("3"), [&](QDialog &s) {
        element(s, "cmdMenu", 1).click();
        button(s, "cmdClose").click();
        EXPECT_FALSE(s.isVisible());
    });
    EXPECT_EQ(count(Kind::Confirm), 0);
}

// A new customer's preferred language is the working language, whoever was shown before.
TEST_F(CustomerSaveTest, aNewCustomerPrefersTheWorkingLanguage)
{
    fx::exec("UPDATE customer SET language_id = 1 WHERE customer_id = 3");
    struct Case {
        const char *working;
        int position;
    };
    for (const Case &c : {Case{"english", 0}, Case{"french", 1}}) {
        SCOPED_TRACE(c.working);
        setLanguage(c.working);
        open(QStringLiteral("New"), [&](QDialog &s) { EXPECT_EQ(list(s, "cboLanguage").currentIndex(), c.position); });
        flush();
        for (const char *shown : {"2", "3"}) {
            open(QLatin1String(shown), [&](QDialog &s) {
                element(s, "cmdMenu", 1).click();
                EXPECT_EQ(list(s, "cboLanguage").currentIndex(), c.position);
            });
            flush();
        }
    }
}

// Each press of a letter button goes on to the next letter of its range that has a name, round to
// the first, so every name of the range is reached; an accented capital counts as its letter.
TEST_F(CustomerSaveTest, letterButtonsReachEveryNameOfTheirRange)
{
    const char *names[] = {"Kim, Ken", "Roy, Rita", "Wong, Wu", "Zhu, Zoe", "Émond, Élise", "Young, Yves"};
    qint64 id = 10;
    for (const char *name : names)
        fx::addCustomer(id++, QString::fromUtf8(name));
    struct Case {
        int button;
        QStringList shown;  // after each press
    };
    const Case cases[] = {
        {4, {QStringLiteral("Kim, Ken"), QStringLiteral("Kim, Ken")}},                 // I - K
        {7, {QStringLiteral("Roy, Rita"), QStringLiteral("Roy, Rita")}},               // P - R
        {2, {QStringLiteral("Émond, Élise"), QStringLiteral("Émond, Élise")}},         // E - F
        {9, {QStringLiteral("Wong, Wu"), QStringLiteral("Young, Yves"), QStringLiteral("Zhu, Zoe"),
             QStringLiteral("Wong, Wu")}},                                              // U - Z
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        open(QStringLiteral("2"), [&](QDialog &s) {
            QStringList shown;
            for (qsizetype press = 0; press < c.shown.size(); ++press) {
                element(s, "cmdDir", c.button).click();
                shown << box(s, "txtFileAs").text();
            }
            EXPECT_EQ(shown, c.shown);
        });
        flush();
    }
    EXPECT_EQ(count(Kind::Confirm), 0);
}

// A name typed last and never left still goes into Filed As: a save by key, by menu or through the
// save question takes the focus from no box, yet stores what leaving the box would have made.
TEST_F(CustomerSaveTest, aNameStillBeingTypedGoesIntoFiledAsAtEverySave)
{
    struct Case {
        const char *path;
        std::function<void(QDialog &)> save;
    };
    const Case cases[] = {
        {"Save", [](QDialog &s) { QTest::mouseClick(&element(s, "cmdMenu", 0), Qt::LeftButton); }},
        {"Ctrl+S", [](QDialog &s) { QTest::keyClick(&s, Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](QDialog &s) { menuItem(s, "mnuFileSave").trigger(); }},
        {"Close > Yes", [this](QDialog &s) {
             ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
             QTest::mouseClick(&button(s, "cmdClose"), Qt::LeftButton);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        open(QStringLiteral("New"), [&](QDialog &s) {
            QApplication::setActiveWindow(&s);
            QLineEdit &first = box(s, "txtFirst");
            first.setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(&first, QStringLiteral("John"));
            box(s, "txtLast").setFocus(Qt::TabFocusReason);  // the first name is left
            EXPECT_EQ(box(s, "txtFileAs").text(), u"John");
            QTest::keyClicks(&box(s, "txtLast"), QStringLiteral("Smith"));
            c.save(s);
            EXPECT_EQ(box(s, "txtFileAs").text(), u"Smith, John");
        });
        EXPECT_EQ(fx::text("SELECT group_concat(customer_file_by, ';') AS t FROM customer WHERE customer_id > 5"),
                  u"Smith, John");
        fx::exec("DELETE FROM customer WHERE customer_id > 5");
        flush();
    }
}
