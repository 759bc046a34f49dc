#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The process's resident peak for the "peak_MB" counter of a benchmark: set back to the present
// resident size before the measured work, read after it.

/// The kernel's count of the process's highest resident memory, set back to the present one.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

/// The process's highest resident memory since the start or the last resetPeakMemory(), in MB.
inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}
