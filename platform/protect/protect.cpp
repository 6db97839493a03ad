// Secret-box protection bound to the user and the machine.
#include "platform/protect/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/fs/atomic_write.h"
#include "platform/fs/temporary_file.h"

namespace plat::protect {
namespace {

constexpr char kBlobMagic[4] = {'H', 'Z', 'P', '1'};
constexpr const char* kKeyFileName = "protect.key";
constexpr size_t kHeaderSize = sizeof(kBlobMagic) + crypto_secretbox_NONCEBYTES;

struct ProtectState {
  std::mutex lock;
  std::string folderOverride;
  std::string machineIdOverride;
};

ProtectState& State() {
  static ProtectState state;
  return state;
}

std::string DefaultKeyFolder() {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    config = std::string(home) + "/.config";
  } else {
    config = "/tmp";
  }
  return config + "/BelduOrva";
}

std::string MachineId() {
  {
    std::lock_guard guard(State().lock);
    if (!State().machineIdOverride.empty()) return State().machineIdOverride;
  }
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  char host[256] = {};
  ::gethostname(host, sizeof(host) - 1);
  return host;
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Reads the per-user key; with create set, makes a new one when none exists. A key
// file readable or writable by others, or owned by someone else, is refused.
bool LoadUserKey(uint8_t (&key)[crypto_secretbox_KEYBYTES], bool create) {
  const std::string folder = GetKeyFolder();
  const std::string path = folder + "/" + kKeyFileName;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT && create) {
    if (!MakeFolders(folder)) return false;
    uint8_t fresh[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(fresh);
    // Written whole through a fresh temporary and linked into place only where no key is
    // yet: a key another process made first is kept.
    plat::fs::AtomicWriteOptions options;
    options.mode = 0600;
    options.keepTargetMode = false;
    options.replace = false;
    const int err = plat::fs::WriteNativeFileAtomic(path, fresh, sizeof(fresh), options);
    sodium_memzero(fresh, sizeof(fresh));
    if (err != 0 && err != EEXIST) return false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) return false;
  // A key write that was stopped after the key was linked in leaves its temporary, and the
  // key is never written again: such leftovers go whenever the key is loaded to protect.
  if (create) plat::fs::RemoveStaleTemporaries(path);
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0 && st.st_size == static_cast<off_t>(sizeof(key));
  ok = ok && ::read(fd, key, sizeof(key)) == static_cast<ssize_t>(sizeof(key));
  ::close(fd);
  if (!ok) sodium_memzero(key, sizeof(key));
  return ok;
}

// The box key: the user key hashed with the user id and the machine id.
bool DeriveBoxKey(uint8_t (&boxKey)[crypto_secretbox_KEYBYTES], bool create) {
  if (sodium_init() < 0) return false;
  uint8_t userKey[crypto_secretbox_KEYBYTES];
  if (!LoadUserKey(userKey, create)) return false;
  const std::string binding =
      "hazu07-credential\n" + std::to_string(::geteuid()) + "\n" + MachineId();
  const int rc =
      crypto_generichash(boxKey, sizeof(boxKey), reinterpret_cast<const uint8_t*>(binding.data()),
                         binding.size(), userKey, sizeof(userKey));
  sodium_memzero(userKey, sizeof(userKey));
  return rc == 0;
}

}  // namespace

void Wipe(void* data, size_t size) {
  if (data != nullptr && size > 0) sodium_memzero(data, size);
}

void Wipe(std::vector<uint8_t>& data) {
  Wipe(data.data(), data.size());
  data.clear();
}

std::string GetKeyFolder() {
  std::lock_guard guard(State().lock);
  return State().folderOverride.empty() ? DefaultKeyFolder() : State().folderOverride;
}

void SetKeyFolder(const std::string& folder) {
  std::lock_guard guard(State().lock);
  State().folderOverride = folder;
}

void SetMachineIdOverride(const std::string& machineId) {
  std::lock_guard guard(State().lock);
  State().machineIdOverride = machineId;
}

bool Protect(const void* data, size_t size, std::vector<uint8_t>& blob) {
  blob.clear();
  if (data == nullptr && size > 0) return false;
  uint8_t boxKey[crypto_secretbox_KEYBYTES];
  if (!DeriveBoxKey(boxKey, true)) return false;
  blob.resize(kHeaderSize + crypto_secretbox_MACBYTES + size);
  std::memcpy(blob.data(), kBlobMagic, sizeof(kBlobMagic));
  uint8_t* nonce = blob.data() + sizeof(kBlobMagic);
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  const int rc = crypto_secretbox_easy(blob.data() + kHeaderSize, static_cast<const uint8_t*>(data),
                                       size, nonce, boxKey);
  sodium_memzero(boxKey, sizeof(boxKey));
  if (rc != 0) {
    blob.clear();
    return false;
  }
  return true;
}

bool Unprotect(const void* blob, size_t size, std::vector<uint8_t>& plain) {
  Wipe(plain);
  const auto* in = static_cast<const uint8_t*>(blob);
  if (in == nullptr || size < kHeaderSize + crypto_secretbox_MACBYTES ||
      std::memcmp(in, kBlobMagic, sizeof(kBlobMagic)) != 0) {
    return false;
  }
  uint8_t boxKey[crypto_secretbox_KEYBYTES];
  if (!DeriveBoxKey(boxKey, false)) return false;
  plain.resize(size - kHeaderSize - crypto_secretbox_MACBYTES);
  const int rc = crypto_secretbox_open_easy(plain.data(), in + kHeaderSize, size - kHeaderSize,
                                            in + sizeof(kBlobMagic), boxKey);
  sodium_memzero(boxKey, sizeof(boxKey));
  if (rc != 0) {
    Wipe(plain);
    return false;
  }
  return true;
}

}  // namespace plat::protect
