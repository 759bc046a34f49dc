#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

namespace pelrep {

/// Plays one page metafile onto a QPainter the way PlayEnhMetaFile plays it onto a device
/// context: the picture's frame (rclFrame, 0.01 mm) is mapped onto the target rectangle and every
/// record is replayed through the GDI stand-in's reader (EnumEnhMetaFile). Understood: mapping
/// modes with window and viewport extents and origins, SaveDC/RestoreDC, pens, solid, hollow and
/// hatched brushes, fonts, MoveTo/LineTo, Rectangle, PATCOPY-style fills (BitBlt/PatBlt without a
/// source), text (EMR_EXTTEXTOUTW/A with spacing arrays, alignment, background mode and colour,
/// bold, italic, underline, strike-out, opaque and clipping rectangles) and pictures (BitBlt,
/// StretchBlt, StretchDIBits with uncompressed 1/4/8/16/24/32-bit bitmaps). Other records are
/// skipped. The preview window and the printer both draw pages through this class.
///
/// The file is read and checked once, in the constructor; a refused file leaves isValid() false.
/// Not thread-safe; use one player per thread.
class EmfPlayer {
public:
    explicit EmfPlayer(const QString &path);
    ~EmfPlayer();
    EmfPlayer(const EmfPlayer &) = delete;
    EmfPlayer &operator=(const EmfPlayer &) = delete;

    bool isValid() const;
    /// The picture's frame in 0.01 mm.
    QRect frame() const;
    /// Plays the records into target (painter coordinates). False when the file was refused or
    /// the enumeration stopped early. The painter's state is restored afterwards.
    bool play(QPainter &painter, const QRectF &target) const;

private:
    struct Metafile;
    std::unique_ptr<Metafile> m_metafile;
};

} // namespace pelrep
