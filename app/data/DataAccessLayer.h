#pragma once

#include "app/data/AccessFrame.h"
#include "app/data/CalendarRow.h"
#include "app/data/CampaignObjectives.h"
#include "app/data/CustomerRows.h"
#include "app/data/SearchQuery.h"
#include "platform/basic/Variant.h"

#include <QString>

#include <vector>

class AddressObject;
class CustomerObject;
class PhoneObject;
class PreferenceObject;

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
    /// product import); no error box: a failure throws db::DbError to the caller.
    void OpenDB();
    /// Ends what OpenDB began.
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
    /// starts with `Search_String` (case and accents as typed are ignored; `%`, `_` and `\` are
    /// literal), or "NA". The reserved customer 1 is not excluded.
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
    /// location_id and must be a number; amounts are stored in canonical form.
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
    // ---- Products (DataAccessLayerProducts.cpp, DataAccessLayerProductLists.cpp) ------------
    // ---- Reports (DataAccessLayerReports*.cpp) ----------------------------------------------
};
