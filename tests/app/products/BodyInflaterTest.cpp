// The unpacking of compressed downloads: whole bodies in any cut, and bodies that do not unpack
// ended as such.

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <string>

#include "Deflated.h"
#include "app/products/BodyInflater.h"

using products::BodyInflater;

namespace {

/// `body` fed in parts that end at each of the offsets `cuts` (ascending); what came out and how
/// it ended. Feeding goes on after a body that looked finished, as the network does.
std::pair<QByteArray, BodyInflater::Status> unpacked(BodyInflater::Encoding encoding, const QByteArray &body,
                                                     const QList<qsizetype> &cuts)
{
    // Each call builds a fresh inflater, so no state carries over from one cut list to the next.
    BodyInflater inflater(encoding);
    QByteArray out;
    // The sink keeps every span the inflater hands out and returns true to ask for more, so `out`
    // holds whatever was unpacked before the body ended or broke.
    const auto sink = [&out](const char *data, qsizetype size) {
        out.append(data, size);
        return true;
    };
    qsizetype from = 0;
    // Adding body.size() as the last cut makes the final part run to the end. For a 10-byte body
    // with cuts {3, 7}, the parts are [0,3), [3,7) and [7,10); with no cuts, the one part is the
    // whole body.
    for (const qsizetype to : cuts + QList<qsizetype>{body.size()}) {
        // Only Broken stops the feeding; Finished does not, so bytes after a finished stream still
        // reach feed().
        if (inflater.status() == BodyInflater::Status::Broken)
            break;
        // When two cuts are equal, mid() gives an empty part, so feed() also meets zero-byte
        // input. This happens when `at` lands on a member end, and for the member end that equals
        // body.size().
        inflater.feed(body.mid(from, to - from), sink);
        from = to;
    }
    return {out, inflater.status()};
}

/// `body` fed in parts of `part` bytes (0: whole).
std::pair<QByteArray, BodyInflater::Status> unpacked(BodyInflater::Encoding encoding, const QByteArray &body,
                                                     qsizetype part)
{
    QList<qsizetype> cuts;
    // Cuts fall at multiples of `part` below the size, and part 0 adds none. For a 10-byte body
    // and part 3, the cuts are 3, 6 and 9, giving parts of 3, 3, 3 and 1 bytes.
    for (qsizetype at = part; part > 0 && at < body.size(); at += part)
        cuts << at;
    return unpacked(encoding, body, cuts);
}

/// The body `members` make, cut around each member's end (alone, and with cuts at every member's
/// end too) and in parts of 1 and 3 bytes, unpacks to `whole` and ends as `verdict` in every cut.
void expectTheSameInEveryCut(BodyInflater::Encoding encoding, const QList<QByteArray> &members,
                             const QByteArray &whole, BodyInflater::Status verdict)
{
    const QByteArray body = members.join();
    QList<qsizetype> ends;
    // Ends are running sums of the member sizes: sizes 5 and 7 give ends 5 and 12, and the last
    // end always equals body.size().
    for (const QByteArray &member : members)
        ends << (ends.isEmpty() ? 0 : ends.back()) + member.size();
    for (const qsizetype end : ends) {
        // Cuts run from 10 bytes before each end to 10 after, clamped to [1, size-1] so neither
        // side of a cut is empty. With an end at 5 in a 12-byte body, `at` runs from 1 to 11.
        for (qsizetype at = std::max<qsizetype>(end - 10, 1); at <= std::min(end + 10, body.size() - 1); ++at) {
            QList<qsizetype> cuts = ends;
            cuts << at;
            // unpacked() needs ascending cuts; sorting may leave `at` next to an equal member end.
            std::sort(cuts.begin(), cuts.end());
            // The same position is tried alone and together with a cut at every member end.
            for (const QList<qsizetype> &cut : {QList<qsizetype>{at}, cuts}) {
                SCOPED_TRACE("cut at " + std::to_string(at) + " of " + std::to_string(body.size()) + ", " +
                             std::to_string(cut.size()) + " cuts");
                const auto [out, status] = unpacked(encoding, body, cut);
                // ASSERT leaves at the first cut that differs instead of reporting every later
                // one.
                ASSERT_EQ(status, verdict);
                ASSERT_EQ(out, whole);
            }
        }
    }
    // Parts of 1 byte cut at every offset; parts of 3 bytes land on member ends in varying phase.
    for (const qsizetype part : {qsizetype(1), qsizetype(3)}) {
        SCOPED_TRACE("parts of " + std::to_string(part));
        const auto [out, status] = unpacked(encoding, body, part);
        ASSERT_EQ(status, verdict);
        ASSERT_EQ(out, whole);
    }
}

/// `bytes` with the byte `back` places from the end changed.
QByteArray flipped(QByteArray bytes, qsizetype back)
{
    // XOR with the nonzero 0x5a always changes the byte.
    bytes[bytes.size() - back] = char(bytes[bytes.size() - back] ^ 0x5a);
    return bytes;
}

} // namespace

TEST(BodyInflater, aBodyUnpacksWholeInAnyCutAndOneThatDoesNotUnpackIsBroken)
{
    using Encoding = BodyInflater::Encoding;
    using Status = BodyInflater::Status;
    // A 23-byte line repeated 200 times gives 4600 bytes that compress well.
    const QByteArray text = QByteArray("001001,Lipstick,Rouge\r\n").repeated(200);
    struct Case {
        const char *name;
        Encoding encoding;
        QByteArray body;
        QByteArray out;
        Status status;
    };
    // In zlib's deflateInit2, windowBits 31 writes gzip, 15 writes a zlib header and trailer, and
    // -15 writes raw deflate. The Deflate encoding must accept both of the latter two forms.
    const Case cases[] = {
        {"gzip", Encoding::Gzip, deflated(text, 0, 31), text, Status::Finished},
        {"deflate with its zlib header", Encoding::Deflate, deflated(text, 0, 15), text, Status::Finished},
        {"raw deflate", Encoding::Deflate, deflated(text, 0, -15), text, Status::Finished},
        {"deflate that is neither form", Encoding::Deflate, QByteArray("\x07garbage that is no deflate"), {},
         Status::Broken},
        {"gzip that is no gzip", Encoding::Gzip, QByteArray("plain text"), {}, Status::Broken},
    };
    for (const Case &c : cases) {
        // Part 0 feeds the body whole; 1, 2 and 7 split it unevenly.
        for (const qsizetype part : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", parts of " + std::to_string(part));
            const auto [out, status] = unpacked(c.encoding, c.body, part);
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(BodyInflater, theVerdictAndTheContentOfABodyDoNotDependOnWhereTheNetworkCutIt)
{
    using Encoding = BodyInflater::Encoding;
    using Status = BodyInflater::Status;
    // 3450 and 3150 bytes, so the two members unpack to different text.
    const QByteArray first = QByteArray("001001,Lipstick,Rouge\r\n").repeated(150);
    const QByteArray second = QByteArray("001002,Mascara,Noir\r\n").repeated(150);
    const QByteArray gzipFirst = deflated(first, 0, 31);
    const QByteArray gzipSecond = deflated(second, 0, 31);
    const QByteArray zlibFirst = deflated(first, 0, 15);
    const QByteArray rawFirst = deflated(first, 0, -15);
    const QByteArray stray("\r\nstray bytes");
    struct Case {
        const char *name;
        Encoding encoding;
        QList<QByteArray> members;  // the body is their sum; every member's end is cut around
        Status status;
        QByteArray out;  // what a whole body unpacks to; empty: whatever the body fed whole gives
    };
    // Consecutive gzip members form one body, but a second zlib stream is Broken. A cut in a
    // header or trailer leaves the body Running. Flipping 8 bytes back changes the first byte of
    // the gzip trailer's CRC-32, and flipping 1 byte back changes the last byte of the zlib
    // Adler-32.
    const Case cases[] = {
        {"gzip", Encoding::Gzip, {gzipFirst}, Status::Finished, first},
        {"gzip of two members", Encoding::Gzip, {gzipFirst, gzipSecond}, Status::Finished, first + second},
        {"gzip of three members, one empty", Encoding::Gzip, {gzipFirst, deflated({}, 0, 31), gzipSecond},
         Status::Finished, first + second},
        {"gzip followed by stray bytes", Encoding::Gzip, {gzipFirst, stray}, Status::Broken, first},
        {"gzip followed by zeros", Encoding::Gzip, {gzipFirst, QByteArray(4, '\0')}, Status::Broken, first},
        {"gzip followed by a zlib stream", Encoding::Gzip, {gzipFirst, zlibFirst}, Status::Broken, first},
        {"gzip whose second member is cut in its header", Encoding::Gzip, {gzipFirst, gzipSecond.left(5)},
         Status::Running, first},
        {"gzip whose second member is cut in its data", Encoding::Gzip, {gzipFirst, gzipSecond.left(40)},
         Status::Running, {}},
        {"gzip whose second member is cut in its trailer", Encoding::Gzip, {gzipFirst, gzipSecond.chopped(3)},
         Status::Running, first + second},
        {"gzip whose second member's check does not match", Encoding::Gzip, {gzipFirst, flipped(gzipSecond, 8)},
         Status::Broken, first + second},
        {"gzip cut in its only member", Encoding::Gzip, {gzipFirst.left(40)}, Status::Running, {}},
        {"deflate with its zlib header", Encoding::Deflate, {zlibFirst}, Status::Finished, first},
        {"two zlib streams", Encoding::Deflate, {zlibFirst, deflated(second, 0, 15)}, Status::Broken, first},
        {"a zlib stream followed by stray bytes", Encoding::Deflate, {zlibFirst, stray}, Status::Broken, first},
        {"a zlib stream whose check does not match", Encoding::Deflate, {flipped(zlibFirst, 1)}, Status::Broken, first},
        {"a zlib stream cut in its trailer", Encoding::Deflate, {zlibFirst.chopped(2)}, Status::Running, first},
        {"raw deflate", Encoding::Deflate, {rawFirst}, Status::Finished, first},
        {"raw deflate followed by stray bytes", Encoding::Deflate, {rawFirst, stray}, Status::Broken, first},
        {"raw deflate followed by one byte", Encoding::Deflate, {rawFirst, "\x01"}, Status::Broken, first},
        {"raw deflate cut in its data", Encoding::Deflate, {rawFirst.left(40)}, Status::Running, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = c.members.join();
        // The body fed in one part gives the reference output and verdict.
        const auto [whole, verdict] = unpacked(c.encoding, body, QList<qsizetype>{});
        EXPECT_EQ(verdict, c.status);
        // A case cut in its data leaves `out` empty, because how much is unpacked before the cut
        // rests on deflate's own buffering.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(whole, c.out);
        }
        // Every other cut must match the whole-body result exactly.
        expectTheSameInEveryCut(c.encoding, c.members, whole, verdict);
    }
}
