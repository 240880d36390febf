#pragma once
// The file behind HKEY_LOCAL_MACHINE: read whole and parsed at each call, changed by a locked
// read-modify-write that replaces the file atomically. Callers serialise these calls (the registry's
// mutex), which also guards the last error.
#include <functional>
#include <string>

#include "platform/store/RegistryText.h"

namespace regfile {
// The tree as the file holds it now; a missing file is an empty store.
LSTATUS LoadCurrent(TRegKeyNode& root);
// Read-modify-write under the file lock. change returns its status and sets changed when the file
// must be written.
LSTATUS Modify(const std::function<LSTATUS(TRegKeyNode& root, bool& changed)>& change);
// Why the last read or write failed, or empty after a success.
std::string& LastError();
}  // namespace regfile
