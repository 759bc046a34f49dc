#include "app/data/DataFolderLock.h"

#include <QLockFile>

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

} // namespace

Outcome lock()
{
    const QString path = DataLocation::dataFolder() + u'/' + QLatin1String(LockFileName);
    std::unique_ptr<QLockFile> &slot = held();
    if (slot && slot->fileName() == path && slot->isLocked())
        return Outcome::Locked;
    slot.reset();
    auto lockFile = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone: a program left open for days keeps its lock.
    lockFile->setStaleLockTime(0);
    if (lockFile->tryLock(0)) {
        slot = std::move(lockFile);
        return Outcome::Locked;
    }
    return lockFile->error() == QLockFile::LockFailedError ? Outcome::InUse : Outcome::Unavailable;
}

void release()
{
    held().reset();
}

} // namespace DataFolderLock
