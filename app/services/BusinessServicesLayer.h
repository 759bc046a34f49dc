#pragma once

#include "app/data/AccessFrame.h"
#include "app/data/CalendarRow.h"
#include "app/data/CustomerRows.h"
#include "app/data/OrderRows.h"
#include "app/data/ProductRows.h"
#include "platform/basic/Variant.h"

#include <QString>

#include <cstdint>
#include <vector>

class AddressObject;
class CustomerObject;
class OrderItemObject;
class OrderObject;
class PhoneObject;
class PreferenceObject;
class ProductObject;
class ReportObject;

/// How busCustomer_Delete ended.
enum class CustomerDeleteOutcome : std::uint8_t {
    Deleted = 0,  // the customer, its addresses and telephone numbers are gone
    Refused,      // nothing was deleted; `reason` says why
    Cancelled,    // the user cancelled the error box; nothing was deleted
};

struct CustomerDeleteResult {
    CustomerDeleteOutcome outcome = CustomerDeleteOutcome::Deleted;
    /// For Refused: the reason in the working language, ready to show; empty otherwise.
    QString reason;
};

/// The one class through which the screens reach the data. Each method serves one request: it
/// makes a fresh DataAccessLayer for the call, calls one data-access method (a few call two),
/// adds what belongs to this layer and hands back a value or nothing:
/// - navigation over the customer and product lists kept in the instance between calls, and the
///   shown form of a loaded customer or product (BusinessServicesNavigation.cpp);
/// - save preparation (BusinessServicesSaves.cpp, SavePreparation.h);
/// - the searches, built as SearchQuery objects (BusinessServicesSearch.cpp, SearchQueries.h);
/// - the order load with each line's amounts (BusinessServicesOrders.cpp, OrderLineAmounts.h);
/// - the exported lists (BusinessServicesExport.cpp); everything else forwards.
///
/// Errors of the method's own statements show the service error box (ServiceFrame.h, location
/// "prjTranslator.BusinessServicesLayer.<method>"); Cancel leaves the method with its result as
/// it stood. Errors inside the data access are shown by the data layer's box and the method goes
/// on with what came back. Methods that report how they ended return AccessStatus: Cancelled
/// when the user cancelled either box, so no success message follows a failure.
///
/// Screens that navigate use the shared instance gBusiness(); other callers may use an instance
/// of their own for one call. User-interface thread only.
class BusinessServicesLayer {
public:
    // Navigation lists (only this class's methods write them). The pointer is the row shown
    // last; it equals the total when it stands after the last row.
    std::vector<CustomerListRow> gCustomerList;
    int gCustomerPointer = 0;
    int gCustomerTotal = 0;
    ProductList gProductList;
    int gProductPointer = 0;
    int gProductTotal = 0;
    /// The status of the last status-keeping call: its text, or for the methods that report an
    /// AccessStatus, that status as a number (0 done, 1 cancelled).
    basic::Variant gResult;

    // ---- Navigation and loading (BusinessServicesNavigation.cpp) ----------------------------

    /// Runs the command in `objCustomer.Id` ("DEFAULT_RECORD", "FIRST_RECORD", "NEXT_RECORD",
    /// "PREV_RECORD", "LAST_RECORD", a capital letter, or a customer_id), loads the chosen
    /// customer and sets `Total`. `Id` becomes "EOF" when there is no customer to show.
    void busCustomer_Load(CustomerObject &objCustomer, const QString &strPriorCustomerID = QString());
    /// Finds the customer `objCustomer.Id` in a freshly read list and loads it; "NA" shows the
    /// customer at the pointer again.
    void busFindCustomer(CustomerObject &objCustomer);
    /// For "ID" (any case) loads the customer `Id`; then shows the date of birth as dd/mm/yyyy,
    /// the stored "01/01/1900" as empty.
    AccessStatus busGetCustomer(CustomerObject &objCustomer, const QString &TypeSearch);
    /// Runs the command in `objProduct.Key` over the product list as busCustomer_Load does for
    /// customers; `Language` becomes "1". A letter or key loads without moving the pointer.
    void busProduct_Load(ProductObject &objProduct);
    /// Loads the product whose key is `objProduct.Key`.
    AccessStatus busFindProduct(ProductObject &objProduct);
    /// For "ID" loads the product by key (busGetProduct) or by number and campaign (busGetItem);
    /// then `GST` and `PST` become "1" for exactly "Y", else "0".
    AccessStatus busGetProduct(ProductObject &objProduct, const QString &TypeSearch);
    AccessStatus busGetItem(ProductObject &objProduct, const QString &TypeSearch);

    // ---- Saves (BusinessServicesSaves.cpp) --------------------------------------------------

    AccessStatus busCustomer_Save(CustomerObject &objCustomer);
    AccessStatus busAddress_Save(const QString &strCustomerID, AddressObject &objAddress);
    AccessStatus busTelephone_Save(const QString &strCustomerID, PhoneObject &objPhone);
    /// The customer with its shown address and telephone, prepared as busCustomer_Save does, in
    /// one transaction (DataAccessLayer::dbSaveCustomerWithContact).
    AccessStatus busCustomer_SaveWithContact(CustomerObject &objCustomer, AddressObject &objAddress,
                                             PhoneObject &objPhone);
    /// The key of the stored product (0 after a cancelled box).
    qint64 busProduct_Save(ProductObject &objProduct);
    AccessStatus busOrder_Save(OrderObject &objOrder);
    OrderLineWrite busAddOrderItem(OrderItemObject &aItem);
    AccessStatus busEditOrderItem(OrderItemObject &aItem);
    AccessStatus busSystem_Save(PreferenceObject &objSystem);

    // ---- Searches (BusinessServicesSearch.cpp) ----------------------------------------------

    ProductSearchList busProduct_Search(const QString &strSearchType, const QString &strSearchString,
                                        const QString &strCampaignID, const QString &Language);
    /// The same search handing each product to `found` as it is read (a list of tens of
    /// thousands of rows is never built); Cancelled after a cancelled box, whatever `found` took.
    AccessStatus busProduct_Search(const QString &strSearchType, const QString &strSearchString,
                                   const QString &strCampaignID, const QString &Language, ProductSearchSink &found);
    std::vector<CustomerSearchRow> busCustomer_Search(const QString &strSearchType, const QString &strSearchString);
    /// True when some customer's filed-as name starts with `start` (case and accents aside), as
    /// the letter jump of busCustomer_Load finds them; false too after a cancelled error box.
    bool busCustomer_HasFileByStart(const QString &start);
    OrderList busOrder_Search(const QString &strSearchType, const QString &strSearchString,
                              const QString &strCampaign);
    /// The customer's orders in the campaign (order 0 included).
    OrderList busOrder_Check(const QString &strCampaign, const QString &strCustomer);
    /// "yes" when the campaign (blanks around it removed) has a product, "no" when not, ""
    /// after a cancelled box.
    QString busProduct_Check(const QString &strCampaign);

    // ---- Orders (BusinessServicesOrders.cpp) ------------------------------------------------

    /// Loads the order `aOrder.Id` ("DEFAULT_RECORD" is order 1), shows its date as dd/mm/yyyy
    /// and its customer's language as "english" or "french", and fills `varitems` with its lines
    /// and each line's gross, discount, net, taxes and total.
    AccessStatus busOrder_Load(OrderObject &aOrder, OrderItemList &varitems);

    // ---- Lists (BusinessServicesExport.cpp) -------------------------------------------------

    /// Every customer (but customer 1); Null cells of columns 0-9 become 0 or the empty text.
    std::vector<CustomerListRow> busCustomer_Export();
    /// Every product (but product 1); Null cells of columns 0-14 become 0 or the empty text.
    ProductList busProduct_Export();

    // ---- Forwarders (BusinessServicesLayer.cpp) ---------------------------------------------

    AccessStatus busOrderAllItem_Delete(OrderItemObject &aItem);
    /// Every line of the order takes the order's tax rates (dbSetOrderItemRates).
    AccessStatus busOrderItems_SetRates(const OrderObject &aOrder);
    AccessStatus busAddress_Load(const QString &strCustomerID, AddressObject &objAddress);
    AccessStatus busGetAddress(const QString &strCustomerID, AddressObject &objAddress);
    AccessStatus busGetPhone(const QString &strCustomerID, PhoneObject &objPhone);
    AccessStatus busTelephone_Load(const QString &strCustomerID, PhoneObject &objPhone);
    /// Deletes the customer unless it has orders (Refused, with the reason); Cancelled when the
    /// user cancelled the error box. gResult keeps "NA" for a refusal, else the empty text. The
    /// customer list is read afresh (pointer and total stay until the next "DEFAULT_RECORD").
    CustomerDeleteResult busCustomer_Delete(const CustomerObject &aCustomer, const QString &strCustomerID);
    AccessStatus busOrder_Delete(const QString &objOrderID);
    AccessStatus busOrderItem_Delete(const OrderItemObject &aItem);
    /// "ok".
    QString busAddress_Delete(const QString &strAddressID);
    AccessStatus busTelephone_Delete(const QString &strCustomerID, const PhoneObject &objPhone);
    /// "OK", "cancel" (in use or no such product) or "" after a cancelled box.
    QString busProduct_Delete(const QString &strProductID);
    AccessStatus busCampaign_Delete(const QString &strCampaignID, const QString &strOption);
    AccessStatus busBackupDate(const QString &strDate);
    AccessStatus busProduct_Import(ProductObject &objProduct);
    ProductList busExportProductID(const QString &Campaign);
    std::vector<CustomerInfoRow> busCustomerInfo_Load();
    std::vector<basic::Variant> busProvinceState_Load();
    std::vector<basic::Variant> busCampaignInfo_Load();
    AccessStatus busSystemInfo_Load(PreferenceObject &aSystem);
    void busCalendar_Load(const QString &theDate, std::vector<CalendarRow> &varCalendar);
    /// Always an empty list.
    std::vector<basic::Variant> busCodeTables_Load(int lModule);

    // ---- Reports (BusinessServicesLayer.cpp) ------------------------------------------------

    /// Builds the invoice of the order `aInvoice.Order_NO` in the work table, then puts the
    /// order's invoice message on one line (one blank per carriage return, line feeds dropped)
    /// for the header; the table's rows keep it as stored.
    AccessStatus busInvoiceReport(ReportObject &aInvoice, const QString &rptType);
    AccessStatus busPOReport(ReportObject &aInvoice);
    AccessStatus busCustomerHistReport(ReportObject &aInvoice);
    AccessStatus busCustomerListReport(ReportObject &aInvoice);
    AccessStatus busProductHistReport(ReportObject &aInvoice, const QString &productID);
    /// No separate customer or product program is started from here any more; kept so that
    /// callers written against the old interface still build. Does nothing.
    void busProduct_Create() {}
    void busCustomer_Create() {}

private:
    void runCustomerCommand(CustomerObject &objCustomer);
    bool showCustomerAtPointer(CustomerObject &objCustomer);
    void reloadCustomerList();
    bool showProductAtPointer(ProductObject &objProduct);
    AccessStatus loadProduct(ProductObject &objProduct, const QString &TypeSearch, bool byNumber);
};

/// The shared instance, made on first use and kept until the program ends. The customer and
/// product navigation lists live in it between calls.
BusinessServicesLayer &gBusiness();
