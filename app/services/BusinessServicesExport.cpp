#include "app/services/BusinessServicesLayer.h"

#include "app/data/DataAccessLayer.h"

// The full lists for export, with missing values as the receiving files expect them: a number
// column as the number 0, a text column as the empty text. The tax flags and the discount of a
// customer stay Null: the export tells "not set" apart from "n" and "0" there.

namespace {

void fill(basic::Variant &cell, const basic::Variant &replacement)
{
    if (cell.isNull())
        cell = replacement;
}

const basic::Variant &zero()
{
    static const basic::Variant value(qint64(0));
    return value;
}

const basic::Variant &noText()
{
    static const basic::Variant value{QString()};
    return value;
}

void cleanCustomer(CustomerListRow &row)
{
    fill(row.customerId, zero());
    fill(row.languageId, zero());
    for (basic::Variant *text : {&row.fileBy, &row.lastName, &row.firstName, &row.middleName, &row.titleId})
        fill(*text, noText());
    fill(row.dob, zero());
    fill(row.notes, noText());
    fill(row.email, noText());
}

void cleanProduct(ProductListRow &row)
{
    fill(row.productNumber, zero());
    for (basic::Variant *text :
         {&row.campaign, &row.language, &row.description, &row.price, &row.page, &row.source, &row.gst, &row.pst,
          &row.size, &row.colour, &row.descriptionFrench, &row.sizeFrench, &row.colourFrench, &row.sourceFrench})
        fill(*text, noText());
}

} // namespace

std::vector<CustomerListRow> BusinessServicesLayer::busCustomer_Export()
{
    std::vector<CustomerListRow> list = DataAccessLayer().dbLoadCustomerID().value;
    for (CustomerListRow &row : list)
        cleanCustomer(row);
    return list;
}

ProductList BusinessServicesLayer::busProduct_Export()
{
    ProductList list = DataAccessLayer().dbLoadProductID().value;
    for (ProductListRow &row : list)
        cleanProduct(row);
    return list;
}
