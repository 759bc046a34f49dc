/*
 * Turns enhanced metafile bytes into a readable listing. dumpEnhMetaFile walks the records by
 * their own size fields and prints, for each, its offset, its name from recordName (or its number)
 * and the fields that fields() picks out. It stops at EMR_EOF or at the first size it cannot use.
 * It then runs checkEnhMetaFile over the same bytes and appends that verdict. The walk and the
 * check are separate, so a listing can show records the check refuses, followed by the error line.
 */
#include "platform/gdi/MetafileCheck.h"

#include "platform/gdi/ByteReader_p.h"
#include "platform/gdi/EmfRecords.h"

#include <cstdio>
#include <string>

namespace gdi {

using detail::ByteReader;

namespace {

// Returns nullptr for any type not listed; the caller then prints the bare number as EMR_<n>.
const char *recordName(DWORD type)
{
    switch (type) {
    case EMR_HEADER: return "EMR_HEADER";
    case EMR_SETWINDOWEXTEX: return "EMR_SETWINDOWEXTEX";
    case EMR_SETWINDOWORGEX: return "EMR_SETWINDOWORGEX";
    case EMR_SETVIEWPORTEXTEX: return "EMR_SETVIEWPORTEXTEX";
    case EMR_SETVIEWPORTORGEX: return "EMR_SETVIEWPORTORGEX";
    case EMR_EOF: return "EMR_EOF";
    case EMR_SETMAPMODE: return "EMR_SETMAPMODE";
    case EMR_SETBKMODE: return "EMR_SETBKMODE";
    case EMR_SETTEXTALIGN: return "EMR_SETTEXTALIGN";
    case EMR_SETTEXTCOLOR: return "EMR_SETTEXTCOLOR";
    case EMR_SETBKCOLOR: return "EMR_SETBKCOLOR";
    case EMR_MOVETOEX: return "EMR_MOVETOEX";
    case EMR_SAVEDC: return "EMR_SAVEDC";
    case EMR_RESTOREDC: return "EMR_RESTOREDC";
    case EMR_SELECTOBJECT: return "EMR_SELECTOBJECT";
    case EMR_CREATEPEN: return "EMR_CREATEPEN";
    case EMR_CREATEBRUSHINDIRECT: return "EMR_CREATEBRUSHINDIRECT";
    case EMR_DELETEOBJECT: return "EMR_DELETEOBJECT";
    case EMR_ANGLEARC: return "EMR_ANGLEARC";
    case EMR_ELLIPSE: return "EMR_ELLIPSE";
    case EMR_RECTANGLE: return "EMR_RECTANGLE";
    case EMR_ARC: return "EMR_ARC";
    case EMR_PIE: return "EMR_PIE";
    case EMR_SELECTPALETTE: return "EMR_SELECTPALETTE";
    case EMR_CREATEPALETTE: return "EMR_CREATEPALETTE";
    case EMR_REALIZEPALETTE: return "EMR_REALIZEPALETTE";
    case EMR_LINETO: return "EMR_LINETO";
    case EMR_BEGINPATH: return "EMR_BEGINPATH";
    case EMR_ENDPATH: return "EMR_ENDPATH";
    case EMR_FILLPATH: return "EMR_FILLPATH";
    case EMR_STROKEANDFILLPATH: return "EMR_STROKEANDFILLPATH";
    case EMR_STROKEPATH: return "EMR_STROKEPATH";
    case EMR_GDICOMMENT: return "EMR_GDICOMMENT";
    case EMR_BITBLT: return "EMR_BITBLT";
    case EMR_STRETCHBLT: return "EMR_STRETCHBLT";
    case EMR_STRETCHDIBITS: return "EMR_STRETCHDIBITS";
    case EMR_EXTCREATEFONTINDIRECTW: return "EMR_EXTCREATEFONTINDIRECTW";
    case EMR_EXTTEXTOUTA: return "EMR_EXTTEXTOUTA";
    case EMR_EXTTEXTOUTW: return "EMR_EXTTEXTOUTW";
    case EMR_EXTCREATEPEN: return "EMR_EXTCREATEPEN";
    default: return nullptr;
    }
}

// Every argument is a long long so that each %lld or %llx in fmt matches its argument, and
// snprintf ignores arguments the format does not use. There are at most five values per call,
// which is why the header case joins two calls. Text past 159 characters is cut off.
std::string format(const char *fmt, long long a = 0, long long b = 0, long long c = 0, long long d = 0,
                   long long e = 0)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d, e);
    return buffer;
}

// The fields of one record that this code base reads; r is positioned after type and size.
std::string fields(DWORD type, ByteReader r)
{
    switch (type) {
    case EMR_HEADER: {
        // Seeks are offsets from the start of the record, because body was taken from the record's
        // first byte: 24 is the frame rectangle, 52 the record count, 56 the handle count.
        r.seek(24);
        const long long fl = r.i32le(), ft = r.i32le(), fr = r.i32le(), fb = r.i32le();
        r.seek(52);
        const long long records = r.u32le();
        const long long handles = r.u16le();
        return format(" frame=%lld,%lld,%lld,%lld records=%lld", fl, ft, fr, fb, records)
            + format(" handles=%lld", handles);
    }
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    // The text alignment value is printed under the same "mode=" label.
    case EMR_SETTEXTALIGN: return format(" mode=%lld", r.u32le());
    case EMR_SETTEXTCOLOR:
    // COLORREF keeps red in the low byte, so RGB(255,0,0) prints as color=0x0000ff.
    case EMR_SETBKCOLOR: return format(" color=0x%06llx", r.u32le());
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO: {
        // x is read into a local first because the order in which function arguments are evaluated
        // is unspecified, so two reads inside one call could swap x and y; the other cases follow
        // the same rule.
        const long long x = r.i32le();
        return format(" %lld,%lld", x, r.i32le());
    }
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE: return format(" index=0x%llx", r.u32le());
    case EMR_CREATEPEN: {
        const long long i = r.u32le(), style = r.u32le(), width = r.i32le();
        // Skips the y half of lopnWidth, which LOGPEN does not use, to reach the colour at offset
        // 24.
        r.skip(4);
        return format(" index=%lld style=%lld width=%lld color=0x%06llx", i, style, width, r.u32le());
    }
    case EMR_CREATEBRUSHINDIRECT: {
        const long long i = r.u32le(), style = r.u32le();
        return format(" index=%lld style=%lld color=0x%06llx", i, style, r.u32le());
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const long long i = r.u32le(), height = r.i32le();
        // The LOGFONTW starts at offset 12, after the index, so its weight is at 28, italic at 32
        // and the face name at 40.
        r.seek(28);
        const long long weight = r.i32le(), italic = r.u8();
        r.seek(40);
        std::string face;
        for (int k = 0; k < LF_FACESIZE; ++k) {
            const WORD c = r.u16le();
            if (c == 0)
                break;
            // Only ASCII is kept; any other UTF-16 unit becomes '?'.
            face.push_back(c < 0x80 ? char(c) : '?');
        }
        return format(" index=%lld height=%lld weight=%lld italic=%lld", i, height, weight, italic) + " face=" + face;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
        const long long l = r.i32le(), t = r.i32le(), rr = r.i32le();
        return format(" %lld,%lld,%lld,%lld", l, t, rr, r.i32le());
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        r.seek(24);
        const long long x = r.i32le(), y = r.i32le(), cx = r.i32le(), cy = r.i32le(), rop = r.u32le();
        r.seek(88);
        return format(" dest=%lld,%lld,%lld,%lld rop=0x%06llx", x, y, cx, cy, rop) + format(" bmi=%lld", r.u32le());
    }
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
        // The text block starts at 36: reference point, character count, string offset and
        // options. The string offset counts from the record start, so a second reader over the
        // whole record seeks to it.
        r.seek(36);
        const long long x = r.i32le(), y = r.i32le(), n = r.u32le(), off = r.u32le(), options = r.u32le();
        std::string text;
        ByteReader s(r.data(), r.size());
        s.seek(std::size_t(off));
        // At most 200 characters are shown, and the loop stops once a read fails, for example when
        // the offset or count runs past the record.
        for (long long k = 0; k < n && k < 200 && !s.failed(); ++k) {
            const unsigned c = type == EMR_EXTTEXTOUTW ? s.u16le() : s.u8();
            text.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
        }
        return format(" at=%lld,%lld chars=%lld options=0x%llx", x, y, n, options) + " text=\"" + text + "\"";
    }
    default: return {};
    }
}

} // namespace

std::string dumpEnhMetaFile(const void *data, std::size_t size)
{
    std::string out;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    // Null data is read as zero bytes.
    ByteReader in(bytes, data ? size : 0);
    while (in.remaining() >= 8) {
        const std::size_t start = in.offset();
        const DWORD type = in.u32le();
        const DWORD recSize = in.u32le();
        // The 8 bytes of type and size are already consumed, so recSize - 8 is compared with what
        // is left; recSize < 8 is tested first so the subtraction cannot wrap. A 16-byte record
        // with 4 bytes left ends the walk.
        if (recSize < 8 || recSize % 4 != 0 || recSize - 8 > in.remaining())
            break;
        // Rewinds so that body holds the whole record, type and size included, which keeps the
        // offsets in fields() equal to record offsets.
        in.seek(start);
        ByteReader body = in.take(recSize);
        body.seek(8);
        const char *name = recordName(type);
        out += format("0x%08llx ", (long long)start) + (name ? name : format("EMR_%lld", type))
            + format(" size=%lld", recSize) + fields(type, body) + "\n";
        if (type == EMR_EOF)
            break;
    }
    // Run over the same bytes independently of the walk above; only its verdict is appended.
    const ReadResult r = checkEnhMetaFile(data, size);
    if (!r.ok())
        out += format("error: at 0x%08llx: ", (long long)r.offset) + readErrorText(r.error) + "\n";
    else if (r.recordCountDiffers())
        out += format("note: nRecords is %lld, %lld records found\n", (long long)r.recordsInHeader,
                      (long long)r.recordsFound);
    return out;
}

} // namespace gdi
