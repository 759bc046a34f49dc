/*
 * Orders names by one shared, case-insensitive collator, both in the database engine and in C++.
 * registerNameOrder gives a connection the NAMES collation, which compares through compareNames.
 * setNameOrderLocale changes the collator's locale for every later comparison and sort key.
 * nameOrder and nameOrderOfNearlyOrdered return row positions in sorted order, with equal names
 * ordered by their ties value, so ties must hold one entry per name.
 */
#include "platform/db/NameOrder.h"

#include <QCollator>

#include <algorithm>
#include <iterator>
#include <numeric>

#include <sqlite3.h>

namespace db {

namespace {

QCollator &nameCollator()
{
    // Built once on first use, with English (Canada) until setNameOrderLocale replaces the locale.
    static QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::Canada));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int namesCollation(void *, int bytesA, const void *a, int bytesB, const void *b)
{
    // The engine gives UTF-16 lengths in bytes, as registered below, so halving gives code units:
    // 10 bytes make 5.
    const QStringView left(static_cast<const char16_t *>(a), bytesA / static_cast<int>(sizeof(char16_t)));
    const QStringView right(static_cast<const char16_t *>(b), bytesB / static_cast<int>(sizeof(char16_t)));
    return compareNames(left, right);
}

} // namespace

void registerNameOrder(sqlite3 *db)
{
    sqlite3_create_collation(db, "NAMES", SQLITE_UTF16, nullptr, namesCollation);
}

void setNameOrderLocale(const QLocale &locale)
{
    QCollator &collator = nameCollator();
    // An unchanged locale is left as it is.
    if (collator.locale() != locale)
        collator.setLocale(locale);
}

int compareNames(QStringView a, QStringView b)
{
    const int order = nameCollator().compare(a, b);
    // The collator may return any signed int; callers get only -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::vector<std::size_t> nameOrder(const std::vector<QString> &names, const std::vector<qint64> &ties)
{
    // Each name's sort key is computed once, so the sort compares keys instead of collating
    // strings on every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : names)
        keys.push_back(nameCollator().sortKey(name));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int byName = keys[a].compare(keys[b]);
        return byName != 0 ? byName < 0 : ties[a] < ties[b];
    });
    return order;
}

std::vector<std::size_t> nameOrderOfNearlyOrdered(const std::vector<QString> &names,
                                                  const std::vector<qint64> &ties)
{
    const auto before = [&](std::size_t a, std::size_t b) {
        const int byName = compareNames(names[a], names[b]);
        return byName != 0 ? byName < 0 : ties[a] < ties[b];
    };
    // Beyond half the names set aside, the walk would cost more than it saves.
    const std::size_t mostAside = names.size() / 2;
    std::vector<std::size_t> inOrder;
    std::vector<std::size_t> aside;
    inOrder.reserve(names.size());
    for (std::size_t row = 0; row < names.size(); ++row) {
        // An empty name is left to the collation keys, which compare it as nameOrder does.
        if (names[row].isEmpty())
            return nameOrder(names, ties);
        // Keeps a greedy run that rises strictly; any row not after the run's last row goes aside.
        // For names A, C, B, D the run is rows 0, 1 and 3, row 2 goes aside, and the merge gives
        // 0, 2, 1, 3.
        if (inOrder.empty() || before(inOrder.back(), row)) {
            inOrder.push_back(row);
        } else {
            aside.push_back(row);
            if (aside.size() > mostAside)
                return nameOrder(names, ties);
        }
    }
    if (aside.empty())
        return inOrder;
    std::vector<QString> asideNames;
    std::vector<qint64> asideTies;
    asideNames.reserve(aside.size());
    asideTies.reserve(aside.size());
    for (const std::size_t row : aside) {
        asideNames.push_back(names[row]);
        asideTies.push_back(ties[row]);
    }
    std::vector<std::size_t> asideInOrder;
    asideInOrder.reserve(aside.size());
    // Positions from sorting the aside subset map back to row numbers through aside.
    for (const std::size_t position : nameOrder(asideNames, asideTies))
        asideInOrder.push_back(aside[position]);
    std::vector<std::size_t> order;
    order.reserve(names.size());
    std::merge(inOrder.begin(), inOrder.end(), asideInOrder.begin(), asideInOrder.end(),
               std::back_inserter(order), before);
    return order;
}

} // namespace db
