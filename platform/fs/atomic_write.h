// Writes a whole file so that readers see either the old or the new contents: the data goes to
// a temporary file in the same folder, is flushed to storage, and is renamed over the target.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/fs/drives.h"

namespace plat::fs {

SysError WriteFileAtomic(std::string_view path, const void* data, std::size_t size);

// A fault the next WriteFileAtomic call meets, for tests of the savers built on it.
enum class AtomicWriteFault {
  None,
  WriteFails,    // the data write fails as on a full disk (DiskFull); the temporary is removed
  BeforeRename,  // the process "stops" after the flush: temporary left, target untouched,
                 // OperationAborted returned
};
// Arms a fault for the next call in the process (None disarms).
void InjectAtomicWriteFault(AtomicWriteFault fault);

}  // namespace plat::fs
