/*
 * Small text helpers with no shared state and no required call order: each one copies or walks its
 * input and returns a new QString, or a bool for the byte check. Quote, dash, dollar and
 * line-break helpers swap or drop single characters. LocalizeDecimalSeparator rewrites a number's
 * decimal and grouping symbols for a language, and gConvertPhoneCode maps a numeric kind to a
 * short suffix that depends on the language.
 */
#include "app/common/TextFunctions.h"

#include <algorithm>

#include "platform/basic/Language.h"

QString gReplaceQuotes(const QString &text)
{
    // QChar is taken by reference, so each quote is overwritten in the copy itself.
    QString out = text;
    for (QChar &c : out) {
        if (c == u'"' || c == u'\'')
            c = u'`';
    }
    return out;
}

QString gDashesToSlashes(const QString &text)
{
    QString out = text;
    return out.replace(u'-', u'/');
}

QString gRemoveDashes(const QString &text)
{
    // Delegates, so both names always give the same result.
    return gDashesToSlashes(text);
}

QString gRemoveDollarSign(const QString &text)
{
    QString out = text;
    // Only blanks are trimmed, not tabs or line breaks.
    out.replace(u'$', u' ');
    // The ends are found by index and cut once with mid.
    qsizetype first = 0;
    while (first < out.size() && out[first] == u' ')
        ++first;
    qsizetype last = out.size();
    while (last > first && out[last - 1] == u' ')
        --last;
    return out.mid(first, last - first);
}

QString gFlattenLineBreaks(const QString &text)
{
    QString out;
    // The output is never longer than the input: a CR becomes one blank and an LF is dropped.
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\r')
            out += u' ';
        else if (c != u'\n')
            out += c;
    }
    return out;
}

QString LocalizeDecimalSeparator(const QString &text, const QString &language)
{
    // Only English picks "."; every other language gives ",".
    const bool english = basic::languageFromText(language) == basic::Language::English;
    const QChar target = english ? u'.' : u',';
    const qsizetype comma = text.lastIndexOf(u',');
    const qsizetype point = text.lastIndexOf(u'.');
    // With only one symbol or none, the other symbol is swapped for the target: "5.00" in French
    // becomes "5,00".
    if (comma < 0 || point < 0) {
        QString out = text;
        return out.replace(english ? u',' : u'.', target);
    }
    // Both symbols: the last one is the decimal symbol, the other groups thousands.
    const QChar decimal = comma > point ? u',' : u'.';
    const qsizetype decimalAt = std::max(comma, point);
    const QChar grouping = basic::groupSeparator(english ? basic::Language::English : basic::Language::French);
    QString out;
    out.reserve(text.size());
    // For "1,234.50" in French: the comma at index 1 is not the decimal symbol and becomes the
    // French grouping symbol, and the point at index 5 becomes ",". An earlier copy of the decimal
    // symbol itself is kept as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == decimalAt)
            out += target;
        else if (c == u',' || c == u'.')
            out += c == decimal ? c : grouping;
        else
            out += c;
    }
    return out;
}

bool isPlainAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; });
}

QString gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode)
{
    // The code is read under English conventions whatever the display language, then compared
    // exactly, so 2.5 gives "".
    const std::optional<double> code = thePhoneCode.toNumber(basic::Language::English);
    if (!code)
        return QString();
    const bool english = basic::languageFromText(theLanguage.toText()) == basic::Language::English;
    if (*code == 0)
        return english ? QStringLiteral(" (H)") : QStringLiteral(" (D)");
    if (*code == 1)
        return english ? QStringLiteral(" (B)") : QStringLiteral(" (T)");
    if (*code == 2)
        return QStringLiteral(" (F)");
    if (*code == 3)
        return QStringLiteral(" (C)");
    return QString();
}
