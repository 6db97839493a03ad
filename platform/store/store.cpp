// Cloud storage in a flat folder under the XDG data folder, with atomic writes.
#include "platform/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/fs/atomic_write.h"

namespace plat::store {
namespace {

// Keeps each stored item as one file directly inside a base folder, which is either an override or
// a path built from the environment. Names are checked before they are joined to that folder, so
// an item stays one level deep. Writes create the folder when needed and go through the shared
// atomic writer; reads, size queries and renames work on the files directly. The override and the
// injected fault are shared by all threads behind one mutex, which is held only to copy or set
// them, not during file work.
constexpr const char* kMaker = "BelduOrva";
constexpr const char* kProduct = "HAZU07ZV_EN";
constexpr size_t kMaxNameLength = 255;

struct StoreState {
  std::mutex lock;
  std::string baseOverride;
  Fault fault = Fault::None;
};

StoreState& State() {
  static StoreState state;
  return state;
}

std::string DefaultBaseFolder() {
  std::string data;
  // A relative XDG_DATA_HOME is ignored, as the XDG rules require, and HOME is tried next. With
  // HOME=/home/u the result is /home/u/.local/share/BelduOrva/HAZU07ZV_EN/cloud.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    data = std::string(home) + "/.local/share";
  } else {
    data = "/tmp";
  }
  return data + "/" + kMaker + "/" + kProduct + "/cloud";
}

// Creates every missing folder of path; the new ones get mode 0700.
bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a" at pos 2, then "/a/b" at pos 4, the
  // end of the text.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file, so the last component must still prove to be a
  // folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Takes the state mutex through GetBaseFolder. The mutex is not recursive, so a caller must have
// let it go first.
std::string PathOf(const std::string& name) { return GetBaseFolder() + "/" + name; }

}  // namespace

bool Startup() { return true; }
void Shutdown() {}

bool IsValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

std::string GetBaseFolder() {
  StoreState& state = State();
  std::lock_guard guard(state.lock);
  return state.baseOverride.empty() ? DefaultBaseFolder() : state.baseOverride;
}

void SetBaseFolder(const std::string& folder) {
  StoreState& state = State();
  std::lock_guard guard(state.lock);
  state.baseOverride = folder;
}

// The fault stays in force for later calls until another value, such as Fault::None, is set.
void InjectFault(Fault fault) {
  StoreState& state = State();
  std::lock_guard guard(state.lock);
  state.fault = fault;
}

bool FileWrite(const std::string& name, const void* data, int32_t size, std::string* failure) {
  const auto fail = [failure](std::string why) {
    if (failure != nullptr) *failure = std::move(why);
    return false;
  };
  // Null data is accepted only with size 0, which writes an empty file.
  if (!IsValidName(name) || size < 0 || (data == nullptr && size > 0))
    return fail("\"" + name + "\" is no name of the store");
  const std::string folder = GetBaseFolder();
  if (!MakeFolders(folder)) return fail(folder + ": " + std::strerror(errno));
  Fault fault;
  {
    std::lock_guard guard(State().lock);
    fault = State().fault;
  }

  // The shared atomic writer: the file's leftover temporaries go first, and a fault stops
  // the write as its name says (the temporary of a stop before the rename stays, unheld).
  plat::fs::AtomicWriteOptions options;
  options.mode = 0600;
  options.keepTargetMode = false;
  if (fault == Fault::BeforeRename) options.fault = plat::fs::AtomicWriteFault::BeforeRename;
  if (fault == Fault::ShortWrite) options.fault = plat::fs::AtomicWriteFault::WriteFails;
  const int error = plat::fs::WriteNativeFileAtomic(folder + "/" + name, data,
                                                    static_cast<size_t>(size), options);
  return error == 0 || fail(folder + "/" + name + ": " + std::strerror(error));
}

int32_t FileRead(const std::string& name, void* buffer, int32_t size) {
  if (!IsValidName(name) || buffer == nullptr || size <= 0) return 0;
  {
    std::lock_guard guard(State().lock);
    // Halving rounds down: a request for 5 bytes reads at most 2, and one for 1 byte reads none.
    if (State().fault == Fault::ShortRead) size = size / 2;
  }
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  auto* to = static_cast<uint8_t*>(buffer);
  int32_t total = 0;
  while (total < size) {
    const ssize_t n = ::read(fd, to + total, static_cast<size_t>(size - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failed read discards the count gathered so far, so the caller gets 0, not a partial
      // length, though the buffer may already be changed.
      total = 0;
      break;
    }
    if (n == 0) break;
    total += static_cast<int32_t>(n);
  }
  ::close(fd);
  return total;
}

bool FileExists(const std::string& name) {
  if (!IsValidName(name)) return false;
  struct stat st {};
  return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileRename(const std::string& from, const std::string& to) {
  // FileExists limits the source to regular files, so a folder is not renamed.
  if (!IsValidName(from) || !IsValidName(to) || !FileExists(from)) return false;
  // Never over a file that is there: the new name is taken only when it is free.
  return ::renameat2(AT_FDCWD, PathOf(from).c_str(), AT_FDCWD, PathOf(to).c_str(),
                     RENAME_NOREPLACE) == 0;
}

int32_t GetFileSize(const std::string& name) {
  if (!IsValidName(name)) return 0;
  struct stat st {};
  if (::stat(PathOf(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // The size must fit the signed 32-bit result, so 2147483648 bytes gives 0, the same answer as a
  // missing or empty file.
  if (st.st_size > INT32_MAX) return 0;
  return static_cast<int32_t>(st.st_size);
}

}  // namespace plat::store
