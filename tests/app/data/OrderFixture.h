#pragma once

#include <QString>

#include "app/data/SearchQuery.h"
#include "platform/db/Value.h"

#include <string_view>

// Rows written straight into the database of the current data folder, for the tests of the order,
// order line, product, campaign and short-product access and for bench_order_access. Every
// function holds gDatabase for its own statement only; failures throw db::DbError.
namespace OrderFixture {

/// Runs one statement outside any data-access method.
void exec(std::string_view sql, const db::Params &params = {});
/// Column `n` of the one row of a SELECT such as "SELECT count(*) AS n FROM ...".
qint64 number(std::string_view sql, const db::Params &params = {});
/// Column `t` of the first row as text ("" for Null or no row).
QString text(std::string_view sql, const db::Params &params = {});

/// Column `t` of every row, joined by blanks ("1 20 30").
QString texts(std::string_view sql, const db::Params &params = {});

/// Sets the working language of the settings row ("english" or "french").
void setLanguage(const QString &language);

/// A customer; `language` 0 English, 1 French.
void addCustomer(qint64 id, const QString &fileBy, int language = 0);

struct Product {
    qint64 key = 0;
    qint64 number = 0;
    QString campaign{};
    QString description{};
    QString price = QStringLiteral("12.50");
    QString descriptionFrench{};
};
void addProduct(const Product &p);

struct Order {
    qint64 number = 0;
    qint64 customer = 0;
    QString campaign{};
    QString message{};
    QString tax1 = QStringLiteral("5");
    QString tax2 = QStringLiteral("7.5");
    QString compound = QStringLiteral("n");
    qint64 location = 10;
};
void addOrder(const Order &o);

struct Line {
    qint64 order = 0;
    qint64 product = 0;
    qint64 quantity = 1;
    QString price = QStringLiteral("12.50");
    QString credit = QStringLiteral("n");
};
void addLine(const Line &l);

/// The lines of order `order` as "key x quantity" texts in insertion order ("5x2 7x1").
QString linesOf(qint64 order);

/// `orders` orders of campaign `campaign` with `linesPerOrder` lines each, over `products`
/// products of that campaign, for customers 2 up; one transaction. Keys start at `firstOrder`.
void addManyOrders(const QString &campaign, qint64 firstOrder, int orders, int linesPerOrder, int products);

/// The product search the service layer builds for "all" products of campaigns starting so.
SearchQuery productsOfCampaign(const QString &campaignPrefix);
/// The order search of all orders (but order 0) of one customer.
SearchQuery ordersOfCustomer(qint64 customer);

} // namespace OrderFixture
