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
#include <functional>
#include <map>
#include <mutex>

namespace plat::registry {
namespace {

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

// Parses a whole file; unreadable lines are skipped so that one bad line loses only itself.
Tree Parse(const std::string& content) {
  Tree tree;
  KeyNode* current = nullptr;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    const std::string line = content.substr(start, end - start);
    start = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string path = NormalizeKey(line.substr(1, line.size() - 2));
      KeyNode& node = tree[Lower(path)];
      node.path = path;
      current = &node;
      continue;
    }
    if (current == nullptr || line.empty() || line.front() != '"') continue;
    size_t pos = 0;
    std::string name;
    if (!ParseQuoted(line, pos, name) || pos >= line.size() || line[pos] != '=') continue;
    Value value;
    if (!ParseValue(line.substr(pos + 1), value)) continue;
    current->values[Lower(name)] = NamedValue{name, std::move(value)};
  }
  return tree;
}

std::string Format(const Tree& tree) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lowerPath, node] : tree) {
    // Appended piece by piece: g++ 12 at -O3 mistakes a chain of operator+ for overlapping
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

bool ReadFile(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// Runs fn on the root's tree under the file lock; a change (fn returns true and sets
// changed) is written back before the lock is released.
bool WithTree(Root root, bool write, const std::function<bool(Tree&, bool&)>& fn) {
  const std::string path = GetStorePath(root);
  if (write && !MakeParentFolders(path)) return false;
  const std::string lockPath = path + ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0 && write) return false;
  if (lockFd >= 0) {
    while (::flock(lockFd, write ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {}
  }
  std::string content;
  bool ok = ReadFile(path, content);
  if (ok) {
    Tree tree = Parse(content);
    bool changed = false;
    ok = fn(tree, changed);
    if (ok && changed && write) ok = WriteFileAtomic(path, Format(tree));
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

}  // namespace

std::string GetStorePath(Root root) {
  std::lock_guard guard(State().lock);
  const std::string& path = State().overrides[root == Root::CurrentUser ? 0 : 1];
  return path.empty() ? DefaultStorePath(root) : path;
}

void SetStorePath(Root root, const std::string& path) {
  std::lock_guard guard(State().lock);
  State().overrides[root == Root::CurrentUser ? 0 : 1] = path;
}

bool CreateKey(Root root, const std::string& key) {
  const std::string path = NormalizeKey(key);
  if (path.empty()) return false;
  return WithTree(root, true, [&](Tree& tree, bool& changed) {
    AddKeyWithParents(tree, path, changed);
    return true;
  });
}

bool KeyExists(Root root, const std::string& key) {
  const std::string lower = Lower(NormalizeKey(key));
  bool found = false;
  WithTree(root, false, [&](Tree& tree, bool&) {
    found = tree.count(lower) != 0;
    return true;
  });
  return found;
}

bool DeleteKey(Root root, const std::string& key) {
  const std::string lower = Lower(NormalizeKey(key));
  if (lower.empty()) return false;
  return WithTree(root, true, [&](Tree& tree, bool& changed) {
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
  return WithTree(root, false, [&](Tree& tree, bool&) {
    const auto node = tree.find(lower);
    if (node == tree.end()) return false;
    const auto found = node->second.values.find(Lower(name));
    if (found == node->second.values.end()) return false;
    value = found->second.value;
    return true;
  });
}

bool SetValue(Root root, const std::string& key, const std::string& name, const Value& value) {
  const std::string path = NormalizeKey(key);
  if (path.empty()) return false;
  if (value.type == ValueType::Dword && value.data.size() != 4) return false;
  return WithTree(root, true, [&](Tree& tree, bool& changed) {
    AddKeyWithParents(tree, path, changed);
    NamedValue& slot = tree[Lower(path)].values[Lower(name)];
    slot.name = name;
    slot.value = value;
    changed = true;
    return true;
  });
}

bool DeleteValue(Root root, const std::string& key, const std::string& name) {
  const std::string lower = Lower(NormalizeKey(key));
  return WithTree(root, true, [&](Tree& tree, bool& changed) {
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
