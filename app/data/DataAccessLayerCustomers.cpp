/*
 * Reads, writes and lists customer records, each method running its SQL through runDataAccess with
 * an AccessFrame whose query, execute and step calls make up the work. Load and save build their
 * result in a copy or a separate key and hand it to the caller's CustomerObject only when the
 * status is Done, so a call that does not finish leaves the caller's record as it was. Delete
 * refuses a customer that has any order and returns NotAllowed instead. The lists come back empty
 * whenever the status is not ok, and the customer-info list is read unsorted and put in name order
 * in memory.
 */
#include "app/data/DataAccessLayer.h"

#include "app/data/AccessFrame.h"
#include "app/data/CustomerObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"
#include "platform/basic/Format.h"
#include "platform/db/NameOrder.h"
#include "platform/db/Statement.h"
#include "platform/db/TextCompare.h"

namespace {

// readCustomer picks every column by name, so the order of this select list does not matter; only
// the row whose key matches is read.
constexpr char SelectCustomer[] =
    "select customer.customer_id, customer.customer_lastname, customer.customer_notes, customer.customer_email, "
    "customer.customer_firstname, customer.customer_title_id, customer.customer_file_by, customer.customer_dob, "
    "customer.customer_middle_name, customer.language_id, customer_gst, customer_pst, customer_discount_amt, "
    "discount_type_id, customer_processing_charge, customer_territory from customer where customer_id = ?";

// The sixteen placeholders are bound by position by the insert lambda in dbSaveCustomer, key first
// and territory last; a column added or moved here must be moved there too.
constexpr char InsertCustomer[] =
    "insert into customer (customer_id, language_id, customer_lastname, customer_middle_name, customer_firstname, "
    "customer_title_id, customer_file_by, customer_notes, customer_email, customer_dob, customer_gst, "
    "customer_pst, discount_type_id, customer_discount_amt, customer_processing_charge, customer_territory) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Unlike the insert, file-by comes first and the key last, in the where clause; the update lambda
// binds in exactly this order.
constexpr char UpdateCustomer[] =
    "update customer set customer_file_by = ?, language_id = ?, customer_lastname = ?, customer_middle_name = ?, "
    "customer_firstname = ?, customer_title_id = ?, customer_notes = ?, customer_email = ?, customer_dob = ?, "
    "customer_gst = ?, customer_pst = ?, discount_type_id = ?, customer_discount_amt = ?, "
    "customer_processing_charge = ?, customer_territory = ? where customer_id = ?";

// dbDeleteCustomer only needs to know whether one order exists, so a single row is enough.
constexpr char SelectOrderOfCustomer[] = "select order_no from orders where customer_id = ? limit 1";
// dbDeleteCustomer runs these three in this order, the address and telephone rows before the
// customer row they belong to.
constexpr char DeleteAddresses[] = "delete from address where customer_id = ?";
constexpr char DeleteTelephones[] = "delete from telephone_no where customer_id = ?";
constexpr char DeleteCustomer[] = "delete from customer where customer_id = ?";

// Names in a person's order (the collation NAMES: "Élise" before "Eric", not after "Zoe"); the
// key breaks ties between equal file-by names, so navigation and the letter lookup agree on one
// order from call to call.
constexpr char SelectCustomerList[] =
    "select customer_id, language_id, customer_file_by, customer_lastname, customer_firstname, "
    "customer_middle_name, customer_title_id, customer_dob, customer_notes, customer_email, customer_gst, "
    "customer_pst, customer_discount_amt, discount_type_id from customer where customer_id <> 1 "
    "order by customer_file_by collate NAMES, customer_id";

// The pattern comes from db::typedPrefixPattern and uses a backslash as its escape; matching on
// search_key of the name and ordering as SelectCustomerList does makes the one id returned the
// first in navigation order that starts with what was typed.
constexpr char SelectCustomerByFileBy[] =
    "select customer_id from customer where search_key(customer_file_by) like ? escape '\\' "
    "order by customer_file_by collate NAMES, customer_id limit 1";

// There is no order by here because dbLoadCustomerInfo sorts the rows itself; customer 1 and names
// that are empty or only spaces are left out.
constexpr char SelectCustomerInfo[] =
    "select customer_id, customer_file_by from customer where customer_id <> 1 and rtrim(customer_file_by) <> ''";

// Returned as the value by dbDeleteCustomer when the customer has orders and by
// dbFindCustomerFileBy when no name matches, so callers must test for it.
const QString NotAllowed = QStringLiteral("NA");

/// The record's numeric fields, checked before anything is bound.
struct CustomerNumbers {
    qint64 language;
    qint64 salutation;
    qint64 discountType;
};

// Each field goes through requireNumber; dbSaveCustomer calls this inside a step before saveRow,
// so a language, salutation or discount type that is not a number fails the save before any row is
// written.
CustomerNumbers customerNumbers(const CustomerObject &c)
{
    return {RecordColumns::requireNumber(c.Language), RecordColumns::requireNumber(c.Salutation),
            RecordColumns::requireNumber(c.Discount_Type)};
}

// The two amounts in the text form storedAmount gives them; readCustomer reads them back through
// readLocalized.
struct CustomerAmounts {
    QString discount;
    QString processingCharge;
};

CustomerAmounts customerAmounts(const CustomerObject &c)
{
    return {storedAmount(c.Discount_Amt), storedAmount(c.Processing_Charge)};
}

// Reads by column name into the fields of c; the key goes through readSignPadded, matching the
// KeyText::SignPadded form dbSaveCustomer passes to saveRow, and the two amounts go through
// readLocalized.
void readCustomer(const db::ResultSet &rs, CustomerObject &c)
{
    using namespace RecordColumns;
    readSignPadded(rs, QStringLiteral("customer_id"), c.Id);
    readText(rs, QStringLiteral("customer_firstname"), c.First);
    readText(rs, QStringLiteral("customer_middle_name"), c.Middle);
    readText(rs, QStringLiteral("customer_lastname"), c.Last);
    readText(rs, QStringLiteral("language_id"), c.Language);
    readText(rs, QStringLiteral("customer_dob"), c.DoB);
    readText(rs, QStringLiteral("customer_file_by"), c.FileBy);
    readText(rs, QStringLiteral("customer_title_id"), c.Salutation);
    readText(rs, QStringLiteral("customer_email"), c.Email);
    readText(rs, QStringLiteral("customer_notes"), c.Notes);
    readText(rs, QStringLiteral("customer_pst"), c.PST_Exempt);
    readText(rs, QStringLiteral("customer_gst"), c.GST_Exempt);
    readLocalized(rs, QStringLiteral("customer_discount_amt"), c.Discount_Amt);
    readText(rs, QStringLiteral("discount_type_id"), c.Discount_Type);
    readLocalized(rs, QStringLiteral("customer_processing_charge"), c.Processing_Charge);
    readText(rs, QStringLiteral("customer_territory"), c.strTerritory);
}

// The braced list fills CustomerListRow by position, so these fourteen cells must stay in the
// order of its members; SelectCustomerList supplies every column named.
CustomerListRow customerListRow(const db::ResultSet &rs)
{
    using RecordColumns::cell;
    return {cell(rs, QStringLiteral("customer_id")),          cell(rs, QStringLiteral("language_id")),
            cell(rs, QStringLiteral("customer_file_by")),     cell(rs, QStringLiteral("customer_lastname")),
            cell(rs, QStringLiteral("customer_firstname")),   cell(rs, QStringLiteral("customer_middle_name")),
            cell(rs, QStringLiteral("customer_title_id")),    cell(rs, QStringLiteral("customer_dob")),
            cell(rs, QStringLiteral("customer_notes")),       cell(rs, QStringLiteral("customer_email")),
            cell(rs, QStringLiteral("customer_gst")),         cell(rs, QStringLiteral("customer_pst")),
            cell(rs, QStringLiteral("customer_discount_amt")), cell(rs, QStringLiteral("discount_type_id"))};
}

// The id is turned into basic::Str; phone_number and phone_type_desc are not customer columns, so
// the SearchQuery's SQL must return them under these names.
CustomerSearchRow customerSearchRow(const db::ResultSet &rs)
{
    using RecordColumns::cell;
    return {basic::Str(cell(rs, QStringLiteral("customer_id"))), cell(rs, QStringLiteral("customer_file_by")),
            cell(rs, QStringLiteral("phone_number")),           cell(rs, QStringLiteral("phone_type_desc")),
            cell(rs, QStringLiteral("customer_firstname")),     cell(rs, QStringLiteral("customer_lastname"))};
}

/// Runs `method` reading every row of `sql` into a list through `toRow`; Cancel hands back no list.
template <class Row, class ToRow>
AccessResult<std::vector<Row>> loadList(QStringView method, std::string_view sql, const db::Params &params,
                                        ToRow toRow)
{
    AccessResult<std::vector<Row>> result;
    result.status = runDataAccess(method, [&](AccessFrame &f) {
        // Each run of the body starts from an empty list, so rows from an earlier run are not
        // kept.
        result.value.clear();
        db::ResultSet rs = f.query(sql, params);
        // rowCount only sizes the reservation; the loop itself reads until eof.
        result.value.reserve(rs.rowCount());
        for (; !rs.eof(); rs.moveNext())
            result.value.push_back(toRow(rs));
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

} // namespace

AccessStatus DataAccessLayer::dbLoadCustomer(CustomerObject &objCustomer)
{
    refreshLanguage();
    // The record is read into a copy, so a failure part-way through leaves objCustomer untouched;
    // only on Done does the copy replace it.
    CustomerObject loaded = objCustomer;
    const AccessStatus status = runDataAccess(u"dbLoadCustomer", [&](AccessFrame &f) {
        // A key that requireNumber cannot accept fails within this step, before the query runs.
        const qint64 id = f.step([&] { return RecordColumns::requireNumber(objCustomer.Id); });
        const db::ResultSet rs = f.query(SelectCustomer, {id});
        if (rs.eof())
            return;  // no such customer: the record stays as it came
        // Cleared only once a row is found, so fields the row lacks do not keep the values the
        // caller passed in.
        loaded.Clear();
        f.step([&] { readCustomer(rs, loaded); });
    });
    if (status == AccessStatus::Done)
        objCustomer = std::move(loaded);
    return status;
}

AccessStatus DataAccessLayer::dbSaveCustomer(CustomerObject &objCustomer)
{
    const CustomerObject &c = objCustomer;
    // The key goes into the record only once the row is stored: a record left holding a key
    // whose insert failed would be "updated" next time, and that edit would vanish.
    QString key = c.Id;
    const AccessStatus status = runDataAccess(u"dbSaveCustomer", [&](AccessFrame &f) {
        // Reset at the start of each run, so the key handed to saveRow is the record's own and not
        // one a previous run of the body left behind.
        key = c.Id;
        const CustomerNumbers n = f.step([&] { return customerNumbers(c); });
        const CustomerAmounts a = f.step([&] { return customerAmounts(c); });
        // Both lambdas take the id saveRow passes them; insert binds it first and update last,
        // matching InsertCustomer and UpdateCustomer.
        const auto insert = [&](qint64 id) {
            f.execute(InsertCustomer, {id, n.language, c.Last, c.Middle, c.First, n.salutation, c.FileBy, c.Notes,
                                       c.Email, c.DoB, c.GST_Exempt, c.PST_Exempt, n.discountType, a.discount,
                                       a.processingCharge, c.strTerritory});
        };
        const auto update = [&](qint64 id) {
            f.execute(UpdateCustomer, {c.FileBy, n.language, c.Last, c.Middle, c.First, n.salutation, c.Notes,
                                       c.Email, c.DoB, c.GST_Exempt, c.PST_Exempt, n.discountType, a.discount,
                                       a.processingCharge, c.strTerritory, id});
        };
        const qint64 id = f.saveRow(KeyedTable::Customer, key, KeyText::SignPadded, insert, update);
        if (id == 1 && RecordColumns::isNewKey(c.Id))
            key = QStringLiteral("1");  // the first customer of an empty table is written without the blank
    });
    // Only a finished save copies key into the record; on any other status the record keeps the Id
    // it came with.
    if (status == AccessStatus::Done)
        objCustomer.Id = key;
    return status;
}

AccessResult<QString> DataAccessLayer::dbDeleteCustomer(const basic::Variant &strCustomerID)
{
    AccessResult<QString> result;
    result.status = runDataAccess(u"dbDeleteCustomer", [&](AccessFrame &f) {
        result.value.clear();
        // The id arrives as a Variant and is read as text before requireNumber; a value that is
        // not a number fails in this step, before anything is deleted.
        const qint64 id = f.step([&] { return RecordColumns::requireNumber(strCustomerID.toText()); });
        // Any order at all blocks the delete and nothing is removed; the caller learns this only
        // from the NotAllowed value.
        if (!f.query(SelectOrderOfCustomer, {id}).eof()) {
            result.value = NotAllowed;  // a customer with orders is never deleted
            return;
        }
        f.execute(DeleteAddresses, {id});
        f.execute(DeleteTelephones, {id});
        f.execute(DeleteCustomer, {id});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

AccessResult<std::vector<CustomerListRow>> DataAccessLayer::dbLoadCustomerID()
{
    // Takes no parameters; rows come in the NAMES order of SelectCustomerList, with customer 1
    // left out.
    return loadList<CustomerListRow>(u"dbLoadCustomerID", SelectCustomerList, {}, customerListRow);
}

AccessResult<QString> DataAccessLayer::dbFindCustomerFileBy(const QString &Search_String)
{
    AccessResult<QString> result;
    result.status = runDataAccess(u"dbFindCustomerFileBy", [&](AccessFrame &f) {
        // Typing a few letters finds the first customer whose file-by name starts with them; no
        // match gives NotAllowed, and a match gives that customer's id as text.
        const db::ResultSet rs = f.query(SelectCustomerByFileBy, {db::typedPrefixPattern(Search_String)});
        if (rs.eof())
            result.value = NotAllowed;
        else
            result.value = basic::Str(RecordColumns::cell(rs, QStringLiteral("customer_id"))).toText();
    });
    if (!result.ok())
        result.value.clear();
    return result;
}

AccessResult<std::vector<CustomerSearchRow>> DataAccessLayer::dbFindCustomer(const SearchQuery &query)
{
    // The SQL and its parameters come whole from query; only the reading of rows is done here.
    return loadList<CustomerSearchRow>(u"dbFindCustomer", query.sql(), query.params(), customerSearchRow);
}

AccessResult<std::vector<CustomerInfoRow>> DataAccessLayer::dbLoadCustomerInfo()
{
    // Read straight from the statement and put in NAMES order here (by file-as name, then number):
    // the database's sort compared every pair anew. The engine reads the names through their
    // index, so they come nearly in that order, and only those out of place need a collation key.
    AccessResult<std::vector<CustomerInfoRow>> result;
    result.status = runDataAccess(u"dbLoadCustomerInfo", [&](AccessFrame &f) {
        // Three parallel lists with one entry per row read: the id as given, the id as a number
        // for breaking ties, and the name.
        std::vector<basic::Variant> ids;
        std::vector<qint64> numbers;
        std::vector<QString> names;
        f.step([&] {
            ids.clear();
            numbers.clear();
            names.clear();
            db::Statement q(f.db(), SelectCustomerInfo);
            // The cells as they nearly always are (a whole number, a text) are read without a QVariant.
            while (q.step()) {
                // A whole-number id is stored as a number and as a Variant built from it; any
                // other cell goes through QVariant, where toLongLong gives 0 for a value that is
                // not a number.
                if (q.cellType(0) == db::Statement::CellType::Integer) {
                    numbers.push_back(q.integer(0));
                    ids.emplace_back(numbers.back());
                } else {
                    const QVariant id = q.value(0);
                    numbers.push_back(id.toLongLong());
                    ids.push_back(RecordColumns::cell(id));
                }
                // A text name is read directly, and any other cell through its QVariant string.
                names.push_back(q.cellType(1) == db::Statement::CellType::Text ? q.text(1)
                                                                               : q.value(1).toString());
            }
        });
        result.value.clear();
        result.value.reserve(names.size());
        // nameOrderOfNearlyOrdered returns row indexes in name order with ties broken by number;
        // each row's id and name are moved into the result in that order.
        for (const std::size_t row : db::nameOrderOfNearlyOrdered(names, numbers))
            result.value.push_back({std::move(ids[row]), basic::Variant(names[row])});
    });
    if (!result.ok())
        result.value.clear();
    return result;
}
