/*
 * Exercises the gdi object table through pens, brushes, fonts, DIB sections and device contexts.
 * Handles come from the Create functions and are read back through GetObjectA and GetObjectType.
 * They are selected into a DC with SelectObject and released with DeleteObject or DeleteDC. The
 * tests pin down the lifetime rules: a deleted handle stays dead, a stock object ignores deletion,
 * and an object selected into a DC refuses deletion until it is swapped out.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gdi;

TEST(Objects, deletedHandlesStayInvalidBecauseHandlesAreNeverReused)
{
    HPEN first = CreatePen(PS_SOLID, 20, RGB(1, 2, 3));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(DeleteObject(first));
    // A pen with the same style, width and colour still gets a new handle, so the freed one can
    // never come back as a live object.
    HPEN second = CreatePen(PS_SOLID, 20, RGB(1, 2, 3));
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_FALSE(DeleteObject(first));
    LOGPEN pen{};
    // Every query on the dead handle fails: type 0, a second DeleteObject false, GetObjectA 0
    // bytes and SelectObject null.
    EXPECT_EQ(GetObjectA(first, sizeof pen, &pen), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, first), nullptr);
    EXPECT_EQ(GetObjectType(second), OBJ_PEN);
    DeleteObject(second);
    DeleteDC(dc);
    // A DC handle dies with DeleteDC in the same way as an object handle dies with DeleteObject.
    EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(Objects, describesThemselvesThroughGetObject)
{
    HPEN pen = CreatePen(PS_DASH, 40, RGB(10, 20, 30));
    LOGPEN lp{};
    // With no buffer, GetObjectA reports how many bytes the description needs.
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof(LOGPEN)));
    // 16 is sizeof(LOGPEN): a 4-byte style, an 8-byte POINT width and a 4-byte COLORREF.
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), 16);
    EXPECT_EQ(lp.lopnStyle, PS_DASH);
    EXPECT_EQ(lp.lopnWidth.x, 40);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));

    HBRUSH brush = CreateSolidBrush(RGB(200, 0, 9));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(200, 0, 9));

    LOGFONTA in{};
    in.lfHeight = -200;
    in.lfWeight = FW_BOLD;
    // The byte 0xE9 is outside ASCII, so the face name must come back byte for byte without any
    // conversion.
    std::strcpy(in.lfFaceName, "Caf\xe9 Sans");
    HFONT font = CreateFontIndirectA(&in);
    LOGFONTA out{};
    // 60 is sizeof(LOGFONTA): five LONGs (20 bytes), eight BYTE fields and a 32-character face
    // name.
    ASSERT_EQ(GetObjectA(font, sizeof out, &out), 60);
    EXPECT_EQ(out.lfHeight, -200);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_STREQ(out.lfFaceName, "Caf\xe9 Sans");

    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font)})
        EXPECT_TRUE(DeleteObject(o));
}

TEST(Objects, stockObjectsSurviveDeletion)
{
    struct Case {
        const char *name;
        int index;
        DWORD type;
    };
    const Case cases[] = {
        {"white brush", WHITE_BRUSH, OBJ_BRUSH}, {"null brush", NULL_BRUSH, OBJ_BRUSH},
        {"black pen", BLACK_PEN, OBJ_PEN},       {"null pen", NULL_PEN, OBJ_PEN},
        {"system font", SYSTEM_FONT, OBJ_FONT},  {"default palette", DEFAULT_PALETTE, OBJ_PAL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HGDIOBJ o = GetStockObject(c.index);
        EXPECT_EQ(GetObjectType(o), c.type);
        // DeleteObject reports success on a stock object, but the object survives and keeps its
        // type.
        EXPECT_TRUE(DeleteObject(o));
        EXPECT_EQ(GetObjectType(o), c.type);
    }
    EXPECT_EQ(GetStockObject(9), nullptr); // no stock object has that number
    LOGPEN black{};
    GetObjectA(GetStockObject(BLACK_PEN), sizeof black, &black);
    EXPECT_EQ(black.lopnColor, RGB(0, 0, 0));
}

TEST(Objects, aSelectedObjectCannotBeDeletedUntilDeselected)
{
    // A freshly made device DC starts with the stock black pen selected, so that is what the first
    // SelectObject hands back.
    HDC dc = CreateDeviceDC(virtualLetterPrinter());
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ previous = SelectObject(dc, pen);
    EXPECT_EQ(previous, GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), HGDIOBJ(pen));
    // Deletion is refused while the pen is selected; once SelectObject puts the stock pen back,
    // the same call succeeds.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(dc, previous), HGDIOBJ(pen));
    EXPECT_TRUE(DeleteObject(pen));
    DeleteDC(dc);
}

TEST(Objects, aDibSectionTakesPixelsFromStretchDIBits)
{
    // A 2 x 2 8-bit bitmap with a palette, copied into a 24-bit section as the PDF side converts.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } source{{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
    // Each 2-byte row of 8-bit indices is padded to 4 bytes, so 8 bytes hold both rows, bottom row
    // first.
    const std::uint8_t pixels[8] = {1, 0, 0, 0, 0, 1, 0, 0}; // bottom row: blue, red; top: red, blue
    BITMAPINFO target{};
    target.bmiHeader = {40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    // The return value is the number of scan lines copied, here both rows.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, pixels, reinterpret_cast<BITMAPINFO *>(&source),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    const auto *p = static_cast<const std::uint8_t *>(bits);
    EXPECT_EQ(p[0], 255); // bottom-left pixel blue: B G R = FF 00 00
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3 + 2], 255); // bottom-right red
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(section, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // A 24-bit row of 2 pixels is 6 bytes, padded to the next multiple of 4, giving 8.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    BITMAPINFO bad = target;
    bad.bmiHeader.biCompression = BI_RLE8;
    // A header that claims RLE8 compression is rejected with GDI_ERROR.
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &bad, DIB_RGB_COLORS, SRCCOPY), GDI_ERROR);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(section));
}
