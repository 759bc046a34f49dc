/*
 * Builds the parameterised SELECTs of the product, customer and order searches from fixed SQL
 * pieces, binding each user text as a value through SearchQuery::add, which the builders chain.
 * Each piece carries its own leading blank, so that words stay apart. Number searches go through
 * wholeNumber first and drop the partly built query when it gives nothing. Prefix criteria use
 * startsWith or db::typedPrefixPattern. addCampaignPrefix writes the campaign criterion after a
 * "where" or " and" the caller has already added.
 */
#include "app/services/SearchQueries.h"

#include "platform/basic/Language.h"

#include "platform/db/TextCompare.h"

namespace SearchQueries {

// Trims before parsing, so " 42 " gives 42. "42a", an empty text or a number beyond qint64 make
// toLongLong fail and give nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString startsWith(const QString &text)
{
    // The escaping keeps the user's characters literal, so a campaign "A_1" matches "A_1x" but not
    // "AB1x"; only the added wildcard matches anything.
    return db::escapeLike(text) + u'%';
}

namespace {

// The campaign criterion of the product searches: the campaigns whose number begins with the
// chosen one, ignoring case. Told as a range of the collation where that range is the same set,
// so that the campaign's index finds the products instead of a test of every product.
void addCampaignPrefix(SearchQuery &q, const QString &campaign)
{
    // Each piece starts with a blank because the caller ends on "where" or " and" with no trailing
    // blank.
    if (const std::optional<QString> end = db::foldedPrefixEnd(campaign))
        q.add(" campaign_id >= ?", campaign).add(" and campaign_id < ?", *end);
    else
        q.add(" campaign_id like ? escape '\\'", startsWith(campaign));
}

} // namespace

std::optional<SearchQuery> product(const QString &type, const QString &text, const QString &campaign,
                                   const QString &language)
{
    SearchQuery q;
    if (type == u"all") {
        q.add("select product_key, product_id, campaign_id, product_desc, product_desc_french, product_price, "
              "product_colour, product_size, product_colour_french, product_size_french from product where");
        addCampaignPrefix(q, campaign);
        return q.add(" and product_key <> 1");
    }
    // An unknown type gives the empty query rather than nothing, so it still reaches the data
    // access instead of reading as a search that no row can match.
    if (type != u"id" && type != u"desc")
        return q;
    q.add("select product_key, product_id, campaign_id, product_desc, product_desc_french, product_price, "
          "product_colour, product_size, product_colour_french, product_size_french from product ");
    if (type == u"id") {
        // The number is checked before any criterion is added; when it fails, the half-built
        // select is dropped.
        const std::optional<qint64> number = wholeNumber(text);
        if (!number)
            return std::nullopt;
        q.add(" where product_id = ?", *number);
    } else if (basic::languageFromText(language) == basic::Language::English) {
        q.add(" where search_key(product_desc) like ? escape '\\'", db::typedPrefixPattern(text));
    } else {
        q.add(" where search_key(product_desc_french) like ? escape '\\'", db::typedPrefixPattern(text));
    }
    q.add(" and");
    addCampaignPrefix(q, campaign);
    return q.add(" and language_id = 1 and product_key <> 1");
}

std::optional<SearchQuery> customer(const QString &type, const QString &text)
{
    SearchQuery q;
    q.add("select customer.customer_id, customer.customer_file_by, "
          "customer.customer_lastname, customer.customer_firstname, telephone_no.phone_number, "
          "phone_type.phone_type_desc from customer, telephone_no, phone_type ");
    // Each named type adds exactly one criterion right after "where"; the join conditions follow
    // at the end, joined by "and".
    if (type == u"id") {
        const std::optional<qint64> number = wholeNumber(text);
        if (!number)
            return std::nullopt;
        q.add("where customer.customer_id = ?", *number);
    } else if (type == u"last") {
        q.add("where search_key(customer_lastname) like ? escape '\\'", db::typedPrefixPattern(text));
    } else if (type == u"first") {
        q.add("where search_key(customer_firstname) like ? escape '\\'", db::typedPrefixPattern(text));
    } else if (type == u"file") {
        q.add("where search_key(customer_file_by) like ? escape '\\'", db::typedPrefixPattern(text));
    } else if (type == u"phone") {
        // The phone number is compared exactly after trimming, with no pattern, so a partial
        // number finds nothing.
        q.add("where telephone_no.phone_number = ?", text.trimmed());
    } else {
        // With no criterion, the join conditions themselves open the where clause, so this branch
        // returns its own complete tail.
        return q.add("where customer.customer_id = telephone_no.customer_id "
                     "and phone_type.phone_type_id = telephone_no.phone_type_id "
                     "and customer.customer_id <> 1 order by customer.customer_id ");
    }
    return q.add(" and customer.customer_id = telephone_no.customer_id and customer.customer_id <> 1 "
                 "and phone_type.phone_type_id = telephone_no.phone_type_id order by customer.customer_id ");
}

std::optional<SearchQuery> order(const QString &type, const QString &text, const QString &campaign)
{
    SearchQuery q;
    // Only these three types need a number. For any other type the text is parsed but ignored, so
    // a text "abc" with any other type still lists every order.
    const bool byNumber = type == u"order" || type == u"customer" || type == u"product";
    const std::optional<qint64> number = wholeNumber(text);
    if (byNumber && !number)
        return std::nullopt;
    // DISTINCT turns several lines of the same product in one order into one row per order and
    // description.
    if (type == u"product") {
        q.add("select DISTINCT orders.campaign_id, order_item.order_no, orders.order_date, "
              "customer.customer_file_by, product.product_desc from product, customer, orders, order_item"
              " where order_item.order_no = orders.order_no and order_item.product_key = product.product_key"
              " and customer.customer_id = orders.customer_id and product.product_id = ?",
              *number);
    } else {
        q.add("select orders.campaign_id, orders.order_no, orders.order_date, customer.customer_file_by "
              " from customer, orders where customer.customer_id = orders.customer_id");
        if (type == u"order")
            q.add(" and orders.order_no = ?", *number);
        else if (type == u"customer")
            q.add(" and customer.customer_id = ?", *number);
    }
    // Added in every branch after a where clause, so the campaign tests below can start with
    // "and".
    q.add(" and orders.order_no <> 0");
    // A campaign's orders come from the search index alone, by number. The customer's own orders
    // are fewer than the campaign's: there the campaign is only tested ("+" keeps the engine from
    // reading the campaign's index entries for it).
    if (!campaign.isEmpty() && type == u"customer")
        q.add(" and +orders.campaign_id = ?", campaign);
    else if (!campaign.isEmpty())
        q.add(" and orders.campaign_id = ?", campaign);
    // In number order, as the engine reads them: said, so that another index never changes it.
    if (type != u"product")
        q.add(" order by orders.order_no");
    return q;
}

std::optional<SearchQuery> orderOfCustomer(const QString &campaign, const QString &customer)
{
    // The customer number is required. The campaign is bound trimmed and tested with "+", as in
    // the order search by customer.
    const std::optional<qint64> number = wholeNumber(customer);
    if (!number)
        return std::nullopt;
    SearchQuery q;
    return q.add("select orders.campaign_id, orders.order_no, orders.order_date, customer.customer_file_by "
                 " from customer, orders where customer.customer_id = orders.customer_id"
                 " and +orders.campaign_id = ?",
                 campaign.trimmed())
        .add(" and customer.customer_id = ?", *number);
}

SearchQuery productsOfCampaign(const QString &campaign)
{
    SearchQuery q;
    // Unlike the product search, this compares the campaign exactly, not as a prefix.
    return q.add("select product_key from product where campaign_id = ?", campaign.trimmed());
}

} // namespace SearchQueries
