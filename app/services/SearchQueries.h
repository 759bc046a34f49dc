#pragma once

#include "app/data/SearchQuery.h"

#include <QString>

#include <optional>

/// The SELECTs of the three search screens and of the back-order check, built from constant SQL
/// pieces with the user's texts bound as values. A prefix search ("starts with") is
/// `LIKE ? ESCAPE '\'` with the text escaped, so "%", "_" and "\" match themselves; text columns
/// compare ignoring case, accented letters included. Search types are compared exactly.
///
/// Where a search needs a number (an id, an order, a customer or product number) and the text
/// holds none, the builders give nothing: no row can match, so the caller returns an empty list
/// without asking the database.
namespace SearchQueries {

/// "id": the product number in campaigns starting with `campaign`; "desc": products whose
/// description starts with `text` (English under the working language "english" in any case,
/// else French); both only rows of language_id 1. "all": every product of the campaigns starting
/// with `campaign`, of any language. Never the reserved product of key 1. Any other type: an
/// empty query (the data access reports it).
std::optional<SearchQuery> product(const QString &type, const QString &text, const QString &campaign,
                                   const QString &language);

/// "id", "last", "first", "file" (starts with), "phone" (exactly the stored number), anything
/// else all customers; one row per telephone number whose kind exists, never customer 1, by
/// customer number.
std::optional<SearchQuery> customer(const QString &type, const QString &text);

/// "order" (by number), "customer" (by customer number), "product" (orders holding a line of the
/// product number, one row per order and description), anything else all orders; never order 0.
/// A non-empty `campaign` (blanks included) keeps only that campaign's orders.
std::optional<SearchQuery> order(const QString &type, const QString &text, const QString &campaign);

/// The orders of customer `customer` in `campaign` (blanks around both removed).
std::optional<SearchQuery> orderOfCustomer(const QString &campaign, const QString &customer);

/// Any product of `campaign` (blanks around it removed): the dashboard's test whether a campaign
/// was imported.
SearchQuery productsOfCampaign(const QString &campaign);

/// The whole number a search text holds (blanks around it allowed), or nothing.
std::optional<qint64> wholeNumber(const QString &text);

/// `text` escaped for LIKE, followed by the any-characters wildcard.
QString startsWith(const QString &text);

} // namespace SearchQueries
