#include "platform/ui/EventClock.h"

#include <limits>

namespace ui {

namespace {

// Half the range of the X server's 32-bit clock: a gap this large is a wrap or a new clock.
constexpr qint64 Jump = qint64(1) << 31;

} // namespace

EventClock::EventClock()
{
    m_steady.start();
}

void EventClock::observe(quint64 timestamp)
{
    if (timestamp == 0 || timestamp > quint64(std::numeric_limits<qint64>::max()))
        return;
    const qint64 offset = m_steady.elapsed() - qint64(timestamp);
    if (!m_offset || offset < *m_offset || offset - *m_offset > Jump)
        m_offset = offset;
}

std::optional<quint64> EventClock::now() const
{
    if (!m_offset)
        return std::nullopt;
    const qint64 now = m_steady.elapsed() - *m_offset;
    return now < 0 ? 0 : quint64(now);
}

} // namespace ui
