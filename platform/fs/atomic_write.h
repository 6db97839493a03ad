// Writes a whole file so that readers see either the old or the new contents: the data goes to
// a temporary file in the same folder (platform/fs/temporary_file.h, which also removes the
// target's leftovers first), is flushed to storage, and is renamed over the target; then the
// folder is flushed so that the rename is on storage too.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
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
// Arms a fault for the next WriteFileAtomic call in the process (None disarms).
void InjectAtomicWriteFault(AtomicWriteFault fault);

// How a write to a Linux path treats its target.
struct AtomicWriteOptions {
  mode_t mode = 0644;          // of a new file
  bool keepTargetMode = true;  // a file that is replaced keeps its own mode
  bool replace = true;         // false: only a missing target is written (EEXIST otherwise)
  AtomicWriteFault fault = AtomicWriteFault::None;  // for the fault injection of the callers
};

// The same for a Linux path, for the layers that keep their own paths. 0, or the errno of
// the failure: ENOSPC for WriteFails, ECANCELED for BeforeRename.
int WriteNativeFileAtomic(const std::string& path, const void* data, std::size_t size,
                          const AtomicWriteOptions& options = {});

// The steps of a write, told to the observer as each is done, for the crash tests (which stop
// the process there) and for counting writes.
enum class AtomicWriteStep {
  TemporaryCreated,  // the empty temporary exists
  DataWritten,       // the data is in the temporary, not yet flushed
  DataSynced,        // the temporary is on storage, the target untouched
  Renamed,           // the target is the new file; the folder is not flushed yet
};
using AtomicWriteObserver = std::function<void(AtomicWriteStep step, const std::string& target)>;
// One observer for the process; an empty one removes it.
void SetAtomicWriteObserver(AtomicWriteObserver observer);

}  // namespace plat::fs
