#pragma once

// The one product screen and the one product search, as the forms run time kept them: created
// and loaded (formLoad run) the first time code touches them, and created anew after they
// unloaded. User-interface thread only.
namespace products {

class ProductDetail;
class ProductSearch;

ProductDetail &productDetail();
/// True while the product screen is loaded; never creates it.
bool isProductDetailLoaded();
ProductSearch &productSearch();

} // namespace products
