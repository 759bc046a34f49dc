#include "app/products/BodyInflater.h"

#include <zlib.h>

#include <utility>
#include <vector>

namespace products {

namespace {

// zlib's window bits: 15 with the zlib header, +16 with the gzip header, negative without any.
constexpr int ZlibWindow = 15;
constexpr int GzipWindow = 15 + 16;
constexpr int RawWindow = -15;

} // namespace

struct BodyInflater::Stream {
    z_stream z{};
    bool open = false;
    std::vector<char> piece = std::vector<char>(std::size_t(PieceSize));

    bool start(int windowBits)
    {
        end();
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
    void end()
    {
        if (open)
            inflateEnd(&z);
        open = false;
    }
    ~Stream() { end(); }
};

BodyInflater::BodyInflater(Encoding encoding) : m_stream(std::make_unique<Stream>()), m_encoding(encoding)
{
    if (!m_stream->start(encoding == Encoding::Gzip ? GzipWindow : ZlibWindow))
        m_status = Status::Broken;
}

BodyInflater::~BodyInflater() = default;

std::optional<BodyInflater::Encoding> BodyInflater::encodingOf(const QByteArray &contentEncoding, bool &known)
{
    const QByteArray name = contentEncoding.trimmed().toLower();
    known = true;
    if (name.isEmpty() || name == "identity")
        return std::nullopt;
    if (name == "gzip" || name == "x-gzip")
        return Encoding::Gzip;
    if (name == "deflate")
        return Encoding::Deflate;
    known = false;
    return std::nullopt;
}

bool BodyInflater::mayRestartRaw() const
{
    // A "deflate" answer whose first bytes are no zlib header: the raw deflate some servers send.
    // Tried once: raw deflate refusing the same bytes makes the body one that does not unpack.
    return m_encoding == Encoding::Deflate && !m_triedRaw && !m_producedOutput && m_stream->z.total_in <= 2;
}

bool BodyInflater::nextMember()
{
    // The input still to unpack stays where it is.
    return inflateReset(&m_stream->z) == Z_OK;
}

BodyInflater::Status BodyInflater::feed(const QByteArray &packed, const Sink &sink)
{
    if (packed.isEmpty())
        return m_status;
    // More after a whole stream: a gzip body's next member, as gzip writes them one after the
    // other; after a deflate stream nothing may follow. What follows is judged the same however
    // the network cut the body.
    if (m_status == Status::Finished)
        m_status = m_encoding == Encoding::Gzip && nextMember() ? Status::Running : Status::Broken;
    if (m_status != Status::Running)
        return m_status;
    // The zlib header is told by the first two bytes, which may come in parts of their own: what
    // came until then is unpacked again if the answer turns out to be raw deflate.
    const bool headerOpen = m_encoding == Encoding::Deflate && !m_triedRaw && m_head.size() <= 2;
    if (headerOpen)
        m_head += packed;
    const Status status = unpack(packed, sink);
    if (m_head.size() > 2 || status != Status::Running)
        m_head.clear();
    return status;
}

BodyInflater::Status BodyInflater::unpack(const QByteArray &packed, const Sink &sink)
{
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = static_cast<uInt>(packed.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(m_stream->piece.data());
        z.avail_out = static_cast<uInt>(m_stream->piece.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_DATA_ERROR && mayRestartRaw()) {
            m_triedRaw = true;
            if (!m_stream->start(RawWindow))
                return m_status = Status::Broken;
            const QByteArray head = std::exchange(m_head, QByteArray());
            return unpack(head.isEmpty() ? packed : head, sink);
        }
        // What unpacked before a fault is given out too, so that a broken body gives the same
        // bytes whether the fault came in the part that began them or in a later one.
        const qsizetype produced = PieceSize - qsizetype(z.avail_out);
        if (produced > 0) {
            m_producedOutput = true;
            if (!sink(m_stream->piece.data(), produced))
                return m_status = Status::Stopped;
        }
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return m_status = Status::Broken;
        if (rc == Z_STREAM_END) {
            if (z.avail_in == 0)
                return m_status = Status::Finished;
            if (m_encoding != Encoding::Gzip || !nextMember())
                return m_status = Status::Broken;
            continue;
        }
        // Everything taken and nothing more to give out: wait for the next part.
        if (z.avail_in == 0 && z.avail_out > 0)
            break;
        if (rc == Z_BUF_ERROR)
            break;
    }
    return m_status;
}

} // namespace products
