#pragma once

// Our GDI stand-in: the part of the Windows graphics API that the report engine and the PDF
// converter call, with the Win32 names and argument orders, in namespace gdi.
//
// What it is:
// - One process-wide object space (pens, brushes, fonts, palettes, bitmaps, device contexts,
//   metafiles). Handles are never reused within the process, so a deleted handle stays invalid
//   forever and every call given one fails cleanly (returns 0 / FALSE / nullptr).
// - Device contexts of three kinds: a device context over a device geometry (CreateDeviceDC, GetDC
//   for the screen), memory device contexts (CreateCompatibleDC) and enhanced-metafile recording
//   contexts (CreateEnhMetaFileA). All keep the Win32 state (mapping, colours, modes, position,
//   selected objects) and measure text. Only the recording context draws anything: each call
//   appends the EMF record Windows would write. Device and memory contexts rasterise nothing but
//   bitmap copies into a selected DIB section (StretchDIBits, BitBlt, StretchBlt).
// - A metafile reader: GetEnhMetaFileA / SetEnhMetaFileBits check the whole file first (see
//   MetafileCheck.h) and refuse a malformed one with nullptr; EnumEnhMetaFile then hands each record
//   with its handle table to a callback.
// - Text metrics from the real font files (fontconfig + FreeType): Arial, Times New Roman, Courier
//   New and Arial Narrow resolve to the metric-compatible Liberation faces. Metrics are computed
//   from the font's design units at the context's logical resolution, without hinting, so the same
//   font measures the same on every context with the same logical scale.
//
// Thread rule: every call takes one process-wide lock, so calls from several threads are safe, but
// a device context is meant to be used by one thread at a time.
//
// Strings: the ...A functions take Windows-1252 text (0x80-0x9F mapped as that code page maps them);
// the ...W functions take UTF-16.

#include "platform/gdi/EmfRecords.h"
#include "platform/gdi/GdiExport.h"
#include "platform/gdi/GdiTypes.h"

namespace gdi {

// ---- devices --------------------------------------------------------------------------------

// What GetDeviceCaps reports for a device: the printable area in pixels and millimetres, the
// resolution, and the physical page with the printable area's offset on it (printers).
struct DeviceGeometry {
    int horzRes = 0;       // HORZRES, printable width in pixels
    int vertRes = 0;       // VERTRES
    int horzSizeMm = 0;    // HORZSIZE, printable width in millimetres
    int vertSizeMm = 0;    // VERTSIZE
    int logPixelsX = 0;    // LOGPIXELSX, pixels per logical inch
    int logPixelsY = 0;    // LOGPIXELSY
    int physicalWidth = 0; // PHYSICALWIDTH, whole page in pixels (0 for a screen)
    int physicalHeight = 0;
    int physicalOffsetX = 0; // PHYSICALOFFSETX, unprintable left border in pixels
    int physicalOffsetY = 0;
    int technology = DT_RASPRINTER; // TECHNOLOGY
};

// A US Letter printer at 600 dpi with a 0.25 inch unprintable border all round: printable area
// 8 x 10.5 inches (4800 x 6300 pixels, 203 x 266 mm).
DORVANTA_GDI_EXPORT DeviceGeometry virtualLetterPrinter();
// The screen: 96 dpi, 1920 x 1080 pixels, 508 x 286 mm.
DORVANTA_GDI_EXPORT DeviceGeometry virtualScreen();

// A device context for the given geometry (a printer found elsewhere, or one of the two above).
// Returns nullptr when a size or resolution is not positive.
DORVANTA_GDI_EXPORT HDC CreateDeviceDC(const DeviceGeometry &geometry);
DORVANTA_GDI_EXPORT HDC GetDC(HWND window);             // window must be nullptr: the screen
DORVANTA_GDI_EXPORT int ReleaseDC(HWND window, HDC hdc); // 1 when released
DORVANTA_GDI_EXPORT HDC CreateCompatibleDC(HDC hdc);     // hdc may be nullptr (the screen)
DORVANTA_GDI_EXPORT BOOL DeleteDC(HDC hdc);              // a recording context is discarded
DORVANTA_GDI_EXPORT int GetDeviceCaps(HDC hdc, int index);

// ---- objects --------------------------------------------------------------------------------

DORVANTA_GDI_EXPORT HGDIOBJ GetStockObject(int index);
DORVANTA_GDI_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
DORVANTA_GDI_EXPORT HPEN CreatePenIndirect(const LOGPEN *pen);
DORVANTA_GDI_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH *brush);
DORVANTA_GDI_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
DORVANTA_GDI_EXPORT HFONT CreateFontIndirectA(const LOGFONTA *font);
DORVANTA_GDI_EXPORT HFONT CreateFontIndirectW(const LOGFONTW *font);
// A bitmap whose pixels the caller reaches through *bits (stride: rows padded to 4 bytes). Supports
// BI_RGB with 1, 4, 8, 16, 24 or 32 bits per pixel and BI_BITFIELDS with 16 or 32; hdc, section and
// offset are ignored.
DORVANTA_GDI_EXPORT HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits,
                                             HANDLE section, DWORD offset);
// Selecting a pen, brush or font into a recording context records its creation (once per context)
// and EMR_SELECTOBJECT. A bitmap can only be selected into a memory context. Returns the object it
// replaces, nullptr on failure.
DORVANTA_GDI_EXPORT HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
DORVANTA_GDI_EXPORT HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// FALSE for an unknown handle and for an object still selected into a device context (as Windows);
// TRUE without effect for a stock object. Every recording context that uses the object records
// EMR_DELETEOBJECT and frees its table index.
DORVANTA_GDI_EXPORT BOOL DeleteObject(HGDIOBJ object);
DORVANTA_GDI_EXPORT DWORD GetObjectType(HGDIOBJ object); // 0 for an unknown or deleted handle
// Copies LOGPEN, LOGBRUSH, LOGFONTA, BITMAP (DIBSECTION when size allows) or the palette's entry
// count (WORD) into buffer, at most size bytes; with a null buffer returns the full size.
DORVANTA_GDI_EXPORT int GetObjectA(HGDIOBJ object, int size, void *buffer);

// ---- state ----------------------------------------------------------------------------------

DORVANTA_GDI_EXPORT int SetMapMode(HDC hdc, int mode); // previous mode, 0 on failure
DORVANTA_GDI_EXPORT int GetMapMode(HDC hdc);
// The extents only change under MM_ISOTROPIC and MM_ANISOTROPIC; a recording context records the
// call in any mode. previous (may be nullptr) receives the extent before the call.
DORVANTA_GDI_EXPORT BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE *previous);
DORVANTA_GDI_EXPORT BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE *previous);
DORVANTA_GDI_EXPORT BOOL GetWindowExtEx(HDC hdc, SIZE *extent);
DORVANTA_GDI_EXPORT BOOL GetViewportExtEx(HDC hdc, SIZE *extent);
DORVANTA_GDI_EXPORT BOOL LPtoDP(HDC hdc, POINT *points, int count);
DORVANTA_GDI_EXPORT UINT SetTextAlign(HDC hdc, UINT align); // previous, GDI_ERROR_ALIGN on failure
DORVANTA_GDI_EXPORT UINT GetTextAlign(HDC hdc);
DORVANTA_GDI_EXPORT int SetBkMode(HDC hdc, int mode); // previous, 0 on failure
DORVANTA_GDI_EXPORT int GetBkMode(HDC hdc);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
DORVANTA_GDI_EXPORT COLORREF SetBkColor(HDC hdc, COLORREF color); // previous, CLR_INVALID on failure
DORVANTA_GDI_EXPORT COLORREF GetBkColor(HDC hdc);
DORVANTA_GDI_EXPORT COLORREF SetTextColor(HDC hdc, COLORREF color);
DORVANTA_GDI_EXPORT COLORREF GetTextColor(HDC hdc);
DORVANTA_GDI_EXPORT BOOL MoveToEx(HDC hdc, int x, int y, POINT *previous);
DORVANTA_GDI_EXPORT BOOL GetCurrentPositionEx(HDC hdc, POINT *position);

// ---- drawing (recorded on a recording context) ------------------------------------------------

DORVANTA_GDI_EXPORT BOOL LineTo(HDC hdc, int x, int y);
DORVANTA_GDI_EXPORT BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Recorded as Windows does: select the brush, EMR_BITBLT with PATCOPY, select the previous brush.
// Returns 0 on failure.
DORVANTA_GDI_EXPORT int FillRect(HDC hdc, const RECT *rect, HBRUSH brush);
DORVANTA_GDI_EXPORT BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Text is recorded as EMR_EXTTEXTOUTW in UTF-16 with a spacing array of the advance widths.
// spacing (may be nullptr) gives the advance of each character in logical units.
DORVANTA_GDI_EXPORT BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCSTR text,
                                     UINT count, const int *spacing);
DORVANTA_GDI_EXPORT BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCWSTR text,
                                     UINT count, const int *spacing);
DORVANTA_GDI_EXPORT BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
DORVANTA_GDI_EXPORT BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
// Bitmap copies. From a memory context the source pixels are recorded as a bottom-up 24-bit BI_RGB
// bitmap (EMR_BITBLT / EMR_STRETCHBLT); a raster operation that uses no source records no bitmap.
// NOTE: the PDF converter turns EMR_STRETCHBLT/EMR_BITBLT with SRCCOPY into images, not
// EMR_STRETCHDIBITS: draw pictures by selecting a DIB section into a memory context and StretchBlt.
DORVANTA_GDI_EXPORT BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc,
                                DWORD rop);
DORVANTA_GDI_EXPORT BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc,
                                    int ySrc, int widthSrc, int heightSrc, DWORD rop);
// Returns the number of rows copied, GDI_ERROR for a bitmap it cannot read.
DORVANTA_GDI_EXPORT int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSrc,
                                      int ySrc, int widthSrc, int heightSrc, const void *bits,
                                      const BITMAPINFO *info, UINT usage, DWORD rop);

// Paths: recorded, and tracked as state (no path geometry is kept).
DORVANTA_GDI_EXPORT BOOL BeginPath(HDC hdc);
DORVANTA_GDI_EXPORT BOOL EndPath(HDC hdc);
DORVANTA_GDI_EXPORT BOOL FillPath(HDC hdc);
DORVANTA_GDI_EXPORT BOOL StrokeAndFillPath(HDC hdc);
DORVANTA_GDI_EXPORT BOOL StrokePath(HDC hdc);

// ---- text metrics (of the font selected into hdc, in its logical units) -----------------------

DORVANTA_GDI_EXPORT BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA *metrics);
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICA *metrics) { return GetTextMetricsA(hdc, metrics); }
// The full size (structure and the four names after it) with a null buffer; otherwise copies at
// most size bytes and returns the number copied. 0 when the font has no outlines.
DORVANTA_GDI_EXPORT UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA *metrics);
// first..last are UTF-16 code points for the W forms, Windows-1252 codes for the A forms.
DORVANTA_GDI_EXPORT BOOL GetCharWidthW(HDC hdc, UINT first, UINT last, int *widths);
DORVANTA_GDI_EXPORT BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, int *widths);
DORVANTA_GDI_EXPORT BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int *widths);
DORVANTA_GDI_EXPORT BOOL GetCharABCWidthsFloatA(HDC hdc, UINT first, UINT last, ABCFLOAT *widths);
DORVANTA_GDI_EXPORT BOOL GetCharABCWidthsFloatW(HDC hdc, UINT first, UINT last, ABCFLOAT *widths);
// cx: the sum of the characters' advance widths (as GetCharWidth gives them); cy: tmHeight.
DORVANTA_GDI_EXPORT BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE *size);
DORVANTA_GDI_EXPORT BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE *size);
DORVANTA_GDI_EXPORT BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, SIZE *size);
DORVANTA_GDI_EXPORT int GetTextFaceA(HDC hdc, int size, LPSTR face);

// ---- enhanced metafiles ---------------------------------------------------------------------

// Starts recording. reference: the device whose geometry the metafile is made for (nullptr: the
// screen). file: written at CloseEnhMetaFile (nullptr: kept in memory). frame: the picture's frame
// in 0.01 mm (nullptr: computed from what is drawn). description: "application\0picture\0\0"
// (nullptr: none).
DORVANTA_GDI_EXPORT HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT *frame, LPCSTR description);
// Ends recording (EMR_EOF, header completed) and returns the metafile; nullptr when the file could
// not be written. The context is gone afterwards.
DORVANTA_GDI_EXPORT HENHMETAFILE CloseEnhMetaFile(HDC hdc);
DORVANTA_GDI_EXPORT HENHMETAFILE GetEnhMetaFileA(LPCSTR file);
DORVANTA_GDI_EXPORT HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE *bytes);
// The metafile's size with a null buffer; otherwise copies it when size is large enough (else 0).
DORVANTA_GDI_EXPORT UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE *buffer);
DORVANTA_GDI_EXPORT BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// The header's size with a null buffer (its nSize, at most sizeof(ENHMETAHEADER)); otherwise the
// number of bytes copied, at most size.
DORVANTA_GDI_EXPORT UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER *header);

// The handle table of an enumeration: nHandles entries, entry 0 the metafile itself.
struct HANDLETABLE {
    HGDIOBJ objectHandle[1];
};
using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE *table, const ENHMETARECORD *record, int handleCount,
                              LPARAM data);
// Hands each record in file order to callback, with the handle table. Before a create record
// (EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT, EMR_EXTCREATEFONTINDIRECTW, EMR_CREATEPALETTE) reaches the
// callback, the object is created and stored at its index; after an EMR_DELETEOBJECT the object that
// the enumeration created there is deleted and the entry cleared. A callback may store objects of its
// own in the table. Enumeration stops after EMR_EOF, or when the callback returns 0 (result FALSE);
// objects still in the table at the end are deleted. hdc and bounds are handed on / ignored.
DORVANTA_GDI_EXPORT BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE metafile, ENHMFENUMPROC callback, void *data,
                                         const RECT *bounds);

// ---- arithmetic -----------------------------------------------------------------------------

// number * numerator / denominator with a 64-bit product, rounded half away from zero; -1 when the
// denominator is 0 or the result does not fit in 32 bits.
DORVANTA_GDI_EXPORT int MulDiv(int number, int numerator, int denominator);

} // namespace gdi
