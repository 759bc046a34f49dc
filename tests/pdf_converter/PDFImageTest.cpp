/*
 * Checks that PDFImage turns a BITMAPINFO header and its pixel bytes into PDF image data. Row
 * padding is stripped, BGR is reordered to RGB, 16- and 32-bit pixels are expanded to 8 bits per
 * component, and palettes become an indexed colour space. A malformed header leaves the image
 * invalid and emits a diagnostic, which is matched by its exact text through DiagnosticCapture.
 * The last test writes images through the graphic state and finds their XObject, length and
 * colour-space objects in the finished file.
 */
#include "pdf_converter/PDFImage.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

using namespace pdfconv;
using namespace pdfconv::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

/// RGBQUAD entries: blue, green, red, reserved.
Bytes palette(std::initializer_list<std::array<std::uint8_t, 3>> rgb)
{
    // Each {r, g, b} becomes the four bytes b, g, r, 0, so palette({{1, 2, 3}}) gives 3 2 1 0.
    Bytes out;
    for (const auto &c : rgb)
        out.insert(out.end(), {c[2], c[1], c[0], 0});
    return out;
}

Bytes masks(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Each mask is written low byte first, 12 bytes in all, so masks(0xFF, 0xFF00, 0xFF0000)
    // begins FF 00 00 00 00 FF 00 00.
    Bytes out;
    for (const std::uint32_t m : {r, g, b})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(m >> (8 * i)));
    return out;
}

} // namespace

TEST(PDFImage, convertsEveryAcceptedBitDepth)
{
    // highestIndex is compared only when rgb is false, that is, for indexed images.
    struct Case {
        const char *name;
        Bytes info;
        Bytes bits;
        int bitsPerComponent;
        bool rgb;
        Bytes data;
        int highestIndex;
    };
    // A 10-pixel 1-bit row needs 2 bytes but is stored in 4, and a 3-pixel 4-bit row needs 12
    // bits, so 2 bytes. The 1024 palette bytes are 256 entries, so the highest index is 255. The
    // 16-bit bytes 00 7C form 0x7C00, whose five red bits give FF 00 00. In the 5-6-5 case the
    // bytes E0 07 form 0x07E0, the whole green field, which gives 00 FF 00.
    const Case cases[] = {
        {"1-bit, 10 wide: 2-byte rows from 4-byte rows", bitmapInfo(10, 2, 1, 0, palette({{0, 0, 0}, {255, 255, 255}})),
            {0xFF, 0xC0, 0, 0, 0x80, 0x40, 0, 0}, 1, false, {0xFF, 0xC0, 0x80, 0x40}, 1},
        {"4-bit with two colours used", bitmapInfo(3, 1, 4, 0, palette({{1, 2, 3}, {4, 5, 6}}), 2),
            {0x01, 0x10, 0, 0}, 4, false, {0x01, 0x10}, 1},
        {"8-bit without a colour count indexes 256 entries", bitmapInfo(2, 1, 8, 0, Bytes(1024, 0)),
            {7, 200, 0, 0}, 8, false, {7, 200}, 255},
        {"24-bit, 3 wide: 9 of 12 bytes, blue FF 00 00 becomes 00 00 FF", bitmapInfo(3, 1, 24),
            {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xEE, 0xEE, 0xEE}, 8, true, {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}, 0},
        {"16-bit BI_RGB is 5-5-5", bitmapInfo(2, 1, 16), {0x00, 0x7C, 0x1F, 0x00}, 8, true,
            {0xFF, 0, 0, 0, 0, 0xFF}, 0},
        {"32-bit BI_RGB", bitmapInfo(1, 1, 32), {0x10, 0x20, 0x30, 0x99}, 8, true, {0x30, 0x20, 0x10}, 0},
        {"32-bit bitfields read through their masks", bitmapInfo(1, 1, 32, 3, masks(0xFF, 0xFF00, 0xFF0000)),
            {0x10, 0x20, 0x30, 0}, 8, true, {0x10, 0x20, 0x30}, 0},
        {"16-bit bitfields 5-6-5", bitmapInfo(1, 1, 16, 3, masks(0xF800, 0x07E0, 0x001F)), {0xE0, 0x07, 0, 0}, 8, true,
            {0, 0xFF, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticCapture capture;
        PDFImage image(c.info, c.bits);
        // When an image is refused, the first diagnostic is printed to show why.
        ASSERT_TRUE(image.isValid()) << (capture.messages().empty() ? "" : capture.messages()[0]);
        EXPECT_EQ(image.bitsPerComponent(), c.bitsPerComponent);
        EXPECT_EQ(image.colorSpace().isRGB(), c.rgb);
        EXPECT_EQ(image.data(), c.data);
        if (!c.rgb) {
            EXPECT_EQ(image.colorSpace().highestIndex(), c.highestIndex);
            // Three bytes per entry, because the reserved byte of each RGBQUAD is dropped.
            EXPECT_EQ(image.colorSpace().palette().size(), static_cast<std::size_t>(c.highestIndex + 1) * 3);
        }
    }
}

TEST(PDFImage, storesTopDownBitmapsBottomRowFirst)
{
    // Two rows of one 24-bit pixel: red on top, blue below.
    const Bytes bottomUp = {0xFF, 0, 0, 0, 0, 0, 0xFF, 0}; // blue row first
    const Bytes topDown = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};  // red row first
    // The same picture is stored bottom-up with height 2 and top-down with height -2.
    PDFImage a(bitmapInfo(1, 2, 24), bottomUp);
    PDFImage b(bitmapInfo(1, -2, 24), topDown);
    ASSERT_TRUE(a.isValid());
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.height(), 2);
    EXPECT_EQ(a.data(), b.data());
    // Both keep blue, the bottom row, first, and each 4-byte padded row loses its pad byte and its
    // BGR order.
    EXPECT_EQ(b.data(), (Bytes{0, 0, 0xFF, 0xFF, 0, 0}));
}

TEST(PDFImage, refusesHeadersThatDoNotMatchTheirData)
{
    struct Case { const char *name; Bytes info; Bytes bits; const char *message; };
    const char *invalid = "Error: PDFImage::PDFImage: invalid BITMAPINFO parameter\n";
    const char *shortBits = "Error: PDFImage::PDFImage: bitmap bits are shorter than the image\n";
    // Header size 200 claims more than the 40 bytes given. INT32_MIN has no positive counterpart
    // in 32 bits. Three 24-bit pixels take 9 bytes padded to 12 per row, so two rows need 24 and
    // 23 are one short.
    const Case cases[] = {
        {"run-length encoded", bitmapInfo(1, 1, 8, 1, Bytes(1024)), Bytes(4),
            "Error: PDFImage::PDFImage: only uncompressed images are supported\n"},
        {"two planes", bitmapInfo(1, 1, 24, 0, {}, 0, 2), Bytes(4), invalid},
        {"2 bits per pixel", bitmapInfo(1, 1, 2), Bytes(4),
            "Error: PDFImage::PDFImage: only 1-, 4-, 8-, and 24- bit per compoment images supported\n"},
        {"24-bit bitfields", bitmapInfo(1, 1, 24, 3, masks(1, 2, 4)), Bytes(4),
            "Error: PDFImage::PDFImage: only 32-bit bitfields are supported\n"},
        {"header cut short", Bytes(39), Bytes(4), invalid},
        {"header size beyond the info", [] { auto i = bitmapInfo(1, 1, 24); i[0] = 200; return i; }(), Bytes(4),
            invalid},
        {"bitfields without masks", bitmapInfo(1, 1, 32, 3), Bytes(4), invalid},
        {"zero width", bitmapInfo(0, 1, 24), Bytes(4), invalid},
        {"zero height", bitmapInfo(1, 0, 24), Bytes(4), invalid},
        {"negative width", bitmapInfo(-5, 1, 24), Bytes(4), invalid},
        {"one byte of pixels short", bitmapInfo(3, 2, 24), Bytes(23), shortBits},
        {"huge size whose product overflows 32 bits", bitmapInfo(0x7FFFFFFF, 0x7FFFFFFF, 32), Bytes(64), shortBits},
        {"lowest negative height", bitmapInfo(1, INT32_MIN, 24), Bytes(64), invalid},
        {"palette shorter than its colour count", bitmapInfo(1, 1, 8, 0, Bytes(4 * 15), 16), Bytes(4),
            "Error: PDFImage::PDFImage: palette is shorter than its colour count\n"},
        {"palette shorter than 2^bits without a count", bitmapInfo(1, 1, 4, 0, Bytes(4 * 15)), Bytes(4),
            "Error: PDFImage::PDFImage: palette is shorter than its colour count\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticCapture capture;
        PDFImage image(c.info, c.bits);
        EXPECT_FALSE(image.isValid());
        EXPECT_TRUE(capture.contains(c.message)) << (capture.messages().empty() ? "none" : capture.messages()[0]);
    }
}

TEST(PDFImage, cutsAPaletteLongerThanItsBitCountCanIndex)
{
    // A 1-bit image can index only 2 entries, so 300 colours are cut to highest index 1.
    PDFImage image(bitmapInfo(1, 1, 1, 0, Bytes(4 * 300), 300), Bytes(4));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.colorSpace().highestIndex(), 1);
}

TEST(PDFImage, writesRgbAndIndexedObjects)
{
    OnePage page;
    SimplePDFWriter &w = page.writer;
    // The pixel bytes 1 2 3 are BGR, so the image stream holds 3 2 1.
    ASSERT_TRUE(w.graphicState().addImage(w, bitmapInfo(1, 1, 24), Bytes{1, 2, 3, 0}));
    EXPECT_EQ(w.graphicState().lastImageName(), "II0");
    ASSERT_TRUE(w.graphicState().addImage(w, bitmapInfo(2, 1, 8, 0, Bytes(1024)), Bytes{0, 1, 0, 0}));
    EXPECT_EQ(w.graphicState().lastImageName(), "II1");
    EXPECT_FALSE(w.graphicState().addImage(w, bitmapInfo(1, 1, 24), Bytes{})); // dropped, not named
    const std::string pdf = page.finish();
    // Page 3-5, then II0 at 6-7 and II1 at 8-12.
    const std::string rgbImage = "6 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width 1\n/Height 1\n"
                                 "/BitsPerComponent 8\n/Length 7 0 R\n/ColorSpace /DeviceRGB\n>>\nstream\n";
    EXPECT_EQ(objectText(pdf, 6).substr(0, rgbImage.size()), rgbImage);
    // streamOf keeps the newline before "endstream", so the 3 data bytes read back as 4, while the
    // Length object says 3.
    EXPECT_EQ(streamOf(pdf, 6), std::string("\x03\x02\x01\n", 4));
    EXPECT_EQ(objectText(pdf, 7), "7 0 obj\n3\n");
    EXPECT_NE(objectText(pdf, 8).find("/ColorSpace 10 0 R\n"), std::string::npos);
    // The 1024 zero palette bytes give highest index 255, and the palette stream in object 11
    // holds 256 × 3 = 768 bytes plus its newline.
    EXPECT_EQ(objectText(pdf, 10), "10 0 obj\n[ /Indexed /DeviceRGB 255 11 0 R ]\n");
    EXPECT_EQ(streamOf(pdf, 11).size(), 768u + 1);
    EXPECT_EQ(objectText(pdf, 12), "12 0 obj\n768\n");
    // Both named images appear in the page's XObject resources with their object numbers.
    EXPECT_NE(pdf.find("/XObject << /II0 6 0 R \n /II1 8 0 R \n  >>\n"), std::string::npos);
}
