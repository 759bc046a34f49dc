/*
 * Checks that the export queries of BusinessServicesLayer turn a null column into the number 0 or
 * into empty text, that a customer's tax and discount columns stay null, and that exporting leaves
 * the navigation state alone. Each test inserts a row with most columns unset through the
 * fixture's exec and reads it back with busCustomer_Export or busProduct_Export.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"

using namespace ServiceFixture;

namespace {

// One services layer per test, over the database the fixture prepares.
class Export : public ServiceDatabaseTest {
protected:
    BusinessServicesLayer services;
};

} // namespace

TEST_F(Export, customerNullsBecomeZeroOrEmptyExceptTaxesAndDiscount)
{
    // An empty table exports an empty list, not an error.
    EXPECT_TRUE(services.busCustomer_Export().empty());
    exec("insert into customer (customer_id, language_id) values (9, 1)");
    const std::vector<CustomerListRow> list = services.busCustomer_Export();
    ASSERT_EQ(list.size(), 1U);
    const CustomerListRow &row = list[0];
    EXPECT_EQ(row.dob, basic::Variant(qint64(0)));  // the number 0, not the text "0"
    EXPECT_EQ(row.fileBy, basic::Variant(QString()));
    EXPECT_EQ(row.email, basic::Variant(QString()));
    EXPECT_TRUE(row.gst.isNull());
    EXPECT_TRUE(row.discountAmt.isNull());
    EXPECT_TRUE(row.discountTypeId.isNull());
    EXPECT_EQ(services.gCustomerTotal, 0);  // the navigation list is not touched
}

TEST_F(Export, productNullsBecomeZeroOrEmpty)
{
    exec("insert into product (product_key, campaign_id, product_desc) values (60, '2005-01', 'Soap')");
    const ProductList list = services.busProduct_Export();
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].productNumber, basic::Variant(qint64(0)));
    EXPECT_EQ(list[0].descriptionFrench, basic::Variant(QString()));
    EXPECT_EQ(list[0].price, basic::Variant(QString()));
    EXPECT_EQ(list[0].description.toText(), QStringLiteral("Soap"));
    EXPECT_TRUE(services.gProductList.empty());
}
