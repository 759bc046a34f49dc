// The unpacking of compressed downloads: whole bodies in any cut, and bodies that do not unpack
// ended as such.

#include <gtest/gtest.h>

#include "Deflated.h"
#include "app/products/BodyInflater.h"

using products::BodyInflater;

namespace {

/// `body` fed in parts of `part` bytes (0: whole); what came out and how it ended.
std::pair<QByteArray, BodyInflater::Status> unpacked(BodyInflater::Encoding encoding, const QByteArray &body,
                                                     qsizetype part)
{
    BodyInflater inflater(encoding);
    QByteArray out;
    const auto sink = [&out](const char *data, qsizetype size) {
        out.append(data, size);
        return true;
    };
    const qsizetype step = part > 0 ? part : std::max<qsizetype>(body.size(), 1);
    for (qsizetype at = 0; at < body.size() && inflater.status() == BodyInflater::Status::Running; at += step)
        inflater.feed(body.mid(at, step), sink);
    return {out, inflater.status()};
}

} // namespace

TEST(BodyInflater, aBodyUnpacksWholeInAnyCutAndOneThatDoesNotUnpackIsBroken)
{
    using Encoding = BodyInflater::Encoding;
    using Status = BodyInflater::Status;
    const QByteArray text = QByteArray("001001,Lipstick,Rouge\r\n").repeated(200);
    struct Case {
        const char *name;
        Encoding encoding;
        QByteArray body;
        QByteArray out;
        Status status;
    };
    const Case cases[] = {
        {"gzip", Encoding::Gzip, deflated(text, 0, 31), text, Status::Finished},
        {"deflate with its zlib header", Encoding::Deflate, deflated(text, 0, 15), text, Status::Finished},
        {"raw deflate", Encoding::Deflate, deflated(text, 0, -15), text, Status::Finished},
        {"deflate that is neither form", Encoding::Deflate, QByteArray("\x07garbage that is no deflate"), {},
         Status::Broken},
        {"gzip that is no gzip", Encoding::Gzip, QByteArray("plain text"), {}, Status::Broken},
    };
    for (const Case &c : cases) {
        for (const qsizetype part : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", parts of " + std::to_string(part));
            const auto [out, status] = unpacked(c.encoding, c.body, part);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(out, c.out);
        }
    }
}
