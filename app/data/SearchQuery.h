#pragma once

#include "platform/db/Value.h"

#include <QVariant>

#include <cstddef>
#include <string>
#include <string_view>

/// One constant piece of SQL. It can only be made from a string literal (the constructor runs
/// at compile time), so no text typed by a user, read from a file or joined at run time can
/// ever become SQL through it.
class SqlPiece {
public:
    template <std::size_t N>
    consteval SqlPiece(const char (&text)[N]) : m_text(text, N - 1)
    {
    }

    std::string_view text() const { return m_text; }

private:
    std::string_view m_text;
};

/// A SELECT built by the service layer for one of the search methods of the data access
/// (dbFindOrder, dbFindProduct, dbCheckProduct, dbFindCustomer): constant SQL pieces with "?"
/// placeholders and the values bound to them, in order. The data access runs it as it is and
/// never sees SQL text from a screen.
///
/// A value type; build it, then hand it to the data access.
/// \code
/// SearchQuery q;
/// q.add("select ... from product where product_id = ?", number)
///  .add(" and campaign_id LIKE ? ESCAPE '\\'", likePrefix(campaign));
/// \endcode
class SearchQuery {
public:
    /// Appends a piece that takes no value.
    SearchQuery &add(SqlPiece piece)
    {
        m_sql.append(piece.text());
        return *this;
    }
    /// Appends a piece that holds one "?" and the value bound to it.
    SearchQuery &add(SqlPiece piece, const QVariant &value)
    {
        m_sql.append(piece.text());
        m_params.append(value);
        return *this;
    }

    /// True for a query that was never given a piece (an unknown search type).
    bool isEmpty() const { return m_sql.empty(); }
    const std::string &sql() const { return m_sql; }
    const db::Params &params() const { return m_params; }

private:
    std::string m_sql;
    db::Params m_params;
};
