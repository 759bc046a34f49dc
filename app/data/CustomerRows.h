#pragma once

#include "platform/basic/Variant.h"

/// One row of the full customer list (dbLoadCustomerID): every column of `customer` the
/// navigation and the export use, each as the database delivered it (Null stays Null,
/// `customerId` is the plain number).
struct CustomerListRow {
    basic::Variant customerId;      // customer_id
    basic::Variant languageId;      // language_id
    basic::Variant fileBy;          // customer_file_by
    basic::Variant lastName;        // customer_lastname
    basic::Variant firstName;       // customer_firstname
    basic::Variant middleName;      // customer_middle_name
    basic::Variant titleId;         // customer_title_id
    basic::Variant dob;             // customer_dob
    basic::Variant notes;           // customer_notes
    basic::Variant email;           // customer_email
    basic::Variant gst;             // customer_gst
    basic::Variant pst;             // customer_pst
    basic::Variant discountAmt;     // customer_discount_amt
    basic::Variant discountTypeId;  // discount_type_id

    /// The cells in list-column order (0 customer_id .. 13 discount_type_id), for the export
    /// that writes them one after the other.
    static constexpr int ColumnCount = 14;
    /// Cell `index` (0..13); Empty for any other index.
    const basic::Variant &column(int index) const;
};

/// One row of the short customer list (dbLoadCustomerInfo) that fills the customer choices.
struct CustomerInfoRow {
    basic::Variant customerId;  // customer_id, the plain number
    basic::Variant fileBy;      // customer_file_by
};

/// One row of the customer search (dbFindCustomer): one per telephone number of a customer.
struct CustomerSearchRow {
    basic::Variant customerId;     // customer_id as sign-padded text (" 12")
    basic::Variant fileBy;         // customer_file_by
    basic::Variant phoneNumber;    // phone_number
    basic::Variant phoneTypeDesc;  // phone_type_desc
    basic::Variant firstName;      // customer_firstname
    basic::Variant lastName;       // customer_lastname
};
