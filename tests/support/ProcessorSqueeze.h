#pragma once

#include <sched.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace testsupport {

/// While it lives, the test program gets the processor late, as on a loaded machine: every thread
/// of the program (the user-interface thread, Qt's own) is held to the one processor the
/// user-interface thread runs on, and busy threads of the same priority spin beside them there,
/// so the program runs only in the slices the scheduler leaves it and is woken late; the window
/// system and the window manager, other programs, keep the other processors and their pace. It
/// costs one processor's time whatever the machine has. Nothing it does decides anything: it only
/// slows the program. The threads' processors are given back and the busy threads joined when it
/// ends. Linux only (sched_setaffinity on each thread of /proc/self/task).
class ProcessorSqueeze {
public:
    /// `busy` threads beside the program's.
    explicit ProcessorSqueeze(int busy = 2)
    {
        if (sched_getaffinity(0, sizeof m_allowed, &m_allowed) != 0)
            return;
        const int here = sched_getcpu();
        if (here < 0 || !CPU_ISSET(here, &m_allowed))
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(here, &one);
        m_held = setEveryThread(one);
        for (int i = 0; i < busy; ++i) {
            // Started once the program's threads are held: each begins on the one processor.
            m_busy.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }

    ~ProcessorSqueeze()
    {
        m_stop = true;
        for (std::thread &thread : m_busy)
            thread.join();
        if (m_held)
            setEveryThread(m_allowed);
    }

    ProcessorSqueeze(const ProcessorSqueeze &) = delete;
    ProcessorSqueeze &operator=(const ProcessorSqueeze &) = delete;

    /// True when every thread of the program was held to one processor.
    bool holds() const { return m_held; }

private:
    /// Every thread of the program may run on `set` only; false when one could not be set (one
    /// that ended meanwhile needs none).
    static bool setEveryThread(const cpu_set_t &set)
    {
        bool all = true;
        const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &thread : threads) {
            if (sched_setaffinity(thread.toInt(), sizeof set, &set) != 0 && errno != ESRCH)
                all = false;
        }
        return all && !threads.isEmpty();
    }

    cpu_set_t m_allowed{};
    bool m_held = false;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_busy;
};

} // namespace testsupport
