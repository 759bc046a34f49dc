#include "app/orders/OrderDetail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <utility>

#include "app/customers/CustomerFunctions.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/basic/Language.h"

namespace orders {

using shell::gCustomer;
using shell::gOrder;

namespace {

/// The prompts of the customer choice when leaving the customer box: asked and answered before
/// the box's leaving goes on.
void askAndWait(const QString &message, std::function<void(bool yes)> answered)
{
    answered(askOrderQuestion(message));
}

QString shownCharge(const QString &charge)
{
    return basic::Format(charge, u"##,##0.00", workingLanguage());
}

/// The taxes the customer is exempt from, as the exemption prompt names them.
QString exemptTaxes(const CustomerObject &customer, bool english)
{
    QString list;
    if (customer.GST_Exempt.trimmed() == u"y")
        list += english ? QStringLiteral("GST/HST ") : QStringLiteral("TPS/TVH ");
    if (customer.PST_Exempt.trimmed() == u"y")
        list += english ? QStringLiteral("PST ") : QStringLiteral("TQP ");
    return list.trimmed();
}

bool isExempt(const CustomerObject &customer)
{
    return customer.GST_Exempt.trimmed() == u"y" || customer.PST_Exempt.trimmed() == u"y";
}

} // namespace

int OrderDetail::lookupCustomer(const QString &name)
{
    // A whole name is its customer's (the first of her namesakes) before any longer name it begins,
    // also when it is hers only with the accents aside; among whole names, or among longer ones, a
    // name as typed before one that differs from it only by accents.
    const int found = m_customer->entryNamedBy(name);
    m_customerList->setCurrentRow(found);
    return found;
}

int OrderDetail::customerRow(const QString &id) const
{
    for (int i = 0; basic::Val(id) > 1 && i < m_customerList->count(); ++i) {
        if (customerIdAt(i) == id)
            return i;
    }
    return -1;
}

QString OrderDetail::customerIdAt(int row) const
{
    return QString::number(m_customerList->item(row)->data(Qt::UserRole).toInt());
}

bool OrderDetail::keepsChosenCustomer(const QString &typed) const
{
    if (basic::Val(m_chosenCustomerId) <= 1)
        return false;  // the placeholder: nobody was chosen yet
    if (typed == m_chosenCustomerText)
        return true;  // the box still names her: nothing to look up
    const int row = customerRow(m_chosenCustomerId);
    if (row < 0 || typed.trimmed().isEmpty())
        return false;
    // A whole name names exactly the customers filed under it: she stays only if she is one of
    // them. A text that is nobody's whole name keeps her when it begins hers.
    return m_customer->entryNamedBy(typed, row) == row;
}

QString OrderDetail::customerNamedBy(const QString &typed)
{
    // The list's own row tells namesakes apart; a name only finds the first of them.
    const int picked = std::exchange(m_pickedCustomerRow, -1);
    if (picked >= 0 && picked < m_customerList->count() && m_customerList->item(picked)->text() == typed) {
        m_customerList->setCurrentRow(picked);
        return customerIdAt(picked);
    }
    if (keepsChosenCustomer(typed)) {
        m_customerList->setCurrentRow(customerRow(m_chosenCustomerId));
        return m_chosenCustomerId;
    }
    const int found = lookupCustomer(typed);
    return found < 0 ? QString() : customerIdAt(found);
}

void OrderDetail::showCustomerNamed()
{
    // Her name as she is filed: a text that found her only with the accents or case aside
    // ("gagne, elise" for "Gagné, Élise") is not left for another customer's name.
    const int row = m_customerList->currentRow();
    if (row < 0)
        return;
    selectCustomerRow(row);
    const QString name = m_customerList->item(row)->text();
    if (m_customer->currentText() != name)
        m_customer->setEditText(name);
}

void OrderDetail::rememberChosenCustomer(const QString &id)
{
    m_chosenCustomerId = id;
    m_chosenCustomerText = m_customer->currentText();
    m_pickedCustomerRow = -1;
}

void OrderDetail::selectCustomerRow(int row)
{
    // Both lists on her row: the arrow keys and the wheel step from her, not from the top.
    m_customerList->setCurrentRow(row);
    m_customer->setCurrentIndex(row);
}

void OrderDetail::showReturnedCustomer(const QString &id, const QString &fileBy)
{
    selectCustomerRow(customerRow(id));
    m_customer->setEditText(fileBy);
    m_customerId->setText(id);
}

void OrderDetail::loadChosenCustomer(const QString &id)
{
    gCustomer() = CustomerObject();
    gCustomer().Id = id;
    m_customerId->setText(id);
    gBusiness().busCustomer_Load(gCustomer(), QString());
    clearCustomerMarkWhenChosen();
}

void OrderDetail::clearCustomerMarkWhenChosen()
{
    // The red of a refused save goes as soon as the box names a real customer again, whichever
    // way it was chosen; a name that matches nobody keeps it.
    if (basic::Val(m_customerId->text()) > 1)
        markCustomer(true);
}

void OrderDetail::offerExemptions(const QString &message, const CustomerQuestion &ask, std::function<void()> next)
{
    ask(message, [screen = QPointer<OrderDetail>(this), next = std::move(next)](bool yes) {
        if (!screen)
            return;
        if (yes && gCustomer().GST_Exempt == u"y")
            screen->m_tax1->setText(QStringLiteral("0"));
        if (yes && gCustomer().PST_Exempt == u"y")
            screen->m_tax2->setText(QStringLiteral("0"));
        next();
    });
}

void OrderDetail::refuseUnknownCustomer()
{
    // No customer is chosen while the box names nobody, so a save is refused too.
    m_customerId->setText(QStringLiteral("1"));
    refuseField(*m_customer, noCustomerMessage(), true);
}

void OrderDetail::cboCustomer_LostFocus()
{
    runOrderDetailStep("cboCustomer_LostFocus", [this] {
        const QString typed = m_customer->currentText();
        const QString id = customerNamedBy(typed);
        if (id.isEmpty()) {
            if (typed.trimmed().isEmpty())
                m_customerId->setText(QStringLiteral("1"));  // no customer yet: the save will say so
            else
                refuseUnknownCustomer();
            return;
        }
        showCustomerNamed();
        if (id == m_chosenCustomerId) {
            // The order's own customer: its rates, exemptions and charge stay as the order has them,
            // and the click that left the box goes through unasked.
            m_customerId->setText(id);
            rememberChosenCustomer(id);
            clearCustomerMarkWhenChosen();
            return;
        }
        loadChosenCustomer(id);
        rememberChosenCustomer(id);
        const CustomerObject &customer = gCustomer();
        const PreferenceObject &settings = gPreference();
        const bool english = basic::languageFromText(settings.Language) == basic::Language::English;
        const auto offerCharge = [this, english] {
            offerCustomersCharge(english ? QStringLiteral("This customer has a unique processing charge. Would you "
                                                          "like to use it ?")
                                         : QStringLiteral("Ce client à un de frais de traitement unique. Est-ce que "
                                                          "vous voulez l'utiliser ?"),
                                 askAndWait, [this] { takeCustomersTaxes(); });
        };
        if (isExempt(customer)) {
            const QString taxes = exemptTaxes(customer, english);
            offerExemptions(english ? QStringLiteral("This customer is exempt from: %1. Would you like to change the "
                                                     "default tax amount to 0% ?")
                                          .arg(taxes)
                                    : QStringLiteral("Ce client est exempt de: %1. Est-ce que vous voulez changer la "
                                                     "quantité d'impôts de défaut à 0 % ?")
                                          .arg(taxes),
                            askAndWait, offerCharge);
        } else {
            if (customer.GST_Exempt == u"n")
                m_tax1->setText(settings.Tax1_Amount);
            if (customer.PST_Exempt == u"n")
                m_tax2->setText(settings.Tax2_Amount);
            offerCharge();
        }
    });
}

void OrderDetail::offerCustomersCharge(const QString &question, const CustomerQuestion &ask, std::function<void()> next)
{
    // One rule whichever way she was chosen (list, typing, Find or New customer).
    const QString shown = m_charge->text();
    if (basic::tryCDbl(shown, workingLanguage()).value_or(basic::Val(shown)) == 0) {
        next();  // no charge on the order: her own is not offered, nor the default written
        return;
    }
    const QString own = gCustomer().Processing_Charge;
    const QString standard = gPreference().Processing_Charge;
    if (own.trimmed().isEmpty() || own == standard) {
        // No charge of her own (her box was left empty), or hers is the default: the default.
        m_charge->setText(shownCharge(standard));
        next();
        return;
    }
    // A charge she was given, 0 included, is hers to take.
    ask(question, [screen = QPointer<OrderDetail>(this), own, next = std::move(next)](bool yes) {
        if (!screen)
            return;
        if (yes)
            screen->m_charge->setText(shownCharge(own));
        next();
    });
}

void OrderDetail::takeCustomersTaxes()
{
    // The rates another customer brought (an accepted exemption, the default rates back) reach the
    // order and, when the user applies them, its lines; the totals show them at once.
    takeTaxSettings();
    CalculateAll();
}

void OrderDetail::offerReturnedCustomersDefaults(const char *step)
{
    // The customer the customer screens returned, by its own number: two customers filed under
    // the same name must not be taken for one another.
    loadChosenCustomer(m_customerId->text().trimmed());
    rememberChosenCustomer(m_customerId->text().trimmed());
    // Each question is answered without a loop of its own: what follows it runs inside the
    // handling of the answer, so a key typed right after it finds the order as the answer left it.
    const CustomerQuestion ask = [step](const QString &message, std::function<void(bool yes)> answered) {
        askOrderQuestionThen(message, false, [step, answered = std::move(answered)](bool yes) {
            runOrderDetailStep(step, [&] { answered(yes); });
        });
    };
    const auto offerCharge = [this, ask] {
        offerCustomersCharge(
            QStringLiteral("This customer has a default processing charge. Would you like to use it ?"), ask,
            [this] { takeCustomersTaxes(); });
    };
    if (isExempt(gCustomer())) {
        offerExemptions(
            QStringLiteral("This customer is exempt from taxes. Would you like to change the default tax amount to 0% ?"),
            ask, offerCharge);
    } else {
        offerCharge();
    }
}

void OrderDetail::showOrdersCustomerAgain()
{
    const QString id = m_customerId->text().trimmed();
    const int row = customerRow(id);
    m_customerList->setCurrentRow(row);
    if (row < 0) {
        if (!id.isEmpty())
            m_customerId->setText(QStringLiteral("1"));  // no longer listed: no customer to keep
        return;
    }
    m_customer->setCurrentIndex(row);
    m_customer->setEditText(m_customerList->item(row)->text());
    clearCustomerMarkWhenChosen();
}

void OrderDetail::cmdCustomer_Click()
{
    runOrderDetailStep("cmdCustomer_Click", [this] {
        ui::setBusyPointer();
        // The customer the screen returns is shown once it has closed, before the next key.
        customers::cCustomer_LoadThen(
            QStringLiteral("New"), QString(),
            [screen = QPointer<OrderDetail>(this)](const std::optional<CustomerObject> &returned) {
                gCustomer() = returned.value_or(CustomerObject());
                if (screen)
                    runOrderDetailStep("cmdCustomer_Click", [&screen] { screen->takeNewCustomer(); });
            });
    });
}

void OrderDetail::takeNewCustomer()
{
    ui::setDefaultPointer();
    m_customer->clear();
    m_customerList->clear();
    m_pickedCustomerRow = -1;  // its row is gone with the old lists
    shell::LoadCustomerList(*m_customerList, *m_customer);
    m_customer->setCurrentIndex(-1);
    const CustomerObject returned = gCustomer();
    // Customer 1 (closed without a choice, or the customer deleted) or one never saved: the
    // order keeps the customer it had, shown again in the refilled box.
    if (returned.Id.trimmed() == u"1" || returned.FileBy.trimmed().isEmpty() || returned.Id.isEmpty()
        || returned.Id.toLower() == u"new") {
        showOrdersCustomerAgain();
        return;
    }
    showReturnedCustomer(returned.Id.trimmed(), returned.FileBy);
    gOrder().Customer_ID = returned.Id.trimmed();
    offerReturnedCustomersDefaults("cmdCustomer_Click");
}

void OrderDetail::cmdFindCustomer_Click()
{
    runOrderDetailStep("cmdFindCustomer_Click", [this] {
        // The customer found is shown once the search has closed, before the next key.
        customers::cCustomer_LoadThen(
            QStringLiteral("FindOnly"), QString(),
            [screen = QPointer<OrderDetail>(this)](const std::optional<CustomerObject> &found) {
                ui::setDefaultPointer();
                if (!found)
                    return;
                gCustomer() = *found;  // customer 1 after a cancel, whose discount defaults new lines take
                if (!screen || found->Id.trimmed() == u"1" || found->Id.trimmed().isEmpty())
                    return;  // cancelled: nothing changes on the screen
                runOrderDetailStep("cmdFindCustomer_Click", [&screen, &found] {
                    screen->showReturnedCustomer(found->Id.trimmed(), found->FileBy);
                    screen->offerReturnedCustomersDefaults("cmdFindCustomer_Click");
                });
            });
    });
}

} // namespace orders
