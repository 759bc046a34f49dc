/*
 * Loads, saves and deletes a customer's address and telephone rows, each method running its work
 * in a runDataAccess body that receives an AccessFrame for key parsing, queries and writes. Each
 * method first copies the caller's record and works on that copy inside the body. It writes the
 * result back to the caller only when the status is Done, so any other status leaves the caller's
 * record as it came. dbSaveCustomerWithContact chains dbSaveCustomer, dbSaveAddress and then
 * either dbSaveTelephone or dbDeleteTelephone inside one outer body, throwing AccessCancelled as
 * soon as one of them does not return Done.
 */
#include "app/data/DataAccessLayer.h"

#include "app/data/AccessFrame.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/RecordColumns.h"

namespace {

// Keys break ties wherever a customer may hold several rows of one kind, so every call picks
// the same row.
constexpr char SelectAddressIds[] =
    "select address_id from address where customer_id = ? order by address_type_id, address_id";
constexpr char SelectAddress[] =
    "select address_id, address_type_id, address_street, address_city, prov_state_id, address_postal_zip, "
    "country_id, address_mailing_address from address where customer_id = ? and address_type_id = ? "
    "order by address_id limit 1";
constexpr char InsertAddress[] =
    "insert into address (address_id, customer_id, address_type_id, address_street, address_city, prov_state_id, "
    "address_postal_zip, address_mailing_address, country_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char UpdateAddress[] =
    "update address set address_street = ?, address_city = ?, prov_state_id = ?, address_postal_zip = ?, "
    "address_mailing_address = ?, address_type_id = ?, country_id = ? where address_id = ?";
// Runs only after dbSaveAddress has stored a mailing address, turning every other address of the
// customer to 'n' so the saved row is the only one left flagged 'y' by this save.
constexpr char ClearOtherMailingAddresses[] =
    "update address set address_mailing_address = 'n' where customer_id = ? and address_id <> ?";
constexpr char DeleteAddress[] = "delete from address where address_id = ?";

constexpr char SelectPhoneIdsOfKind[] =
    "select phone_id from telephone_no where phone_type_id = ? and customer_id = ? order by phone_id";
constexpr char SelectPhone[] =
    "select phone_id, phone_type_id, phone_area_code, phone_number, phone_extension from telephone_no "
    "where phone_id = ?";
constexpr char InsertPhone[] =
    "insert into telephone_no (phone_id, customer_id, phone_type_id, phone_area_code, phone_number, "
    "phone_extension) values (?, ?, ?, ?, ?, ?)";
constexpr char UpdatePhone[] =
    "update telephone_no set phone_area_code = ?, phone_number = ?, phone_extension = ? where phone_id = ?";
// Removes every number of the kind for the customer, not just one phone_id; SelectAnyPhone then
// tells whether the customer still has any row.
constexpr char DeletePhonesOfKind[] = "delete from telephone_no where phone_type_id = ? and customer_id = ?";
constexpr char SelectAnyPhone[] = "select phone_id from telephone_no where customer_id = ? limit 1";
// Kind 0 (home) exists in phone_type, so the joined customer searches keep finding the customer.
constexpr char InsertPlaceholderPhone[] =
    "insert into telephone_no (phone_id, customer_id, phone_type_id) values (?, ?, 0)";

// Every customer, kind, province, country and row key in this file goes through here, so
// RecordColumns::requireNumber always parses inside the frame's step before the value reaches a
// query.
qint64 number(AccessFrame &f, const QString &text)
{
    return f.step([&] { return RecordColumns::requireNumber(text); });
}

void readAddress(const db::ResultSet &rs, AddressObject &a)
{
    using namespace RecordColumns;
    readText(rs, QStringLiteral("address_id"), a.Id);
    readText(rs, QStringLiteral("address_street"), a.Street);
    readText(rs, QStringLiteral("address_city"), a.City);
    readSignPadded(rs, QStringLiteral("prov_state_id"), a.ProvState);
    readText(rs, QStringLiteral("address_postal_zip"), a.PostalZip);
    readSignPadded(rs, QStringLiteral("country_id"), a.Country);
    readText(rs, QStringLiteral("address_type_id"), a.AddType);
    readText(rs, QStringLiteral("address_mailing_address"), a.MailingAddress);
}

void readPhone(const db::ResultSet &rs, PhoneObject &p)
{
    using namespace RecordColumns;
    readText(rs, QStringLiteral("phone_type_id"), p.PhoneType);
    readText(rs, QStringLiteral("phone_area_code"), p.AreaCode);
    readText(rs, QStringLiteral("phone_number"), p.Number);
    readText(rs, QStringLiteral("phone_extension"), p.Ext);
}

bool isMailingAddress(const AddressObject &a)
{
    // Case-insensitive, so "Y" and "y" both mark the mailing address; any other text, empty
    // included, does not.
    return a.MailingAddress.compare(u"y", Qt::CaseInsensitive) == 0;
}

} // namespace

AccessResult<std::vector<basic::Variant>> DataAccessLayer::dbLoadAddressID(const QString &strCustomerID)
{
    AccessResult<std::vector<basic::Variant>> result;
    result.status = runDataAccess(u"dbLoadAddressID", [&](AccessFrame &f) {
        // Clearing at the start of the body keeps ids from an earlier run of it from being
        // appended twice.
        result.value.clear();
        const qint64 customer = number(f, strCustomerID);
        for (db::ResultSet rs = f.query(SelectAddressIds, {customer}); !rs.eof(); rs.moveNext())
            result.value.push_back(RecordColumns::cell(rs, QStringLiteral("address_id")));
    });
    // On any status but success the caller gets an empty list rather than the ids read before the
    // stop.
    if (!result.ok())
        result.value.clear();
    return result;
}

AccessStatus DataAccessLayer::dbLoadAddress(const QString &strCustomerID, AddressObject &objAddress)
{
    AddressObject loaded = objAddress;
    const AccessStatus status = runDataAccess(u"dbLoadAddress", [&](AccessFrame &f) {
        loaded = objAddress;
        const qint64 customer = number(f, strCustomerID);
        const qint64 kind = number(f, objAddress.AddType);
        const db::ResultSet rs = f.query(SelectAddress, {customer, kind});
        // With no row of the asked kind, Id becomes "new" while the other fields keep what the
        // caller passed, since loaded was copied from objAddress just above.
        if (rs.eof())
            loaded.Id = QStringLiteral("new");
        else
            f.step([&] { readAddress(rs, loaded); });
    });
    if (status == AccessStatus::Done)
        objAddress = std::move(loaded);
    return status;
}

AccessStatus DataAccessLayer::dbSaveAddress(const QString &strCustomerID, AddressObject &objAddress)
{
    const AddressObject &a = objAddress;
    // The new key reaches the record only after the insert and the mailing rule are stored.
    QString key = a.Id;
    const AccessStatus status = runDataAccess(u"dbSaveAddress", [&](AccessFrame &f) {
        // Each run of the body starts again from the record's own Id, not from a key left by an
        // earlier run.
        key = a.Id;
        const qint64 kind = number(f, a.AddType);
        const qint64 province = number(f, a.ProvState);
        const qint64 country = number(f, a.Country);
        const auto insert = [&](qint64 id) {
            f.execute(InsertAddress, {id, number(f, strCustomerID), kind, a.Street, a.City, province, a.PostalZip,
                                      a.MailingAddress, country});
        };
        const auto update = [&](qint64 id) {
            f.execute(UpdateAddress,
                      {a.Street, a.City, province, a.PostalZip, a.MailingAddress, kind, country, id});
        };
        // saveRow gets both writers and the text key; the numeric id it returns, new or existing,
        // is the row the mailing clear below spares.
        const qint64 id = f.saveRow(KeyedTable::Address, key, KeyText::Plain, insert, update);
        // Saving an address not flagged 'y' leaves the other addresses' flags untouched.
        if (isMailingAddress(a))
            f.execute(ClearOtherMailingAddresses, {number(f, strCustomerID), id});
    });
    if (status == AccessStatus::Done)
        objAddress.Id = key;
    return status;
}

AccessStatus DataAccessLayer::dbDeleteAddress(const QString &strAddressID)
{
    return runDataAccess(u"dbDeleteAddress",
                         [&](AccessFrame &f) { f.execute(DeleteAddress, {number(f, strAddressID)}); });
}

AccessStatus DataAccessLayer::dbLoadTelephone(const QString &strCustomerID, PhoneObject &objPhone)
{
    PhoneObject loaded = objPhone;
    const AccessStatus status = runDataAccess(u"dbLoadTelephone", [&](AccessFrame &f) {
        loaded = objPhone;
        loaded.Id.clear();
        // When the customer key is a new one there is nothing to look up, so Id stays empty and
        // becomes "new" below.
        if (!RecordColumns::isNewKey(strCustomerID)) {
            const qint64 kind = number(f, objPhone.PhoneType);
            const qint64 customer = number(f, strCustomerID);
            // Several numbers of one kind: the last one read wins, as the screen always showed.
            for (db::ResultSet rs = f.query(SelectPhoneIdsOfKind, {kind, customer}); !rs.eof(); rs.moveNext())
                RecordColumns::readText(rs, QStringLiteral("phone_id"), loaded.Id);
        }
        // Blank or whitespace Id means no stored number of this kind; returning early keeps the
        // caller's fields with Id "new".
        if (loaded.Id.trimmed().isEmpty()) {
            loaded.Id = QStringLiteral("new");
            return;
        }
        // Reads the chosen row in full; if it is no longer there, loaded keeps the caller's fields
        // with the found Id.
        const db::ResultSet rs = f.query(SelectPhone, {number(f, loaded.Id)});
        if (!rs.eof())
            f.step([&] { readPhone(rs, loaded); });
    });
    if (status == AccessStatus::Done)
        objPhone = std::move(loaded);
    return status;
}

AccessStatus DataAccessLayer::dbSaveTelephone(const QString &strCustomerID, PhoneObject &objPhone)
{
    const PhoneObject &p = objPhone;
    QString key = p.Id;
    const AccessStatus status = runDataAccess(u"dbSaveTelephone", [&](AccessFrame &f) {
        key = p.Id;
        const auto insert = [&](qint64 id) {
            f.execute(InsertPhone,
                      {id, number(f, strCustomerID), number(f, p.PhoneType), p.AreaCode, p.Number, p.Ext});
        };
        const auto update = [&](qint64 id) { f.execute(UpdatePhone, {p.AreaCode, p.Number, p.Ext, id}); };
        // Only the key is handed back to the caller as Id; the numeric id saveRow returns is not
        // used here.
        f.saveRow(KeyedTable::Telephone, key, KeyText::Plain, insert, update);
    });
    if (status == AccessStatus::Done)
        objPhone.Id = key;
    return status;
}

AccessStatus DataAccessLayer::dbDeleteTelephone(const QString &strCustomerID, const PhoneObject &objPhone)
{
    return runDataAccess(u"dbDeleteTelephone", [&](AccessFrame &f) {
        const qint64 customer = number(f, strCustomerID);
        // Deletes by kind and customer, so objPhone.Id plays no part; every number of that kind
        // goes.
        f.execute(DeletePhonesOfKind, {number(f, objPhone.PhoneType), customer});
        // Only when the delete left the customer with no telephone rows at all is a placeholder
        // inserted, under a fresh key from newKey.
        if (f.query(SelectAnyPhone, {customer}).eof())
            f.execute(InsertPlaceholderPhone, {f.newKey(KeyedTable::Telephone), customer});
    });
}

AccessStatus DataAccessLayer::dbSaveCustomerWithContact(CustomerObject &objCustomer, AddressObject &objAddress,
                                                        PhoneObject &objPhone)
{
    CustomerObject customer = objCustomer;
    AddressObject address = objAddress;
    PhoneObject phone = objPhone;
    // The outer frame is not used directly; each inner save opens its own runDataAccess.
    const AccessStatus status = runDataAccess(u"dbSaveCustomerWithContact", [&](AccessFrame &) {
        customer = objCustomer;  // Retry starts again from the records as they came
        address = objAddress;
        phone = objPhone;
        // Each save has its own box; Cancel in any of them undoes the other two as well.
        if (dbSaveCustomer(customer) != AccessStatus::Done || dbSaveAddress(customer.Id, address) != AccessStatus::Done)
            throw AccessCancelled();
        // Any of number, area code or extension holding non-blank text counts as a number; with
        // all three blank, such as "", "  " and "", the numbers of phone.PhoneType are deleted
        // instead of saved.
        const bool hasNumber = !phone.Number.trimmed().isEmpty() || !phone.AreaCode.trimmed().isEmpty()
            || !phone.Ext.trimmed().isEmpty();
        const AccessStatus phoneStatus =
            hasNumber ? dbSaveTelephone(customer.Id, phone) : dbDeleteTelephone(customer.Id, phone);
        if (phoneStatus != AccessStatus::Done)
            throw AccessCancelled();
    });
    // The three records are written back together, and only when the whole chain reached Done.
    if (status == AccessStatus::Done) {
        objCustomer = std::move(customer);
        objAddress = std::move(address);
        objPhone = std::move(phone);
    }
    return status;
}
