// Saving the shown customer, the save question and the delete of the customer controller.
#include "app/customers/CustomerFunctions.h"

#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerScreens.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"

namespace customers {

using shell::gAddress;
using shell::gCustomer;
using shell::gPhone;

namespace {

// The error location given to runService: the fixed prefix plus the procedure, so "Customer_Save"
// gives "prjCustomer.modCustomer.Customer_Save".
QString location(const char *procedure)
{
    return QStringLiteral("prjCustomer.modCustomer.") + QLatin1String(procedure);
}

// True only when the preference's Language text reads as English; every other language gets the
// French texts.
bool workingLanguageIsEnglish()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

// Every refusal path goes through here, so the busy pointer set by the caller is reset before
// SaveRefused reaches Customer_Save.
QString refused()
{
    ui::setDefaultPointer();
    return QLatin1String(SaveRefused);
}

// The records as they were before the screen was copied into them: a refused or failed save puts
// them back, so what was typed still counts as a change and the save question still asks.
struct ShownRecords {
    // Copied when a ShownRecords is built, so it must be built after the field checks and before
    // Customer_ScreenToObject runs.
    CustomerObject customer = gCustomer();
    AddressObject address = gAddress();
    PhoneObject phone = gPhone();

    QString putBack() const
    {
        gCustomer() = customer;
        gAddress() = address;
        gPhone() = phone;
        return refused();
    }
};

// Returns true, after telling the user, only when Filed As holds nothing but blanks.
bool missingName()
{
    if (!gCustomer().FileBy.trimmed().isEmpty())
        return false;
    basic::uiService().message(basic::languageFromText(gPreference().Language) == basic::Language::English
                                   ? QStringLiteral("Please enter a customer name prior to saving.")
                                   : QStringLiteral("S'il vous plaît entrer un nom de client avant de sauvegarder."),
                               basic::MessageIcon::Critical);
    return true;
}

// Every box is checked again first (a value typed and never left reaches here unchecked); then
// the customer, its address and its telephone are stored together or not at all, and reloaded
// only when stored, so a failure never puts the old record over what was typed.
QString saveShownCustomer(CustomerDetail &screen)
{
    // Must come before checkAllFields: in the reverse order the focused box would be checked
    // before its leave handling had run.
    screen.leaveFocusedBox();
    // A failed check refuses before anything is copied, so there is nothing to put back yet.
    if (!screen.checkAllFields())
        return refused();
    const ShownRecords before;
    // Read from the record as loaded, before the screen is copied in; because of toUpper, "new",
    // "New" and "NEW" all count.
    const bool isNew = gCustomer().Id.toUpper() == u"NEW";
    screen.Customer_ScreenToObject();
    // Only a new customer needs a name here; an existing customer is saved even with a blank Filed
    // As.
    if (isNew && missingName())
        return before.putBack();
    // Any status other than Done, a cancel included, restores the globals, so the values on the
    // screen stay a pending change.
    if (gBusiness().busCustomer_SaveWithContact(gCustomer(), gAddress(), gPhone()) != AccessStatus::Done)
        return before.putBack();
    All_Load(gCustomer());
    // Customer_Save treats this empty string as success.
    return {};
}

basic::ConfirmRequest deleteQuestion()
{
    if (workingLanguageIsEnglish()) {
        return {QStringLiteral("CLV Customer Information Screen"),
                QStringLiteral("Are you sure you want to delete this customer?"), QStringLiteral("Yes"),
                QStringLiteral("No")};
    }
    return {QStringLiteral("Dorvanta"), QStringLiteral("Êtes-vous sur(e) de vouloir effacer cette client?"),
            QStringLiteral("Oui"), QStringLiteral("Non")};
}

void tell(const char *english, const char *french, basic::MessageIcon icon)
{
    basic::uiService().message(workingLanguageIsEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(french),
                               icon);
}

bool mayBeDeleted(ServiceFrame &f)
{
    // The Id is read as a number in English number format, whatever the working language, and the
    // conversion runs inside the frame's step.
    const double number = f.step([] { return basic::CDbl(gCustomer().Id, basic::Language::English); });
    // Only a customer whose Id reads as 1 is kept back; for it the delete question is never asked.
    if (number == 1) {
        tell("Sorry, for data integrity reasons, you cannot delete this customer.",
             "N'est pas disponible actuellement.", basic::MessageIcon::Warning);
        return false;
    }
    return true;
}

// Yes to the question: the customer goes, unless it has orders.
bool deleteShownCustomer()
{
    ui::setBusyPointer();
    const CustomerDeleteResult deleted = gBusiness().busCustomer_Delete(gCustomer(), gCustomer().Id);
    if (deleted.outcome == CustomerDeleteOutcome::Refused) {
        tell("Permission denied. Please delete all orders for this customer prior to deleting this customer.",
             "Permission nié. S'il vous plaît effacer toutes les commandes pour ce client avant d'effacer ce client.",
             basic::MessageIcon::Information);
    }
    if (deleted.outcome != CustomerDeleteOutcome::Deleted) {  // kept: it has orders, or its error box was cancelled
        ui::setDefaultPointer();
        return false;
    }
    // After a delete the globals point at DEFAULT_RECORD and are reloaded, and the buttons are set
    // as for the first record.
    gCustomer().Id = QStringLiteral("DEFAULT_RECORD");
    All_Load(gCustomer());
    customerDetail().SetButtonStatus(QStringLiteral("First_Record"));
    ui::setDefaultPointer();
    return true;
}

} // namespace

QString Customer_Save()
{
    // Starts as the refusal, so a body that stops before assigning still reports SaveRefused.
    QString result = QLatin1String(SaveRefused);
    runService(location("Customer_Save"), [&](ServiceFrame &) {
        ui::setBusyPointer();
        CustomerDetail &screen = customerDetail();
        result = saveShownCustomer(screen);
        // On a refusal, refused() has already reset the pointer, and the button state and
        // gRecordStatus keep their old values.
        if (result == QLatin1String(SaveRefused))
            return;
        ui::setDefaultPointer();
        screen.SetButtonStatus(QStringLiteral("Customer_Save"));
        shell::gRecordStatus() = QStringLiteral("Customer_Save");  // later activations keep this state
    });
    return result;
}

void Customer_ConfirmSaveChangesThen(std::function<void()> next)
{
    // Runs each piece of work in its own runService under the same location; it is also handed to
    // decideThen, which uses it to run the rule's later steps.
    const auto step = [](const std::function<void()> &work) {
        runService(location("Customer_ConfirmSaveChanges"), [&](ServiceFrame &) { work(); });
    };
    step([&] {
        // next is captured by value because the decision may arrive after this function has
        // returned; only Go continues, and any other decision ends here.
        customerDetail().closeRule().decideThen(step, [next](shell::CloseRule::Decision decision) {
            if (decision == shell::CloseRule::Decision::Go)
                next();
        });
    });
}

basic::ConfirmRequest customerSaveQuestion()
{
    if (workingLanguageIsEnglish()) {
        return {QStringLiteral("Dorvanta"),
                QStringLiteral("You have made changes to this customer, would you like to save your changes before "
                               "proceeding?"),
                QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")};
    }
    return {QStringLiteral("Dorvanta"),
            QStringLiteral("Vous avez apporté des modifications à ce client. Désirez-vous les enregistrer avant de "
                           "continuer?"),
            QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("&Annuler")};
}

void Customer_DeleteThen(std::function<void()> deleted)
{
    runService(location("Customer_Delete"), [&](ServiceFrame &f) {
        if (!mayBeDeleted(f))
            return;
        // deleted is captured by value because the answer may arrive after this runService has
        // finished.
        ui::askDestructiveConfirmationThen(deleteQuestion(), [deleted](bool yes) {
            if (!yes)
                return;
            // done stays false if the inner body stops early, so deleted is called only after a
            // completed delete.
            bool done = false;
            runService(location("Customer_Delete"), [&](ServiceFrame &) {
                done = false;
                done = deleteShownCustomer();
            });
            if (done)
                deleted();
        });
    });
}

} // namespace customers
