#include "app/orders/OrderDetail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "app/customers/CustomerFunctions.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/db/TextCompare.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/basic/Language.h"

namespace orders {

using shell::gCustomer;
using shell::gOrder;

namespace {

/// The prompts of the customer choice: caption "Dorvanta", buttons in the working language.
bool ask(const QString &message)
{
    return askOrderQuestion(message);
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
    int found = -1;
    for (int i = 0; !name.isEmpty() && i < m_customerList->count(); ++i) {
        if (db::beginsWithTyped(m_customerList->item(i)->text(), name)) {
            found = i;
            break;
        }
    }
    m_customerList->setCurrentRow(found);
    return found;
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

void OrderDetail::offerExemptions(const QString &message)
{
    if (!ask(message))
        return;
    if (gCustomer().GST_Exempt == u"y")
        m_tax1->setText(QStringLiteral("0"));
    if (gCustomer().PST_Exempt == u"y")
        m_tax2->setText(QStringLiteral("0"));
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
        const int found = lookupCustomer(typed);
        if (found < 0) {
            if (typed.trimmed().isEmpty())
                m_customerId->setText(QStringLiteral("1"));  // no customer yet: the save will say so
            else
                refuseUnknownCustomer();
            return;
        }
        const QString id = QString::number(m_customerList->item(found)->data(Qt::UserRole).toInt());
        if (id == m_chosenCustomerId) {
            // The order's own customer: its rates, exemptions and charge stay as the order has them,
            // and the click that left the box goes through unasked.
            m_customerId->setText(id);
            clearCustomerMarkWhenChosen();
            return;
        }
        loadChosenCustomer(id);
        m_chosenCustomerId = id;
        const CustomerObject &customer = gCustomer();
        const PreferenceObject &settings = gPreference();
        const bool english = basic::languageFromText(settings.Language) == basic::Language::English;
        if (isExempt(customer)) {
            const QString taxes = exemptTaxes(customer, english);
            offerExemptions(english ? QStringLiteral("This customer is exempt from: %1. Would you like to change the "
                                                     "default tax amount to 0% ?")
                                          .arg(taxes)
                                    : QStringLiteral("Ce client est exempt de: %1. Est-ce que vous voulez changer la "
                                                     "quantité d'impôts de défaut à 0 % ?")
                                          .arg(taxes));
        } else {
            if (customer.GST_Exempt == u"n")
                m_tax1->setText(settings.Tax1_Amount);
            if (customer.PST_Exempt == u"n")
                m_tax2->setText(settings.Tax2_Amount);
        }
        const basic::Language language = workingLanguage();
        // No charge on the order: the customer's own charge is not offered, nor the default written.
        if (basic::tryCDbl(m_charge->text(), language).value_or(basic::Val(m_charge->text())) != 0) {
            const QString own = customer.Processing_Charge;
            if (!own.trimmed().isEmpty() && own != settings.Processing_Charge && own.trimmed() != u"0") {
                const QString question =
                    english
                        ? QStringLiteral("This customer has a unique processing charge. Would you like to use it ?")
                        : QStringLiteral("Ce client à un de frais de traitement unique. Est-ce que vous voulez "
                                         "l'utiliser ?");
                if (ask(question))
                    m_charge->setText(shownCharge(own));
            } else {
                m_charge->setText(shownCharge(settings.Processing_Charge));
            }
        }
        takeCustomersTaxes();
    });
}

void OrderDetail::takeCustomersTaxes()
{
    // The rates another customer brought (an accepted exemption, the default rates back) reach the
    // order and, when the user applies them, its lines; the totals show them at once.
    takeTaxSettings();
    CalculateAll();
}

void OrderDetail::offerReturnedCustomersDefaults()
{
    // A customer chosen through the customer screens is set by code, yet the user chose it: the
    // order now holds something closing must not drop unasked.
    m_closeRule->markChanged();
    // The customer the customer screens returned, by its own number: two customers filed under
    // the same name must not be taken for one another.
    loadChosenCustomer(m_customerId->text().trimmed());
    m_chosenCustomerId = m_customerId->text().trimmed();
    if (isExempt(gCustomer())) {
        offerExemptions(QStringLiteral(
            "This customer is exempt from taxes. Would you like to change the default tax amount to 0% ?"));
    }
    const QString own = gCustomer().Processing_Charge;
    if (!own.trimmed().isEmpty() &&
        ask(QStringLiteral("This customer has a default processing charge. Would you like to use it ?")))
        m_charge->setText(shownCharge(own));
    takeCustomersTaxes();
}

void OrderDetail::showOrdersCustomerAgain()
{
    const QString id = m_customerId->text().trimmed();
    int row = -1;
    for (int i = 0; basic::Val(id) > 1 && i < m_customerList->count(); ++i) {
        if (QString::number(m_customerList->item(i)->data(Qt::UserRole).toInt()) == id) {
            row = i;
            break;
        }
    }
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
    if (!settleBox())
        return;
    runOrderDetailStep("cmdCustomer_Click", [this] {
        ui::setBusyPointer();
        gCustomer() = customers::cCustomer_Load(QStringLiteral("New"), QString()).value_or(CustomerObject());
        ui::setDefaultPointer();
        m_customer->clear();
        m_customerList->clear();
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
        m_customerId->setText(returned.Id.trimmed());
        m_customer->setCurrentIndex(lookupCustomer(returned.FileBy));
        m_customer->setEditText(returned.FileBy);
        gOrder().Customer_ID = returned.Id.trimmed();
        offerReturnedCustomersDefaults();
    });
}

void OrderDetail::cmdFindCustomer_Click()
{
    if (!settleBox())
        return;
    runOrderDetailStep("cmdFindCustomer_Click", [this] {
        const std::optional<CustomerObject> found = customers::cCustomer_Load(QStringLiteral("FindOnly"), QString());
        ui::setDefaultPointer();
        if (!found)
            return;
        gCustomer() = *found;  // customer 1 after a cancel, whose discount defaults new lines take
        if (found->Id.trimmed() == u"1" || found->Id.trimmed().isEmpty())
            return;  // cancelled: nothing changes on the screen
        m_customer->setCurrentIndex(lookupCustomer(found->FileBy));
        m_customer->setEditText(found->FileBy);
        m_customerId->setText(found->Id.trimmed());
        offerReturnedCustomersDefaults();
    });
}

} // namespace orders
