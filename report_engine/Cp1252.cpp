#include "report_engine/Cp1252.h"

#include "platform/gdi/CodePage.h"

#include <QList>

namespace pelrep {

// The code page itself is the GDI stand-in's, so definition files, recorded text and the
// ...A calls all agree on every byte.

namespace {

constexpr unsigned char Unknown = '?';

/// The byte of a character the code page has, or Unknown.
unsigned char byteOf(char32_t c)
{
    if (c > 0xFFFF)
        return Unknown;
    const unsigned char byte = gdi::utf16ToCp1252(static_cast<char16_t>(c));
    return byte == Unknown && c != U'?' ? Unknown : byte;
}

/// Letters with a stroke or bar that Unicode does not decompose, with the letter they are read as.
struct PlainLetter {
    char32_t letter;
    char plain;
};

constexpr PlainLetter StrokedLetters[] = {
    {U'\u0110', 'D'}, {U'\u0111', 'd'}, {U'\u0126', 'H'}, {U'\u0127', 'h'}, {U'\u0131', 'i'},
    {U'\u013F', 'L'}, {U'\u0140', 'l'}, {U'\u0141', 'L'}, {U'\u0142', 'l'}, {U'\u0166', 'T'},
    {U'\u0167', 't'}, {U'\u0180', 'b'}, {U'\u0197', 'I'}, {U'\u01B5', 'Z'}, {U'\u01B6', 'z'},
    {U'\u01E4', 'G'}, {U'\u01E5', 'g'}, {U'\u0268', 'i'}, {U'\u1D7D', 'p'},
};

/// A character the code page lacks as the bytes of its base letters: "ễ" is "e", "Ł" is "L", the
/// ligature "ﬁ" is "fi"; the accents themselves are left out. Empty when it has no base letter.
QByteArray baseLetters(char32_t c)
{
    for (const PlainLetter &stroked : StrokedLetters) {
        if (stroked.letter == c)
            return QByteArray(1, stroked.plain);
    }
    QByteArray out;
    const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const char32_t part : parts.toUcs4()) {
        if (QChar::category(part) == QChar::Mark_NonSpacing || QChar::category(part) == QChar::Mark_Enclosing
            || QChar::category(part) == QChar::Mark_SpacingCombining)
            continue;
        const unsigned char byte = byteOf(part);
        if (byte == Unknown || part == c)
            return {};
        out.append(static_cast<char>(byte));
    }
    return out;
}

} // namespace

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const unsigned char byte = gdi::utf16ToCp1252(c.unicode());
        if (byte == Unknown && c != QLatin1Char('?'))
            break;
        out.append(static_cast<char>(byte));
    }
    if (out.size() == text.size())
        return out;
    out.clear();
    // Composed first, so a letter typed as letter plus accent finds its own code when it has one.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    for (const char32_t c : composed.toUcs4()) {
        if (const unsigned char byte = byteOf(c); byte != Unknown || c == U'?') {
            out.append(static_cast<char>(byte));
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            continue; // an accent the composed form could not join to its letter
        const QByteArray base = baseLetters(c);
        out.append(base.isEmpty() ? QByteArray(1, static_cast<char>(Unknown)) : base);
    }
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    return QString::fromStdU16String(gdi::cp1252ToUtf16(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace pelrep
