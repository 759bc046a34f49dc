#pragma once

#include <QString>

#include <cstdint>

/// One running program per data folder: a lock file ("dorvanta.lock", QLockFile, mode 0600) in the
/// data folder, held from start-up until the program ends. A program that crashed leaves the file
/// behind; the next start finds its process gone and takes the lock over. A lock written on
/// another computer (a data folder carried over, or shared) cannot be checked from here: it is
/// told apart, so the user can be asked before takeOver(). User-interface thread only.
namespace DataFolderLock {

inline constexpr char LockFileName[] = "dorvanta.lock";

enum class Outcome : std::uint8_t {
    Locked = 0,   // this program holds the lock of the current data folder
    InUse,        // another running program holds it
    OtherHost,    // a program on another computer (otherHost()) holds it, or held it and crashed
    Unavailable,  // the lock file cannot be made (a read-only folder): nothing is held
};

/// Takes the lock of the current data folder (DataLocation::dataFolder(), which must exist),
/// letting go of a lock on another folder. Calling it again for the folder already held is
/// Locked. The lock is released by release() or when the program ends.
Outcome lock();
/// Lets go of the lock, if held.
void release();
/// The computer named in the lock that lock() last found held by another computer.
QString otherHost();
/// Removes the lock of the current data folder that another computer left and takes it
/// (Locked), unless a program on this computer took it meanwhile (InUse).
Outcome takeOver();

} // namespace DataFolderLock
