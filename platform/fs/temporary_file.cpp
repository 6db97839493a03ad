// Temporary files held under an flock while they are written, named so that the cleaner of a
// target recognises its own leftovers and nothing else.
#include "platform/fs/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace plat::fs {
namespace {

// Names longer than this keep their start and a hash of the whole in the temporary's name,
// which then stays within the file system's 255 bytes.
constexpr std::size_t kTemporaryStemLimit = 200;
constexpr std::size_t kTemporaryStemHead = kTemporaryStemLimit - 9;  // '~' and 8 hex digits
// The cloud store's earlier temporaries kept the first 200 bytes of the name.
constexpr std::size_t kEarlierStoreNameLimit = 200;
constexpr std::size_t kTemporaryRandomLength = 12;
constexpr int kTemporaryAttempts = 100;
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// What follows a form's mark.
enum class TemporaryTail : std::uint8_t {
  Random12,          // this layer's random part
  Random6,           // mkstemp's six letters and digits
  PidCounterRandom,  // "<pid>_<counter>_<random>", all decimal
  Digits,            // a pid
  Nothing,           // a fixed name
};

// Which part of the target's name a form carries.
enum class TemporaryStem : std::uint8_t { Stem, EarlierStoreName, Whole };

// A temporary's name: lead, (part of) the target's name, mark, tail.
struct TemporaryForm {
  std::string_view lead;
  TemporaryStem stem;
  std::string_view mark;
  TemporaryTail tail;
};

constexpr TemporaryForm kTemporaryForms[] = {
    // This layer's.
    {".", TemporaryStem::Stem, ".tmp-", TemporaryTail::Random12},
    // The program's earlier writers: the shared writer (mkstemp), the cloud store, the
    // settings and screenshot writers (the pid), the credential key (the pid), the codec's and
    // the bitmap's files (a fixed name).
    {".", TemporaryStem::Whole, ".tmp-", TemporaryTail::Random6},
    {".", TemporaryStem::EarlierStoreName, ".tmp", TemporaryTail::PidCounterRandom},
    {"", TemporaryStem::Whole, ".tmp", TemporaryTail::Digits},
    {"", TemporaryStem::Whole, ".new", TemporaryTail::Digits},
    {"", TemporaryStem::Whole, ".tmp", TemporaryTail::Nothing},
};

std::string TemporaryStemOf(std::string_view name) {
  if (name.size() <= kTemporaryStemLimit) return std::string(name);
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "~%08x", hash);
  return std::string(name.substr(0, kTemporaryStemHead)) + hex;
}

std::string TemporaryNamePart(std::string_view name, TemporaryStem stem) {
  switch (stem) {
    case TemporaryStem::Stem:
      return TemporaryStemOf(name);
    case TemporaryStem::EarlierStoreName:
      return std::string(name.substr(0, kEarlierStoreNameLimit));
    case TemporaryStem::Whole:
      break;
  }
  return std::string(name);
}

bool IsTemporaryLetters(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (kTemporaryLetters.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool IsTemporaryDecimal(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool MatchesTemporaryTail(std::string_view tail, TemporaryTail kind) {
  switch (kind) {
    case TemporaryTail::Random12:
      return IsTemporaryLetters(tail, kTemporaryRandomLength);
    case TemporaryTail::Random6:
      return IsTemporaryLetters(tail, 6);
    case TemporaryTail::PidCounterRandom: {
      const std::size_t first = tail.find('_');
      const std::size_t second =
          first == std::string_view::npos ? first : tail.find('_', first + 1);
      return second != std::string_view::npos && IsTemporaryDecimal(tail.substr(0, first)) &&
             IsTemporaryDecimal(tail.substr(first + 1, second - first - 1)) &&
             IsTemporaryDecimal(tail.substr(second + 1));
    }
    case TemporaryTail::Digits:
      return IsTemporaryDecimal(tail);
    case TemporaryTail::Nothing:
      return tail.empty();
  }
  return false;
}

std::string TemporaryRandomPart() {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kTemporaryLetters.size() - 1);
  std::string out(kTemporaryRandomLength, '\0');
  for (char& c : out) c = kTemporaryLetters[pick(device)];
  return out;
}

// Folder and file name of a Linux path.
void SplitTemporaryTarget(const std::string& target, std::string* folder, std::string* name) {
  const std::size_t slash = target.find_last_of('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = target;
    return;
  }
  *folder = slash == 0 ? "/" : target.substr(0, slash);
  *name = target.substr(slash + 1);
}

// Whether the name still leads to the open file (a cleaner may have removed it meanwhile).
bool TemporaryNameIsOpenFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes a leftover when no process holds it: its lock is taken first, and kept while the
// name is checked and removed.
bool RemoveUnheldTemporary(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool removed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      TemporaryNameIsOpenFile(fd, path)) {
    removed = ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

}  // namespace

bool IsTemporaryNameOf(std::string_view fileName, std::string_view targetName) {
  if (targetName.empty()) return false;
  for (const TemporaryForm& form : kTemporaryForms) {
    std::string head(form.lead);
    head += TemporaryNamePart(targetName, form.stem);
    head += form.mark;
    if (fileName.size() < head.size() || fileName.substr(0, head.size()) != head) continue;
    if (MatchesTemporaryTail(fileName.substr(head.size()), form.tail)) return true;
  }
  return false;
}

int RemoveStaleTemporaries(const std::string& target) {
  std::string folder;
  std::string name;
  SplitTemporaryTarget(target, &folder, &name);
  if (name.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsTemporaryNameOf(entry->d_name, name)) found.push_back(folder + "/" + entry->d_name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& path : found) removed += RemoveUnheldTemporary(path) ? 1 : 0;
  return removed;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

TemporaryFile::~TemporaryFile() { Discard(); }

int TemporaryFile::Create(const std::string& target, mode_t mode) {
  Discard();
  std::string folder;
  std::string name;
  SplitTemporaryTarget(target, &folder, &name);
  if (name.empty()) return EISDIR;
  RemoveStaleTemporaries(target);
  const std::string head = folder + "/." + TemporaryStemOf(name) + ".tmp-";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    const std::string candidate = head + TemporaryRandomPart();
    const int fd =
        ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errno;
    // A cleaner that opened the new file before it was locked removes it: try another name
    // then, and leave this one to the cleaner.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && TemporaryNameIsOpenFile(fd, candidate)) {
      fd_ = fd;
      path_ = candidate;
      target_ = target;
      return 0;
    }
    ::close(fd);
  }
  return EEXIST;
}

int TemporaryFile::WriteAll(const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int TemporaryFile::Sync() { return ::fsync(fd_) == 0 ? 0 : errno; }

int TemporaryFile::Commit(bool replace) {
  if (fd_ < 0) return EBADF;
  int err = 0;
  if (replace) {
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
      err = errno;
      ::unlink(path_.c_str());
    }
  } else {
    if (::link(path_.c_str(), target_.c_str()) != 0) err = errno;
    ::unlink(path_.c_str());
  }
  // The lock goes with the descriptor, once the name no longer leads to the file.
  ::close(fd_);
  fd_ = -1;
  path_.clear();
  return err;
}

void TemporaryFile::Discard() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void TemporaryFile::LeaveBehind() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace plat::fs
