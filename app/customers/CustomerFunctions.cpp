#include "app/customers/CustomerFunctions.h"

#include <vector>

#include "app/customers/CustomerCodes.h"
#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerScreens.h"
#include "app/customers/CustomerSearch.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Language.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ScreenHost.h"

namespace customers {

using shell::gAddress;
using shell::gCustomer;
using shell::gPhone;

namespace {

// Positions in the preferred-language list.
constexpr int EnglishPosition = 0;
constexpr int FrenchPosition = 1;

void runProcedure(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjCustomer.modCustomer.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

int showModal(QDialog &screen)
{
    return ui::ScreenHost::instance().showModal(screen);
}

// A new customer with its new address and telephone, in the settings' language.
void createNewRecords(const QString &processingCharge)
{
    const QString language = gPreference().Language;
    gCustomer().Create(language, processingCharge);
    // The preferred language starts as the working language, never the previous customer's.
    gCustomer().Language =
        positionText(basic::languageFromText(language) == basic::Language::French ? FrenchPosition : EnglishPosition);
    gAddress().Create(language);
    gAddress().ProvState = gPreference().Location;
    gPhone().Create(language);
}

// "New", "Find", "FindOnly", "1" or a customer number; false when no customer screen is to open.
bool prepareRecords(const QString &mode)
{
    const QString command = mode.toLower();
    if (command == u"1") {
        gCustomer().Id = QStringLiteral("DEFAULT_RECORD");
        All_Load(gCustomer());
    } else if (command == u"new") {
        createNewRecords(gPreference().Processing_Charge);
        customerDetail().Customer_ObjectToScreen();
        shell::gRecordStatus() = QStringLiteral("Customer_New");
    } else if (command == u"find") {
        ui::setDefaultPointer();
        showModal(customerSearch());
        if (gCustomer().Id == u"1")
            return false;  // the search was cancelled
        shell::gRecordStatus() = QStringLiteral("CustomerExists");
        All_Load(gCustomer());
    } else {
        gCustomer().Id = mode;
        All_Load(gCustomer());
        shell::gRecordStatus() = QStringLiteral("CustomerExists");
    }
    return true;
}

std::optional<CustomerObject> findOnly()
{
    CustomerSearch &search = customerSearch();
    search.setSelectCaption(QStringLiteral("Select"));
    ui::setDefaultPointer();
    showModal(search);
    if (gCustomer().Id.isEmpty())
        return std::nullopt;
    gBusiness().busGetCustomer(gCustomer(), QStringLiteral("ID"));
    return gCustomer();
}

std::optional<CustomerObject> loadAndShow(const QString &mode, const QString &selectSwitch)
{
    gCustomer() = CustomerObject();
    gAddress() = AddressObject();
    gPhone() = PhoneObject();
    gPreference() = PreferenceObject();
    shell::GetSystemInfo(gPreference());
    gPreference().ScreenSelect = selectSwitch == u"off" ? QStringLiteral("off") : QString();
    if (mode.toLower() == u"findonly")
        return findOnly();
    if (!prepareRecords(mode))
        return std::nullopt;
    ui::setDefaultPointer();
    showModal(customerDetail());
    const CustomerObject shown = gCustomer();
    gCustomer() = CustomerObject();
    return shown;
}

// The four moves share one pattern; Next and Prev disable two buttons when the list did not move.
void move(const char *name, const char *command, const char *state, std::vector<int> endButtons)
{
    Customer_ConfirmSaveChangesThen([name, command, state, endButtons = std::move(endButtons)] {
        runProcedure(name, [&] {
            const QString before = gCustomer().Id;
            gCustomer().Id = QLatin1String(command);
            All_Load(gCustomer());
            CustomerDetail &screen = customerDetail();
            if (gCustomer().Id == before) {
                for (int button : endButtons)
                    screen.disableMenuButton(button);
            }
            screen.SetButtonStatus(QLatin1String(state));
        });
    });
}

} // namespace

bool stopsTheStep(const QString &answer)
{
    return answer == QLatin1String(SaveRefused) || answer == QLatin1String(SaveCancelled);
}

std::optional<CustomerObject> cCustomer_Load(const QString &mode, const QString &selectSwitch)
{
    std::optional<CustomerObject> result;
    runService(QStringLiteral("prjCustomer.classCustomer.cCustomer_Load"), [&](ServiceFrame &) {
        result.reset();
        result = loadAndShow(mode, selectSwitch);
    });
    return result;
}

void Customer_Load(CustomerObject &customer)
{
    runProcedure("Customer_Load", [&] {
        customer.Clear();
        gBusiness().busCustomer_Load(customer, QString());
    });
}

void All_Load(CustomerObject &customer)
{
    runProcedure("All_Load", [&] {
        Customer_Load(customer);
        if (customer.Id == u"EOF")
            return;
        // The customer loaded is shown, then its first address and telephone replace the ones shown.
        CustomerDetail &screen = customerDetail();
        screen.Customer_ObjectToScreen();
        gAddress().Id = QStringLiteral("DEFAULT_RECORD");
        gAddress().AddType = QStringLiteral("0");
        screen.setAddressTypeIndex(0);
        Address_Load(customer.Id, gAddress());
        gPhone().Id = QStringLiteral("DEFAULT_RECORD");
        gPhone().PhoneType = QStringLiteral("0");
        screen.setPhoneTypeIndex(0);
        Phone_Load(customer.Id, gPhone());
        if (customer.Id.toLower() == u"new")
            screen.SetButtonStatus(QStringLiteral("NoDefaultCustomer"));
    });
}

void Address_Load(const QString &customerId, AddressObject &address)
{
    runProcedure("Address_Load", [&] {
        CustomerDetail &screen = customerDetail();
        screen.Address_ClearScreen();
        address.Clear();
        gBusiness().busAddress_Load(customerId, address);
        screen.Address_ObjectToScreen();
        if (address.ProvState.isEmpty())
            screen.setProvinceIndex(leadingNumber(gPreference().Province));
    });
}

void Phone_Load(const QString &customerId, PhoneObject &phone)
{
    runProcedure("Phone_Load", [&] {
        CustomerDetail &screen = customerDetail();
        screen.Phone_ClearScreen();
        phone.Clear();
        gBusiness().busTelephone_Load(customerId, phone);
        screen.Phone_ObjectToScreen();
    });
}

void Customer_New()
{
    runProcedure("Customer_New", [] {
        Customer_ConfirmSaveChangesThen([] {
            runProcedure("Customer_New", [] {
                createNewRecords(QString());
                CustomerDetail &screen = customerDetail();
                screen.Customer_ObjectToScreen();
                screen.SetButtonStatus(QStringLiteral("Customer_New"));
                shell::gRecordStatus() = QStringLiteral("Customer_New");
                screen.setTitleIndex(1);
                screen.rememberNewRecordShown();
            });
        });
    });
}

void Customer_Find()
{
    runProcedure("Customer_Find", [] {
        Customer_ConfirmSaveChangesThen([] {
            const QString shown = gCustomer().Id;
            // The customer chosen is shown once the search has closed, before the next key.
            ui::ScreenHost::instance().openModal(customerSearch(), [shown](int) {
                runProcedure("Customer_Find", [&shown] {
                    if (gCustomer().Id == u"1")
                        gCustomer().Id = shown;  // cancelled: the customer shown before comes back
                    All_Load(gCustomer());
                    ui::setDefaultPointer();
                });
            });
        });
    });
}

void Customer_Next()
{
    runProcedure("Customer_Next", [] { move("Customer_Next", "NEXT_RECORD", "Next_Record", {6, 4}); });
}

void Customer_Prev()
{
    runProcedure("Customer_Prev", [] { move("Customer_Prev", "PREV_RECORD", "Prev_Record", {5, 3}); });
}

void Customer_First()
{
    runProcedure("Customer_First", [] { move("Customer_First", "FIRST_RECORD", "First_Record", {}); });
}

void Customer_Last()
{
    runProcedure("Customer_Last", [] { move("Customer_Last", "LAST_RECORD", "Last_Record", {}); });
}

} // namespace customers
