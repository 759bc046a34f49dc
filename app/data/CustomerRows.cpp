/*
 * Gives index access to a customer list row's cells through a static table of member pointers, in
 * the order the export writes them.
 */
#include "app/data/CustomerRows.h"

const basic::Variant &CustomerListRow::column(int index) const
{
    // Static, so the reference returned for an out-of-range index stays valid after the call.
    static const basic::Variant empty;
    // Member pointers in list-column order, so the export's column numbers keep their meaning.
    static constexpr basic::Variant CustomerListRow::*Columns[ColumnCount] = {
        &CustomerListRow::customerId, &CustomerListRow::languageId, &CustomerListRow::fileBy,
        &CustomerListRow::lastName,   &CustomerListRow::firstName,  &CustomerListRow::middleName,
        &CustomerListRow::titleId,    &CustomerListRow::dob,        &CustomerListRow::notes,
        &CustomerListRow::email,      &CustomerListRow::gst,        &CustomerListRow::pst,
        &CustomerListRow::discountAmt, &CustomerListRow::discountTypeId,
    };
    if (index < 0 || index >= ColumnCount)
        return empty;
    return this->*Columns[index];
}
