#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

namespace ui {

/// The window system's clock, as its input events tell it. Every key and click carries the time
/// the window system stamped it with (QInputEvent::timestamp(), milliseconds on a clock of its
/// own); the program reads it a moment later. The smallest gap seen between an event's stamp and
/// the program's own steady clock when it read the event is the offset between the two clocks
/// (plus the quickest delivery seen, on one computer well under a millisecond), so now() is the
/// window system's time at this moment, never later than the truth. Events stamped 0 (made by the
/// program itself, or by a test on a widget) tell nothing and are left out. A jump of half the
/// clock's range (a 32-bit millisecond clock wraps after 49 days) starts the reckoning again.
/// User-interface thread only.
class EventClock {
public:
    EventClock();

    /// An input event stamped `timestamp` is being read now.
    void observe(quint64 timestamp);
    /// The window system's time now, or nothing before the first stamped event.
    std::optional<quint64> now() const;

private:
    QElapsedTimer m_steady;
    std::optional<qint64> m_offset;  // steady time minus the window system's, at the least seen
};

} // namespace ui
