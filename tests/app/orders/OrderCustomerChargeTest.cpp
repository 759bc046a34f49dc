// The processing charge a customer brings to her order does not depend on the way she was
// chosen: made with New customer, found with Find customer, typed or picked from the list. One
// saved with her charge box left empty has no charge of her own and leaves the default charge;
// a charge she was given, 0 included, is offered.

#include "OrderScreenTest.h"

using orders::cOrder_Load;

namespace {

constexpr char UniqueCharge[] = "This customer has a unique processing charge. Would you like to use it ?";
constexpr char UniqueChargeFrench[] =
    "Ce client à un de frais de traitement unique. Est-ce que vous voulez l'utiliser ?";
constexpr char DefaultCharge[] = "This customer has a default processing charge. Would you like to use it ?";

class OrderCustomerChargeTest : public OrderScreenTest {
protected:
    /// Makes the customer through the order screen's New customer, her charge box as typed.
    void makeCustomer(QDialog &screen, const char *fileAs, const char *charge)
    {
        button(screen, "cmdCustomer").click();
        onOpenedModal(
            [fileAs, charge](QDialog &customer) {
                box(customer, "txtFileAs").setText(QLatin1String(fileAs));
                if (*charge) {
                    QLineEdit &box = OrderScreenTest::box(customer, "txtProcessing");
                    box.setFocus();
                    QTest::keyClicks(&box, QLatin1String(charge));
                }
                element(customer, "cmdMenu", 0).click();
                button(customer, "cmdSelect").click();
            },
            QStringLiteral("CustomerDetail"));
    }

    /// Steps down the box's list with the arrow key until it shows `fileAs`, then leaves it.
    static void pickFromList(QDialog &screen, const char *fileAs)
    {
        QComboBox &customer = list(screen, "cboCustomer");
        customer.setFocus();
        for (int step = 0; step < customer.count() && customer.currentText() != QLatin1String(fileAs); ++step)
            QTest::keyClick(&customer, Qt::Key_Down);
        ASSERT_EQ(customer.currentText(), QLatin1String(fileAs));
        detail(screen).cboCustomer_LostFocus();
    }
};

TEST_F(OrderCustomerChargeTest, everyWayOfChoosingHerTreatsHerChargeAlike)
{
    struct Customer {
        const char *fileAs;
        const char *typed;   // into the order's customer box
        const char *charge;  // typed in her charge box; "" leaves it empty
        const char *taken;   // the order's charge after Yes to the question; nullptr: not asked
    };
    const Customer customers[] = {
        {"Dion, Lea", "dion, l", "", nullptr},
        {"Dion, Max", "dion, m", "0", "0.00"},
        {"Dion, Noe", "dion, n", "3.25", "3.25"},
    };
    enum class Road { New, Typed, List, Find };
    struct Way {
        Road road;
        const char *name;
    };
    const Way ways[] = {
        {Road::New, "New customer"},
        {Road::Typed, "typed"},
        {Road::List, "list"},
        {Road::Find, "Find customer"},
    };
    for (const Customer &c : customers) {
        for (const Way &way : ways) {
            const Road road = way.road;
            for (const char *language : {"english", "french"}) {
                if (road == Road::New && language[0] == 'f')
                    continue;  // she is made once
                SCOPED_TRACE(testing::Message() << c.fileAs << ", " << way.name << ", " << language);
                setLanguage(language);
                const bool french = language[0] == 'f';
                ui.clear();
                ui.queueConfirmAnswer(true);  // her charge, when it is offered
                cOrder_Load(QStringLiteral("New"));
                onOpenedModal([&](QDialog &s) {
                    ASSERT_EQ(box(s, "txtProcessingCharge").text(), french ? u"2,50" : u"2.50");
                    switch (road) {
                    case Road::New:
                        makeCustomer(s, c.fileAs, c.charge);
                        break;
                    case Road::Typed:
                        chooseCustomer(s, c.typed);
                        break;
                    case Road::List:
                        pickFromList(s, c.fileAs);
                        break;
                    case Road::Find:
                        findCustomer(s, c.fileAs);
                        break;
                    }
                    EXPECT_EQ(list(s, "cboCustomer").currentText(), QLatin1String(c.fileAs));
                    QString charge = QLatin1String(c.taken ? c.taken : "2.50");
                    if (french)
                        charge.replace(u'.', u',');
                    EXPECT_EQ(box(s, "txtProcessingCharge").text(), charge);
                    const bool returned = road == Road::New || road == Road::Find;  // by the customer screens
                    const char *question = returned ? DefaultCharge : french ? UniqueChargeFrench : UniqueCharge;
                    const QStringList asked = c.taken ? QStringList{QString::fromUtf8(question)} : QStringList();
                    EXPECT_EQ(questions(), asked);
                    detail(s).unloadAfterDelete();
                });
                flush();
            }
        }
    }
    setLanguage("english");
}

TEST_F(OrderCustomerChargeTest, anOrderWithoutChargeKeepsItWhicheverWaySheIsChosen)
{
    // Baker's own charge of 4.00 (she is exempt from both taxes: that question is answered no).
    for (const bool find : {false, true}) {
        SCOPED_TRACE(find ? "Find customer" : "typed");
        ui.clear();
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            box(s, "txtProcessingCharge").setText(QStringLiteral("0"));
            if (find)
                findCustomer(s, "Baker, Bob");
            else
                chooseCustomer(s, "bak");
            EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"3");
            EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"0");
            EXPECT_EQ(questions().size(), 1);  // the exemption only
            detail(s).unloadAfterDelete();
        });
        flush();
    }
}

// A customer saved by an earlier version with her charge box left empty holds 0; the start that
// brings such a database up to date empties it, and she is again one without a charge of her own
// on every road: the order keeps the default charge, no question.
TEST_F(OrderCustomerChargeTest, aCustomerSavedWithAnEmptyChargeByAnEarlierVersionKeepsTheDefault)
{
    CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '0' WHERE customer_id = 2");
    CustomerFixture::exec("PRAGMA user_version = 0");
    reloadDatabaseSettings();  // as the next start of the program
    ASSERT_EQ(prepareDatabase(), StartupDatabase::Existing);
    for (const bool find : {false, true}) {
        SCOPED_TRACE(find ? "Find customer" : "list");
        ui.clear();
        ui.queueConfirmAnswer(true);  // Yes, were her charge offered
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            if (find)
                findCustomer(s, "Adams, Ann");
            else
                pickFromList(s, "Adams, Ann");
            EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"2");
            EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
            EXPECT_EQ(questions(), QStringList());
            detail(s).unloadAfterDelete();
        });
        flush();
    }
}

} // namespace
