#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

struct sqlite3;

namespace db {

/// The collation NAMES: names in the order a person expects in the working language, through
/// the Unicode collation of QCollator (ICU), not by character codes: an accented letter sorts
/// with its letter and case only breaks ties ("adam", "Élise", "Émile", "Eric", "Zoe"). Lists
/// that people read ask for it in their ORDER BY (`ORDER BY customer_file_by COLLATE NAMES`);
/// no column or index is declared with it, so a change of language can never disturb an index.
/// Equality stays FOLD's (TextCompare.h).
void registerNameOrder(sqlite3 *db);

/// The language whose conventions NAMES follows from now on, on every connection; English
/// (Canada) until set. User-interface thread only, like the connections.
void setNameOrderLocale(const QLocale &locale);

/// -1, 0, 1 as `a` sorts before, equal to, after `b` under NAMES. Names that differ only in case
/// ("eric" and "Eric") are equal here: the ORDER BY's next key (the record's key) decides.
int compareNames(QStringView a, QStringView b);

/// The positions of `names` in the order `ORDER BY name COLLATE NAMES, tie` gives, where `ties`
/// (the same length) holds each name's tie-breaking key, smallest first. Each name's collation key
/// is made once, instead of twice per comparison as the SQL sort does: the order of a list of
/// tens of thousands of names in a fraction of the time.
std::vector<std::size_t> nameOrder(const std::vector<QString> &names, const std::vector<qint64> &ties);

/// The same order as nameOrder, for names that mostly come in that order already (read through
/// an index of the names, whose order differs only where accents, punctuation or the language
/// decide): the names already in order are only compared with their neighbours, the others set
/// aside, put in order by nameOrder and merged in. Comparing two neighbours costs a small part of
/// making a collation key, so a list of tens of thousands of names that comes nearly in order
/// takes a fraction of nameOrder's time; one that does not is handed to nameOrder whole.
std::vector<std::size_t> nameOrderOfNearlyOrdered(const std::vector<QString> &names,
                                                  const std::vector<qint64> &ties);

} // namespace db
