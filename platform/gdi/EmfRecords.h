#pragma once

// Enhanced metafile record types and record layouts, after the public format document
// [MS-EMF] (sections 2.1.1 for the types, 2.3 for the records, 2.2 for the objects inside them).
//
// The enumeration (EnumEnhMetaFile) hands every record to its callback as a pointer into the
// metafile's own buffer, which is 4-byte aligned and has been checked beforehand (see
// MetafileCheck.h): for the record types listed in the README, every size, offset and count that a
// record holds lies inside that record, so a callback may cast the ENHMETARECORD to the matching
// structure below and follow its offsets. Offsets count from the start of the record.

#include "platform/gdi/GdiTypes.h"

namespace gdi {

// [MS-EMF] 2.1.1 RecordType (only the names this code base uses; others keep their numbers).
inline constexpr DWORD EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4,
                       EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11,
                       EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
                       EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR = 25, EMR_MOVETOEX = 27,
                       EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
                       EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ANGLEARC = 41,
                       EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_ARC = 45, EMR_PIE = 47,
                       EMR_SELECTPALETTE = 48, EMR_CREATEPALETTE = 49, EMR_REALIZEPALETTE = 52,
                       EMR_LINETO = 54, EMR_BEGINPATH = 59, EMR_ENDPATH = 60, EMR_FILLPATH = 62,
                       EMR_STROKEANDFILLPATH = 63, EMR_STROKEPATH = 64, EMR_GDICOMMENT = 70,
                       EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_MASKBLT = 78, EMR_PLGBLT = 79,
                       EMR_SETDIBITSTODEVICE = 80, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
                       EMR_EXTTEXTOUTA = 83, EMR_EXTTEXTOUTW = 84, EMR_CREATEMONOBRUSH = 93,
                       EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_EXTCREATEPEN = 95;

inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520; // " EMF"
inline constexpr DWORD ENHMETA_VERSION = 0x00010000;

// The common start of every record. dParm stands for the record's parameters.
struct ENHMETARECORD {
    DWORD iType;
    DWORD nSize; // bytes, a multiple of 4, the 8 bytes of iType and nSize included
    DWORD dParm[1];
};
struct EMR {
    DWORD iType;
    DWORD nSize;
};

// [MS-EMF] 2.3.4.2 EMR_HEADER. The first 88 bytes (through szlMillimeters) are always there.
struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds; // device units (pixels of the reference device), inclusive
    RECTL rclFrame;  // 0.01 mm, inclusive
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;   // the whole metafile
    DWORD nRecords; // header and EOF included
    WORD nHandles;  // handle table entries, entry 0 (the metafile itself) included
    WORD sReserved;
    DWORD nDescription;   // UTF-16 units of the description, 0 when none
    DWORD offDescription; // from the start of the header record
    DWORD nPalEntries;
    SIZEL szlDevice;      // reference device, pixels
    SIZEL szlMillimeters; // reference device, millimetres
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);
inline constexpr DWORD ENHMETAHEADER_MIN_SIZE = 88;

struct EMRSETMAPMODE { // also EMR_SETBKMODE, EMR_SETTEXTALIGN
    EMR emr;
    DWORD iMode;
};
using EMRSETBKMODE = EMRSETMAPMODE;
using EMRSETTEXTALIGN = EMRSETMAPMODE;

struct EMRSETTEXTCOLOR { // also EMR_SETBKCOLOR
    EMR emr;
    COLORREF crColor;
};
using EMRSETBKCOLOR = EMRSETTEXTCOLOR;

struct EMRSETVIEWPORTEXTEX { // also EMR_SETWINDOWEXTEX
    EMR emr;
    SIZEL szlExtent;
};
using EMRSETWINDOWEXTEX = EMRSETVIEWPORTEXTEX;

struct EMRLINETO { // also EMR_MOVETOEX
    EMR emr;
    POINTL ptl;
};
using EMRMOVETOEX = EMRLINETO;

struct EMRSELECTOBJECT { // also EMR_DELETEOBJECT, EMR_SELECTPALETTE
    EMR emr;
    DWORD ihObject; // table index, or ENHMETA_STOCK_OBJECT | stock number
};
using EMRDELETEOBJECT = EMRSELECTOBJECT;
using EMRSELECTPALETTE = EMRSELECTOBJECT;

struct EMRCREATEPEN {
    EMR emr;
    DWORD ihPen;
    LOGPEN lopn;
};
struct EMRCREATEBRUSHINDIRECT {
    EMR emr;
    DWORD ihBrush;
    LOGBRUSH32 lb;
};

// [MS-EMF] 2.3.7.8. The font may be followed by more (a LogFontExDv or LogFontPanose); only the
// LOGFONTW at its start is guaranteed.
struct EMREXTCREATEFONTINDIRECTW {
    EMR emr;
    DWORD ihFont;
    LOGFONTW elfw;
};

struct EMRCREATEPALETTE {
    EMR emr;
    DWORD ihPal;
    LOGPALETTE lgpl; // palNumEntries entries follow
};

struct EMRRECTANGLE { // also EMR_ELLIPSE
    EMR emr;
    RECTL rclBox;
};
using EMRELLIPSE = EMRRECTANGLE;

struct EMRARC { // also EMR_PIE
    EMR emr;
    RECTL rclBox;
    POINTL ptlStart;
    POINTL ptlEnd;
};
using EMRPIE = EMRARC;

struct EMRANGLEARC {
    EMR emr;
    POINTL ptlCenter;
    DWORD nRadius;
    FLOAT eStartAngle;
    FLOAT eSweepAngle;
};

struct EMRBEGINPATH { // also EMR_ENDPATH, EMR_REALIZEPALETTE
    EMR emr;
};
struct EMRFILLPATH { // also EMR_STROKEANDFILLPATH, EMR_STROKEPATH
    EMR emr;
    RECTL rclBounds;
};

// [MS-EMF] 2.3.1.2. With a raster operation that uses no source, cbBmiSrc and cbBitsSrc are 0.
struct EMRBITBLT {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG cxDest;
    LONG cyDest;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
};
static_assert(sizeof(EMRBITBLT) == 100);

struct EMRSTRETCHBLT {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG cxDest;
    LONG cyDest;
    DWORD dwRop;
    LONG xSrc;
    LONG ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    LONG cxSrc;
    LONG cySrc;
};
static_assert(sizeof(EMRSTRETCHBLT) == 108);

struct EMRSTRETCHDIBITS {
    EMR emr;
    RECTL rclBounds;
    LONG xDest;
    LONG yDest;
    LONG xSrc;
    LONG ySrc;
    LONG cxSrc;
    LONG cySrc;
    DWORD offBmiSrc;
    DWORD cbBmiSrc;
    DWORD offBitsSrc;
    DWORD cbBitsSrc;
    DWORD iUsageSrc;
    DWORD dwRop;
    LONG cxDest;
    LONG cyDest;
};
static_assert(sizeof(EMRSTRETCHDIBITS) == 80);

// [MS-EMF] 2.2.5 EmrText.
struct EMRTEXT {
    POINTL ptlReference;
    DWORD nChars;    // characters (8-bit for EMR_EXTTEXTOUTA, UTF-16 units for EMR_EXTTEXTOUTW)
    DWORD offString; // from the start of the record
    DWORD fOptions;  // ETO_*
    RECTL rcl;       // opaque or clipping rectangle
    DWORD offDx;     // from the start of the record; nChars spacing values (two per character with ETO_PDY)
};
struct EMREXTTEXTOUTW { // also EMR_EXTTEXTOUTA
    EMR emr;
    RECTL rclBounds;
    DWORD iGraphicsMode;
    FLOAT exScale;
    FLOAT eyScale;
    EMRTEXT emrtext;
};
using EMREXTTEXTOUTA = EMREXTTEXTOUTW;
static_assert(sizeof(EMREXTTEXTOUTW) == 76);

struct EMREOF {
    EMR emr;
    DWORD nPalEntries;
    DWORD offPalEntries;
    DWORD nSizeLast;
};

} // namespace gdi
