// Registry roots kept as typed text files, rewritten atomically under a file lock.
//
// File form:
//   HZREG1
//   [software\BelduOrva\HAZU07ZV_EN\Configs]
//   "WIDTH"=dword:00000500
//   "FB_ACCOUNT"="text"        (bytes outside printable ASCII as \xHH; \\ and \")
//   "BUFFER"=hex:01,ab,...
#include "platform/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/fs/atomic_write.h"

namespace plat::registry {
namespace {

// Writes all of `content` to fd, going on after interrupted or partial writes.
bool WriteWhole(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr const char* kHeader = "HZREG1";

struct NamedValue {
  std::string name;
  Value value;
};

struct KeyNode {
  std::string path;
  std::map<std::string, NamedValue> values;  // by lower-case name
};

using Tree = std::map<std::string, KeyNode>;  // by lower-case path

struct RegistryState {
  std::mutex lock;
  std::string overrides[2];
  NoticeHandler notices;
  std::set<std::string> unwritable;  // files whose write failure was reported
  std::set<std::string> unreadable;  // files that could not be read: told once, never written
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Trims separators at both ends and collapses '/' into '\'.
std::string NormalizeKey(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// Reads a quoted, escaped text at pos; pos moves past the closing quote.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= line.size()) return false;
    if (line[pos] == 'x') {
      if (pos + 2 >= line.size()) return false;
      const std::string hex = line.substr(pos + 1, 2);
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      if (end != hex.c_str() + 2) return false;
      out += static_cast<char>(v);
      pos += 2;
    } else {
      out += line[pos];
    }
  }
  return false;
}

bool ParseValue(const std::string& text, Value& value) {
  if (text.rfind("dword:", 0) == 0) {
    const std::string hex = text.substr(6);
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (hex.empty() || *end != '\0') return false;
    const auto dword = static_cast<uint32_t>(v);
    value.type = ValueType::Dword;
    value.data.assign(reinterpret_cast<const uint8_t*>(&dword),
                      reinterpret_cast<const uint8_t*>(&dword) + 4);
    return true;
  }
  if (text.rfind("hex:", 0) == 0) {
    value.type = ValueType::Binary;
    value.data.clear();
    const std::string list = text.substr(4);
    for (size_t pos = 0; pos < list.size();) {
      const size_t comma = list.find(',', pos);
      const std::string item = list.substr(pos, comma == std::string::npos ? comma : comma - pos);
      char* end = nullptr;
      const unsigned long v = std::strtoul(item.c_str(), &end, 16);
      if (item.empty() || item.size() > 2 || *end != '\0') return false;
      value.data.push_back(static_cast<uint8_t>(v));
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
    return true;
  }
  size_t pos = 0;
  std::string str;
  if (!ParseQuoted(text, pos, str) || pos != text.size()) return false;
  value.type = ValueType::String;
  value.data.assign(str.begin(), str.end());
  return true;
}

struct ParsedStore {
  Tree tree;
  std::string damage;  // why the file is not wholly readable (the first fault); empty when it is
};

// Parses a whole file. What can be read is kept and a fault loses only its own line; the
// values under a section line that does not close belong to no section (they never land in
// the section before it).
ParsedStore Parse(const std::string& content) {
  ParsedStore parsed;
  auto fault = [&parsed](size_t lineNumber, const char* what) {
    if (parsed.damage.empty()) parsed.damage = "line " + std::to_string(lineNumber) + ": " + what;
  };
  KeyNode* current = nullptr;
  size_t start = 0;
  size_t lineNumber = 0;
  if (content.empty()) parsed.damage = "empty file";
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    ++lineNumber;
    if (end == std::string::npos) {
      // Every line the store writes ends with a line feed: a last line without one was cut
      // off and is not trusted.
      fault(lineNumber, "cut off");
      break;
    }
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    if (lineNumber == 1) {
      if (line == kHeader) continue;
      // Appended: g++ 12 takes the operator+ chain here for an out-of-bounds copy.
      parsed.damage = std::string("no \"").append(kHeader).append("\" header");
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      current = nullptr;
      if (line.size() < 2 || line.back() != ']') {
        fault(lineNumber, "section line without ']'");
        continue;
      }
      const std::string path = NormalizeKey(line.substr(1, line.size() - 2));
      KeyNode& node = parsed.tree[Lower(path)];
      node.path = path;
      current = &node;
      continue;
    }
    size_t pos = 0;
    std::string name;
    Value value;
    if (line.front() != '"' || !ParseQuoted(line, pos, name) || pos >= line.size() ||
        line[pos] != '=' || !ParseValue(line.substr(pos + 1), value)) {
      fault(lineNumber, "unreadable line");
      continue;
    }
    if (current == nullptr) {
      fault(lineNumber, "value outside a section");
      continue;
    }
    current->values[Lower(name)] = NamedValue{name, std::move(value)};
  }
  return parsed;
}

std::string Format(const Tree& tree) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lowerPath, node] : tree) {
    // Appended step by step: g++ 12 at -O3 mistakes a chain of operator+ for overlapping
    // copies (-Wrestrict).
    out += "\n[";
    out += node.path;
    out += "]\n";
    for (const auto& [lowerName, named] : node.values) {
      out += '"';
      out += Escape(named.name);
      out += "\"=";
      const Value& v = named.value;
      if (v.type == ValueType::Dword) {
        uint32_t dword = 0;
        for (size_t i = 0; i < 4 && i < v.data.size(); ++i) dword |= uint32_t{v.data[i]} << (8 * i);
        char hex[16];
        std::snprintf(hex, sizeof(hex), "dword:%08x", dword);
        out += hex;
      } else if (v.type == ValueType::Binary) {
        out += "hex:";
        for (size_t i = 0; i < v.data.size(); ++i) {
          char hex[4];
          std::snprintf(hex, sizeof(hex), i == 0 ? "%02x" : ",%02x", v.data[i]);
          out += hex;
        }
      } else {
        out += '"';
        out += Escape(std::string(v.data.begin(), v.data.end()));
        out += '"';
      }
      out += "\n";
    }
  }
  return out;
}

std::string DefaultStorePath(Root root) {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    config = std::string(home) + "/.config";
  } else {
    config = "/tmp";
  }
  return config + "/BelduOrva/" + (root == Root::CurrentUser ? "user.reg" : "machine.reg");
}

bool MakeParentFolders(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = file.substr(0, slash);
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    if (::mkdir(folder.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A missing file reads as no content and *exists false; a failure leaves errno.
bool ReadFile(const std::string& path, std::string& content, bool* exists) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  *exists = fd >= 0;
  if (fd < 0) return errno == ENOENT;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return n == 0;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
}

void Notify(const std::string& text) {
  NoticeHandler handler;
  {
    std::lock_guard guard(State().lock);
    handler = State().notices;
  }
  if (handler) handler(text);
}

// Tells once per file that it cannot be written.
void NotifyUnwritable(const std::string& path, const std::string& text) {
  {
    std::lock_guard guard(State().lock);
    if (!State().unwritable.insert(path).second) return;
  }
  Notify(text);
}
void NotifyUnwritable(const std::string& path, int error) {
  NotifyUnwritable(path, "settings file " + path + " cannot be written: " + std::strerror(error));
}

bool IsUnreadable(const std::string& path) {
  std::lock_guard guard(State().lock);
  return State().unreadable.count(path) != 0;
}

// A file that exists but cannot be read (no permission, an I/O error) is told once and left
// alone for the rest of the run: every read gives nothing (the callers' defaults serve) and no
// write replaces what could not be read.
void MarkUnreadable(const std::string& path, int error) {
  {
    std::lock_guard guard(State().lock);
    if (!State().unreadable.insert(path).second) return;
  }
  Notify("settings file " + path + " cannot be read (" + std::strerror(error) +
         "); the program goes on with the default settings and leaves the file as it is");
}

// The file is rewritten whole through the shared atomic writer: a fresh temporary, fsync,
// rename, fsync of the folder; the file's leftover temporaries are removed first.
bool WriteStoreFile(const std::string& path, const std::string& content) {
  plat::fs::AtomicWriteOptions options;
  options.mode = 0600;
  options.keepTargetMode = false;
  const int err = plat::fs::WriteNativeFileAtomic(path, content.data(), content.size(), options);
  if (err != 0) NotifyUnwritable(path, err);
  return err == 0;
}

// "<folder>/user_g_<local time to the millisecond>.reg" beside "<folder>/user.reg", the
// form the configuration file's copies have; a number follows when that name is taken.
bool KeepDamagedCopy(const std::string& path, const std::string& content, std::string* copy) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string head = hasExtension ? path.substr(0, dot) : path;
  const std::string tail = hasExtension ? path.substr(dot) : std::string();
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "_g_%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 1000000));
  for (int attempt = 0; attempt < 100; ++attempt) {
    *copy = head + stamp + (attempt ? "_" + std::to_string(attempt) : std::string()) + tail;
    const int fd = ::open(copy->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    bool ok = WriteWhole(fd, content);
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(copy->c_str());
    return ok;
  }
  return false;
}

// A damaged file (found under the exclusive lock) is kept aside as a time-stamped copy and
// replaced by what could be read of it, so that the next access finds it whole. Without the
// copy it stays as it is: false then refuses writes, which would lose the unread part.
bool RepairDamagedFile(const std::string& path, const std::string& content,
                       const ParsedStore& parsed) {
  std::string copy;
  if (!KeepDamagedCopy(path, content, &copy)) {
    NotifyUnwritable(path, "settings file " + path + " is damaged (" + parsed.damage +
                               ") and no copy of it can be made: " + std::strerror(errno));
    return false;
  }
  if (!WriteStoreFile(path, Format(parsed.tree))) return false;
  Notify("settings file " + path + " was damaged (" + parsed.damage +
         "); the old file is kept as " + copy + " and the readable values stay");
  return true;
}

// Runs fn on the root's tree under the file lock; a change (fn returns true and sets
// changed) is written back before the lock is released.
bool WithTree(Root root, bool write, const std::function<bool(Tree&, bool&)>& fn) {
  const std::string path = GetStorePath(root);
  if (IsUnreadable(path)) return false;
  if (write && !MakeParentFolders(path)) {
    NotifyUnwritable(path, errno);
    return false;
  }
  const std::string lockPath = path + ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0 && write) {
    NotifyUnwritable(path, errno);
    return false;
  }
  bool exclusive = write;
  if (lockFd >= 0) {
    while (::flock(lockFd, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {}
  }
  std::string content;
  bool exists = false;
  bool ok = ReadFile(path, content, &exists);
  if (!ok) {
    // Only a file that is there is left alone; a path that names none (a file in place of
    // its folder) fails its writes, which tell it.
    const int error = errno;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) MarkUnreadable(path, error);
    if (lockFd >= 0) ::close(lockFd);
    return false;
  }
  ParsedStore parsed;
  if (ok && exists) parsed = Parse(content);
  if (ok && !parsed.damage.empty() && lockFd >= 0 && !exclusive) {
    // Repairs take the exclusive lock; the file is read again under it, as another process
    // may have repaired it meanwhile.
    exclusive = true;
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {}
    ok = ReadFile(path, content, &exists);
    parsed = ParsedStore{};
    if (ok && exists) parsed = Parse(content);
  }
  bool repaired = true;
  if (ok && !parsed.damage.empty() && lockFd >= 0)
    repaired = RepairDamagedFile(path, content, parsed);
  if (ok) {
    bool changed = false;
    ok = fn(parsed.tree, changed);
    if (ok && changed && write) ok = repaired && WriteStoreFile(path, Format(parsed.tree));
  }
  if (lockFd >= 0) ::close(lockFd);
  return ok;
}

void AddKeyWithParents(Tree& tree, const std::string& key, bool& changed) {
  for (size_t pos = 0; pos <= key.size(); ++pos) {
    if (pos != key.size() && key[pos] != '\\') continue;
    const std::string prefix = key.substr(0, pos);
    auto [it, inserted] = tree.try_emplace(Lower(prefix));
    if (inserted) {
      it->second.path = prefix;
      changed = true;
    }
  }
}

// A change to a root's tree: true when it applies (sets changed when the tree differs). It
// owns its arguments, since a batch keeps it to replay on the file when it ends.
using TreeChange = std::function<bool(Tree&, bool&)>;

// What a thread's batch gathers for one root: the tree as the batch sees it (the file when
// first touched, with the batch's changes) and the changes to replay on the file.
struct BatchedRoot {
  bool loaded = false;
  bool readable = false;
  Tree tree;
  std::vector<TreeChange> changes;
};

struct RegistryBatch {
  int depth = 0;
  BatchedRoot roots[2];
};

thread_local RegistryBatch t_batch;

BatchedRoot& BatchedRootOf(Root root) {
  BatchedRoot& batched = t_batch.roots[root == Root::CurrentUser ? 0 : 1];
  if (!batched.loaded) {
    batched.loaded = true;
    batched.readable = WithTree(root, false, [&batched](Tree& tree, bool&) {
      batched.tree = tree;
      return true;
    });
  }
  return batched;
}

// Runs a read on the root's tree: the batch's view inside a batch, else the file.
bool ReadTree(Root root, const std::function<bool(const Tree&)>& read) {
  if (t_batch.depth > 0) {
    const BatchedRoot& batched = BatchedRootOf(root);
    return batched.readable && read(batched.tree);
  }
  return WithTree(root, false, [&read](Tree& tree, bool&) { return read(tree); });
}

// Applies a change: gathered inside a batch, else written at once.
bool ChangeTree(Root root, TreeChange change) {
  if (t_batch.depth == 0) return WithTree(root, true, change);
  BatchedRoot& batched = BatchedRootOf(root);
  // A file that cannot be read is not gathered on: the change goes to the file at once and
  // fails there as it would alone, and is told.
  if (!batched.readable) return WithTree(root, true, change);
  bool changed = false;
  if (!change(batched.tree, changed)) return false;
  if (changed) batched.changes.push_back(std::move(change));
  return true;
}

// Replays each root's gathered changes on its file as it is now, under the exclusive lock:
// one write per root that changed (a failure is told by the write).
void CommitBatch() {
  for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
    BatchedRoot& batched = t_batch.roots[root == Root::CurrentUser ? 0 : 1];
    std::vector<TreeChange> changes = std::move(batched.changes);
    batched = BatchedRoot{};
    if (changes.empty()) continue;
    WithTree(root, true, [&changes](Tree& tree, bool& changed) {
      for (const TreeChange& change : changes) {
        bool one = false;
        if (change(tree, one) && one) changed = true;
      }
      return true;
    });
  }
}

}  // namespace

WriteBatch::WriteBatch() { ++t_batch.depth; }

WriteBatch::~WriteBatch() {
  if (--t_batch.depth == 0) CommitBatch();
}

std::string GetStorePath(Root root) {
  std::lock_guard guard(State().lock);
  const std::string& path = State().overrides[root == Root::CurrentUser ? 0 : 1];
  return path.empty() ? DefaultStorePath(root) : path;
}

void SetStorePath(Root root, const std::string& path) {
  std::lock_guard guard(State().lock);
  State().overrides[root == Root::CurrentUser ? 0 : 1] = path;
  State().unwritable.clear();
  State().unreadable.clear();
}

void SetNoticeHandler(NoticeHandler handler) {
  std::lock_guard guard(State().lock);
  State().notices = std::move(handler);
}

bool CreateKey(Root root, const std::string& key) {
  std::string path = NormalizeKey(key);
  if (path.empty()) return false;
  return ChangeTree(root, [path = std::move(path)](Tree& tree, bool& changed) {
    AddKeyWithParents(tree, path, changed);
    return true;
  });
}

bool KeyExists(Root root, const std::string& key) {
  const std::string lower = Lower(NormalizeKey(key));
  bool found = false;
  ReadTree(root, [&](const Tree& tree) {
    found = tree.count(lower) != 0;
    return true;
  });
  return found;
}

bool DeleteKey(Root root, const std::string& key) {
  std::string lower = Lower(NormalizeKey(key));
  if (lower.empty()) return false;
  return ChangeTree(root, [lower = std::move(lower)](Tree& tree, bool& changed) {
    if (tree.count(lower) == 0) return false;
    for (auto it = tree.begin(); it != tree.end();) {
      if (it->first == lower || it->first.rfind(lower + "\\", 0) == 0) {
        it = tree.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    return true;
  });
}

bool QueryValue(Root root, const std::string& key, const std::string& name, Value& value) {
  const std::string lower = Lower(NormalizeKey(key));
  return ReadTree(root, [&](const Tree& tree) {
    const auto node = tree.find(lower);
    if (node == tree.end()) return false;
    const auto found = node->second.values.find(Lower(name));
    if (found == node->second.values.end()) return false;
    value = found->second.value;
    return true;
  });
}

// A value set to what it already holds (type and bytes) changes nothing, so the file is not
// rewritten for it. A value keeps the spelling of its name that the file has (the game writes
// "3Dzouhyou" where the launcher says "3DZouhyou"), as keys keep theirs.
bool SetValue(Root root, const std::string& key, const std::string& name, const Value& value) {
  std::string path = NormalizeKey(key);
  if (path.empty()) return false;
  if (value.type == ValueType::Dword && value.data.size() != 4) return false;
  return ChangeTree(root, [path = std::move(path), name, value](Tree& tree, bool& changed) {
    AddKeyWithParents(tree, path, changed);
    auto [it, added] = tree[Lower(path)].values.try_emplace(Lower(name));
    NamedValue& slot = it->second;
    if (added) slot.name = name;
    if (added || slot.value.type != value.type || slot.value.data != value.data) {
      slot.value = value;
      changed = true;
    }
    return true;
  });
}

bool DeleteValue(Root root, const std::string& key, const std::string& name) {
  std::string lower = Lower(NormalizeKey(key));
  return ChangeTree(root, [lower = std::move(lower), name](Tree& tree, bool& changed) {
    const auto node = tree.find(lower);
    if (node == tree.end()) return false;
    if (node->second.values.erase(Lower(name)) == 0) return false;
    changed = true;
    return true;
  });
}

bool QueryDword(Root root, const std::string& key, const std::string& name, uint32_t& value) {
  Value v;
  if (!QueryValue(root, key, name, v) || v.type != ValueType::Dword || v.data.size() != 4) {
    return false;
  }
  value = uint32_t{v.data[0]} | uint32_t{v.data[1]} << 8 | uint32_t{v.data[2]} << 16 |
          uint32_t{v.data[3]} << 24;
  return true;
}

bool SetDword(Root root, const std::string& key, const std::string& name, uint32_t value) {
  Value v;
  v.type = ValueType::Dword;
  v.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return SetValue(root, key, name, v);
}

bool QueryString(Root root, const std::string& key, const std::string& name, std::string& value) {
  Value v;
  if (!QueryValue(root, key, name, v) || v.type != ValueType::String) return false;
  value.assign(v.data.begin(), v.data.end());
  return true;
}

bool SetString(Root root, const std::string& key, const std::string& name,
               const std::string& value) {
  Value v;
  v.type = ValueType::String;
  v.data.assign(value.begin(), value.end());
  return SetValue(root, key, name, v);
}

}  // namespace plat::registry
