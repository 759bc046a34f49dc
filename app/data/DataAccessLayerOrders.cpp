// Order headers: load, save, delete, the order searches.

#include "app/data/DataAccessLayer.h"

#include <algorithm>

#include "app/common/StoredCell.h"
#include "app/data/OrderObject.h"
#include "app/data/OrderWrites.h"
#include "app/data/RecordColumns.h"
#include "app/data/RepeatedText.h"
#include "platform/basic/Format.h"
#include "platform/db/Statement.h"

namespace {

// No join with location: an order whose location row is gone must still load.
constexpr char SelectOrder[] =
    "SELECT order_invoice_message, order_no, location_id, campaign_id, customer_id, order_date, order_desc, "
    "order_tax1, order_tax2, order_processing_charge, order_tax_compound, order_tax1_enabled, order_tax2_enabled "
    "FROM orders WHERE order_no = ?";
constexpr char SelectOrderCustomer[] = "SELECT customer_file_by, language_id FROM customer WHERE customer_id = ?";
constexpr char SelectSmallestCustomer[] = "SELECT min(customer_id) AS new_id FROM customer";
constexpr char DeleteOrderHeader[] = "DELETE FROM orders WHERE order_no = ?";
constexpr char DeleteOrderLines[] = "DELETE FROM order_item WHERE order_no = ?";
constexpr char CountOrders[] = "SELECT count(*) AS n FROM orders";
// Order 0 is the reserved placeholder; no customer ever owns it as a real order. The customer's
// orders are found by the customer's index, the campaign only tested ("+": not through its index).
constexpr char SelectCustomerOrders[] =
    "SELECT orders.campaign_id, orders.order_no, orders.order_date, customer.customer_file_by "
    "FROM customer, orders WHERE customer.customer_id = orders.customer_id AND +orders.campaign_id = ? "
    "AND customer.customer_id = ? AND orders.order_no <> 0 ORDER BY orders.order_no";

void readHeader(const db::ResultSet &rs, OrderObject &o)
{
    using namespace RecordColumns;
    readText(rs, QStringLiteral("order_no"), o.Id);
    readText(rs, QStringLiteral("customer_id"), o.Customer_ID);
    readText(rs, QStringLiteral("campaign_id"), o.Campaign);
    readText(rs, QStringLiteral("location_id"), o.Location);
    readText(rs, QStringLiteral("order_date"), o.theDate);
    readText(rs, QStringLiteral("order_desc"), o.Description);
    readText(rs, QStringLiteral("order_invoice_message"), o.InvoiceMessage);
    readLocalized(rs, QStringLiteral("order_tax1"), o.Tax1);
    readLocalized(rs, QStringLiteral("order_tax2"), o.Tax2);
    readLocalized(rs, QStringLiteral("order_processing_charge"), o.ProcessingCharge);
    // A charge that is no number (or more than money holds) is billed 0 on every paper: the order shows so.
    if (!StoredCell::money(o.ProcessingCharge))
        o.ProcessingCharge = QStringLiteral("0");
    readText(rs, QStringLiteral("order_tax_compound"), o.Tax_Compound);
    o.Tax1Enabled = QStringLiteral("N");
    o.Tax2Enabled = QStringLiteral("N");
    readText(rs, QStringLiteral("order_tax1_enabled"), o.Tax1Enabled);
    readText(rs, QStringLiteral("order_tax2_enabled"), o.Tax2Enabled);
}

void readCustomer(AccessFrame &f, OrderObject &o)
{
    bool isNumber = false;
    const qint64 customer = o.Customer_ID.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return;  // no order was found and the caller left no customer: nothing to read
    const db::ResultSet rs = f.query(SelectOrderCustomer, {customer});
    if (rs.eof())
        return;
    o.Customer_Filed_By.clear();
    RecordColumns::readText(rs, QStringLiteral("customer_file_by"), o.Customer_Filed_By);
    o.Customer_Language = QStringLiteral("0");  // the English default when the column is Null
    RecordColumns::readText(rs, QStringLiteral("language_id"), o.Customer_Language);
}

/// Customer "0" stands for the default customer: the smallest customer number, "0" when none.
void replaceCustomerZero(AccessFrame &f, OrderObject &o)
{
    if (o.Customer_ID.trimmed() != u"0")
        return;
    const db::ResultSet rs = f.query(SelectSmallestCustomer);
    const QVariant smallest = rs.eof() ? QVariant() : rs.value(QStringLiteral("new_id"));
    o.Customer_ID = smallest.isValid() ? QString::number(smallest.toLongLong()) : QStringLiteral("0");
}

// The order lists are read straight from the statement, their columns found by name once:
// a search may list tens of thousands of orders, and a snapshot of them first would double the
// work of reading them. A campaign or date equal to the previous row's shares its text, so the
// thousands of rows of one campaign hold one copy of its name, made once.
class OrderListReader {
public:
    explicit OrderListReader(const db::Statement &st)
        : m_orderNo(st.columnIndex(u"order_no")), m_campaign(st, u"campaign_id"),
          m_fileBy(st.columnIndex(u"customer_file_by")), m_orderDate(st, u"order_date")
    {
    }

    OrderListRow read(const db::Statement &st)
    {
        return {orderNumber(st), m_campaign.read(st), RecordColumns::cell(st, m_fileBy), m_orderDate.read(st)};
    }

private:
    QString orderNumber(const db::Statement &st) const
    {
        if (st.cellType(m_orderNo) == db::Statement::CellType::Integer)
            return basic::Str(st.integer(m_orderNo));
        return basic::Str(RecordColumns::cell(st.value(m_orderNo))).toText();
    }

    int m_orderNo;
    RepeatedText m_campaign;
    int m_fileBy;
    RepeatedText m_orderDate;
};

// Room for `expectedRows` is taken before the first row: a list of tens of thousands of rows
// that grows by doubling moves every row again and again. Room that stays unused is never
// written, so it costs address space only.
OrderList findOrders(AccessFrame &f, std::string_view sql, const db::Params &params, std::size_t expectedRows = 0)
{
    return f.step([&] {
        db::Statement st(f.db(), sql);
        st.bindAll(params);
        OrderListReader reader(st);
        OrderList list;
        list.reserve(expectedRows);
        while (st.step())
            list.push_back(reader.read(st));
        return list;
    });
}

} // namespace

AccessStatus DataAccessLayer::dbLoadOrder(OrderObject &objOrder)
{
    refreshLanguage();
    return runDataAccess(u"dbLoadOrder", [&](AccessFrame &f) {
        const qint64 number = f.step([&] { return RecordColumns::requireNumber(objOrder.Id); });
        const db::ResultSet rs = f.query(SelectOrder, {number});
        if (!rs.eof())
            readHeader(rs, objOrder);
        readCustomer(f, objOrder);
    });
}

AccessStatus DataAccessLayer::dbSaveOrder(OrderObject &objOrder)
{
    OrderObject saved = objOrder;
    const AccessStatus status = runDataAccess(u"dbSaveOrder", [&](AccessFrame &f) {
        saved = objOrder;
        replaceCustomerZero(f, saved);
        if (RecordColumns::isNewKey(saved.Id)) {
            saved.Id = QString::number(OrderWrites::insertOrder(f, saved));
            return;
        }
        OrderWrites::updateOrder(f, saved);
    });
    // The caller sees the new number and customer only once the row is really stored.
    if (status == AccessStatus::Done) {
        objOrder.Id = saved.Id;
        objOrder.Customer_ID = saved.Customer_ID;
    }
    return status;
}

AccessStatus DataAccessLayer::dbDeleteOrder(const QString &strOrderID)
{
    return runDataAccess(u"dbDeleteOrder", [&](AccessFrame &f) {
        const qint64 number = f.step([&] { return RecordColumns::requireNumber(strOrderID); });
        f.execute(DeleteOrderHeader, {number});
        f.execute(DeleteOrderLines, {number});
    });
}

AccessResult<OrderList> DataAccessLayer::dbFindOrder(const SearchQuery &query)
{
    AccessResult<OrderList> result;
    result.status = runDataAccess(u"dbFindOrder", [&](AccessFrame &f) {
        // A search lists each order at most once (a product search very rarely more), so the
        // number of orders is room enough; capped, so a huge table asks for no huge block.
        constexpr qint64 MostRoom = 250000;
        const db::ResultSet orders = f.query(CountOrders);
        const auto room = std::size_t(std::clamp<qint64>(orders.value(QStringLiteral("n")).toLongLong(), 0, MostRoom));
        result.value = findOrders(f, query.sql(), query.params(), room);
    });
    return result;
}

AccessResult<OrderList> DataAccessLayer::dbOrder_Check(const QString &strCampaign, const QString &strCustomer)
{
    AccessResult<OrderList> result;
    result.status = runDataAccess(u"dbOrder_Check", [&](AccessFrame &f) {
        const qint64 customer = f.step([&] { return RecordColumns::requireNumber(strCustomer); });
        result.value = findOrders(f, SelectCustomerOrders, {strCampaign.trimmed(), customer});
    });
    return result;
}
