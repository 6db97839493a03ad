// The user and machine registry the game and the launcher share.
//
// Each root is one typed text file (mode 0600) under the XDG config folder, read under
// a shared file lock and rewritten whole under an exclusive one through a temporary
// file and a rename, since the launcher writes it too. Key paths use '\' between
// components and, like value names, compare without regard to ASCII case.
#pragma once

#include <cstdint>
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

}  // namespace plat::registry
