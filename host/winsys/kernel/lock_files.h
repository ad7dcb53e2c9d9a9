// Locks between the user's processes: files in the user's private folder
// (private_folder.h) held with flock(), so that a lock goes with a process
// that ends while it holds it, and no other user can hold one of ours.
#pragma once

#include "../winsys.h"

#include <string>

namespace winsys {

// The lock file of that name, open for flock(); -1 when it cannot be had
// safely: no private folder, or a file there that is not a plain file of
// the user's with a single link.
int OpenLockFile(const std::string& name);

// Takes the lock, waiting at most `milliseconds` (INFINITE: for as long as
// it takes); false when it could not be had in that time.
bool LockWithin(int file, DWORD milliseconds);

}  // namespace winsys
