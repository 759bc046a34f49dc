#include "app/data/DataFolderLock.h"

#include <QFile>
#include <QLockFile>
#include <QSysInfo>

#include <memory>

#include "app/data/DataLocation.h"

namespace DataFolderLock {

namespace {

// Destroyed when the program ends, which removes the lock file.
std::unique_ptr<QLockFile> &held()
{
    static std::unique_ptr<QLockFile> lockFile;
    return lockFile;
}

QString &lastOtherHost()
{
    static QString host;
    return host;
}

QString lockPath()
{
    return DataLocation::dataFolder() + u'/' + QLatin1String(LockFileName);
}

} // namespace

Outcome lock()
{
    const QString path = lockPath();
    std::unique_ptr<QLockFile> &slot = held();
    if (slot && slot->fileName() == path && slot->isLocked())
        return Outcome::Locked;
    slot.reset();
    lastOtherHost().clear();
    auto lockFile = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone: a program left open for days keeps its lock.
    lockFile->setStaleLockTime(0);
    if (lockFile->tryLock(0)) {
        // QLockFile makes the file with the user's default mode; like every file of the program,
        // it is the user's alone.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        slot = std::move(lockFile);
        return Outcome::Locked;
    }
    if (lockFile->error() != QLockFile::LockFailedError)
        return Outcome::Unavailable;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lockFile->getLockInfo(&pid, &host, &application) && !host.isEmpty() && host != QSysInfo::machineHostName()) {
        lastOtherHost() = host;
        return Outcome::OtherHost;
    }
    return Outcome::InUse;
}

Outcome takeOver()
{
    auto lockFile = std::make_unique<QLockFile>(lockPath());
    lockFile->setStaleLockTime(0);
    // Removes the file only while no program of this computer holds it.
    lockFile->removeStaleLockFile();
    const Outcome outcome = lock();
    return outcome == Outcome::OtherHost ? Outcome::InUse : outcome;
}

void release()
{
    held().reset();
}

QString otherHost()
{
    return lastOtherHost();
}

} // namespace DataFolderLock
