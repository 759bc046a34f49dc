#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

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
/// without its combining marks: "Île" gives "ile", "Gagné" "gagne"), case folded, and the
/// ligatures and sharp s written out as the letters people type for them ("Œuvre" gives
/// "oeuvre", "Lætitia" "laetitia", "Straße" "strasse"). A search matches
/// `search_key(column) LIKE ?` with typedPrefixPattern(typed).
QString searchKey(QStringView text);

/// The one rule of every box that looks a name or description up by what was typed: the text
/// begins with the typed text, both taken by searchKey, blanks before and after the typed text
/// aside. Nothing typed (or only blanks) matches nothing.
bool beginsWithTyped(QStringView text, QStringView typed);

/// The same rule for `search_key(column) LIKE ? ESCAPE '\'`: the pattern of the texts that
/// begin with `typed`. Only blanks typed give "%", every text; callers that want nothing then
/// test the typed text first.
QString typedPrefixPattern(QStringView typed);

/// How many characters at the start of `text` the typed text stands for, to put the caret of a
/// completion after them: the start whose searchKey is exactly that of `typed` (blanks before it
/// aside): 5 for "gagne" in "Gagné, Luc", 1 for "oe" in "Œuvre". -1 when no start of
/// `text` gives it exactly ("o" only begins the "oe" of "Œuvre").
qsizetype typedLength(QStringView text, QStringView typed);

/// The user's text made literal for `LIKE ? ESCAPE '\'`: every `\`, `%` and `_` gets a `\`
/// before it. Add the wildcards after: `escapeLike(name) + u'%'` finds names starting so.
QString escapeLike(QStringView text);

/// The bound that ends the texts beginning with `prefix` in the order of the collation FOLD:
/// `column >= prefix AND column < bound` on a FOLD column holds exactly the texts that
/// `column LIKE escapeLike(prefix) + '%' ESCAPE '\'` finds, and the column's index serves it.
/// Given for a prefix of plain ASCII (campaign numbers) whose last character, case folded, is
/// neither '@' (the next character, 'A', would fold to 'a') nor the last of ASCII; nullopt
/// otherwise, and the caller keeps LIKE.
std::optional<QString> foldedPrefixEnd(QStringView prefix);

/// The LIKE rule itself: `%` any run of characters, `_` one character, `escape` (when not null)
/// makes the character after it literal; case is ignored as above.
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());

/// <0, 0, >0 as `a` sorts before, equal to, after `b` ignoring case.
int compareFolded(QStringView a, QStringView b);

/// compareFolded on the engine's UTF-8, exactly as the collation FOLD compares two cells.
int compareFoldedUtf8(QByteArrayView a, QByteArrayView b);

} // namespace db
