#pragma once

#include <QString>

/// One catalogue product of a campaign (table `product`). `Key` holds "New" (any case) for a
/// product not stored yet, a navigation command on its way to the service layer, or "na" after
/// a load by number and campaign that found nothing.
class ProductObject {
public:
    QString Id;              // product_id: the catalogue product number
    QString Key;             // product_key
    QString CampaignNumber;  // campaign_id
    QString Desc_E;          // product_desc
    QString Desc_F;          // product_desc_french
    QString Language;        // language_id
    QString Price;           // product_price
    QString Page;            // product_catalog_page
    QString GST;             // product_gst
    QString PST;             // product_pst
    QString Colour;          // product_colour
    QString Colour_F;        // product_colour_french
    QString Size;            // product_size
    QString Size_F;          // product_size_french
    QString Source;          // product_catalog_source
    QString Source_French;   // product_catalog_source_french
    QString Page_French;     // product_page_french
    QString Units;           // product_qty: units of a special price

    /// A new product: Key "New", Price "0.00", every other field empty.
    void Create();
    /// Key empty, Price "0.00", every other field empty.
    void Clear();
};
