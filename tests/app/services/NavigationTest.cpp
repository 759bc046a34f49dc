/*
 * Drives the customer and product screens' load commands through BusinessServicesLayer against the
 * fixture database, and checks the record filled, the list pointer and the total left behind. A
 * command is DEFAULT_RECORD, FIRST_RECORD, LAST_RECORD, NEXT_RECORD, PREV_RECORD, a single capital
 * letter that searches by name, or a key; it travels in the record's Id or Key field, and each
 * command continues from the pointer the one before it left. Deletion outcomes and the
 * date-of-birth display are covered too, with errorBoxes() counting the error boxes raised through
 * the fixture's ui.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"
#include "app/data/CustomerObject.h"
#include "app/data/ProductObject.h"

using namespace ServiceFixture;

namespace {

class Navigation : public ServiceDatabaseTest {
protected:
    // Ids 2 to 4 sit at list indexes 0 to 2 in the order of their names; Adams's birth date is
    // day-first, Clark's uses dashes and Brown's is left to addCustomer.
    void addThreeCustomers()
    {
        addCustomer({2, QStringLiteral("Adams, Ann"), QStringLiteral("Adams"), QString(), QStringLiteral("3/4/1961")});
        addCustomer({3, QStringLiteral("Brown, Bob"), QStringLiteral("Brown")});
        addCustomer({4, QStringLiteral("Clark, Cy"), QStringLiteral("Clark"), QString(), QStringLiteral("1961-04-03")});
    }

    /// Runs `command` as the customer screen does and returns the customer record.
    CustomerObject customer(const QString &command)
    {
        CustomerObject c;
        c.Total = 77;  // shows whether Total was written
        // The load replaces the command in Id with the key of the customer shown, or with "EOF"
        // when there is none.
        c.Id = command;
        services.busCustomer_Load(c);
        return c;
    }

    ProductObject product(const QString &command)
    {
        ProductObject p;
        p.Key = command;
        services.busProduct_Load(p);
        return p;
    }

    BusinessServicesLayer services;
};

} // namespace

// gCustomerPointer is the index in gCustomerList, 0 to 2 here; a key that is not in the list
// leaves it at 3, one past the end, and loads nobody.
TEST_F(Navigation, customerCommandsFollowTheStateTable)
{
    addThreeCustomers();
    struct Step {
        const char *command;
        const char *id;      // Id afterwards: sign-padded as the customer load writes it
        const char *fileBy;  // the customer loaded ("" none)
        int pointer;
    };
    // One instance through a run of commands: each row starts where the one above left off.
    const Step steps[] = {
        {"DEFAULT_RECORD", " 2", "Adams, Ann", 0},
        {"PREV_RECORD", " 2", "Adams, Ann", 0},  // stays on the first
        {"NEXT_RECORD", " 3", "Brown, Bob", 1},
        {"NEXT_RECORD", " 4", "Clark, Cy", 2},
        {"NEXT_RECORD", " 4", "Clark, Cy", 2},  // stays on the last
        {"FIRST_RECORD", " 2", "Adams, Ann", 0},
        {"LAST_RECORD", " 4", "Clark, Cy", 2},
        {"B", " 3", "Brown, Bob", 1},           // letter with a match
        {"Q", " 3", "Brown, Bob", 1},           // letter without one: the customer shown last again
        {" 4", " 4", "Clark, Cy", 2},           // a key, in its sign-padded form
        {"a", "a", "", 3},                     // lower case is a key, 0, not in the list: end row
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        const CustomerObject c = customer(QString::fromUtf8(s.command));
        EXPECT_EQ(c.Id, QString::fromUtf8(s.id));
        EXPECT_EQ(c.FileBy, QString::fromUtf8(s.fileBy));
        EXPECT_EQ(services.gCustomerPointer, s.pointer);
        EXPECT_EQ(c.Total, 3);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// A capital letter must find names whose first character is a ligature or an accented form of it;
// for "O", Œuvre is expected ahead of Ouimet, the first of the two in the list's order.
TEST_F(Navigation, aLetterReachesNamesThatBeginWithALigatureOrAnAccentedLetter)
{
    addCustomer({2, QStringLiteral("Ouimet, Oscar"), QStringLiteral("Ouimet")});
    addCustomer({3, QStringLiteral("Œuvre, Olga"), QStringLiteral("Œuvre")});
    addCustomer({4, QStringLiteral("Ægir, Anna"), QStringLiteral("Ægir")});
    addCustomer({5, QStringLiteral("Écuyer, Élise"), QStringLiteral("Écuyer")});
    addCustomer({6, QStringLiteral("Île, Iris"), QStringLiteral("Île")});
    addCustomer({7, QStringLiteral("ẞtrasse, Sam"), QStringLiteral("ẞtrasse")});
    struct Step {
        const char *letter;
        const char *fileBy;  // the first name of the letter in the lists' order; "" none
    };
    const Step steps[] = {{"O", "Œuvre, Olga"}, {"A", "Ægir, Anna"},    {"E", "Écuyer, Élise"},
                          {"I", "Île, Iris"},   {"S", "ẞtrasse, Sam"}, {"N", ""}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.letter);
        const QString letter = QString::fromUtf8(s.letter);
        // HasFileByStart is true exactly for the letters that have a name, so "N" is never loaded.
        EXPECT_EQ(services.busCustomer_HasFileByStart(letter), *s.fileBy != 0);
        if (*s.fileBy != 0) {
            EXPECT_EQ(customer(letter).FileBy, QString::fromUtf8(s.fileBy));
        }
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// The pointer sits on the customer being deleted, the last of the list; the next DEFAULT_RECORD
// must still find the two that remain.
TEST_F(Navigation, deletingTheLastCustomerStillShowsTheOthers)
{
    addThreeCustomers();
    customer(QStringLiteral("DEFAULT_RECORD"));
    customer(QStringLiteral("LAST_RECORD"));
    EXPECT_EQ(services.busCustomer_Delete(CustomerObject(), QStringLiteral("4")).outcome,
              CustomerDeleteOutcome::Deleted);

    const CustomerObject c = customer(QStringLiteral("DEFAULT_RECORD"));
    EXPECT_EQ(c.Id, QStringLiteral(" 2"));  // not "EOF": two customers remain
    EXPECT_EQ(c.Total, 2);
    EXPECT_EQ(services.gCustomerPointer, 0);
}

TEST_F(Navigation, customerWithOrdersIsKeptAndTheListIsReadAgain)
{
    addThreeCustomers();
    // This order on customer 3 is what makes its delete refused.
    addOrder({7, 3});
    customer(QStringLiteral("DEFAULT_RECORD"));
    EXPECT_EQ(services.busCustomer_Delete(CustomerObject(), QStringLiteral("3")).outcome,
              CustomerDeleteOutcome::Refused);
    EXPECT_EQ(services.gCustomerList.size(), 3U);

    EXPECT_EQ(services.busCustomer_Delete(CustomerObject(), QStringLiteral("2")).outcome,
              CustomerDeleteOutcome::Deleted);
    // A delete reads the list again, so it holds two, while gCustomerTotal keeps the earlier
    // count.
    EXPECT_EQ(services.gCustomerList.size(), 2U);
    EXPECT_EQ(services.gCustomerTotal, 3);  // recounted by the next "DEFAULT_RECORD" only
}

// The cases run in order on one database: customer 3 is refused in both languages, customer 4
// survives the cancelled case, and customer 2 is deleted last, so the count falls to 2 only at the
// end.
TEST_F(Navigation, customerDeleteTellsDeletedRefusedAndCancelledApart)
{
    addThreeCustomers();
    addOrder({7, 3});
    struct Case {
        const char *name;
        const char *language;
        const char *customer;
        CustomerDeleteOutcome outcome;
        const char *reason;
        qint64 customersLeft;
    };
    const Case cases[] = {
        {"has orders, English", "english", "3", CustomerDeleteOutcome::Refused,
         "This customer has orders and cannot be deleted.", 3},
        {"has orders, French", "french", "3", CustomerDeleteOutcome::Refused,
         "Ce client a des commandes : il ne peut pas être supprimé.", 3},
        {"the box cancelled", "english", "4", CustomerDeleteOutcome::Cancelled, "", 3},
        {"deleted", "english", "2", CustomerDeleteOutcome::Deleted, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        // A trigger makes the database abort the delete: the service then reports Cancelled with
        // an empty reason and one error box, while Refused carries the translated reason and shows
        // no box.
        const bool failing = c.outcome == CustomerDeleteOutcome::Cancelled;
        if (failing)
            exec("CREATE TRIGGER refuse BEFORE DELETE ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ui.clear();
        const CustomerDeleteResult result = services.busCustomer_Delete(CustomerObject(), QLatin1String(c.customer));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(errorBoxes(), failing ? 1 : 0);
        // Counts only the customers above id 1, the ones this test added.
        EXPECT_EQ(rows("SELECT customer_id FROM customer WHERE customer_id > 1"), c.customersLeft);
        if (failing)
            exec("DROP TRIGGER refuse");
    }
}

TEST_F(Navigation, emptyListsGiveAnEmptyResultWithoutAnErrorBox)
{
    // Every command, the letter search included, must end on "EOF" with empty fields when both
    // tables are empty.
    for (const char *command : {"DEFAULT_RECORD", "NEXT_RECORD", "PREV_RECORD", "LAST_RECORD", "FIRST_RECORD", "Q"}) {
        SCOPED_TRACE(command);
        const CustomerObject c = customer(QString::fromUtf8(command));
        EXPECT_EQ(c.Id, QStringLiteral("EOF"));
        EXPECT_TRUE(c.FileBy.isEmpty());
        const ProductObject p = product(QString::fromUtf8(command));
        EXPECT_EQ(p.Key, QStringLiteral("EOF"));
        EXPECT_TRUE(p.Desc_E.isEmpty());
    }
    EXPECT_EQ(customer(QStringLiteral("DEFAULT_RECORD")).Total, 77);  // nothing to count: not written
    EXPECT_EQ(errorBoxes(), 0);
}

// busGetCustomer with search type "id" loads by record.Id and rewrites the date of birth for
// display: a day-first date gets two-digit day and month, the placeholder and a blank both show
// empty, and a date that is not day-first keeps its order with slashes.
TEST_F(Navigation, dateOfBirthIsShownDayFirstAndThePlaceholderEmpty)
{
    addThreeCustomers();
    addCustomer({5, QStringLiteral("Dunn"), QString(), QString(), QString()});
    struct Case {
        const char *key;
        const char *shown;
    };
    const Case cases[] = {
        {"2", "03/04/1961"},  // stored as 3/4/1961
        {"3", ""},            // stored placeholder 01/01/1900
        {"4", "1961/04/03"},  // no day-first date: kept, dashes made slashes
        {"5", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        CustomerObject record;
        record.Id = QString::fromUtf8(c.key);
        services.busGetCustomer(record, QStringLiteral("id"));
        EXPECT_EQ(record.DoB, QString::fromUtf8(c.shown));
    }
}

// Products keep their own pointer: a letter search or a key loads a product without moving
// gProductPointer, so NEXT_RECORD and PREV_RECORD step from the row shown before. GST comes back
// as "1" or "0"; Cherry, added without a flag, shows "1".
TEST_F(Navigation, productLetterSearchDoesNotMoveThePointer)
{
    addProduct({10, 1, QStringLiteral("2005-01"), QStringLiteral("Apple"), QString(), QStringLiteral("Y")});
    addProduct({11, 2, QStringLiteral("2005-01"), QStringLiteral("Banana"), QString(), QStringLiteral("y")});
    addProduct({12, 3, QStringLiteral("2005-01"), QStringLiteral("Cherry")});
    struct Step {
        const char *command;
        const char *key;
        const char *description;
        const char *gst;
        int pointer;
    };
    const Step steps[] = {
        {"DEFAULT_RECORD", "10", "Apple", "1", 0},
        {"NEXT_RECORD", "11", "Banana", "0", 1},   // a lower-case "y" is not set
        {"C", "12", "Cherry", "1", 1},             // found by letter; the pointer stays
        {"NEXT_RECORD", "12", "Cherry", "1", 2},   // on from the row shown before the search
        {"Z", "12", "Cherry", "1", 2},             // no match: the product at the pointer again
        {"PREV_RECORD", "11", "Banana", "0", 1},
        {"10", "10", "Apple", "1", 1},             // a key loads without moving the pointer
        {"LAST_RECORD", "12", "Cherry", "1", 2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        const ProductObject p = product(QString::fromUtf8(s.command));
        EXPECT_EQ(p.Key, QString::fromUtf8(s.key));
        EXPECT_EQ(p.Desc_E, QString::fromUtf8(s.description));
        EXPECT_EQ(p.GST, QString::fromUtf8(s.gst));
        EXPECT_EQ(p.Language, QStringLiteral("1"));
        EXPECT_EQ(services.gProductPointer, s.pointer);
    }
    EXPECT_EQ(services.gProductTotal, 3);
    EXPECT_EQ(errorBoxes(), 0);
}

// With a search type other than "id", busGetProduct only turns the GST and PST flags into "1" or
// "0"; no product is added, and Key stays as given.
TEST_F(Navigation, getProductWithAnotherSearchTypeOnlyTurnsTheFlags)
{
    ProductObject p;
    p.Key = QStringLiteral("10");
    p.GST = QStringLiteral("Y");
    p.PST = QStringLiteral("n");
    services.busGetProduct(p, QStringLiteral("name"));
    EXPECT_EQ(p.GST, QStringLiteral("1"));
    EXPECT_EQ(p.PST, QStringLiteral("0"));
    EXPECT_EQ(p.Key, QStringLiteral("10"));
}
