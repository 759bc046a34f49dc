/*
 * Exercises the customer detail dialog end to end. Each test opens a customer id, or "New",
 * through the base fixture's open(). It drives the dialog's boxes, buttons and menus from a
 * callback that runs while the dialog is shown, then checks the returned customer, the questions
 * and messages raised, and the database rows. Tests that change rows put the seeded values back
 * and call flush() before the next case, so every case starts from the same customers. Questions
 * are answered either from answers queued before opening or, through AnswersLater, after the
 * asking command has already returned. Captions and messages are checked in English and French
 * wherever they differ.
 */
#include <QTabBar>
#include <QTest>

#include "CustomerScreenTest.h"
#include "app/customers/CustomerScreens.h"
#include "platform/ui/StatusPanels.h"
#include "tests/support/AnswersLater.h"

using customers::CustomerDetail;
namespace fx = CustomerFixture;

namespace {

// Static helpers shared by the tests. They find widgets by object name through the base fixture's
// box() and child() lookups.
class CustomerDetailTest : public CustomerScreenTest {
protected:
    static QString fileAs(const QWidget &s) { return box(s, "txtFileAs").text(); }
    // The third status panel (index 2) holds the customer count, which the tests compare to text
    // such as "4 Customer(s)".
    static QString shownCount(const QWidget &s) { return child<ui::StatusPanels>(s, QStringLiteral("sbCustomer")).panelText(2); }
    static void leave(QLineEdit &field)
    {
        // What leaving the box runs, without moving the real focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // sendEvent delivers the event synchronously. Whatever the box does on losing focus, such
        // as formatting, checking or raising a message, has therefore finished before leave()
        // returns, and the assertions that follow see its result.
        QCoreApplication::sendEvent(&field, &out);
    }
    // setText alone does not run the box's leave handling. type() adds leave(), so the phone dash,
    // the upper-cased postal code and the file-as rebuild happen as if the user had tabbed away.
    static void type(QLineEdit &field, const QString &text)
    {
        field.setText(text);
        leave(field);
    }
};

} // namespace

TEST_F(CustomerDetailTest, newCustomerIsSavedWithItsAddressAndTelephoneInBothLanguages)
{
    // One row per language. The captions and the count are compared exactly, including the '&'
    // mnemonic marker.
    struct Case {
        const char *language;
        const char *close;    // Close's caption once saved
        const char *count;    // status bar after the save
        const char *cancel;   // Close's caption on a new customer
    };
    // The list shows four customers before the save (see the navigation test), so the new one
    // makes "5 Customer(s)".
    const Case cases[] = {
        {"english", "&Close", "5 Customer(s)", "&Cancel"},
        {"french", "&Fermer", "5 Client(s)", "&Annuler"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        // The callback runs while the dialog is up. result is the customer the dialog hands back,
        // which is empty if it was not chosen.
        const std::optional<CustomerObject> result = open(QStringLiteral("New"), [&](QDialog &s) {
            EXPECT_EQ(button(s, "cmdClose").text(), QLatin1String(c.cancel));
            EXPECT_FALSE(button(s, "cmdSelect").isEnabled());
            EXPECT_FALSE(element(s, "cmdMenu", 7).isEnabled());
            // A new customer starts with the title list on index 1, not 0.
            EXPECT_EQ(list(s, "cboTitle").currentIndex(), 1);
            type(box(s, "txtFirst"), QStringLiteral("Zoé"));
            type(box(s, "txtLast"), QStringLiteral("L'Heureux"));
            // Leaving the last-name box builds "Last, First" from the two names typed so far.
            EXPECT_EQ(fileAs(s), QStringLiteral("L'Heureux, Zoé"));
            type(box(s, "txtPhone"), QStringLiteral("5559876"));
            // Seven digits typed are reshaped to the dashed form once the box is left.
            EXPECT_EQ(box(s, "txtPhone").text(), u"555-9876");
            // The street needs no leave handling; its text is read as it stands when Save runs.
            box(s, "txtStreet").setText(QStringLiteral("12 rue de l'Église"));
            // Typed in lower case on purpose: the address query below expects "G1R 4P5".
            type(box(s, "txtPostalCodeZIP"), QStringLiteral("g1r 4p5"));
            // The province index is stored as prov_state_id, so index 10 reads back as 10 in the
            // query below.
            list(s, "cboProvinceState").setCurrentIndex(10);
            // cmdMenu index 0 is Save. The order is Save New Find Prev Next First Last Delete, as
            // the state-table test spells out.
            element(s, "cmdMenu", 0).click();

            // The seeded customer table holds five rows, so the new one is numbered 6.
            EXPECT_EQ(box(s, "txtCustomerNumber").text(), u"6");
            // Once saved, the record is no longer new: the Cancel caption turns back into Close,
            // and Select and Delete (index 7) come on.
            EXPECT_EQ(button(s, "cmdClose").text(), QLatin1String(c.close));
            EXPECT_TRUE(button(s, "cmdSelect").isEnabled());
            EXPECT_TRUE(element(s, "cmdMenu", 7).isEnabled());
            EXPECT_EQ(shownCount(s), QLatin1String(c.count));
            // Activating the screen again must not put it back into the new-customer state. The
            // same captions and enabled Select are therefore checked again after formActivate().
            activate();  // a later activation keeps the saved state
            detail(s).formActivate();
            EXPECT_EQ(button(s, "cmdClose").text(), QLatin1String(c.close));
            EXPECT_TRUE(button(s, "cmdSelect").isEnabled());
            // The saved record matches the screen, so Select closes without a save question.
            // Confirm is counted as 0 below.
            button(s, "cmdSelect").click();  // nothing changed since the save: no question
        });
        ASSERT_TRUE(result);
        // The id comes back padded, so it is compared trimmed.
        EXPECT_EQ(result->Id.trimmed(), u"6");
        EXPECT_EQ(count(Kind::Confirm), 0);
        EXPECT_EQ(fx::text("SELECT customer_file_by || '|' || customer_firstname AS t FROM customer WHERE customer_id = 6"),
                  QStringLiteral("L'Heureux, Zoé|Zoé"));
        // No phone type was chosen, so the number is stored under type 0.
        EXPECT_EQ(fx::text("SELECT phone_number || '|' || phone_type_id AS t FROM telephone_no WHERE customer_id = 6"),
                  u"555-9876|0");
        EXPECT_EQ(fx::text("SELECT address_street || '|' || address_postal_zip || '|' || prov_state_id AS t "
                           "FROM address WHERE customer_id = 6"),
                  QStringLiteral("12 rue de l'Église|G1R 4P5|10"));
        // Removing customer 6 lets the next language run get id 6 again and see the count go from
        // 4 to 5 once more.
        fx::exec("DELETE FROM customer WHERE customer_id = 6");
        flush();
    }
}

TEST_F(CustomerDetailTest, newCustomerWithoutANameIsNotSaved)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        // Cleared per language so that messages() holds only this run's message and the size check
        // of 1 holds.
        ui.clear();
        open(QStringLiteral("New"), [&](QDialog &s) {
            // A file-as of spaces only counts as no name.
            box(s, "txtFileAs").setText(QStringLiteral("   "));
            element(s, "cmdMenu", 0).click();
            // The customer number stays empty because no record was written.
            EXPECT_EQ(box(s, "txtCustomerNumber").text(), QString());
        });
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().front(), std::string(language) == "english"
                                          ? QStringLiteral("Please enter a customer name prior to saving.")
                                          : QStringLiteral("S'il vous plaît entrer un nom de client avant de sauvegarder."));
        // Still the five seeded rows: the refused save added nothing.
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM customer"), 5);
    }
}

TEST_F(CustomerDetailTest, navigationWalksTheListInFiledAsOrderAndStopsAtTheEnds)
{
    // With "1" the screen starts on Adams, Ann, the first entry in filed-as order: Adams, Ann;
    // Baker, Bob; Brown, Bea; Carter, Cy.
    open(QStringLiteral("1"), [&](QDialog &s) {
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        EXPECT_EQ(box(s, "txtStreet").text(), u"2 Main St");
        EXPECT_EQ(shownCount(s), u"4 Customer(s)");
        menuItem(s, "mnuViewNextCustomer").trigger();
        EXPECT_EQ(fileAs(s), u"Baker, Bob");
        EXPECT_EQ(box(s, "txtPhone").text(), u"555-0003");
        menuItem(s, "mnuViewLastCustomer").trigger();
        EXPECT_EQ(fileAs(s), u"Carter, Cy");
        menuItem(s, "mnuViewNextCustomer").trigger();  // past the end: stays, Last and Next disabled
        EXPECT_EQ(fileAs(s), u"Carter, Cy");
        // At the last customer, Last (index 6) and Next (index 4) are off.
        EXPECT_FALSE(element(s, "cmdMenu", 6).isEnabled());
        EXPECT_FALSE(element(s, "cmdMenu", 4).isEnabled());
        menuItem(s, "mnuViewPreviousCustomer").trigger();
        // Previous from Carter lands on Brown, which sits between Baker and Carter in the filed-as
        // order.
        EXPECT_EQ(fileAs(s), u"Brown, Bea");
        menuItem(s, "mnuViewFirstCustomer").trigger();
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        menuItem(s, "mnuViewPreviousCustomer").trigger();  // before the start: stays
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        // At the first customer, First (index 5) and Previous (index 3) are off.
        EXPECT_FALSE(element(s, "cmdMenu", 5).isEnabled());
        EXPECT_FALSE(element(s, "cmdMenu", 3).isEnabled());
    });
    // Moving with nothing edited asks no question.
    EXPECT_EQ(count(Kind::Confirm), 0);
}

TEST_F(CustomerDetailTest, letterButtonsJumpAlternateAndKeepTheCustomerWithoutAMatch)
{
    open(QStringLiteral("5"), [&](QDialog &s) {
        EXPECT_EQ(fileAs(s), u"Carter, Cy");
        // One button covers two letters. Repeated clicks alternate between them: A, then B, then A
        // again.
        QPushButton &ab = element(s, "cmdDir", 0);
        EXPECT_EQ(ab.text(), u"A - B");
        ab.click();
        // lastIndexLetter() holds the letter the last click used, which is how the test tells
        // which half of the pair was searched.
        EXPECT_EQ(detail(s).lastIndexLetter(), u"A");
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        ab.click();
        EXPECT_EQ(detail(s).lastIndexLetter(), u"B");
        EXPECT_EQ(fileAs(s), u"Baker, Bob");
        ab.click();
        // The third click is back on A and shows Adams again.
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        element(s, "cmdDir", 9).click();  // U: nobody, the customer shown stays
        EXPECT_EQ(detail(s).lastIndexLetter(), u"U");
        EXPECT_EQ(fileAs(s), u"Adams, Ann");
        EXPECT_EQ(box(s, "txtStreet").text(), u"2 Main St");
    });
}

TEST_F(CustomerDetailTest, unsavedEditsAskBeforeTheScreenMovesOnAndCancelStays)
{
    // Each case is one way of leaving the customer shown. Every one must ask about unsaved edits
    // first.
    struct Case {
        const char *name;
        std::function<void(QDialog &)> leave;
    };
    const Case moves[] = {
        {"next", [](QDialog &s) { menuItem(s, "mnuViewNextCustomer").trigger(); }},
        {"letter", [](QDialog &s) { element(s, "cmdDir", 1).click(); }},
        {"phone type", [](QDialog &s) {
             // The click handler is called directly after the index change, just as a user's pick
             // would run it.
             list(s, "cboPhoneType").setCurrentIndex(1);
             detail(s).cboPhoneType_Click();
         }},
        {"address type", [](QDialog &s) {
             list(s, "cboAddressType").setCurrentIndex(1);
             detail(s).cboAddressType_Click();
         }},
    };
    for (const Case &move : moves) {
        SCOPED_TRACE(move.name);
        ui.clear();
        // Answers are queued in the order the two questions come: Cancel for the first move, Yes
        // for the second.
        ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
        ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
        open(QStringLiteral("2"), [&](QDialog &s) {
            box(s, "txtPhone").setText(QStringLiteral("555-7777"));
            box(s, "txtStreet").setText(QStringLiteral("9 Elm St"));
            move.leave(s);
            EXPECT_EQ(box(s, "txtPhone").text(), u"555-7777");  // Cancel: still on the edits
            EXPECT_EQ(box(s, "txtStreet").text(), u"9 Elm St");
            // A cancelled type change also puts the list back on type 0, so the edits stay tied to
            // the type they were typed for.
            EXPECT_EQ(list(s, "cboPhoneType").currentIndex(), 0);
            EXPECT_EQ(list(s, "cboAddressType").currentIndex(), 0);
            move.leave(s);  // Yes: saved first
        });
        // One question per move: the cancelled one and the accepted one.
        EXPECT_EQ(count(Kind::Confirm), 2);
        // The question offers Cancel, which is what lets the move be refused.
        EXPECT_TRUE(ui.calls()[0].withCancel);
        EXPECT_EQ(ui.calls()[0].text, QStringLiteral("You have made changes to this customer, would you like to save "
                                                      "your changes before proceeding?"));
        // Yes saved the edits under type 0, the type that was shown when they were typed.
        EXPECT_EQ(fx::text("SELECT phone_number AS t FROM telephone_no WHERE customer_id = 2 AND phone_type_id = 0"),
                  u"555-7777");
        EXPECT_EQ(fx::text("SELECT address_street AS t FROM address WHERE customer_id = 2 AND address_type_id = 0"),
                  u"9 Elm St");
        // The seeded values are restored so the next move starts from the same record and the same
        // stored values.
        fx::exec("UPDATE telephone_no SET phone_number = '555-0002' WHERE customer_id = 2");
        fx::exec("UPDATE address SET address_street = '2 Main St' WHERE customer_id = 2");
        flush();
    }
}

TEST_F(CustomerDetailTest, newAndNextAskWithoutWaitingAndGoOnInsideTheAnswer)
{
    // A change typed, then New or Next: the question is up, the command has returned and nothing
    // has moved. Once the answer's own handling returns, Yes has stored the change and the command
    // has gone on (a blank new customer, or the next one shown), so a key typed right after the
    // answer reaches that record; No goes on without storing; Cancel stays on the change.
    using basic::QuestionAnswer;
    // stored is what customer 2's home street holds afterwards. goesOn says whether the command
    // carries on past the question.
    struct Case {
        const char *name;
        int command;  // cmdMenu index
        QuestionAnswer answer;
        const char *stored;  // customer 2's street afterwards
        bool goesOn;
    };
    // Command 1 is New and 4 is Next. No still goes on, but it drops the edit, so the street stays
    // "2 Main St".
    const Case cases[] = {
        {"new, yes", 1, QuestionAnswer::Yes, "9 Elm St", true},
        {"new, no", 1, QuestionAnswer::No, "2 Main St", true},
        {"new, cancel", 1, QuestionAnswer::Cancel, "2 Main St", false},
        {"next, yes", 4, QuestionAnswer::Yes, "9 Elm St", true},
        {"next, cancel", 4, QuestionAnswer::Cancel, "2 Main St", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh AnswersLater per case, so no question is left pending from an earlier case.
        testsupport::AnswersLater later;
        QString idAfter;
        open(QStringLiteral("2"), [&](QDialog &s) {
            // While service lives, questions reach later instead of being answered at once. The
            // asking() check after the click relies on this.
            const basic::ScopedUiService service(later);
            box(s, "txtStreet").setText(QStringLiteral("9 Elm St"));
            element(s, "cmdMenu", c.command).click();
            // ASSERT inside the lambda returns from the lambda only, so the checks after open()
            // still run.
            ASSERT_TRUE(later.asking());
            EXPECT_EQ(box(s, "txtStreet").text(), u"9 Elm St");
            // While the question is up, nothing has moved: same street, same current customer.
            EXPECT_EQ(shell::gCustomer().Id.trimmed(), u"2");
            later.answer(c.answer);
            EXPECT_FALSE(later.asking());
            // If the command went on, the street box shows something other than "9 Elm St": a
            // blank new customer, or Baker's street after Next.
            EXPECT_EQ(box(s, "txtStreet").text() == u"9 Elm St", !c.goesOn);
            // Captured inside the callback so the check after open() sees the customer current
            // right after the answer.
            idAfter = shell::gCustomer().Id.trimmed();
        });
        EXPECT_EQ(idAfter == u"2", !c.goesOn);
        EXPECT_EQ(fx::text("SELECT address_street AS t FROM address WHERE customer_id = 2 AND address_type_id = 0"),
                  QLatin1String(c.stored));
        fx::exec("UPDATE address SET address_street = '2 Main St' WHERE customer_id = 2");
        flush();
    }
}

TEST_F(CustomerDetailTest, lettersTypeListsSelectAndDeleteAskWithoutWaitingAndGoOnInsideTheAnswer)
{
    // A change typed, then a command that leaves the customer shown: the question is up, the
    // command has returned and nothing has moved. Once the answer's own handling returns, Yes has
    // stored the change and the command has gone on, so a key typed right after the answer reaches
    // what it shows; Cancel stays on the change. Delete's question likewise: the customer is gone,
    // and the screen with it, once the handling of Yes returns.
    using basic::QuestionAnswer;
    struct Case {
        const char *name;
        const char *box;  // changed to "9", or nothing changed
        std::function<void(QDialog &)> command;
        QuestionAnswer answer;
        std::function<bool(QDialog &)> wentOn;
        // The street and home phone are joined with '|'. For example, "9|555-0002" means the
        // street was stored as "9" and the phone kept its seed value.
        const char *stored;  // what customer 2's home address and telephone then hold ("" once deleted)
    };
    // Returns a command bound to one list index. Like the earlier test, it calls the click handler
    // after setting the index.
    const auto addressType = [](int index) {
        return [index](QDialog &s) {
            list(s, "cboAddressType").setCurrentIndex(index);
            detail(s).cboAddressType_Click();
        };
    };
    const auto phoneType = [](int index) {
        return [index](QDialog &s) {
            list(s, "cboPhoneType").setCurrentIndex(index);
            detail(s).cboPhoneType_Click();
        };
    };
    // The second letter button, named here as C-D. From Adams it lands on Carter, Cy, which the
    // Yes case checks.
    const auto letterCD = [](QDialog &s) { element(s, "cmdDir", 1).click(); };
    // Each wentOn test is true only once the command has carried on. For Cancel, "not Adams" would
    // mean it moved anyway.
    const Case cases[] = {
        {"letter, yes", "txtStreet", letterCD, QuestionAnswer::Yes,
         [](QDialog &s) { return box(s, "txtFileAs").text() == u"Carter, Cy"; }, "9|555-0002"},
        {"letter, cancel", "txtStreet", letterCD, QuestionAnswer::Cancel,
         [](QDialog &s) { return box(s, "txtFileAs").text() != u"Adams, Ann"; }, "2 Main St|555-0002"},
        {"address type, yes", "txtStreet", addressType(1), QuestionAnswer::Yes,
         [](QDialog &s) { return list(s, "cboAddressType").currentIndex() == 1 && box(s, "txtStreet").text().isEmpty(); },
         "9|555-0002"},
        {"phone type, no", "txtPhone", phoneType(1), QuestionAnswer::No,
         [](QDialog &s) { return list(s, "cboPhoneType").currentIndex() == 1 && box(s, "txtPhone").text().isEmpty(); },
         "2 Main St|555-0002"},
        {"select, yes", "txtStreet", [](QDialog &s) { button(s, "cmdSelect").click(); }, QuestionAnswer::Yes,
         [](QDialog &s) { return !s.isVisible(); }, "9|555-0002"},
        {"delete, yes", nullptr, [](QDialog &s) { element(s, "cmdMenu", 7).click(); }, QuestionAnswer::Yes,
         [](QDialog &s) { return !s.isVisible(); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AnswersLater later;
        // These start at the values that fail the final checks. An ASSERT that ends the callback
        // early therefore also fails the checks after open().
        bool goneOnWhenAsked = true;
        bool goneOnWhenAnswered = false;
        const std::optional<CustomerObject> result = open(QStringLiteral("2"), [&](QDialog &s) {
            const basic::ScopedUiService service(later);
            if (c.box)
                box(s, c.box).setText(QStringLiteral("9"));
            c.command(s);
            ASSERT_TRUE(later.asking());
            // A screen already hidden while the question is up also counts as having gone on too
            // early.
            goneOnWhenAsked = c.wentOn(s) || !s.isVisible();
            later.answer(c.answer);
            EXPECT_FALSE(later.asking());
            goneOnWhenAnswered = c.wentOn(s);
        }, QString());  // Select enabled
        EXPECT_FALSE(goneOnWhenAsked);
        // Only Cancel stays. No goes on without storing, as the phone-type case shows.
        EXPECT_EQ(goneOnWhenAnswered, c.answer != QuestionAnswer::Cancel);
        EXPECT_EQ(fx::text("SELECT (SELECT address_street FROM address WHERE customer_id = 2 AND address_type_id = 0) "
                           "|| '|' || (SELECT phone_number FROM telephone_no WHERE customer_id = 2 AND phone_type_id "
                           "= 0) AS t"),
                  QLatin1String(c.stored));
        // Only Select hands a customer back. Delete closes with the reserved customer instead (see
        // the delete test below).
        if (std::string(c.name) == "select, yes") {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->Id.trimmed(), u"2");
        }
        // Delete is the last case: after it, this update finds no row for customer 2.
        fx::exec("UPDATE address SET address_street = '2 Main St' WHERE customer_id = 2");
        flush();
    }
}

TEST_F(CustomerDetailTest, aTypedBirthdateCountsAsAChange)
{
    // No drops the typed birthdate and lets the move go on. The single question it answers shows
    // that the typed date counted as a change.
    ui.queueQuestionAnswer(basic::QuestionAnswer::No);
    open(QStringLiteral("2"), [&](QDialog &s) {
        type(box(s, "txtBirthdate"), QStringLiteral("05/05/1998"));  // typed as it is shown
        menuItem(s, "mnuViewNextCustomer").trigger();
        EXPECT_EQ(fileAs(s), u"Baker, Bob");  // No: the edit is dropped, the move goes on
    });
    EXPECT_EQ(count(Kind::Confirm), 1);
    // The stored date is unchanged because the edit was dropped.
    EXPECT_EQ(fx::text("SELECT customer_dob AS t FROM customer WHERE customer_id = 2"), u"01/01/1900");
}

TEST_F(CustomerDetailTest, filedAsIsRebuiltOnlyFromANameThatDiffersFromTheLoadedOne)
{
    open(QStringLiteral("2"), [&](QDialog &s) {
        box(s, "txtFileAs").setText(QStringLiteral("Ann's shop"));
        leave(box(s, "txtFirst"));  // "Ann" as loaded: the hand-typed name stays
        leave(box(s, "txtLast"));
        EXPECT_EQ(fileAs(s), u"Ann's shop");
        // A middle name that differs from the loaded one rebuilds file-as as "Last, First M.",
        // with a period after the initial.
        type(box(s, "txtMiddle"), QStringLiteral("Q"));
        EXPECT_EQ(fileAs(s), u"Adams, Ann Q.");
        box(s, "txtFileAs").setText(QStringLiteral("again by hand"));
        leave(box(s, "txtMiddle"));  // still differs from the loaded middle name: rebuilt each time
        EXPECT_EQ(fileAs(s), u"Adams, Ann Q.");
    });
}

TEST_F(CustomerDetailTest, birthdateAndAmountChecksInBothLanguages)
{
    struct Case {
        const char *field;
        const char *typed;
        // The box's text after leaving. For invalid input this is the reshaped text the box is
        // left with, not what was typed.
        const char *shown;  // the box afterwards
        bool valid;
    };
    // Six or eight digits and the slashed form all become dd/MM/yyyy; "050598" reads as 1998.
    // Blank discounts show "0", while blank charges stay empty.
    const Case cases[] = {
        {"txtBirthdate", "050598", "05/05/1998", true},
        {"txtBirthdate", "05051998", "05/05/1998", true},
        {"txtBirthdate", "05/05/1998", "05/05/1998", true},
        {"txtBirthdate", "5/5/98", "5//5//1998", false},
        {"txtBirthdate", "1/1/1990", "1//1//1990", false},
        {"txtBirthdate", "", "", true},
        {"txtDiscount", "  ", "0", true},
        {"txtDiscount", "12", "12", true},
        {"txtDiscount", "abc", "abc", false},
        {"txtProcessing", "  ", "", true},  // no charge of her own, unlike the discount
        {"txtProcessing", "0", "0", true},
        {"txtProcessing", "x1", "x1", false},
    };
    // Indexed by `which`: 0 birthdate, 1 discount, 2 charge. The French table is in the same
    // order.
    const char *english[] = {
        "Please enter a valid Birthdate.",
        ("Please enter a valid discount amount. The value must be a number (Without the % symbol) indicating a "
         "percentage discount."),
        "Please enter a valid processing charge."};
    const char *french[] = {
        "S'il vous plaît entrer une date de naissance valide.",
        ("S'il vous plaît entrer un taux de rabais valide. La valeur doit etre un numéro (sans le symbole %) "
         "indiquant un pourcentage de rabais."),
        "S'il vous plaît entrer des frais de traitement valides."};
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        // All cases run in one open dialog, one after another. Each case replaces the previous
        // text in its box before leaving it.
        open(QStringLiteral("2"), [&](QDialog &s) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(language) + " " + c.field + " " + c.typed);
                // Cleared so that messages() holds at most this case's message.
                ui.clear();
                QLineEdit &field = box(s, c.field);
                type(field, QLatin1String(c.typed));
                EXPECT_EQ(field.text(), QLatin1String(c.shown));
                // Valid input leaves a white box. Invalid input turns it red, alongside exactly
                // one critical message.
                EXPECT_EQ(field.palette().color(QPalette::Base), c.valid ? QColor(Qt::white) : QColor(Qt::red));
                ASSERT_EQ(messages().size(), c.valid ? 0 : 1);
                if (!c.valid) {
                    const int which = std::string(c.field) == "txtBirthdate" ? 0
                        : std::string(c.field) == "txtDiscount"              ? 1
                                                                             : 2;
                    EXPECT_EQ(messages().front(),
                              QString::fromUtf8(std::string(language) == "english" ? english[which] : french[which]));
                    EXPECT_EQ(ui.calls().front().message.icon, basic::MessageIcon::Critical);
                }
            }
        });
    }
}

TEST_F(CustomerDetailTest, theDiscountAndChargeAreStoredAsTypedOrRefusedWithTheirMessage)
{
    // Each string is typed into both boxes in both languages. The Box rows give, position by
    // position, what is stored or "" where it is refused.
    static constexpr const char *typed[] = {"1e5", "-5", "1 234,5", "1,234.5", "12,50", "150", "100.001"};
    struct Box {
        const char *name;
        const char *column;
        const char *english[std::size(typed)];  // what is stored; "" where refused
        const char *french[std::size(typed)];
        const char *englishMessage;
        const char *frenchMessage;
    };
    // Every discount is refused in English, even "150" and "100.001". French accepts only "12,50",
    // stored as 12.5. The charge accepts "1,234.5" in English and "1 234,5" in French, both stored
    // as 1234.5. It also takes "12,50" in French and "150" in both languages.
    const Box boxes[] = {
        {"txtDiscount", "customer_discount_amt", {"", "", "", "", "", "", ""}, {"", "", "", "", "12.5", "", ""},
         "Please enter a valid discount amount. The value must be a number (Without the % symbol) indicating a "
         "percentage discount.",
         "S'il vous plaît entrer un taux de rabais valide. La valeur doit etre un numéro (sans le symbole %) "
         "indiquant un pourcentage de rabais."},
        {"txtProcessing", "customer_processing_charge", {"", "", "", "1234.5", "", "150", ""},
         {"", "", "1234.5", "", "12.5", "150", ""},
         "Please enter a valid processing charge.", "S'il vous plaît entrer des frais de traitement valides."},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const bool english = language[0] == 'e';
        for (const Box &b : boxes) {
            const std::string column = b.column;
            for (std::size_t i = 0; i < std::size(typed); ++i) {
                SCOPED_TRACE(std::string(language) + " " + b.name + " '" + typed[i] + "'");
                // Both columns are reset for every string, so a refused save can be told apart by
                // finding 3 or 2.5 unchanged.
                fx::exec("UPDATE customer SET customer_discount_amt = '3', customer_processing_charge = '2.5' "
                         "WHERE customer_id = 2");
                ui.clear();
                const QString meant = QLatin1String(english ? b.english[i] : b.french[i]);
                open(QStringLiteral("2"), [&](QDialog &s) {
                    QLineEdit &field = box(s, b.name);
                    field.clear();
                    // Typed key by key rather than set, so the text goes through whatever the box
                    // applies to typing.
                    QTest::keyClicks(&field, QString::fromUtf8(typed[i]));
                    leave(field);
                    EXPECT_EQ(field.text(), QString::fromUtf8(typed[i]));  // never cut nor rewritten
                    element(s, "cmdMenu", 0).click();
                });
                // The column name comes from the table above, not from typed input.
                const QString stored = fx::text("SELECT " + column + " AS t FROM customer WHERE customer_id = 2");
                if (meant.isEmpty()) {
                    const QString message = QString::fromUtf8(english ? b.englishMessage : b.frenchMessage);
                    EXPECT_EQ(messages(), (QStringList{message, message}));  // on leaving, and again at Save
                    // A refused value leaves the stored amount at the value set before opening.
                    EXPECT_EQ(stored, column == "customer_discount_amt" ? u"3" : u"2.5");
                } else {
                    EXPECT_TRUE(messages().isEmpty());
                    EXPECT_EQ(stored, meant);
                }
            }
        }
    }
}

TEST_F(CustomerDetailTest, aChargeBoxLeftEmptyIsStoredEmptyAndATypedZeroIsAChargeOfZero)
{
    // Her orders take the default charge when she has none of her own; a 0 typed is hers.
    struct Case {
        const char *typed;
        const char *stored;
        const char *shownAgain;  // in French
    };
    // Stored with a '.' decimal point whatever the language. French shows it back with a comma,
    // and a zero gets two decimals as "0,00".
    const Case cases[] = {{"", "", ""}, {"  ", "", ""}, {"0", "0", "0,00"}, {"3,25", "3.25", "3,25"}};
    setLanguage("french");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        // Starts from a stored charge each time, so the save has to overwrite it, even when the
        // box is emptied.
        fx::exec("UPDATE customer SET customer_processing_charge = '2.5' WHERE customer_id = 2");
        ui.clear();
        open(QStringLiteral("2"), [&](QDialog &s) {
            QLineEdit &field = box(s, "txtProcessing");
            field.clear();
            QTest::keyClicks(&field, QString::fromUtf8(c.typed));
            leave(field);
            element(s, "cmdMenu", 0).click();
        });
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(fx::text("SELECT customer_processing_charge AS t FROM customer WHERE customer_id = 2"),
                  QLatin1String(c.stored));
        // Reopening shows how the stored value is displayed.
        open(QStringLiteral("2"), [&](QDialog &s) {
            EXPECT_EQ(box(s, "txtProcessing").text(), QLatin1String(c.shownAgain));
        });
    }
}

TEST_F(CustomerDetailTest, theProcessingChargeShowsTwoDecimalsAndIsNoChangeSoShown)
{
    fx::exec("UPDATE customer SET customer_processing_charge = '1234.5' WHERE customer_id = 2");
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        open(QStringLiteral("2"), [&](QDialog &s) {
            // The same stored 1234.5 is shown with the language's group separator and decimal
            // mark, and always with two decimals.
            EXPECT_EQ(box(s, "txtProcessing").text(), language[0] == 'e' ? u"1,234.50" : u"1 234,50");
            // Formatting what was loaded is not a change, so the screen still matches the records.
            EXPECT_TRUE(detail(s).matchesRecords());  // nothing typed
        });
    }
}

TEST_F(CustomerDetailTest, aStoredTextLongerThanItsBoxIsShownWholeAndIsNoChange)
{
    const QString notes = QString(100, u'n');  // the box takes 85 when typed
    // The notes are bound as a parameter, so the 100-character string is passed as it is.
    fx::exec("UPDATE customer SET customer_notes = ? WHERE customer_id = 2", {notes});
    open(QStringLiteral("2"), [&](QDialog &s) {
        QLineEdit &shown = box(s, "txtNotes");
        EXPECT_EQ(shown.text(), notes);
        EXPECT_TRUE(detail(s).matchesRecords());
        // end(false) moves the cursor to the end without selecting, so the key would append rather
        // than replace.
        shown.end(false);
        QTest::keyClicks(&shown, QStringLiteral("x"));
        EXPECT_EQ(shown.text(), notes);  // typing cannot make it longer
    });
}

TEST_F(CustomerDetailTest, leavingATabWithABadValueKeepsTheTab)
{
    open(QStringLiteral("2"), [&](QDialog &s) {
        // Index 3 is the financial tab. Index 0 shows the name frame and the letter buttons, and
        // index 2 holds the birthdate.
        auto &tabs = child<QTabBar>(s, QStringLiteral("tabCustomer"));
        QWidget &financial = child<QWidget>(s, QStringLiteral("frmFinancial"));
        QWidget &letters = child<QWidget>(s, QStringLiteral("pnlDir"));
        tabs.setCurrentIndex(3);
        EXPECT_TRUE(financial.isVisibleTo(&s));
        EXPECT_FALSE(letters.isVisibleTo(&s));
        box(s, "txtDiscount").setText(QStringLiteral("abc"));
        // A bad discount holds the tab on index 3, and the financial frame stays shown.
        tabs.setCurrentIndex(0);
        EXPECT_EQ(tabs.currentIndex(), 3);
        EXPECT_TRUE(financial.isVisibleTo(&s));
        box(s, "txtDiscount").setText(QStringLiteral("5"));
        tabs.setCurrentIndex(2);
        // An impossible date also holds its tab, this time on index 2.
        box(s, "txtBirthdate").setText(QStringLiteral("31/02/2001"));
        tabs.setCurrentIndex(1);
        EXPECT_EQ(tabs.currentIndex(), 2);
        // An empty birthdate passes, so the move to tab 0 goes through.
        box(s, "txtBirthdate").clear();
        tabs.setCurrentIndex(0);
        EXPECT_TRUE(child<QWidget>(s, QStringLiteral("fraCustomerName")).isVisibleTo(&s));
        EXPECT_TRUE(letters.isVisibleTo(&s));
    });
}

TEST_F(CustomerDetailTest, setButtonStatusFollowsTheStateTable)
{
    // Enabled after the state, in the order Save New Find Prev Next First Last Delete, then the
    // letters, mnuFileNew, mnuFileDelete and Select; "-" is left as it was (all enabled before).
    struct Case {
        const char *state;
        const char *expected;
    };
    const Case cases[] = {
        {"Customer_New", "10000000|0|00|0"},
        {"Customer_Save", "11111111|1|11|1"},
        {"NoDefaultCustomer", "11111110|1|10|1"},
        {"CustomerExists", "11111111|1|11|1"},
        {"Last_Record", "11110101|1|11|1"},
        {"First_Record", "11101011|1|11|1"},
        {"customer_new", "11111111|1|11|1"},  // other letter case: the default row
    };
    open(QStringLiteral("2"), [&](QDialog &s) {
        CustomerDetail &screen = detail(s);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.state);
            // Every case starts from Customer_Save, which turns everything on. A control that the
            // state leaves alone therefore reads 1.
            screen.SetButtonStatus(QStringLiteral("Customer_Save"));
            screen.SetButtonStatus(QLatin1String(c.state));
            QString shown;
            // The eight cmdMenu buttons in table order. The fifth letter button (cmdDir 4) stands
            // in for all the letters.
            for (int i = 0; i < 8; ++i)
                shown += element(s, "cmdMenu", i).isEnabled() ? u'1' : u'0';
            shown += u'|';
            // Example: Last_Record gives "11110101", with Next and Last off; First_Record turns
            // off Prev and First.
            shown += element(s, "cmdDir", 4).isEnabled() ? u'1' : u'0';
            shown += u'|';
            shown += menuItem(s, "mnuFileNew").isEnabled() ? u'1' : u'0';
            shown += menuItem(s, "mnuFileDelete").isEnabled() ? u'1' : u'0';
            shown += u'|';
            shown += button(s, "cmdSelect").isEnabled() ? u'1' : u'0';
            EXPECT_EQ(shown, QLatin1String(c.expected));
        }
        // Leaves the screen fully enabled for the close that follows the callback.
        screen.SetButtonStatus(QStringLiteral("Customer_Save"));
    });
}

TEST_F(CustomerDetailTest, escAndTheCloseBoxAskLikeClose)
{
    // Escape and the close box each get Cancel. The Close button gets No, so the screen closes
    // without storing the notes.
    ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
    ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
    ui.queueQuestionAnswer(basic::QuestionAnswer::No);
    const std::optional<CustomerObject> result = open(QStringLiteral("3"), [&](QDialog &s) {
        box(s, "txtNotes").setText(QStringLiteral("likes blue"));
        QTest::keyClick(&s, Qt::Key_Escape);
        // Cancel keeps the dialog open.
        EXPECT_TRUE(s.isVisible());
        s.close();  // the close box
        EXPECT_TRUE(s.isVisible());
        button(s, "cmdClose").click();
        EXPECT_FALSE(s.isVisible());
    });
    EXPECT_EQ(count(Kind::Confirm), 3);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id, u"1");  // closed without choosing
    // No stored the notes, so they read back empty.
    EXPECT_EQ(fx::text("SELECT customer_notes AS t FROM customer WHERE customer_id = 3"), QString());
}

TEST_F(CustomerDetailTest, deleteRefusesCustomerOneAndCustomersWithOrders)
{
    // The order added here is what makes deleting customer 3 refused.
    fx::addOrder(10, 3);
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        ui.clear();
        // Only one confirmation is asked across both attempts. The answer queued for it is Yes, so
        // neither attempt is held back by the question.
        ui.queueConfirmAnswer(true);
        open(QStringLiteral("3"), [&](QDialog &s) {
            element(s, "cmdMenu", 7).click();
            EXPECT_TRUE(s.isVisible());  // not deleted: the screen stays on the customer
            // Points the current customer at the reserved id 1, so the second Delete is refused
            // for that customer.
            shell::gCustomer().Id = QStringLiteral("1");
            element(s, "cmdMenu", 7).click();
            EXPECT_TRUE(s.isVisible());
        });
        const bool english = std::string(language) == "english";
        ASSERT_EQ(count(Kind::Confirm), 1);
        // The question's title follows the language.
        EXPECT_EQ(ui.calls()[0].title, english ? u"CLV Customer Information Screen" : u"Dorvanta");
        // The refusals come in this order: orders first, then the reserved customer.
        EXPECT_EQ(messages(),
                  english ? QStringList({QStringLiteral("Permission denied. Please delete all orders for this customer "
                                                        "prior to deleting this customer."),
                                         QStringLiteral("Sorry, for data integrity reasons, you cannot delete this "
                                                        "customer.")})
                          : QStringList({QStringLiteral("Permission nié. S'il vous plaît effacer toutes les commandes "
                                                        "pour ce client avant d'effacer ce client."),
                                         QStringLiteral("N'est pas disponible actuellement.")}));
        // Both customers are still there.
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM customer WHERE customer_id IN (1, 3)"), 2);
    }
}

TEST_F(CustomerDetailTest, deleteRemovesTheCustomerWithItsAddressesAndTelephonesAndCloses)
{
    // The first Delete question gets No, and the second gets Yes.
    ui.queueConfirmAnswer(false);
    ui.queueConfirmAnswer(true);
    const std::optional<CustomerObject> result = open(QStringLiteral("4"), [&](QDialog &s) {
        // The menu item asks the same question as the Delete button.
        menuItem(s, "mnuFileDelete").trigger();  // No: nothing happens
        EXPECT_TRUE(s.isVisible());
        element(s, "cmdMenu", 7).click();
        EXPECT_FALSE(s.isVisible());
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id, u"1");  // the deleted customer is no choice: the reserved customer, "nothing"
    // The three counts are added, so 0 means the customer, its addresses and its telephones are
    // all gone.
    EXPECT_EQ(fx::number("SELECT (SELECT count(*) FROM customer WHERE customer_id = 4) + (SELECT count(*) FROM "
                         "address WHERE customer_id = 4) + (SELECT count(*) FROM telephone_no WHERE customer_id = 4) "
                         "AS n"),
              0);
}

TEST_F(CustomerDetailTest, menusRunTheCommandsTheirCaptionsName)
{
    open(QStringLiteral("2"), [&](QDialog &s) {
        box(s, "txtNotes").setText(QStringLiteral("regular"));
        // The Save menu item stores at once, as the query right after it shows.
        menuItem(s, "mnuFileSave").trigger();
        EXPECT_EQ(fx::text("SELECT customer_notes AS t FROM customer WHERE customer_id = 2"), u"regular");

        QLineEdit &email = box(s, "txtEmail");
        // Cut, Paste and Undo are checked on the e-mail box, so the window is activated and the
        // box is given focus first.
        s.activateWindow();
        email.setFocus();
        email.setText(QStringLiteral("ann@example.ca"));
        email.selectAll();
        menuItem(s, "mnuEditCut").trigger();
        EXPECT_EQ(email.text(), QString());
        menuItem(s, "mnuEditPaste").trigger();
        EXPECT_EQ(email.text(), u"ann@example.ca");
        // Undo reverses the last edit, the paste, and leaves the box empty again.
        menuItem(s, "mnuEditUndo").trigger();
        EXPECT_EQ(email.text(), QString());

        menuItem(s, "mnuHelpQZV").trigger();
        menuItem(s, "mnuHelpContents").trigger();
        button(s, "cmdHelp").click();
        EXPECT_FALSE(menuItem(s, "mnuFilePrint").isEnabled());
        email.clear();
        menuItem(s, "Close").trigger();
    });
    ASSERT_EQ(count(Kind::About), 1);
    const std::vector<basic::ScriptedUiService::Call> &calls = ui.calls();
    // The first help call is the contents, with no page. The next call, from cmdHelp, names the
    // screen's page.
    const auto help = std::find_if(calls.begin(), calls.end(), [](const auto &c) { return c.kind == Kind::Help; });
    ASSERT_NE(help, calls.end());
    EXPECT_EQ(help->text, QString());            // the contents
    // std::next assumes that a second help call follows the first; the contents call comes before
    // the cmdHelp one.
    EXPECT_EQ(std::next(help)->text, u"Customer.html");
}

TEST_F(CustomerDetailTest, aLoadedCustomerShowsItsLongTextsFromTheirStart)
{
    const QString street = QStringLiteral("1234, boulevard René-Lévesque Ouest, appartement 1501");
    fx::exec("UPDATE address SET address_street = ? WHERE customer_id = 2", {street});
    fx::exec("UPDATE customer SET customer_file_by = 'Lévesque-Gagné de la Côte-Sainte-Catherine, Zoé Amélie' "
             "WHERE customer_id = 2");
    open(QStringLiteral("2"), [&](QDialog &s) {
        for (const char *name : {"txtStreet", "txtFileAs"}) {
            const QLineEdit &shown = box(s, name);
            EXPECT_FALSE(shown.text().isEmpty()) << name;
            // The box with focus may keep its cursor elsewhere, so only unfocused boxes must show
            // their text from the start.
            if (!shown.hasFocus()) {
                EXPECT_EQ(shown.cursorPosition(), 0) << name << ": the start shows, not the end";
            }
        }
        EXPECT_EQ(box(s, "txtStreet").text(), street);
    });
}
