// Deleting an old campaign's orders and catalogue.

#include "app/data/DataAccessLayer.h"

namespace {

// Order 0 and product 1 are reserved placeholders that other rows and lists rely on.
constexpr char DeleteCampaignLines[] =
    "DELETE FROM order_item WHERE order_no IN "
    "(SELECT order_no FROM orders WHERE campaign_id = ? AND order_no <> 0)";
constexpr char DeleteCampaignOrders[] = "DELETE FROM orders WHERE campaign_id = ? AND order_no <> 0";
// A product that any remaining line uses stays, whatever campaign that line's order is in.
constexpr char DeleteUnusedProducts[] =
    "DELETE FROM product WHERE campaign_id = ? AND product_key <> 1 AND NOT EXISTS "
    "(SELECT 1 FROM order_item WHERE order_item.product_key = product.product_key)";

} // namespace

AccessStatus DataAccessLayer::dbDeleteCampaign(const QString &strCampaignID, const QString &strOption)
{
    const QString campaign = strCampaignID.trimmed();
    const bool keepOrders = strOption == u"Partial";
    return runDataAccess(u"dbDeleteCampaign", [&](AccessFrame &f) {
        if (!keepOrders) {
            f.execute(DeleteCampaignLines, {campaign});
            f.execute(DeleteCampaignOrders, {campaign});
        }
        f.execute(DeleteUnusedProducts, {campaign});
    });
}
