#include "platform/ui/EventClock.h"

#include <QElapsedTimer>

#include <limits>
#include <utility>

namespace ui {

namespace {

constexpr qint64 NsPerMs = 1'000'000;
// Half the range of the X server's 32-bit clock: a gap this large is a wrap or a new clock.
constexpr qint64 Jump = (qint64(1) << 31) * NsPerMs;
// The largest stamp whose nanoseconds still fit.
constexpr quint64 LargestStamp = quint64(std::numeric_limits<qint64>::max() / NsPerMs) / 2;

QElapsedTimer started()
{
    QElapsedTimer timer;
    timer.start();
    return timer;
}

} // namespace

EventClock::EventClock() : EventClock([timer = started()] { return timer.nsecsElapsed(); }) {}

EventClock::EventClock(Steady steady) : m_steady(std::move(steady)) {}

void EventClock::observe(quint64 timestamp)
{
    if (timestamp == 0 || timestamp > LargestStamp)
        return;
    const qint64 offset = m_steady() - qint64(timestamp) * NsPerMs;
    if (!m_offset || offset < *m_offset || offset - *m_offset > Jump)
        m_offset = offset;
}

std::optional<quint64> EventClock::now() const
{
    if (!m_offset)
        return std::nullopt;
    const qint64 now = m_steady() - *m_offset;
    return now < 0 ? 0 : quint64(now / NsPerMs);  // cut down to the millisecond, as a stamp is
}

} // namespace ui
