/*
 * Each search turns its screen inputs into a query through SearchQueries and runs it on a
 * DataAccessLayer made for that call alone. The searches that return a list pass on only the rows,
 * not the access status, so a caller cannot tell a failed read from no match. The product search
 * that fills a sink returns the status instead.
 */
#include "app/services/BusinessServicesLayer.h"

#include "app/data/DataAccessLayer.h"
#include "app/services/SearchQueries.h"

// The searches: SearchQueries builds the statement from constant pieces and bound values. A
// search that needs a number and was given none can match no row, so it answers with an empty
// list at once instead of an error box.

ProductSearchList BusinessServicesLayer::busProduct_Search(const QString &strSearchType,
                                                           const QString &strSearchString,
                                                           const QString &strCampaignID, const QString &Language)
{
    const std::optional<SearchQuery> query =
        SearchQueries::product(strSearchType, strSearchString, strCampaignID, Language);
    if (!query)
        return {};
    return DataAccessLayer().dbFindProduct(*query).value;
}

AccessStatus BusinessServicesLayer::busProduct_Search(const QString &strSearchType, const QString &strSearchString,
                                                      const QString &strCampaignID, const QString &Language,
                                                      ProductSearchSink &found)
{
    const std::optional<SearchQuery> query =
        SearchQueries::product(strSearchType, strSearchString, strCampaignID, Language);
    // With no query the sink is still restarted and Done returned, so the caller handles it
    // exactly as a search that matched nothing.
    if (!query) {
        found.restart();
        return AccessStatus::Done;
    }
    return DataAccessLayer().dbFindProduct(*query, found);
}

std::vector<CustomerSearchRow> BusinessServicesLayer::busCustomer_Search(const QString &strSearchType,
                                                                         const QString &strSearchString)
{
    const std::optional<SearchQuery> query = SearchQueries::customer(strSearchType, strSearchString);
    if (!query)
        return {};
    return DataAccessLayer().dbFindCustomer(*query).value;
}

bool BusinessServicesLayer::busCustomer_HasFileByStart(const QString &start)
{
    const AccessResult<QString> found = DataAccessLayer().dbFindCustomerFileBy(start);
    // The data access answers "NA" when no file starts so; a failed read is treated the same, as
    // no file.
    return found.ok() && found.value != u"NA";
}

OrderList BusinessServicesLayer::busOrder_Search(const QString &strSearchType, const QString &strSearchString,
                                                 const QString &strCampaign)
{
    const std::optional<SearchQuery> query = SearchQueries::order(strSearchType, strSearchString, strCampaign);
    if (!query)
        return {};
    return DataAccessLayer().dbFindOrder(*query).value;
}

OrderList BusinessServicesLayer::busOrder_Check(const QString &strCampaign, const QString &strCustomer)
{
    // This uses the same order finder as busOrder_Search, only with the query built from a
    // campaign and customer pair.
    const std::optional<SearchQuery> query = SearchQueries::orderOfCustomer(strCampaign, strCustomer);
    if (!query)
        return {};
    return DataAccessLayer().dbFindOrder(*query).value;
}

QString BusinessServicesLayer::busProduct_Check(const QString &strCampaign)
{
    // Here the query goes straight to the data access with no empty-answer check, and its text is
    // returned unchanged.
    return DataAccessLayer().dbCheckProduct(SearchQueries::productsOfCampaign(strCampaign));
}
