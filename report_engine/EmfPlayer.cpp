/*
 * Keeps a metafile handle and its header, both read once at construction, and replays the records
 * through EmfPlayback between a painter save and restore; the destructor frees the handle.
 */
#include "report_engine/EmfPlayer.h"

#include "report_engine/EmfPlayback_p.h"

#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QPainter>

namespace pelrep {

struct EmfPlayer::Metafile {
    gdi::HENHMETAFILE handle = nullptr;
    gdi::ENHMETAHEADER header{};
};

EmfPlayer::EmfPlayer(const QString &path) : m_metafile(std::make_unique<Metafile>())
{
    m_metafile->handle = gdi::GetEnhMetaFileA(QFile::encodeName(path).constData());
    if (m_metafile->handle)
        gdi::GetEnhMetaFileHeader(m_metafile->handle, sizeof(gdi::ENHMETAHEADER), &m_metafile->header);
}

EmfPlayer::~EmfPlayer()
{
    if (m_metafile->handle)
        gdi::DeleteEnhMetaFile(m_metafile->handle);
}

bool EmfPlayer::isValid() const
{
    return m_metafile->handle != nullptr;
}

QRect EmfPlayer::frame() const
{
    const gdi::RECTL &f = m_metafile->header.rclFrame;
    // QRect's corner form counts the bottom-right corner as inside, so subtracting 1 keeps the
    // width at right minus left: a frame from 0 to 2100 gives width 2100.
    return QRect(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1));
}

bool EmfPlayer::play(QPainter &painter, const QRectF &target) const
{
    if (!m_metafile->handle)
        return false;
    // The save before playback and the restore after it undo whatever the replay changes on the
    // painter.
    painter.save();
    EmfPlayback playback(painter, m_metafile->header, target);
    const bool complete = playback.run(m_metafile->handle);
    painter.restore();
    return complete;
}

} // namespace pelrep
