#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace products {

/// Unpacks a download sent compressed (Content-Encoding gzip or deflate) as it arrives, one
/// bounded piece at a time, so a small answer that unpacks to gigabytes (a decompression bomb)
/// is stopped by its receiver after the first pieces instead of filling the memory. Deflate is
/// taken with its zlib header or, as some servers send it, without. A gzip body may hold several
/// members one after the other (as `cat a.gz b.gz` makes them, or a server that compresses in
/// pieces): all are unpacked, and bytes after a member that are no gzip member make the body
/// broken, as do any bytes after the end of a deflate stream. How the body is cut into parts
/// changes neither what comes out nor how it ends. Not copyable.
class BodyInflater {
public:
    enum class Encoding : std::uint8_t { Gzip = 0, Deflate };
    enum class Status : std::uint8_t {
        Running = 0,  // more packed data is expected
        Finished,     // the packed data so far ends whole (a gzip body may go on with another member)
        Stopped,      // the sink asked to stop
        Broken,       // the packed data does not unpack
    };
    /// Takes each unpacked piece (at most PieceSize bytes); returns false to stop unpacking.
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    static constexpr qsizetype PieceSize = 64 * 1024;

    explicit BodyInflater(Encoding encoding);
    ~BodyInflater();
    BodyInflater(const BodyInflater &) = delete;
    BodyInflater &operator=(const BodyInflater &) = delete;

    /// Unpacks `packed`, the next part of the body, into `sink`.
    Status feed(const QByteArray &packed, const Sink &sink);
    Status status() const { return m_status; }

    /// The encoding of a Content-Encoding value, none for identity; `known` false for an encoding
    /// this class cannot unpack.
    static std::optional<Encoding> encodingOf(const QByteArray &contentEncoding, bool &known);

private:
    struct Stream;
    Status unpack(const QByteArray &packed, const Sink &sink);
    bool mayRestartRaw() const;
    /// Readies the stream for the gzip member that follows the one that ended.
    bool nextMember();

    std::unique_ptr<Stream> m_stream;
    Encoding m_encoding;
    Status m_status = Status::Running;
    bool m_producedOutput = false;
    bool m_triedRaw = false;
    QByteArray m_head;  // a "deflate" answer's first parts, until its first bytes told its form
};

} // namespace products
