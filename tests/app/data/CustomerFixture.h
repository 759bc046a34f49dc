#pragma once

#include <QString>

#include "app/data/SearchQuery.h"
#include "platform/db/Value.h"

#include <string_view>

// Rows written straight into the database of the current data folder, for the tests of the
// customer, address, telephone, settings and code-table access and for bench_customer_search.
// Every function holds gDatabase for its own statement only; failures throw db::DbError.
namespace CustomerFixture {

/// Runs one statement outside any data-access method.
void exec(std::string_view sql, const db::Params &params = {});
/// The column `n` of the one row of a SELECT such as "select count(*) as n from ...".
qint64 number(std::string_view sql, const db::Params &params = {});
/// The column `t` of the first row as text ("" for Null or no row).
QString text(std::string_view sql, const db::Params &params = {});

/// A customer with the details the lists show; the other columns get the values a new
/// customer starts with.
void addCustomer(qint64 id, const QString &fileBy, const QString &last = QString(), const QString &first = QString());
void addPhone(qint64 phoneId, qint64 customerId, int kind, const QString &number);
void addAddress(qint64 addressId, qint64 customerId, int kind, const QString &street, const QString &mailing);
void addOrder(qint64 orderNo, qint64 customerId);

/// `count` customers with keys from 2 up, each with one home telephone, written in one
/// transaction; names are spread over the alphabet so that prefix searches find a few.
void addManyCustomers(int count);

/// The customer search as the service layer builds it for `type` ("id", "last", "first",
/// "phone", "file", anything else for all customers).
SearchQuery customerSearch(const QString &type, const QString &text);

} // namespace CustomerFixture
