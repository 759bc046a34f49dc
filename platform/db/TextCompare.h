#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace db {

/// Text comparison that ignores case as Jet did, accented letters included ("é" equals "É"),
/// but keeps accents apart ("e" is not "é"). Built on Unicode case folding (QString), so it does
/// not depend on the process locale.
///
/// On every connection it installs:
/// - the collation FOLD: equality and order of case-folded text (columns declared
///   `COLLATE FOLD` compare so with `=`, `<>`, ORDER BY and their indexes);
/// - `like(pattern, text [, escape])`: LIKE with `%` and `_`, ignoring case the same way;
/// - `lower(text)` and `upper(text)` for all of Unicode, not only ASCII;
/// - the collation NAMES for lists in a person's order (NameOrder.h);
/// - `search_key(text)`: searchKey below, for searches that ignore accents too.
void registerTextComparison(sqlite3 *db);

/// The text as the searches people type compare it: accents dropped (canonical decomposition
/// without its combining marks: "Île" gives "ile", "Gagné" "gagne") and case folded. A search
/// matches `search_key(column) LIKE ?` with `escapeLike(searchKey(typed)) + u'%'`.
QString searchKey(QStringView text);

/// The user's text made literal for `LIKE ? ESCAPE '\'`: every `\`, `%` and `_` gets a `\`
/// before it. Add the wildcards after: `escapeLike(name) + u'%'` finds names starting so.
QString escapeLike(QStringView text);

/// The LIKE rule itself: `%` any run of characters, `_` one character, `escape` (when not null)
/// makes the character after it literal; case is ignored as above.
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());

/// <0, 0, >0 as `a` sorts before, equal to, after `b` ignoring case.
int compareFolded(QStringView a, QStringView b);

} // namespace db
