// Feeds arbitrary bytes to the unpacking of compressed downloads, once whole and once cut into
// parts, the way the network may hand a body over. How the body was cut must change nothing: the
// same verdict (unpacked whole, still waiting for more, broken) and the same content. A difference,
// a crash or undefined behaviour is a finding.
//
// The input: one byte that chooses the encoding (lowest bit: gzip or deflate) and how the parts
// are cut (the others), one byte that seeds the part sizes, then the body.

#include "app/products/BodyInflater.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

using products::BodyInflater;

namespace {

// Bodies of a few kilobytes already hold several members and their ends; the unpacked content is
// kept up to a bound, past which the sink stops, so a small body that unpacks to a lot stays fast.
constexpr std::size_t MaxInput = 64 * 1024;
constexpr qsizetype MaxOutput = 1024 * 1024;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Unpacked {
    QByteArray content;
    BodyInflater::Status status = BodyInflater::Status::Running;
};

/// Cuts a body into parts whose sizes come from a small generator seeded by the input.
class Parts {
public:
    Parts(std::uint8_t mode, std::uint8_t seed) : m_state(0x9e3779b9u ^ (std::uint32_t(seed) << 8) ^ mode)
    {
        // Parts of 1 byte, up to 4, 16, 256 or 4096 bytes, or a single cut.
        static constexpr qsizetype Largest[] = {1, 4, 16, 256, 4096, 0};
        m_largest = Largest[(mode >> 1) % std::size(Largest)];
    }

    /// The size of the next part of a body that has `left` bytes still to feed.
    qsizetype next(qsizetype left)
    {
        if (m_largest == 0) {  // one cut somewhere, then the rest
            const qsizetype size = m_cutDone ? left : qsizetype(random() % std::uint32_t(left)) + 1;
            m_cutDone = true;
            return size;
        }
        return std::min(left, qsizetype(random() % std::uint32_t(m_largest)) + 1);
    }

private:
    std::uint32_t random()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

    std::uint32_t m_state;
    qsizetype m_largest = 1;
    bool m_cutDone = false;
};

/// `body` unpacked, fed whole (no `parts`) or in the parts `parts` cuts. Feeding goes on after a
/// body that looked finished, as the network does, until the body is broken or the sink stopped.
Unpacked unpack(BodyInflater::Encoding encoding, const QByteArray &body, Parts *parts)
{
    BodyInflater inflater(encoding);
    Unpacked result;
    const auto sink = [&result](const char *data, qsizetype size) {
        if (result.content.size() + size > MaxOutput)
            return false;
        result.content.append(data, size);
        return true;
    };
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype size = parts ? parts->next(body.size() - at) : body.size();
        const BodyInflater::Status status = inflater.feed(body.mid(at, size), sink);
        if (status == BodyInflater::Status::Broken || status == BodyInflater::Status::Stopped)
            break;
        at += size;
    }
    result.status = inflater.status();
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 || size > MaxInput)
        return 0;
    const std::uint8_t mode = data[0];
    const auto encoding = (mode & 1) != 0 ? BodyInflater::Encoding::Deflate : BodyInflater::Encoding::Gzip;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    const Unpacked whole = unpack(encoding, body, nullptr);
    Parts parts(mode, data[1]);
    const Unpacked cut = unpack(encoding, body, &parts);

    require(cut.status == whole.status);
    if (whole.status == BodyInflater::Status::Stopped) {
        // Stopped at the bound, each after the last whole piece that fitted: one begins the other.
        const QByteArray &shorter = cut.content.size() < whole.content.size() ? cut.content : whole.content;
        const QByteArray &longer = cut.content.size() < whole.content.size() ? whole.content : cut.content;
        require(longer.startsWith(shorter));
    } else {
        require(cut.content == whole.content);
    }
    return 0;
}
