#include "app/products/ProductFileLineReader.h"

#include <QByteArray>
#include <QIODevice>

#include "platform/gdi/CodePage.h"

namespace products {

namespace {

constexpr qint64 PieceSize = 64 * 1024;

/// Where the first CR or LF at or after `from` stands in `text`; -1 when there is none.
qsizetype breakAt(const QString &text, qsizetype from)
{
    const QChar *chars = text.constData();
    for (qsizetype i = from; i < text.size(); ++i) {
        if (chars[i] == u'\r' || chars[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace

ProductFileLineReader::ProductFileLineReader(QIODevice &device) : m_device(device)
{
    m_utf8 = scanUtf8();
    rewind();
}

bool ProductFileLineReader::scanUtf8()
{
    if (!m_device.seek(0)) {
        m_readable = false;
        return false;
    }
    // Stateful, so a character cut between two pieces is joined again; a sequence cut off at the
    // very end is an error too, as when the whole file is decoded at once (a LF after it shows it).
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray piece;
    for (;;) {
        piece.resize(PieceSize);
        const qint64 got = m_device.read(piece.data(), PieceSize);
        if (got < 0) {
            m_readable = false;
            return false;
        }
        if (got == 0)
            break;
        piece.resize(got);
        [[maybe_unused]] const QString text = utf8.decode(piece);  // decoded only once made a QString
        if (utf8.hasError())
            return false;
    }
    [[maybe_unused]] const QString end = utf8.decode(QByteArrayView("\n"));
    return !utf8.hasError();
}

void ProductFileLineReader::rewind()
{
    m_text.clear();
    m_pos = 0;
    m_afterCr = false;
    m_line = 0;
    if (m_utf8)
        m_decoder.emplace(QStringDecoder::Utf8);  // drops a byte-order mark at the start
    if (m_readable && !m_device.seek(0))
        m_readable = false;
}

bool ProductFileLineReader::readPiece()
{
    if (!m_readable)
        return false;
    QByteArray piece(PieceSize, Qt::Uninitialized);
    const qint64 got = m_device.read(piece.data(), PieceSize);
    if (got <= 0) {
        m_readable = got == 0;
        return false;
    }
    piece.resize(got);
    m_text = m_utf8 ? m_decoder->decode(piece)
                    : QString::fromStdU16String(gdi::cp1252ToUtf16(piece.constData(), std::size_t(got)));
    m_pos = 0;
    return true;
}

bool ProductFileLineReader::next(QString &line)
{
    line.clear();
    bool started = false;  // part of the line came from an earlier piece
    for (;;) {
        if (m_afterCr && m_pos < m_text.size()) {
            if (m_text.at(m_pos) == u'\n')
                ++m_pos;  // CR LF is one break
            m_afterCr = false;
        }
        const qsizetype end = breakAt(m_text, m_pos);
        if (end >= 0) {
            line.append(QStringView(m_text).sliced(m_pos, end - m_pos));
            m_afterCr = m_text.at(end) == u'\r';
            m_pos = end + 1;
            ++m_line;
            return true;
        }
        if (m_pos < m_text.size()) {
            line.append(QStringView(m_text).sliced(m_pos));
            started = true;
        }
        m_pos = m_text.size();
        if (!readPiece()) {
            // The last line may end without a break; a break at the very end opens no line.
            if (!started || !m_readable)
                return false;
            ++m_line;
            return true;
        }
    }
}

} // namespace products
