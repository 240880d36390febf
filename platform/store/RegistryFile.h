#pragma once
// The file behind HKEY_LOCAL_MACHINE: read whole and parsed once per version of the file (kept while
// its identity, size and modification time are unchanged), changed by a locked read-modify-write
// that replaces the file atomically. Callers serialise these calls (the registry's mutex), which
// also guards the last error and the parsed tree.
#include <functional>
#include <string>

#include "platform/store/RegistryText.h"

namespace regfile {
// The tree as the file holds it now (or as the open batch has changed it); a missing file is an
// empty store. The tree stays the store's: valid until the next call here.
LSTATUS Current(TRegKeyNode*& tree);
// Read-modify-write under the file lock. change returns its status and sets changed when the file
// must be written.
LSTATUS Modify(const std::function<LSTATUS(TRegKeyNode& root, bool& changed)>& change);
// A batch: the file lock is taken and the file read at the begin; Modify then changes only the tree,
// and the end writes all changes in one replacement (commit) or drops them. Batches nest; the
// outermost one counts.
LSTATUS BeginBatch();
LSTATUS EndBatch(bool commit);
// Why the last read or write failed, or empty after a success.
std::string& LastError();
}  // namespace regfile
