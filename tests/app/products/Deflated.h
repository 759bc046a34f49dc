#pragma once

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

/// `bytes` followed by `zeros` zero bytes, packed by zlib as gzip (windowBits 31) or as raw
/// deflate (-15) without ever holding the unpacked bytes: a small body that unpacks to a lot.
inline QByteArray deflated(const QByteArray &bytes, qint64 zeros, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray packed;
    QByteArray out(64 * 1024, '\0');
    const QByteArray zeroBlock(1024 * 1024, '\0');
    const auto pack = [&](const QByteArray &input, int flush) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        z.avail_in = uInt(input.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            packed.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    };
    pack(bytes, Z_NO_FLUSH);
    for (qint64 left = zeros; left > 0; left -= zeroBlock.size())
        pack(zeroBlock.left(qsizetype(std::min<qint64>(left, zeroBlock.size()))), Z_NO_FLUSH);
    pack(QByteArray(), Z_FINISH);
    deflateEnd(&z);
    return packed;
}
