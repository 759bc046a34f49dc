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

using Loaded = std::function<void(std::optional<CustomerObject>)>;

// The frame of the entry point, around each of its steps.
void runEntry(const std::function<void()> &body)
{
    runService(QStringLiteral("prjCustomer.classCustomer.cCustomer_Load"), [&](ServiceFrame &) { body(); });
}

// Opens `screen` without waiting; `tail` runs in the entry point's frame once it has closed, and
// `then` gets what the tail made of it.
void openThen(QDialog &screen, std::function<std::optional<CustomerObject>()> tail, Loaded then)
{
    ui::setDefaultPointer();
    ui::ScreenHost::instance().openModal(screen, [tail = std::move(tail), then = std::move(then)](int) {
        std::optional<CustomerObject> result;
        runEntry([&] {
            result.reset();
            result = tail();
        });
        then(std::move(result));
    });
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

// The customer screen on the records prepared; `then` gets the customer it leaves in gCustomer().
void showDetailThen(Loaded then)
{
    openThen(
        customerDetail(),
        [] {
            const CustomerObject shown = gCustomer();
            gCustomer() = CustomerObject();
            return shown;
        },
        std::move(then));
}

// "Find": the search, then the screen on the customer chosen; Cancel (customer 1) opens no screen.
void findThen(Loaded then)
{
    ui::setDefaultPointer();
    ui::ScreenHost::instance().openModal(customerSearch(), [then = std::move(then)](int) mutable {
        bool chosen = false;
        runEntry([&] {
            chosen = false;
            if (gCustomer().Id == u"1")
                return;  // the search was cancelled
            shell::gRecordStatus() = QStringLiteral("CustomerExists");
            All_Load(gCustomer());
            chosen = true;
        });
        if (chosen)
            showDetailThen(std::move(then));
        else
            then(std::nullopt);
    });
}

// "FindOnly": the search alone; `then` gets the customer chosen, loaded.
void findOnlyThen(Loaded then)
{
    CustomerSearch &search = customerSearch();
    search.setSelectCaption(QStringLiteral("Select"));
    openThen(
        search,
        []() -> std::optional<CustomerObject> {
            if (gCustomer().Id.isEmpty())
                return std::nullopt;
            gBusiness().busGetCustomer(gCustomer(), QStringLiteral("ID"));
            return gCustomer();
        },
        std::move(then));
}

// "New", "1" or a customer number: the records onto the screen, which then opens.
void prepareRecords(const QString &mode)
{
    const QString command = mode.toLower();
    if (command == u"1") {
        gCustomer().Id = QStringLiteral("DEFAULT_RECORD");
        All_Load(gCustomer());
    } else if (command == u"new") {
        createNewRecords(gPreference().Processing_Charge);
        customerDetail().Customer_ObjectToScreen();
        shell::gRecordStatus() = QStringLiteral("Customer_New");
    } else {
        gCustomer().Id = mode;
        All_Load(gCustomer());
        shell::gRecordStatus() = QStringLiteral("CustomerExists");
    }
}

void loadAndShowThen(const QString &mode, const QString &selectSwitch, Loaded then)
{
    gCustomer() = CustomerObject();
    gAddress() = AddressObject();
    gPhone() = PhoneObject();
    gPreference() = PreferenceObject();
    shell::GetSystemInfo(gPreference());
    gPreference().ScreenSelect = selectSwitch == u"off" ? QStringLiteral("off") : QString();
    const QString command = mode.toLower();
    if (command == u"findonly") {
        findOnlyThen(std::move(then));
    } else if (command == u"find") {
        findThen(std::move(then));
    } else {
        prepareRecords(mode);
        showDetailThen(std::move(then));
    }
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
    return answer == QLatin1String(SaveRefused);
}

void cCustomer_LoadThen(const QString &mode, const QString &selectSwitch, Loaded then)
{
    // Opening the last screen is each road's last step: once it is done the screen gives `then`
    // the result; a failure before it (the error box left by Cancel) gives no result at once.
    bool handedOn = false;
    runEntry([&] {
        loadAndShowThen(mode, selectSwitch, then);
        handedOn = true;
    });
    if (!handedOn)
        then(std::nullopt);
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
