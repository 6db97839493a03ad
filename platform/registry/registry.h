// The user and machine registry the game and the launcher share.
//
// Each root is one typed text file (mode 0600) under the XDG config folder, read under
// a shared file lock and rewritten whole under an exclusive one through the shared atomic
// writer (platform/fs/atomic_write.h: a fresh temporary, fsync, rename, fsync of the folder;
// leftover temporaries of the file are removed first), since the launcher writes it too. A
// change that leaves the tree as it was writes nothing. Key paths use '\' between
// components and, like value names, compare without regard to ASCII case; a key or a value
// keeps the spelling the file has when it is set under another.
//
// A file that cannot be read whole (no header, random bytes, empty, cut off, a section
// line that does not close) is never replaced silently: the first access copies it to
// "user_g_<time>.reg" beside it, keeps every value it could read (a broken section's values
// never move into another section) and writes that back, and tells the notice handler. A
// file that exists but cannot be opened or read (no permission) is told once and left alone
// until the store path is set again: reads find nothing, changes fail, nothing is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat::registry {

enum class Root { CurrentUser, LocalMachine };

// Value types, with the numbers of the registry's documented type codes.
enum class ValueType : uint32_t { String = 1, Binary = 3, Dword = 4 };

struct Value {
  ValueType type = ValueType::Dword;
  std::vector<uint8_t> data;
};

// Creates the key and every missing parent; true when it exists afterwards.
bool CreateKey(Root root, const std::string& key);
bool KeyExists(Root root, const std::string& key);
// Deletes a key with every subkey and value.
bool DeleteKey(Root root, const std::string& key);

bool QueryValue(Root root, const std::string& key, const std::string& name, Value& value);
// Sets a value, creating the key when it is missing.
bool SetValue(Root root, const std::string& key, const std::string& name, const Value& value);
bool DeleteValue(Root root, const std::string& key, const std::string& name);

// Gathers the changes the calling thread makes while it lives and writes each root's file
// once when the outermost batch on the thread ends: one temporary, one fsync, one rename,
// under the same exclusive lock as a single change, the gathered changes replayed on the file
// as it is then (so what another process wrote meanwhile stays). Reads in the batch see its
// changes. A change in a batch returns what it would return alone, except that a file that
// can be read but not written fails only at the end: that is told through the notice
// handler, once per file, as for single changes. Changes to a file that cannot be read are
// not gathered but made (and fail) at once.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
};

// Typed helpers over QueryValue and SetValue.
bool QueryDword(Root root, const std::string& key, const std::string& name, uint32_t& value);
bool SetDword(Root root, const std::string& key, const std::string& name, uint32_t value);
bool QueryString(Root root, const std::string& key, const std::string& name, std::string& value);
bool SetString(Root root, const std::string& key, const std::string& name,
               const std::string& value);

// The file that holds a root: $XDG_CONFIG_HOME/BelduOrva/user.reg or machine.reg by
// default; SetStorePath overrides it (tests, headless), an empty path restores it.
std::string GetStorePath(Root root);
void SetStorePath(Root root, const std::string& path);

// Receives one line for each damaged file set aside (naming the file, the fault and the
// copy) and, once per file, that a file cannot be read or written (naming it and the
// reason); the program puts them in its log and on stderr. No handler: nothing is told.
using NoticeHandler = std::function<void(const std::string& line)>;
void SetNoticeHandler(NoticeHandler handler);

}  // namespace plat::registry
