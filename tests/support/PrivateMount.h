#pragma once

#include <QProcess>
#include <QString>

#include <unistd.h>

#include "tests/support/SafetyLimit.h"

namespace testsupport {

/// Why a test cannot mount a small file system of its own here; empty when it can. The file system
/// goes into a mount namespace of a child program's own (`unshare --mount --propagation private`),
/// whose mounts reach no other program and go with it. Mounting needs root, and where no namespace
/// can be made private (inside a chroot the root is no mount point) the test would touch the
/// machine's own mounts.
inline QString whyNoPrivateMount()
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small file system needs root");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("true")});
    if (!probe.waitForFinished(SafetyLimitMs))
        return QStringLiteral("unshare did not end");
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("no private mount namespace here: ") + QString::fromLocal8Bit(probe.readAll().trimmed());
    return {};
}

} // namespace testsupport
