#pragma once

#include <cstdint>

/// One running program per data folder: a lock file ("dorvanta.lock", QLockFile) in the data
/// folder, held from start-up until the program ends. A program that crashed leaves the file
/// behind; the next start finds its process gone and takes the lock over. User-interface thread
/// only.
namespace DataFolderLock {

inline constexpr char LockFileName[] = "dorvanta.lock";

enum class Outcome : std::uint8_t {
    Locked = 0,   // this program holds the lock of the current data folder
    InUse,        // another running program holds it
    Unavailable,  // the lock file cannot be made (a read-only folder): nothing is held
};

/// Takes the lock of the current data folder (DataLocation::dataFolder(), which must exist),
/// letting go of a lock on another folder. Calling it again for the folder already held is
/// Locked. The lock is released by release() or when the program ends.
Outcome lock();
/// Lets go of the lock, if held.
void release();

} // namespace DataFolderLock
