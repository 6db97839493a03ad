// Whole-file writes through a temporary file in the target's folder: write, fsync, rename,
// then fsync the folder so that the rename itself is on storage.
#include "platform/fs/atomic_write.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/fs/path_internal.h"
#include "platform/fs/temporary_file.h"

namespace plat::fs {
namespace {

// Saves go through two layers: WriteFileAtomic resolves a Windows-form path and takes the armed
// fault, then WriteNativeFileAtomic does the work on a Linux path and answers in errno values,
// which the first turns into SysError. The fault and the observer are process-wide, and the
// observer hears of a step after it has succeeded.
std::atomic<AtomicWriteFault> g_fault{AtomicWriteFault::None};

struct AtomicWriteObserverSlot {
  std::mutex lock;
  AtomicWriteObserver observer;
};

AtomicWriteObserverSlot& ObserverSlot() {
  static AtomicWriteObserverSlot slot;
  return slot;
}

void TellAtomicWriteStep(AtomicWriteStep step, const std::string& target) {
  AtomicWriteObserver observer;
  {
    // The observer is copied under the lock and called outside it, so a callback may itself call
    // SetAtomicWriteObserver without deadlocking.
    std::lock_guard guard(ObserverSlot().lock);
    observer = ObserverSlot().observer;
  }
  if (observer) observer(step, target);
}

}  // namespace

void InjectAtomicWriteFault(AtomicWriteFault fault) { g_fault.store(fault); }

void SetAtomicWriteObserver(AtomicWriteObserver observer) {
  std::lock_guard guard(ObserverSlot().lock);
  ObserverSlot().observer = std::move(observer);
}

int WriteNativeFileAtomic(const std::string& path, const void* data, std::size_t size,
                          const AtomicWriteOptions& options) {
  if (data == nullptr && size != 0) return EINVAL;
  TemporaryFile temp;
  int err = temp.Create(path, 0600);
  if (err != 0) return err;
  TellAtomicWriteStep(AtomicWriteStep::TemporaryCreated, path);

  struct stat existing {};
  // The mask drops the file type bits: st_mode 0100640 becomes 0640.
  const bool keep = options.keepTargetMode && ::stat(path.c_str(), &existing) == 0;
  ::fchmod(temp.Descriptor(), keep ? (existing.st_mode & 07777) : options.mode);

  if (options.fault == AtomicWriteFault::WriteFails) return ENOSPC;
  err = temp.WriteAll(data, size);
  if (err != 0) return err;
  TellAtomicWriteStep(AtomicWriteStep::DataWritten, path);
  // The flush must precede the rename; otherwise a crash could leave the target's name on data
  // that never reached storage.
  err = temp.Sync();
  if (err != 0) return err;
  TellAtomicWriteStep(AtomicWriteStep::DataSynced, path);
  if (options.fault == AtomicWriteFault::BeforeRename) {
    temp.LeaveBehind();
    return ECANCELED;
  }
  err = temp.Commit(options.replace);
  if (err != 0) return err;
  TellAtomicWriteStep(AtomicWriteStep::Renamed, path);
  SyncFolder(detail::ParentOf(path));
  return 0;
}

SysError WriteFileAtomic(std::string_view path, const void* data, std::size_t size) {
  if (data == nullptr && size != 0) return SysError::InvalidParameter;
  std::string target;
  SysError err = ToNativePath(path, &target);
  if (err != SysError::Success) return err;
  if (target.back() == '/') return SysError::InvalidName;
  AtomicWriteOptions options;
  // The exchange makes the fault one-shot. The returns above leave it armed, so a call with a bad
  // path does not use it up.
  options.fault = g_fault.exchange(AtomicWriteFault::None);
  const int result = WriteNativeFileAtomic(target, data, size, options);
  // ECANCELED stands for the simulated stop here, so it is answered before the general errno
  // mapping.
  if (result == ECANCELED) return SysError::OperationAborted;
  return result == 0 ? SysError::Success : detail::ErrorForPath(result, target);
}

}  // namespace plat::fs
