/*
 * Writes customer-related rows straight through a DatabaseLease connection, bypassing the
 * data-access methods, and builds the customer search SQL that tests run. exec, number and text
 * each take a lease for one statement. addManyCustomers keeps one lease and one transaction across
 * all its inserts, so a large table is written in a single commit. The insert helpers fill every
 * column beyond the ones passed in with fixed values.
 */
#include "CustomerFixture.h"

#include "app/data/DatabaseFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace CustomerFixture {

void exec(std::string_view sql, const db::Params &params)
{
    const DatabaseLease lease;
    lease.connection().execute(sql, params);
}

qint64 number(std::string_view sql, const db::Params &params)
{
    const DatabaseLease lease;
    // Reads the column aliased n from the row the query is positioned on, so the SELECT must alias
    // its value as n.
    return lease.connection().query(sql, params).value(QStringLiteral("n")).toLongLong();
}

QString text(std::string_view sql, const db::Params &params)
{
    const DatabaseLease lease;
    const db::ResultSet rs = lease.connection().query(sql, params);
    // With no row the result is a null QString.
    return rs.eof() ? QString() : rs.text(QStringLiteral("t"));
}

namespace {

constexpr char InsertCustomer[] =
    "insert into customer (customer_id, language_id, customer_lastname, customer_middle_name, customer_firstname, "
    "customer_title_id, customer_file_by, customer_notes, customer_email, customer_dob, customer_gst, "
    "customer_pst, discount_type_id, customer_discount_amt, customer_processing_charge, customer_territory) "
    "values (?, 0, ?, '', ?, 0, ?, '', '', '01/01/1900', 'n', 'n', 3, '0', '0', '')";
constexpr char InsertPhone[] =
    "insert into telephone_no (phone_id, customer_id, phone_type_id, phone_area_code, phone_number, "
    "phone_extension) values (?, ?, ?, '', ?, '')";

} // namespace

void addCustomer(qint64 id, const QString &fileBy, const QString &last, const QString &first)
{
    // Parameters follow the placeholders, not the argument order: id, last, first, then fileBy for
    // customer_file_by.
    exec(InsertCustomer, {id, last, first, fileBy});
}

void addPhone(qint64 phoneId, qint64 customerId, int kind, const QString &number)
{
    exec(InsertPhone, {phoneId, customerId, kind, number});
}

void addAddress(qint64 addressId, qint64 customerId, int kind, const QString &street, const QString &mailing)
{
    exec("insert into address (address_id, customer_id, address_type_id, address_street, address_city, "
         "prov_state_id, address_postal_zip, address_mailing_address, country_id) "
         "values (?, ?, ?, ?, '', 0, '', ?, 0)",
         {addressId, customerId, kind, street, mailing});
}

void addOrder(qint64 orderNo, qint64 customerId)
{
    exec("insert into orders (order_no, location_id, campaign_id, customer_id) values (?, 0, '2001-01', ?)",
         {orderNo, customerId});
}

void addManyCustomers(int count)
{
    const DatabaseLease lease;
    db::Transaction tx(lease.connection());
    for (int i = 0; i < count; ++i) {
        // Keys start at 2, and each phone row reuses its customer's key as its phone id.
        const qint64 id = i + 2;
        const QChar initial = QChar(u'A' + i % 26);
        const QString last = initial + QStringLiteral("name%1").arg(i, 5, 10, QLatin1Char('0'));
        // For i = 27 this gives initial 'B', last "Bname00027", first "Yfirst27", file-by
        // "Bname00027, Yfirst27" and phone "555-0027". Last-name initials run A to Z while
        // first-name initials run Z to A.
        const QString first = QChar(u'Z' - i % 26) + QStringLiteral("first%1").arg(i);
        lease.connection().execute(InsertCustomer, {id, last, first, last + QStringLiteral(", ") + first});
        lease.connection().execute(InsertPhone, {id, id, 0, QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0'))});
    }
    // All rows are committed together at the end.
    tx.commit();
}

SearchQuery customerSearch(const QString &type, const QString &text)
{
    SearchQuery q;
    q.add("select customer.customer_id, customer.customer_file_by, customer.customer_lastname, "
          "customer.customer_firstname, telephone_no.phone_number, phone_type.phone_type_desc "
          "from customer, telephone_no, phone_type ");
    // The text is escaped for LIKE and then gets a trailing %, so each name branch matches values
    // that start with text. The escape '\\' clauses name the backslash as the escape character.
    const QString prefix = db::escapeLike(text) + u'%';
    // "id" trims text and converts it with QString::toLongLong, which gives 0 for non-numeric
    // text. "phone" compares exactly, with no prefix. Any other type returns early with only the
    // join conditions, listing every customer but 1 in id order.
    if (type == u"id")
        q.add("where customer.customer_id = ?", text.trimmed().toLongLong());
    else if (type == u"last")
        q.add("where customer_lastname like ? escape '\\'", prefix);
    else if (type == u"first")
        q.add("where customer_firstname like ? escape '\\'", prefix);
    else if (type == u"file")
        q.add("where customer_file_by like ? escape '\\'", prefix);
    else if (type == u"phone")
        q.add("where telephone_no.phone_number = ?", text);
    else
        return q.add("where customer.customer_id = telephone_no.customer_id "
                     "and phone_type.phone_type_id = telephone_no.phone_type_id "
                     "and customer.customer_id <> 1 order by customer.customer_id ");
    // The leading space and "and" continue the where clause added above, joining each customer to
    // its phones and their types. Customer 1 is left out here, as in the listing of all.
    return q.add(" and customer.customer_id = telephone_no.customer_id and customer.customer_id <> 1 "
                 "and phone_type.phone_type_id = telephone_no.phone_type_id order by customer.customer_id ");
}

} // namespace CustomerFixture
