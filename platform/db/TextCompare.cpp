#include "platform/db/TextCompare.h"

#include "platform/db/NameOrder.h"

#include <QList>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace db {

namespace {

enum class TokenKind : std::uint8_t { Literal = 0, AnyRun, OneChar };

struct Token {
    TokenKind kind;
    char32_t code;
};

std::vector<Token> tokenize(QStringView pattern, QChar escape)
{
    const QList<uint> codes = pattern.toString().toCaseFolded().toUcs4();
    const char32_t esc = escape.isNull() ? 0 : QString(escape).toCaseFolded().toUcs4().value(0);
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (esc != 0 && c == esc && i + 1 < codes.size())
            tokens.push_back({TokenKind::Literal, codes[++i]});
        else if (c == U'%')
            tokens.push_back({TokenKind::AnyRun, 0});
        else if (c == U'_')
            tokens.push_back({TokenKind::OneChar, 0});
        else
            tokens.push_back({TokenKind::Literal, c});
    }
    return tokens;
}

// Greedy match with one backtracking point: on a mismatch, the last `%` swallows one more
// character. That is enough for patterns made only of `%`, `_` and literals.
bool matchTokens(const std::vector<Token> &tokens, const QList<uint> &text)
{
    std::size_t t = 0;
    qsizetype s = 0;
    std::size_t starToken = std::string::npos;
    qsizetype starText = 0;
    while (s < text.size()) {
        if (t < tokens.size() && tokens[t].kind == TokenKind::AnyRun) {
            starToken = t++;
            starText = s;
        } else if (t < tokens.size()
                   && (tokens[t].kind == TokenKind::OneChar || tokens[t].code == text[s])) {
            ++t;
            ++s;
        } else if (starToken != std::string::npos) {
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == TokenKind::AnyRun)
        ++t;
    return t == tokens.size();
}

QStringView textArg(sqlite3_value *value)
{
    const auto *data = static_cast<const char16_t *>(sqlite3_value_text16(value));
    const int units = sqlite3_value_bytes16(value) / static_cast<int>(sizeof(char16_t));
    return data ? QStringView(data, units) : QStringView();
}

void resultText(sqlite3_context *context, const QString &text)
{
    sqlite3_result_text16(context, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    QChar escape;
    if (argc == 3) {
        const QStringView e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    sqlite3_result_int(context, likeMatch(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
}

void lowerFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        sqlite3_result_null(context);
    else
        resultText(context, textArg(argv[0]).toString().toLower());
}

void upperFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        sqlite3_result_null(context);
    else
        resultText(context, textArg(argv[0]).toString().toUpper());
}

void searchKeyFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv))
        sqlite3_result_null(context);
    else
        resultText(context, searchKey(textArg(argv[0])));
}

// FOLD takes the engine's own UTF-8: plain ASCII, by far the most common, is compared as it
// stands, letters folded, with what compareFolded gives (the first differing folded character
// decides, else the shorter text comes first); only text with other characters is made UTF-16
// for compareFolded. (Taken as UTF-16, every comparison converted both texts first, which made
// sorting tens of thousands of rows slow.)
int foldCollation(void *, int bytesA, const void *a, int bytesB, const void *b)
{
    const auto *left = static_cast<const unsigned char *>(a);
    const auto *right = static_cast<const unsigned char *>(b);
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
    const int common = std::min(bytesA, bytesB);
    int i = 0;
    for (; i < common; ++i) {
        if ((left[i] | right[i]) & 0x80)
            break;
        const int difference = folded(left[i]) - folded(right[i]);
        if (difference != 0)
            return difference;
    }
    if (i == common)
        return bytesA == bytesB ? 0 : (bytesA < bytesB ? -1 : 1);
    return compareFolded(QString::fromUtf8(static_cast<const char *>(a), bytesA),
                         QString::fromUtf8(static_cast<const char *>(b), bytesB));
}

void addFunction(sqlite3 *db, const char *name, int argc, void (*fn)(sqlite3_context *, int, sqlite3_value **))
{
    sqlite3_create_function(db, name, argc, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, fn, nullptr, nullptr);
}

// The letters people type for a ligature or the sharp s, taken after case folding (which
// makes "Œ" "œ", "Æ" "æ" and "ẞ" "ß"); ligatures such as "ﬁ" come apart in the decomposition
// only for compatibility, which the key does not use, so only these three letters are written out.
QString writtenOut(QString folded)
{
    const auto special = [](QChar c) { return c == u'œ' || c == u'æ' || c == u'ß'; };
    if (std::none_of(folded.begin(), folded.end(), special))
        return folded;
    QString key;
    key.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        if (c == u'œ')
            key += u"oe";
        else if (c == u'æ')
            key += u"ae";
        else if (c == u'ß')
            key += u"ss";
        else
            key += c;
    }
    return key;
}

} // namespace

void registerTextComparison(sqlite3 *db)
{
    sqlite3_create_collation(db, "FOLD", SQLITE_UTF8, nullptr, foldCollation);
    addFunction(db, "like", 2, likeFunction);
    addFunction(db, "like", 3, likeFunction);
    addFunction(db, "lower", 1, lowerFunction);
    addFunction(db, "upper", 1, upperFunction);
    addFunction(db, "search_key", 1, searchKeyFunction);
    registerNameOrder(db);
}

QString escapeLike(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            result += u'\\';
        result += c;
    }
    return result;
}

// Under FOLD the texts are ordered as their case-folded characters, one by one, a shorter text
// before the longer one it begins. The texts whose folded start is the folded prefix are then
// those from the prefix itself up to (not including) the prefix with its last folded character
// made the next one, provided that character folds to itself: true in ASCII but for 'A', which
// follows '@'. Characters beyond ASCII that fold into it (the Kelvin sign, the long s) fold
// alike for LIKE and for FOLD, so they stay on the same side of both bounds.
std::optional<QString> foldedPrefixEnd(QStringView prefix)
{
    if (prefix.isEmpty() || std::any_of(prefix.begin(), prefix.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return std::nullopt;
    char16_t last = prefix.back().unicode();
    if (last >= u'A' && last <= u'Z')
        last = char16_t(last + (u'a' - u'A'));
    if (last == u'@' || last >= 0x7F)
        return std::nullopt;
    QString bound = prefix.first(prefix.size() - 1).toString();
    bound += QChar(char16_t(last + 1));
    return bound;
}

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    return matchTokens(tokenize(pattern, escape), text.toString().toCaseFolded().toUcs4());
}

int compareFolded(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

int compareFoldedUtf8(QByteArrayView a, QByteArrayView b)
{
    return foldCollation(nullptr, int(a.size()), a.data(), int(b.size()), b.data());
}

QString searchKey(QStringView text)
{
    // Most names are plain ASCII: nothing to decompose.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toString().toLower();
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key += c;
    }
    return writtenOut(key.toCaseFolded());
}

bool beginsWithTyped(QStringView text, QStringView typed)
{
    const QStringView wanted = typed.trimmed();
    return !wanted.isEmpty() && searchKey(text).startsWith(searchKey(wanted));
}

QString typedPrefixPattern(QStringView typed)
{
    return escapeLike(searchKey(typed.trimmed())) + u'%';
}

qsizetype typedLength(QStringView text, QStringView typed)
{
    qsizetype blanks = 0;
    while (blanks < typed.size() && typed[blanks].isSpace())
        ++blanks;
    const QString wanted = searchKey(typed.mid(blanks));
    if (wanted.isEmpty())
        return -1;
    // The longest start that gives the typed key, so that an accent written apart stays with
    // its letter; a start whose key leaves the typed key ends the walk.
    qsizetype length = -1;
    for (qsizetype n = 1; n <= text.size(); ++n) {
        const QString key = searchKey(text.left(n));
        if (key == wanted)
            length = n;
        else if (!wanted.startsWith(key))
            break;
    }
    return length;
}

} // namespace db
