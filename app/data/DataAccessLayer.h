#pragma once

#include "app/data/AccessFrame.h"
#include "app/data/BackOrder.h"
#include "app/data/CalendarRow.h"
#include "app/data/CampaignObjectives.h"
#include "app/data/CustomerRows.h"
#include "app/data/OrderRows.h"
#include "app/data/ProductRows.h"
#include "app/data/ProductSource.h"
#include "app/data/SearchQuery.h"
#include "platform/basic/Variant.h"

#include <QString>

#include <functional>
#include <vector>

class AddressObject;
class CustomerObject;
class OrderItemObject;
class OrderObject;
class PhoneObject;
class PreferenceObject;
class ProductObject;
class ReportObject;

/// The data access of the program: every read and write of the database goes through a method
/// of this class. It has no state of its own (the shared state is in DatabaseFunctions.h), so
/// any number of instances behave alike; the service layer makes a fresh one per call.
///
/// Each method runs in the frame of runDataAccess (AccessFrame.h): gDatabase is held for the
/// method, its writes form one transaction, a failure shows the data-access error box, and the
/// method tells its caller through an AccessStatus (or a result that carries one) whether the
/// user cancelled. The methods are implemented by family in DataAccessLayer<Family>.cpp files;
/// README.md shows how to add one. Use on the user-interface thread only.
class DataAccessLayer {
public:
    // ---- Connection (DataAccessLayer.cpp) -------------------------------------------------

    /// Opens the database as OpenDatabaseConnection does and keeps it for a run of calls (the
    /// product import); no error box: a failure throws db::DbError to the caller. The writes of
    /// the run form one transaction, committed by CloseDB; each call inside still has its own
    /// savepoint, so a cancelled call undoes only its own work.
    void OpenDB();
    /// Ends what OpenDB began: commits the run's writes (a failed commit throws db::DbError and
    /// leaves none of them) and releases the database.
    void CloseDB();

    /// Every "-" becomes "/".
    QString gRemoveDashes(const QString &InStrng) const;
    /// The suffix that marks a telephone kind in lists: " (H)", " (B)", ... by language and kind.
    QString gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode) const;

    // ---- Customers (DataAccessLayerCustomers.cpp) -------------------------------------------

    /// Fills `objCustomer` from the row whose customer_id is its `Id` (" 12" or "12"): Clear
    /// first, then every non-Null column (`Id` sign-padded, the discount amount and processing
    /// charge in the decimal symbol of the working language). No row: the record is left as it
    /// came. An `Id` that is no number shows error 13.
    AccessStatus dbLoadCustomer(CustomerObject &objCustomer);
    /// Inserts the customer when `Id` is "new" in any case (key max + 1, written back into `Id`
    /// as "1" in an empty table, else sign-padded, and only once the row is stored), otherwise
    /// updates the row of that key. Texts are stored as typed; the amounts in canonical form;
    /// `Language`, `Salutation` and `Discount_Type` must be numbers (error 13 otherwise).
    AccessStatus dbSaveCustomer(CustomerObject &objCustomer);
    /// "NA" when the customer has orders (nothing deleted); otherwise deletes its addresses,
    /// telephones and the customer row together and gives the empty text.
    AccessResult<QString> dbDeleteCustomer(const basic::Variant &strCustomerID);
    /// Every customer but the reserved customer 1, by file-by name (then key).
    AccessResult<std::vector<CustomerListRow>> dbLoadCustomerID();
    /// The sign-padded key of the first customer by file-by name (then key) whose file-by name
    /// starts with `Search_String` (ignoring case and accents: "E" finds "Élise"; `%`, `_` and `\`
    /// are literal), or "NA". The reserved customer 1 is not excluded.
    AccessResult<QString> dbFindCustomerFileBy(const QString &Search_String);
    /// Runs the customer search the service layer built; the query must deliver customer_id,
    /// customer_file_by, phone_number, phone_type_desc, customer_firstname, customer_lastname.
    AccessResult<std::vector<CustomerSearchRow>> dbFindCustomer(const SearchQuery &query);
    /// Key and file-by name of every customer but customer 1 whose file-by name is not blank,
    /// by file-by name (then key).
    AccessResult<std::vector<CustomerInfoRow>> dbLoadCustomerInfo();

    // ---- Addresses and telephones (DataAccessLayerAddresses.cpp) ----------------------------

    /// The address_id values of the customer's addresses, by address kind.
    AccessResult<std::vector<basic::Variant>> dbLoadAddressID(const QString &strCustomerID);
    /// Fills `objAddress` from the customer's address of kind `objAddress.AddType` (first row;
    /// Null columns leave their field; ProvState and Country sign-padded), or sets `Id` to "new"
    /// and leaves the other fields when there is none.
    AccessStatus dbLoadAddress(const QString &strCustomerID, AddressObject &objAddress);
    /// Inserts ("new" in any case: key max + 1, written into `Id` once stored) or updates the
    /// address; when it is the mailing address ("y" in any case) every other address of the
    /// customer stops being one, in the same transaction.
    AccessStatus dbSaveAddress(const QString &strCustomerID, AddressObject &objAddress);
    /// Deletes one address row; no other address becomes the mailing address.
    AccessStatus dbDeleteAddress(const QString &strAddressID);
    /// Fills `objPhone` from the customer's telephone of kind `objPhone.PhoneType` (the last row
    /// of that kind wins), or sets `Id` to "new" when there is none or the customer is "new".
    AccessStatus dbLoadTelephone(const QString &strCustomerID, PhoneObject &objPhone);
    /// Inserts ("new": key max + 1, written into `Id` once stored) or updates area code, number
    /// and extension of the telephone.
    AccessStatus dbSaveTelephone(const QString &strCustomerID, PhoneObject &objPhone);
    /// Deletes the customer's telephones of kind `objPhone.PhoneType`; when none is left, puts a
    /// home (kind 0) placeholder in their place, in the same transaction, so the joined customer
    /// searches still find the customer.
    AccessStatus dbDeleteTelephone(const QString &strCustomerID, const PhoneObject &objPhone);
    /// The customer with the address and telephone shown with it, all or nothing in one
    /// transaction: dbSaveCustomer, then dbSaveAddress under the customer's number, then
    /// dbSaveTelephone when the telephone has a number, area code or extension (trimmed), else
    /// dbDeleteTelephone of its kind. The records get their new keys only when all three are
    /// stored; a cancelled box leaves the database and the three records as they were.
    AccessStatus dbSaveCustomerWithContact(CustomerObject &objCustomer, AddressObject &objAddress,
                                           PhoneObject &objPhone);

    // ---- Settings and campaign objectives (DataAccessLayerSettings.cpp) ---------------------

    /// Copies the settings row (joined with the representative's province) into `aSystem`
    /// without clearing it: every non-Null column, the processing charge and tax rates in the
    /// decimal symbol of the row's language; sets gLanguage from the row. A missing row (or a
    /// province that no longer exists) is reported once in the error box and returns Cancelled
    /// with `aSystem` and gLanguage untouched.
    AccessStatus dbLoadSystemInformation(PreferenceObject &aSystem);
    /// dbLoadSystemInformation on a scratch record, only to bring gLanguage up to date: the
    /// first step of every method that shows money or rates.
    void refreshLanguage();
    /// Writes `aSystem` into the settings row; `Province` goes into rep_prov_state and
    /// location_id and must be a number; amounts and rates, read in the record's own `Language`
    /// (the language they are shown in), are stored in canonical form.
    AccessStatus dbSaveSystemInfo(const PreferenceObject &aSystem);
    /// Writes `strDate` (blanks around it removed) into backup_date.
    AccessStatus dbBackupTimestamp(const QString &strDate);
    /// The current campaign and its objectives (of the last settings row).
    AccessResult<CampaignObjectives> dbLoadCampaignObjectives();
    /// Writes the current campaign and its objectives; an empty `customersServed` is stored as
    /// 0. True once written; false when the error box was cancelled.
    bool dbSaveCampaignObjectives(const QString &currentCampaign, const QString &CampaignEndDate,
                                  const QString &customersServed, const QString &averageOrder);

    // ---- Code tables and calendar (DataAccessLayerCodeTables.cpp) ---------------------------

    /// Every campaign identifier, ascending (a Null stays Null).
    AccessResult<std::vector<basic::Variant>> dbLoadCampaignInfo();
    /// Every location name, by location_id.
    AccessResult<std::vector<basic::Variant>> dbLoadProvinceState();
    /// The English province and state names, by prov_state_id (a name's position is its rank).
    AccessResult<std::vector<basic::Variant>> dbLoadProvinceStateInfo();
    /// The appointments of the day `theDate` (dd/mm/yyyy, day first), by time of day, at most
    /// the 24 the calendar shows. Shows no error box: any failure, or a text that is no date,
    /// gives the appointments read so far (none).
    std::vector<CalendarRow> dbLoadCalendar(const QString &theDate);

    // ---- Orders and order lines (DataAccessLayerOrders.cpp, DataAccessLayerOrderItems.cpp) --

    /// Fills the header of the order whose number is `objOrder.Id`, and the file-by name and
    /// language ("0" English) of its customer. Amounts come in the decimal symbol of the working
    /// language; a Null enabled flag gives "N"; other Null columns leave their field. An order
    /// whose location has no row still loads. No such order: the header fields stay as they came
    /// and the customer of `Customer_ID` is read. An `Id` that is no number shows error 13.
    AccessStatus dbLoadOrder(OrderObject &objOrder);
    /// Inserts the order when `Id` is "new" in any case (number max + 1, written into `Id` only
    /// once the row is stored) or updates the order of that number. A `Customer_ID` of "0" becomes
    /// the smallest customer number. Numbers are checked (error 13), amounts stored in canonical
    /// form. The lines are not touched.
    AccessStatus dbSaveOrder(OrderObject &objOrder);
    /// Deletes the order and its lines together (also the lines of a header already gone).
    AccessStatus dbDeleteOrder(const QString &strOrderID);
    /// Runs the order search the service layer built; it must deliver order_no, campaign_id,
    /// customer_file_by and order_date.
    AccessResult<OrderList> dbFindOrder(const SearchQuery &query);
    /// The customer's orders in the campaign (blanks around both removed), by order number;
    /// never the reserved order 0.
    AccessResult<OrderList> dbOrder_Check(const QString &strCampaign, const QString &strCustomer);

    /// The lines of the order `aOrder.Id` whose product still exists, in the order they were
    /// added, amounts in the working language's decimal symbol, a credit line's price negated.
    AccessResult<OrderItemList> dbLoadOrderItems(const OrderObject &aOrder);
    /// Adds the line (`Order_ID`, `Product_Key`); refused with AlreadyInOrder when the order holds
    /// that product already. Numbers checked, amounts stored in canonical form, texts trimmed.
    OrderLineWrite dbAddOrderItems(const OrderItemObject &aItem);
    /// Updates the data columns of the line (`Order_ID`, `Product_Key`); the pair never changes.
    AccessStatus dbEditOrderItems(const OrderItemObject &aItem);
    /// Deletes the line (`Order_ID`, `Product_Key`).
    AccessStatus dbDeleteOrderItems(const OrderItemObject &aItem);
    /// Deletes every line of the order `aItem.Order_ID`.
    AccessStatus dbDeleteAllOrderItems(const OrderItemObject &aItem);
    /// Gives every line of the order `aOrder.Id` the order's two rates (`Tax1`, `Tax2` as the
    /// order holds them, the second compounded already), stored in canonical form.
    AccessStatus dbSetOrderItemRates(const OrderObject &aOrder);
    /// Deletes the line of `aProduct.Key` in `order` without an error box; false (and a log
    /// entry) when it could not.
    bool dbDeleteShortedItems(qint64 order, const ProductObject &aProduct);

    // Short products (DataAccessLayerShortProducts.cpp).

    /// The whole run for a short product: lists the orders of its campaign that hold it on a
    /// regular line, appends the back-order notice to each, and moves each line to the
    /// customer's order of the next campaign (made when missing, its message opening with
    /// `InvoiceMessage`). One transaction: a failure or Cancel anywhere leaves nothing moved.
    /// A billed line is never merged into a credit line of the receiving order (nor a credit
    /// into a billed line), nor into a line whose terms `merges` finds different: it stays in its
    /// order without a notice, the run lists that order in `kept` and goes on with the others.
    AccessResult<ShortProductRun> dbMoveShortProduct(const ProductObject &aProduct, const QString &InvoiceMessage,
                                                     MergeRule merges);

    // Back orders (DataAccessLayerBackOrders.cpp).

    /// Moves `request.line` out of the open order (its `Order_ID`) to the customer's order of the
    /// campaign after `openCampaign` (18 rolls over to 01 of the next year), in one transaction:
    /// the customer's first order of that campaign takes it, its message given `receivingNotice`
    /// (once) and its header otherwise untouched; when there is none, an order is made from
    /// `newOrder` with processing charge 0.00. There the line joins a line of the same product
    /// (quantities added) or is inserted at its price with inventory flag "y". The open order's
    /// message becomes `openMessage`, and its line of that product, when it has one, is rewritten
    /// from the request at price 0 with inventory flag movedLineFlag(). Refused with nothing
    /// written: a credit line, in the request or as the open order stores it (CreditLine); a line
    /// the open order holds as moved already (AlreadyMoved); a receiving order that holds the
    /// product as a credit, since a billed line never merges into one (OtherKindHeld), or on a
    /// line it moved on to a later campaign itself (MovedOnHeld), or on a line whose terms
    /// `merges` finds different (OtherTermsHeld, with what differs); a line of no unit or fewer
    /// (NoUnits) or of more units than a line may hold (BeyondLargestQuantity), as the open order
    /// stores it or, without such a line, as requested, whatever quantity is asked; a request for
    /// another quantity than the open order's line holds, since a line moves whole and the rest
    /// would be on neither order (QuantityDiffers). Each with the line's quantity.
    /// A campaign that is no campaign shows the error box (error 5); Cancel in any box leaves
    /// the database as it was and the outcome None.
    AccessResult<BackOrderResult> dbBackOrderLine(const BackOrderRequest &request, MergeRule merges);
    /// The customer's order of the campaign after the one of order `openOrder` that holds a line
    /// of product `productKey` (the order a back order moved that line to): outcome Added with its
    /// number and campaign; None when there is none (nor a next campaign).
    AccessResult<BackOrderResult> dbFindReceivingLine(const QString &openOrder, const QString &productKey);

    // ---- Products (DataAccessLayerProducts.cpp, DataAccessLayerProductLists.cpp,
    //      DataAccessLayerProductImport.cpp) ----------------------------------------------------

    /// Clears `objProduct` and fills it from the product whose key is its `Key` (Null columns
    /// keep what Clear gave; price, GST and PST in the working language's decimal symbol). A key
    /// that is no number, or no row, leaves it cleared.
    AccessStatus dbLoadProduct(ProductObject &objProduct);
    /// Loads the product numbered `Id` in campaign `CampaignNumber` (blanks removed); when the
    /// campaign has none, or `Id` is no number, the record is cleared and `Key` is "na", without
    /// an error box.
    AccessStatus dbLoadProductItem(ProductObject &objProduct);
    /// Inserts the product when `Key` is "new" in any case (key max + 1, sign-padded into `Key`
    /// once stored) or updates the product of that key. `Id` and `Language` must be numbers, the
    /// price is stored in canonical form.
    AccessStatus dbSaveProduct(ProductObject &objProduct);
    /// "cancel" when an order line uses the product or no product has that key (nothing
    /// deleted), "OK" when it was deleted, "" after a cancelled error box.
    QString dbDeleteProduct(const QString &strProductID);
    /// As dbDeleteProduct with "NA" (in use), "OK" and "ERROR" (no such key). Takes a product key.
    QString dbDeleteAllProduct(const QString &strCampaignID);

    /// Runs the product search the service layer built; it must deliver product_id, campaign_id,
    /// product_desc, product_price, product_desc_french, product_key, product_colour,
    /// product_size, product_colour_french, product_size_french.
    AccessResult<ProductSearchList> dbFindProduct(const SearchQuery &query);
    /// The same search handing each row to `found` as it is read. After a Cancel `found` may
    /// hold rows of the abandoned read: a caller shows nothing of them, as the list is then empty.
    AccessStatus dbFindProduct(const SearchQuery &query, ProductSearchSink &found);
    /// Every product but the reserved product 1, by campaign, English description, key.
    AccessResult<ProductList> dbLoadProductID();
    /// The first product by English description (then key) whose description starts with
    /// `aProduct.Key` (ignoring case and accents; `%`, `_` and `\` literal): sets `Key` and `Id` sign-padded
    /// and `CampaignNumber`, or `Key` "NA" leaving the others.
    AccessStatus dbFindProductDescription(ProductObject &aProduct);
    /// Every product of the campaign (blanks removed), by English description, then key.
    AccessResult<ProductList> dbExportProductID(const QString &Campaign_ID);
    /// Inserts one imported product under key max + 1, written sign-padded into `Key` once
    /// stored. `Id` and `Language` must be numbers (error 13), the price an amount.
    AccessStatus dbImportProduct(ProductObject &objProduct);
    /// Inserts every product as dbImportProduct does, under keys max + 1 onwards, all in one
    /// transaction: Cancel in the error box of any of them stores none. `stored` hears the count
    /// after each row. Once all are stored, each `Key` holds its key, sign-padded.
    AccessStatus dbImportProducts(std::vector<ProductObject> &products, const std::function<void(int)> &stored = {});
    /// Inserts every product `source` gives, read into `product` one at a time, as above: keys
    /// max + 1 onwards in order, all in one transaction, `stored` hearing the count after each.
    /// Nothing is stored when the source ends incomplete (a refused file) or the user cancels an
    /// error box: both give Cancelled. After Done, `product` holds the last product with its key,
    /// sign-padded. Holds one product at a time whatever the source's size.
    AccessStatus dbImportProducts(ProductSource &source, ProductObject &product,
                                  const std::function<void(int)> &stored = {});
    /// "yes" when the query the service layer built finds a row, "no" when it finds none, ""
    /// after a cancelled error box.
    QString dbCheckProduct(const SearchQuery &query);
    /// True when the campaign (blanks removed) has a product other than the reserved product 1.
    AccessResult<bool> dbCampaignHasProducts(const QString &strCampaignID);

    // Campaign deletion (DataAccessLayerCampaigns.cpp).

    /// Deletes the campaign's orders with their lines (unless `strOption` is exactly "Partial"),
    /// then every product of the campaign that no order line uses, in one transaction. The
    /// reserved order 0 and product 1 are never deleted; the campaign row stays.
    AccessStatus dbDeleteCampaign(const QString &strCampaignID, const QString &strOption);

    // ---- Reports (DataAccessLayerReports*.cpp) ----------------------------------------------

    /// The delivery-tracking build: fills the representative's fields of `objInvoice`, empties
    /// the `invoice` work table and writes one row per line of every order (order 0 included) of
    /// the campaign `objInvoice.Campaign_ID` (blanks around it removed), with the order's charge
    /// and rates, its own two tax flags (the empty text where the order has none) and the
    /// customer's name, territory, mailing address and first telephone. The tax flags of
    /// `objInvoice` keep the caller's values. Cancelled leaves the table as it was before the call.
    AccessStatus dbLoadTrackReport(ReportObject &objInvoice);

    /// The customer invoice build of the order `objInvoice.Order_NO` (blanks around it removed):
    /// fills the customer's, the representative's and the order's header fields, empties the
    /// `invoice` work table and writes one row per line of the order (the line, its product, the
    /// order's charge and rates, and the header). Money in the working language, rates with ".",
    /// a credit line's price negated. `rptType` "maintain" keeps the rows already in the table
    /// (no screen passes it; any other mode empties the table first). A missing order,
    /// customer or settings row shows the error box before the table is touched. Cancelled leaves
    /// the table as it was before the call.
    AccessStatus dbLoadInvoiceReport(ReportObject &objInvoice, const QString &rptType);
    /// The purchase-order build of the campaign `objInvoice.Campaign_ID` (trimmed): fills the
    /// representative's fields and the working language (`Customer_Language`), empties the work
    /// table and writes one row per line of every order of the campaign, credit lines with a
    /// price above zero and lines moved to the next campaign (movedLineFlag()) left out.
    /// Cancelled leaves the table as it was.
    AccessStatus dbLoadPOReport(ReportObject &objInvoice);
    /// The history of the customer named `objInvoice.Customer_File_By`: sets `Customer_ID`, the
    /// mailing address and first telephone, empties the work table and writes every line of
    /// every order of the customer (a credit line's quantity negated, values as stored). A name
    /// that no customer has shows the error box before the table is touched. Cancelled leaves
    /// the table as it was.
    AccessStatus dbCustomerHistReport(ReportObject &objInvoice);
    /// The customer list: fills the representative's fields and the working language, empties
    /// the work table and writes one row per telephone of every customer with a mailing address.
    /// Cancelled leaves the table as it was.
    AccessStatus dbCustomerListReport(ReportObject &objInvoice);
    /// The history of catalogue product number `productID` (trimmed) across all campaigns: fills
    /// the representative's fields and the working language, empties the work table and writes
    /// quantity, order, customer and campaign of every order line of that number. A product
    /// number that is no number shows error 13 before the table is touched. Cancelled leaves the
    /// table as it was.
    AccessStatus dbProductHistReport(ReportObject &objInvoice, const QString &productID);
};
