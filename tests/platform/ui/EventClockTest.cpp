// The window system's clock as the program reckons it from the stamps on its input: a moment
// taken with now() is never later than the stamp the window system gives an event at that moment,
// so a key pressed after a question came up never looks pressed before it.

#include "platform/ui/EventClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

using ui::EventClock;

namespace {

constexpr qint64 NsPerMs = 1'000'000;

/// A window system whose clock runs `lead` nanoseconds ahead of the program's steady clock and
/// stamps each event with its true time cut down to the millisecond; the program's clock is
/// whatever the test sets `steady` to.
struct Machine {
    qint64 steady = 0;
    qint64 lead = 0;

    quint64 stampAt(qint64 steadyTime) const { return quint64((steadyTime + lead) / NsPerMs); }
    EventClock clock() { return EventClock([this] { return steady; }); }
};

} // namespace

TEST(EventClockTest, knowsNothingBeforeAStampedEventAndIgnoresEventsStampedZero)
{
    Machine machine{5 * NsPerMs, 1000 * NsPerMs};
    EventClock clock = machine.clock();
    EXPECT_EQ(clock.now(), std::nullopt);
    clock.observe(0);
    EXPECT_EQ(clock.now(), std::nullopt);
    clock.observe(machine.stampAt(machine.steady));
    EXPECT_EQ(clock.now(), machine.stampAt(machine.steady));
}

TEST(EventClockTest, aMomentTakenIsNeverLaterThanTheStampOfAnEventMadeThenAndStaysClose)
{
    // Generated machines and runs: clocks apart by any offset (to the nanosecond), events read a
    // random while after they were stamped, moments taken in between.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 random(seed);
        Machine machine;
        machine.lead = std::uniform_int_distribution<qint64>(0, 4'000'000 * NsPerMs)(random);
        machine.steady = std::uniform_int_distribution<qint64>(0, 1'000 * NsPerMs)(random);
        EventClock clock = machine.clock();
        std::uniform_int_distribution<qint64> gap(0, 20 * NsPerMs);
        std::uniform_int_distribution<qint64> delivery(0, 3 * NsPerMs);
        qint64 quickest = std::numeric_limits<qint64>::max();
        for (int step = 0; step < 300; ++step) {
            machine.steady += gap(random);
            if (random() % 2) {
                const qint64 stamped = machine.steady;
                const qint64 late = delivery(random);
                machine.steady += late;
                quickest = std::min(quickest, late);
                clock.observe(machine.stampAt(stamped));
                continue;
            }
            const auto now = clock.now();
            if (!now)
                continue;
            const quint64 truth = machine.stampAt(machine.steady);
            ASSERT_LE(*now, truth) << "step " << step;
            // Behind only by the quickest delivery seen and the cuts to the millisecond.
            ASSERT_GE(qint64(*now), qint64(truth) - quickest / NsPerMs - 2) << "step " << step;
        }
    }
}
