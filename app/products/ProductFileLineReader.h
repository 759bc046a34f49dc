#pragma once

#include <QString>
#include <QStringDecoder>

#include <optional>

class QIODevice;

namespace products {

/// The lines of a campaign product file read from a device a piece at a time, exactly as
/// decodeProductFileText() and productFileLines() (ProductFileText.h) give them for the whole
/// file, but holding only one piece of the file and one line whatever its size. The encoding
/// depends on the whole file, so the constructor reads the device through once to decide it
/// (keeping nothing), then the lines come from the beginning. The device must be open for
/// reading and seekable (a file, a buffer); it must outlive the reader.
class ProductFileLineReader {
public:
    explicit ProductFileLineReader(QIODevice &device);
    ProductFileLineReader(const ProductFileLineReader &) = delete;
    ProductFileLineReader &operator=(const ProductFileLineReader &) = delete;

    /// False once the device could not be read or positioned: no further line comes.
    bool isReadable() const { return m_readable; }
    /// True when the whole file is valid UTF-8 (else it is read as Windows-1252).
    bool isUtf8() const { return m_utf8; }
    /// Back to the first line.
    void rewind();
    /// The next line, without its break, into `line`; false at the end of the file or when the
    /// device fails (isReadable()).
    bool next(QString &line);
    /// The 1-based number of the line next() gave last, blank lines counted; 0 before the first.
    int lineNumber() const { return m_line; }

private:
    /// Reads the whole device once: true when it is valid UTF-8 as a whole.
    bool scanUtf8();
    /// Decodes the next piece of the device into m_text; false at the end or on a failure.
    bool readPiece();

    QIODevice &m_device;
    bool m_readable = true;
    bool m_utf8 = true;
    std::optional<QStringDecoder> m_decoder;  // UTF-8 across pieces: a character may straddle two
    QString m_text;                           // the decoded piece
    qsizetype m_pos = 0;                      // where the next line starts in m_text
    bool m_afterCr = false;                   // a CR ended the last line: a LF next belongs to it
    int m_line = 0;
};

} // namespace products
