#pragma once

#include <QString>

/// The header of one order (table `orders`). `Id` holds "New" (any case) for an order not
/// stored yet.
class OrderObject {
public:
    QString Id;                 // order_no
    QString Customer_ID;        // customer_id
    QString Location;           // location_id
    QString Campaign;           // campaign_id
    QString theDate;            // order_date, dd/mm/yyyy
    QString Description;        // order_desc
    QString Total;              // not used by the program
    QString Tax1;               // order_tax1
    QString Tax2;               // order_tax2
    QString Tax1Enabled;        // order_tax1_enabled
    QString Tax2Enabled;        // order_tax2_enabled
    QString ProcessingCharge;   // order_processing_charge
    QString AdjTotal;           // not used by the program
    QString Qty;                // total quantity, written by the order screen
    QString InvoiceMessage;     // order_invoice_message
    QString Tax_Compound;       // order_tax_compound
    QString Customer_Filed_By;  // customer_file_by of the order's customer
    QString Customer_Language;  // language_id of the order's customer

    /// A new order for the reserved default customer "1", dated today (dd/mm/yyyy with slashes),
    /// location "0", amounts "0", the tax flags copied from the current settings (gPreference).
    void Create();
    /// Blanks the record; Customer_ID and the amounts become "0"; Location and Campaign stay.
    void Clear();
};
