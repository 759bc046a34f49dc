#include "app/orders/OrderFunctions.h"

#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/OrderSearch.h"
#include "app/orders/OrderTotals.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/CommandScope.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/ScreenHost.h"

namespace orders {

using shell::gOrder;

namespace {

void runProcedure(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjOrder.modOrder.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

/// A save refused by one of its checks: the message in the working language, normal pointer.
QString refuse(const char *english, const char *french)
{
    basic::uiService().message(QString::fromUtf8(englishMessages() ? english : french));
    ui::setDefaultPointer();
    return QString::fromLatin1(SaveRefused);
}

/// Customer 1 is the placeholder of an order whose customer was not chosen yet: it never counts as
/// chosen, so no order is stored for a customer the user did not pick.
bool isChosenCustomer(const QString &customerId)
{
    return basic::Val(customerId) > 1;
}

/// An order needs its date; the empty mask counts as no date.
bool isOrderDate(const QString &text)
{
    const QString date = text.trimmed();
    return !date.isEmpty() && date != u"//" && shell::isvaliddate(date);
}

void copySettingsDefaults(OrderObject &order)
{
    const PreferenceObject &settings = gPreference();
    order.InvoiceMessage = settings.Message;
    order.Location = settings.Location;
    order.Tax1 = settings.Tax1_Amount;
    order.Tax2 = settings.Tax2_Amount;
    order.Tax_Compound = settings.Tax2_Compound;
    if (settings.Tax2_Compound.compare(u"y", Qt::CaseInsensitive) == 0)
        order.Tax2 = compoundedRate(order.Tax1, order.Tax2, workingLanguage());
    order.Campaign = settings.Campaign_ID;
    order.ProcessingCharge = settings.Processing_Charge;
}

} // namespace

OrderItemList &gOrderItems()
{
    static OrderItemList items;
    return items;
}

OrderObject &gNextCampaignOrder()
{
    static OrderObject order;
    return order;
}

QString &gOrderSearchMode()
{
    static QString mode;
    return mode;
}

InvoicePrinter &invoicePrinterSlot()
{
    static InvoicePrinter printer;
    return printer;
}

void setInvoicePrinter(InvoicePrinter printer)
{
    invoicePrinterSlot() = std::move(printer);
}

const InvoicePrinter &invoicePrinter()
{
    return invoicePrinterSlot();
}

std::vector<OrderPick> &gOrderPickList()
{
    static std::vector<OrderPick> picks;
    return picks;
}

void cOrder_Load(const QString &mode)
{
    // The dashboard's command: a Cancel in it ends it, and no order screen opens after that.
    const basic::CommandScope command;
    runProcedure("cOrder_Load", [&] {
        gPreference() = PreferenceObject();
        gOrder() = OrderObject();
        gNextCampaignOrder() = OrderObject();
        shell::GetSystemInfo(gPreference());
        gNextCampaignOrder().Id = QStringLiteral("New");
        // The screen's end is the command's: what follows it runs inside the handling of the key
        // or click that closed it, so a key typed right after it (on the dashboard: another
        // order opened) finds the order and the search's mode renewed.
        if (mode == u"New") {
            gOrder().Create();
            Order_New();
            ui::setDefaultPointer();
            // Not after a Cancel: the screen loaded for it goes.
            ui::ScreenHost::instance().openModal(orderDetail(), [](int) {
                runProcedure("cOrder_Load", [] { gOrder() = OrderObject(); });
            });
        } else if (mode == u"Find") {
            ui::setDefaultPointer();
            gOrderSearchMode() = QStringLiteral("preserve");
            ui::ScreenHost::instance().openModal(orderSearch(), [](int) {
                runProcedure("cOrder_Load", [] {
                    // The mode served this search only: an order screen opened later for a new
                    // order finds orders through the search again instead of closing.
                    gOrderSearchMode().clear();
                    if (!gOrder().Id.isEmpty())
                        gOrder() = OrderObject();
                });
            });
        }
    });
}

void cReport_Load(std::function<void(std::vector<OrderPick> picks)> then)
{
    gPreference() = PreferenceObject();
    gOrder() = OrderObject();
    gNextCampaignOrder() = OrderObject();
    shell::GetSystemInfo(gPreference());
    gOrderSearchMode().clear();
    gOrderPickList().clear();
    // The orders chosen reach the report screen once the search has closed, before the next key.
    ui::ScreenHost::instance().openModal(orderSearch(), [then = std::move(then)](int) { then(gOrderPickList()); });
}

bool Order_New()
{
    bool stored = false;
    runProcedure("Order_New", [&stored] {
        OrderDetail &screen = orderDetail();  // loaded for the current order, a new one from the dashboard
        // Made aside: a save the user cancelled leaves the screen on the order it showed.
        OrderObject order;
        order.Create();
        copySettingsDefaults(order);
        if (gBusiness().busOrder_Save(order) == AccessStatus::Cancelled)
            return;
        gOrder() = order;
        gNextCampaignOrder().Create();
        gOrderItems().clear();
        screen.gridItem_Initialize();
        screen.SystemInfo_ToScreen();
        screen.Order_ObjectToScreen();
        screen.CalculateAll();
        stored = true;
    });
    return stored;
}

bool mOrder_Load(OrderObject &order)
{
    // Loaded aside: a load the user cancelled leaves the order and the screen as they were.
    OrderObject loaded = order;
    OrderItemList lines;
    if (gBusiness().busOrder_Load(loaded, lines) == AccessStatus::Cancelled)
        return false;
    order = loaded;
    gOrderItems() = std::move(lines);
    OrderDetail &screen = orderDetail();
    // The columns follow this order's tax flags, which may differ from the order shown before.
    screen.gridItem_Initialize();
    screen.gridItem_Populate();
    screen.Order_ObjectToScreen();
    screen.CalculateAll();
    return true;
}

void mOrder_Find(std::function<void(const std::function<void()> &work)> step, std::function<void()> then)
{
    const OrderObject shown = gOrder();
    // The order chosen is shown once the search has closed, before the next key.
    ui::ScreenHost::instance().openModal(orderSearch(), [shown, step = std::move(step), then = std::move(then)](int) {
        step([&] {
            if (!gOrder().Id.isEmpty()) {
                if (mOrder_Load(gOrder()))
                    gNextCampaignOrder().Create();
                else
                    gOrder() = shown;  // the screen still shows it
            }
            ui::setDefaultPointer();
            then();
        });
    });
}

QString mOrder_Save()
{
    OrderDetail &screen = orderDetail();
    // The rates first: the order's compounded rate is worked out from what their boxes hold.
    if (!screen.ratesPassForSave())
        return QString::fromLatin1(SaveRefused);  // the box said why
    const OrderObject before = gOrder();
    screen.Order_ScreenToObject();
    ui::setBusyPointer();
    const bool customerChosen = isChosenCustomer(screen.customerIdText());
    screen.markCustomer(customerChosen);
    if (!customerChosen) {
        basic::uiService().message(noCustomerMessage());
        ui::setDefaultPointer();
        return QString::fromLatin1(SaveRefused);
    }
    if (!isOrderDate(screen.orderDateText()))
        return refuse("Invalid Order Date", "Date du commande n'est pas valide");
    if (!screen.chargeIsAmount()) {
        ui::setDefaultPointer();
        screen.refuseCharge();  // the message of the box, as on leaving it
        return QString::fromLatin1(SaveRefused);
    }
    if (gBusiness().busOrder_Save(gOrder()) == AccessStatus::Cancelled) {
        ui::setDefaultPointer();
        return QString::fromLatin1(SaveRefused);  // the error box told the user; nothing was stored
    }
    ui::setDefaultPointer();  // a question may follow
    screen.offerTaxesToLines(before);
    const bool shown = mOrder_Load(gOrder());
    ui::setDefaultPointer();
    // Stored, but shown again only when the reload went through: a command stops after a Cancel.
    return shown ? QString() : QString::fromLatin1(SaveRefused);
}

void mOrder_Delete(std::function<void(const std::function<void()> &work)> step)
{
    basic::ConfirmRequest question;
    question.noByDefault = true;
    if (englishMessages()) {
        question.title = QStringLiteral("CLV Order Information Screen");
        question.yesCaption = QStringLiteral("Yes");
        question.noCaption = QStringLiteral("No");
        question.question = QStringLiteral("Are you sure you want to delete this order?");
    } else {
        question.title = QStringLiteral("Dorvanta");
        question.yesCaption = QStringLiteral("Oui");
        question.noCaption = QStringLiteral("Non");
        question.question = QStringLiteral("Êtes-vous sur(e) de vouloir effacer cette commande?");
    }
    // Yes deletes and closes the screen inside its own handling: a key typed right after it
    // reaches the screen below.
    ui::askConfirmationThen(question, [step = std::move(step)](bool yes) {
        if (!yes || !isOrderDetailLoaded())
            return;
        step([] {
            gBusiness().busOrder_Delete(gOrder().Id);
            orderDetail().unloadAfterDelete();
        });
    });
}

} // namespace orders
