#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// The process's resident peak for the "peak_MB" counter of a benchmark: set back to the present
// resident size before the measured work, read after it; and the resident size itself.

/// The kernel's count of the process's highest resident memory, set back to the present one.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

/// A memory figure of /proc/self/status ("VmHWM:", "VmRSS:"), in MB.
inline double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

/// The process's highest resident memory since the start or the last resetPeakMemory(), in MB.
inline double peakMegabytes()
{
    return statusMegabytes("VmHWM:");
}

/// The process's present resident memory, in MB.
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}
