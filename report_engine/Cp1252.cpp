#include "report_engine/Cp1252.h"

#include "platform/gdi/CodePage.h"

namespace pelrep {

// The code page itself is the GDI stand-in's, so definition files, recorded text and the
// ...A calls all agree on every byte.

QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(static_cast<char>(gdi::utf16ToCp1252(c.unicode())));
    return out;
}

QString fromCp1252(const QByteArray &bytes)
{
    return QString::fromStdU16String(gdi::cp1252ToUtf16(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace pelrep
