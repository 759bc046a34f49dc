#pragma once

// The font selected into a device context, scaled to its logical units.

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/FontEngine_p.h"

#include <string>
#include <vector>

namespace gdi::detail {

struct ScaledFont {
    const FaceData *face = nullptr;
    const FontObject *font = nullptr;
    double sx = 0; // logical x units per font design unit
    double sy = 0; // logical y units per font design unit
    bool simulatedBold = false;
    bool simulatedItalic = false;

    int x(double designUnits) const;
    int y(double designUnits) const;
};

// False when the context is unknown or its font has no usable face.
bool scaledFont(const DeviceContext &dc, ScaledFont &out);
TEXTMETRICA textMetrics(const ScaledFont &f, const DeviceContext &dc);
int advanceWidth(const ScaledFont &f, char32_t c);
std::vector<int> advanceWidths(const ScaledFont &f, const std::u16string &text);

} // namespace gdi::detail
