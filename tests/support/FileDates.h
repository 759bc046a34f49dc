#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

/// File dates set as copies, clocks and tools leave them (cp, cp -p, touch).
namespace testsupport {

/// Gives `path` the modification (and access) time `seconds` from now, in the past when negative;
/// false when it cannot.
inline bool dateBy(const QString &path, qint64 seconds)
{
    timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

/// Gives `to` the modification (and access) times of `from`, to the nanosecond, as cp -p does;
/// false when it cannot.
inline bool copyDates(const QString &from, const QString &to)
{
    struct stat info {};
    if (::stat(QFile::encodeName(from).constData(), &info) != 0)
        return false;
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0) == 0;
}

} // namespace testsupport
