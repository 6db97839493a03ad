// Temporary files beside the file they will replace, and the removal of those that a stopped
// process left behind. Every whole-file writer of the program makes its temporaries here.
//
// The temporary of "<folder>/<name>" is "<folder>/.<name>.tmp-<12 letters and digits>",
// created with O_EXCL under a fresh random name until one is free, so that no leftover can
// block a later write. Its writer holds an flock on it from creation until it is renamed or
// removed. The kernel drops that lock when the process ends, however it ends (SIGKILL too)
// and whatever pid the next process gets, so a temporary that nobody holds is a leftover:
// that is the one rule the cleaner follows. It takes the lock itself before it removes a
// file, and a writer checks after taking its own lock that its name is still its file, so
// neither can remove what the other is writing.
//
// Before a new temporary is made, the target's leftovers are removed, and only its own: a
// name must be exactly one of the target's temporary forms, this layer's or one that the
// program's earlier writers used (a pid, a counter or a short random part), and a file of
// another target never matches.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace plat::fs {

// A temporary that is removed when the object goes, unless it was put in the target's place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Removes the leftovers of `target` (a Linux path) and makes a new, empty temporary for it
  // with the given mode (before the umask). 0, or the errno of the failure.
  int Create(const std::string& target, mode_t mode);

  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }
  const std::string& Target() const { return target_; }

  // Writes all of the bytes, going on after interrupted or partial writes; 0 or errno.
  int WriteAll(const void* data, std::size_t size);
  // Flushes the contents to storage; 0 or errno.
  int Sync();
  // Puts the temporary in the target's place: renamed over it, or, with replace false, linked
  // as the target only when there is none yet (EEXIST then, and the target stays). The
  // temporary's name is gone afterwards, whatever the outcome. 0 or errno.
  int Commit(bool replace);
  // Closes and removes the temporary now (also done by the destructor).
  void Discard();
  // Closes the temporary and leaves it where it is, unheld, as a process stopped at this
  // point would (for fault injection).
  void LeaveBehind();

 private:
  std::string target_;
  std::string path_;
  int fd_ = -1;
};

// Removes the leftovers of `target` (a Linux path): its temporaries that no process holds.
// Returns how many were removed.
int RemoveStaleTemporaries(const std::string& target);

// Whether `fileName` has one of the temporary forms of the target file name `targetName`.
bool IsTemporaryNameOf(std::string_view fileName, std::string_view targetName);

// Fsyncs a folder so that a rename in it is on storage (best effort: some file systems
// refuse it on folders).
void SyncFolder(const std::string& folder);

}  // namespace plat::fs
