#include "app/products/ProductFileText.h"

#include <QStringDecoder>

#include "platform/gdi/CodePage.h"

namespace products {

QString decodeProductFileText(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end of the file is an error too. The decoder drops a
    // leading byte-order mark itself.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromStdU16String(gdi::cp1252ToUtf16(bytes.constData(), std::size_t(bytes.size())));
}

QList<QStringView> productFileLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;  // CR LF is one break
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

} // namespace products
