/*
 * Holds the product screen and the product search each in a function-local static slot,
 * constructed on the first call of its accessor. The public functions only forward to those slots.
 */
#include "app/products/ProductScreenInstances.h"

#include "app/products/ProductDetail.h"
#include "app/products/ProductSearch.h"
#include "platform/ui/ScreenSlot.h"

namespace products {

namespace {

ui::ScreenSlot<ProductDetail> &detailSlot()
{
    static ui::ScreenSlot<ProductDetail> slot;
    return slot;
}

ui::ScreenSlot<ProductSearch> &searchSlot()
{
    static ui::ScreenSlot<ProductSearch> slot;
    return slot;
}

} // namespace

ProductDetail &productDetail()
{
    return detailSlot().get();
}

bool isProductDetailLoaded()
{
    return detailSlot().isLoaded();
}

ProductSearch &productSearch()
{
    return searchSlot().get();
}

} // namespace products
