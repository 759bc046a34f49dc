#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace ui {

/// The window system's clock, as its input events tell it. Every key and click carries the time
/// the window system stamped it with (QInputEvent::timestamp(), whole milliseconds on a clock of
/// its own, its true time cut down to the millisecond); the program reads it a moment later. The
/// smallest gap seen between an event's stamp and the program's own steady clock (read to the
/// nanosecond) when it read the event is never less than the true offset between the two clocks,
/// so now() is never later than the stamp the window system would give an event at this moment:
/// an event it stamps from now on never looks earlier than now(). Cutting the program's own
/// clock to the millisecond as well would lose that: now() could run up to two milliseconds ahead,
/// and a key pressed just after a moment taken with now() would look pressed before it. Events
/// stamped 0 (made by the program itself, or by a test on a widget) tell nothing and are left out.
/// A jump of half the clock's range (a 32-bit millisecond clock wraps after 49 days) starts the
/// reckoning again. User-interface thread only.
class EventClock {
public:
    /// The program's steady clock, in nanoseconds from any start.
    using Steady = std::function<qint64()>;

    EventClock();
    explicit EventClock(Steady steady);

    /// An input event stamped `timestamp` is being read now.
    void observe(quint64 timestamp);
    /// The window system's time now, or nothing before the first stamped event.
    std::optional<quint64> now() const;

private:
    Steady m_steady;
    std::optional<qint64> m_offset;  // steady time minus the window system's (ns), at the least seen
};

} // namespace ui
