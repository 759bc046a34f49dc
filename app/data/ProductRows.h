#pragma once

#include "platform/basic/Variant.h"

#include <QString>

#include <vector>

// The typed lists of the product family of the data access. Each list holds exactly the rows
// found, with no end marker and no row limit. Cells keep the stored value (a number stays a
// number) unless a comment says otherwise.

/// One product found by dbFindProduct. A Null column is an Empty cell.
struct ProductSearchRow {
    QString productNumber;              // product_id with six digits: "000042"
    basic::Variant campaign;            // campaign_id
    basic::Variant description;         // product_desc
    basic::Variant price;               // product_price
    basic::Variant descriptionFrench;   // product_desc_french
    basic::Variant key;                 // product_key
    basic::Variant colour;              // product_colour
    basic::Variant size;                // product_size
    basic::Variant colourFrench;        // product_colour_french
    basic::Variant sizeFrench;          // product_size_french
};
using ProductSearchList = std::vector<ProductSearchRow>;

/// Takes the products of a search one by one as they are read (DataAccessLayer::dbFindProduct),
/// so that a caller that makes something else of them keeps no list of rows in between.
class ProductSearchSink {
public:
    virtual ~ProductSearchSink() = default;
    /// Before the first row, and again when a failed read is retried from the first row: what
    /// was taken until then is to be forgotten.
    virtual void restart() = 0;
    /// The next row; it lives only during the call.
    virtual void add(const ProductSearchRow &row) = 0;
};

/// One product of the navigation list (dbLoadProductID) or of a campaign's catalogue
/// (dbExportProductID). Null columns stay Null.
struct ProductListRow {
    basic::Variant campaign;            // campaign_id
    basic::Variant productNumber;       // product_id as plain text: "42"
    basic::Variant language;            // language_id
    basic::Variant description;         // product_desc
    basic::Variant price;               // product_price
    basic::Variant page;                // product_catalog_page
    basic::Variant source;              // product_catalog_source
    basic::Variant gst;                 // product_gst
    basic::Variant pst;                 // product_pst
    basic::Variant size;                // product_size
    basic::Variant colour;              // product_colour
    basic::Variant descriptionFrench;   // product_desc_french
    basic::Variant sizeFrench;          // product_size_french
    basic::Variant colourFrench;        // product_colour_french
    basic::Variant sourceFrench;        // product_catalog_source_french
    basic::Variant key;                 // product_key
    basic::Variant pageFrench;          // product_page_french; Empty in the navigation list
};
using ProductList = std::vector<ProductListRow>;
