/*
 * Implements the shared instance and the members of BusinessServicesLayer that add little or
 * nothing to the data layer. Each makes a fresh DataAccessLayer, calls one of its methods and
 * hands back its status or value. The status-keeping members also store the outcome in gResult,
 * where callers read it after the call. The customer delete rereads the navigation list and turns
 * the data layer's "NA" into a refusal with a message in the working language. The invoice report
 * flattens the order message after the load.
 */
#include "app/services/BusinessServicesLayer.h"

#include "app/data/AddressObject.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderItemObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/ProductObject.h"
#include "app/data/ReportObject.h"
#include "app/common/TextFunctions.h"
#include "app/services/ServiceFrame.h"

// The forwarding services: each hands its arguments to one data-access method of a fresh
// DataAccessLayer. Their own statements cannot fail, so they need no service frame; the data
// layer shows its own box.

BusinessServicesLayer &gBusiness()
{
    // A function-local static, built on the first call and kept to the end of the program, so the
    // navigation lists survive from one screen to the next.
    static BusinessServicesLayer instance;
    return instance;
}

AccessStatus BusinessServicesLayer::busOrderAllItem_Delete(OrderItemObject &aItem)
{
    // The caller's item keeps this Language of "1" after the call, whether the delete succeeded or
    // not.
    aItem.Language = QStringLiteral("1");
    return DataAccessLayer().dbDeleteAllOrderItems(aItem);
}

AccessStatus BusinessServicesLayer::busOrderItems_SetRates(const OrderObject &aOrder)
{
    return DataAccessLayer().dbSetOrderItemRates(aOrder);
}

AccessStatus BusinessServicesLayer::busAddress_Load(const QString &strCustomerID, AddressObject &objAddress)
{
    // Gives the same result as busGetAddress, since both end in dbLoadAddress.
    return busGetAddress(strCustomerID, objAddress);
}

AccessStatus BusinessServicesLayer::busGetAddress(const QString &strCustomerID, AddressObject &objAddress)
{
    return DataAccessLayer().dbLoadAddress(strCustomerID, objAddress);
}

AccessStatus BusinessServicesLayer::busGetPhone(const QString &strCustomerID, PhoneObject &objPhone)
{
    return DataAccessLayer().dbLoadTelephone(strCustomerID, objPhone);
}

AccessStatus BusinessServicesLayer::busTelephone_Load(const QString &strCustomerID, PhoneObject &objPhone)
{
    // The same data-access call as busGetPhone.
    return DataAccessLayer().dbLoadTelephone(strCustomerID, objPhone);
}

CustomerDeleteResult BusinessServicesLayer::busCustomer_Delete(const CustomerObject &aCustomer,
                                                              const QString &strCustomerID)
{
    // Only the id text picks the customer; the object is never read.
    Q_UNUSED(aCustomer);
    DataAccessLayer dal;
    const AccessResult<QString> deleted = dal.dbDeleteCustomer(basic::Variant(strCustomerID));
    gResult = basic::Variant(deleted.value);
    // The list is reread whatever the delete gave, a cancel or a refusal included.
    gCustomerList = dal.dbLoadCustomerID().value;
    CustomerDeleteResult result;
    // The outcome is chosen in order: a failed call gives Cancelled, a returned "NA" gives
    // Refused, and anything else keeps the default Deleted.
    if (!deleted.ok()) {
        result.outcome = CustomerDeleteOutcome::Cancelled;
    } else if (deleted.value == u"NA") {
        // The language is refreshed before gLanguage() is read, so the reason follows the current
        // working language. Any language but French gets the English text.
        dal.refreshLanguage();
        result.outcome = CustomerDeleteOutcome::Refused;
        result.reason = basic::languageFromText(gLanguage()) == basic::Language::French
                            ? QStringLiteral("Ce client a des commandes : il ne peut pas être supprimé.")
                            : QStringLiteral("This customer has orders and cannot be deleted.");
    }
    return result;
}

AccessStatus BusinessServicesLayer::busOrder_Delete(const QString &objOrderID)
{
    return DataAccessLayer().dbDeleteOrder(objOrderID);
}

AccessStatus BusinessServicesLayer::busOrderItem_Delete(const OrderItemObject &aItem)
{
    return DataAccessLayer().dbDeleteOrderItems(aItem);
}

QString BusinessServicesLayer::busAddress_Delete(const QString &strAddressID)
{
    // The returned text is "ok" whatever the data layer did. The outcome lives only in gResult, as
    // the number statusValue makes of the status.
    gResult = statusValue(DataAccessLayer().dbDeleteAddress(strAddressID));
    return QStringLiteral("ok");
}

AccessStatus BusinessServicesLayer::busTelephone_Delete(const QString &strCustomerID, const PhoneObject &objPhone)
{
    const AccessStatus status = DataAccessLayer().dbDeleteTelephone(strCustomerID, objPhone);
    gResult = statusValue(status);
    return status;
}

QString BusinessServicesLayer::busProduct_Delete(const QString &strProductID)
{
    // Unlike the AccessStatus members, gResult here keeps the text itself: "OK", "cancel" or "".
    const QString status = DataAccessLayer().dbDeleteProduct(strProductID);
    gResult = basic::Variant(status);
    return status;
}

AccessStatus BusinessServicesLayer::busCampaign_Delete(const QString &strCampaignID, const QString &strOption)
{
    const AccessStatus status = DataAccessLayer().dbDeleteCampaign(strCampaignID, strOption);
    gResult = statusValue(status);
    return status;
}

AccessStatus BusinessServicesLayer::busBackupDate(const QString &strDate)
{
    const AccessStatus status = DataAccessLayer().dbBackupTimestamp(strDate);
    gResult = statusValue(status);
    return status;
}

AccessStatus BusinessServicesLayer::busProduct_Import(ProductObject &objProduct)
{
    const AccessStatus status = DataAccessLayer().dbImportProduct(objProduct);
    gResult = statusValue(status);
    return status;
}

ProductList BusinessServicesLayer::busExportProductID(const QString &Campaign)
{
    // Only the list is kept and the status of the read is dropped, so after a cancelled box the
    // caller gets whatever list came back.
    return DataAccessLayer().dbExportProductID(Campaign).value;
}

std::vector<CustomerInfoRow> BusinessServicesLayer::busCustomerInfo_Load()
{
    return DataAccessLayer().dbLoadCustomerInfo().value;
}

std::vector<basic::Variant> BusinessServicesLayer::busProvinceState_Load()
{
    return DataAccessLayer().dbLoadProvinceState().value;
}

std::vector<basic::Variant> BusinessServicesLayer::busCampaignInfo_Load()
{
    return DataAccessLayer().dbLoadCampaignInfo().value;
}

AccessStatus BusinessServicesLayer::busSystemInfo_Load(PreferenceObject &aSystem)
{
    return DataAccessLayer().dbLoadSystemInformation(aSystem);
}

void BusinessServicesLayer::busCalendar_Load(const QString &theDate, std::vector<CalendarRow> &varCalendar)
{
    // The caller's vector is replaced, not appended to.
    varCalendar = DataAccessLayer().dbLoadCalendar(theDate);
}

std::vector<basic::Variant> BusinessServicesLayer::busCodeTables_Load(int lModule)
{
    // lModule is not read and no data access is made.
    Q_UNUSED(lModule);
    return {};
}

AccessStatus BusinessServicesLayer::busInvoiceReport(ReportObject &aInvoice, const QString &rptType)
{
    const AccessStatus status = DataAccessLayer().dbLoadInvoiceReport(aInvoice, rptType);
    // Runs whatever status came back, so even a cancelled load has its message flattened. For
    // example, "A\r\nB" becomes "A B": the carriage return turns into a blank and the line feed is
    // dropped.
    aInvoice.Order_Message = gFlattenLineBreaks(aInvoice.Order_Message);
    return status;
}

AccessStatus BusinessServicesLayer::busPOReport(ReportObject &aInvoice)
{
    return DataAccessLayer().dbLoadPOReport(aInvoice);
}

AccessStatus BusinessServicesLayer::busCustomerHistReport(ReportObject &aInvoice)
{
    return DataAccessLayer().dbCustomerHistReport(aInvoice);
}

AccessStatus BusinessServicesLayer::busCustomerListReport(ReportObject &aInvoice)
{
    return DataAccessLayer().dbCustomerListReport(aInvoice);
}

AccessStatus BusinessServicesLayer::busProductHistReport(ReportObject &aInvoice, const QString &productID)
{
    return DataAccessLayer().dbProductHistReport(aInvoice, productID);
}
