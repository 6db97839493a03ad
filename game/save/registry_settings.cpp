// Registry settings: value functions over the registry layer and the two passes.
#include "game/save/registry_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "game/save/system_options.h"
#include "platform/protect/protect.h"
#include "platform/registry/registry.h"

namespace {

namespace reg = plat::registry;
constexpr reg::Root kUser = reg::Root::CurrentUser;

// Opening a section creates the product key and the section, as the game's opening does.
bool OpenSection(const char* section, std::string& key) {
  // The null test must come before the key is built, since appending a null pointer to a string is
  // undefined.
  if (section == nullptr) return false;
  key = std::string(kRegistryProductKey) + "\\" + section;
  return reg::CreateKey(kUser, key);
}

// How a registry value fills the stored options.
enum class Target : uint8_t {
  None,         // read and ignored, written as 1
  Option,       // an option number through Get and Set
  WindowMode,   // option 30
  FlagBit,      // value & 1 into a flag bit
  FlagNonZero,  // value != 0 into a flag bit
};

// One row ties a registry value to one stored option. Option numbers and flag bits are separate
// number ranges, so an index may occur in both: "PeType" is flag bit 24 and "OtherGraph" is option
// 24.
struct RegistryValue {
  const char* section;
  const char* name;
  Target target;
  int32_t index;         // option number or flag bit
  bool keepCurrent;      // a missing value keeps what the file gave
  int32_t defaultValue;  // when not keepCurrent
};

// In the order in which the values are read.
constexpr RegistryValue kRegistryValues[] = {
    {kSectionConfigs, "REG_VER", Target::None, 0, false, 1},
    {kSectionConfigs, "ADAPTER_NO", Target::Option, 1, false, 0},
    {kSectionConfigs, "WIDTH", Target::Option, -1, false, kDefaultScreenWidth},
    {kSectionConfigs, "HEIGHT", Target::Option, -2, false, kDefaultScreenHeight},
    {kSectionConfigs, "CG_QUALITY", Target::Option, 13, false, 1},
    {kSectionConfigs, "HW_CURSOR", Target::Option, 14, false, 0},
    {kSectionConfigs, "SWAPEFFECT", Target::Option, 15, false, 0},
    {kSectionConfigs, "WINDOW_MODE", Target::WindowMode, 30, false, 1},
    {kSectionGameOption, "TextureHalfSize", Target::FlagBit, 22, false, 0},
    {kSectionGameOption, "ItemLOD", Target::Option, 18, false, 0},
    {kSectionGameOption, "CameraFar", Target::Option, 19, false, 0},
    {kSectionGameOption, "Effect", Target::FlagBit, 23, false, 0},
    {kSectionGameOption, "PeType", Target::FlagBit, 24, false, 1},
    {kSectionGameOption, "Shadow", Target::FlagBit, 25, false, 0},
    {kSectionGameOption, "FogType", Target::FlagBit, 26, false, 1},
    {kSectionGameOption, "Grass", Target::FlagBit, 37, false, 1},
    {kSectionGameOption, "HDR", Target::FlagBit, 38, false, 1},
    {kSectionGameOption, "3Dzouhyou", Target::FlagBit, 39, false, 1},
    {kSectionGameOption, "OtherGraph", Target::Option, 24, false, 2},
    {kSectionConfigs, "CPU_CHECK", Target::FlagNonZero, 15, true, 0},
    {kSectionConfigs, "SYSTEMINFO", Target::FlagNonZero, 16, true, 0},
    {kSectionConfigs, "INTERVALIMMEDIATE", Target::FlagNonZero, 18, true, 0},
    {kSectionConfigs, "CAPTURE_ENABLE", Target::FlagNonZero, 20, true, 0},
    {kSectionConfigs, "AUTOSAVE_DISABLE", Target::FlagNonZero, 27, true, 0},
    {kSectionConfigs, "FIRST_BOOT", Target::FlagNonZero, 12, true, 0},
    {kSectionConfigs, "INITIALIZE_BGM", Target::FlagNonZero, 0, false, 1},
    {kSectionConfigs, "INITIALIZE_VOICE", Target::FlagNonZero, 2, false, 1},
    {kSectionConfigs, "INITIALIZE_SE", Target::FlagNonZero, 1, false, 1},
    {kSectionConfigs, "MOVIE_PLAY", Target::FlagNonZero, 3, false, 1},
};

// The write order differs only in "OtherGraph", written before "Grass", "HDR" and
// "3Dzouhyou" (indices into kRegistryValues).
constexpr size_t kWriteOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                  18, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
// This compares the counts only. A new table row also needs its index in the write order, and each
// index must stand there exactly once.
static_assert(std::size(kWriteOrder) == std::size(kRegistryValues));

// Width and height share option 0, so their rows carry these negative markers instead of an option
// number.
constexpr int32_t kWidthSlot = -1;
constexpr int32_t kHeightSlot = -2;

// Gives the number a row would have in the registry. The write pass stores it, and the read pass
// uses it as the fallback for keepCurrent rows, so for flags it must be a value that Apply turns
// back into the same state.
int32_t CurrentValue(const CSystemOptions& o, const RegistryValue& v) {
  switch (v.target) {
    case Target::None:
      return 1;
    case Target::Option:
      if (v.index == kWidthSlot) return o.GetWidth();
      if (v.index == kHeightSlot) return o.GetHeight();
      return o.Get(v.index);
    case Target::WindowMode:
      return o.Get(30);
    case Target::FlagBit:
    case Target::FlagNonZero:
      return o.GetFlag(v.index) ? 1 : 0;
  }
  return 0;
}

void Apply(CSystemOptions& o, const RegistryValue& v, int32_t value) {
  switch (v.target) {
    case Target::None:
      break;
    case Target::Option:
      if (v.index == kWidthSlot) {
        // Option 0 holds the width in its low 16 bits and the height in its high 16 bits. Each of
        // the two rows replaces its own half and puts the other back, so they can be read in
        // either order; 1920 by 1080 packs to 0x04380780.
        o.Set(0, (value & 0xFFFF) | (o.GetHeight() & 0xFFFF) << 16);
      } else if (v.index == kHeightSlot) {
        o.Set(0, (o.GetWidth() & 0xFFFF) | (value & 0xFFFF) << 16);
      } else {
        o.Set(v.index, value);
      }
      break;
    case Target::WindowMode:
      o.Set(30, value);
      break;
    case Target::FlagBit:
      // Only the lowest bit counts here, so a stored 2 clears the flag, whereas a FlagNonZero row
      // would set it.
      o.SetFlag(v.index, (value & 1) != 0);
      break;
    case Target::FlagNonZero:
      o.SetFlag(v.index, value != 0);
      break;
  }
}

}  // namespace

// Reading is not free of side effects: OpenSection creates a section that does not exist yet. A
// null value name is refused before that happens, and every failure gives the default.
int32_t RegReadInt(const char* section, const char* value, int32_t defaultValue) {
  std::string key;
  uint32_t dword = 0;
  if (value == nullptr || !OpenSection(section, key) ||
      !reg::QueryDword(kUser, key, value, dword)) {
    return defaultValue;
  }
  // The cast restores negative numbers, since RegWriteInt stores -1 as 0xFFFFFFFF.
  return static_cast<int32_t>(dword);
}

float RegReadFloat(const char* section, const char* value, float defaultValue) {
  std::string key;
  uint32_t dword = 0;
  if (value == nullptr || !OpenSection(section, key) ||
      !reg::QueryDword(kUser, key, value, dword)) {
    return defaultValue;
  }
  // The stored number is converted by value and is not taken as the bit pattern of a float, so a
  // stored 3 reads as 3.0.
  return static_cast<float>(dword);
}

void RegReadText(const char* section, const char* value, const char* defaultText,
                 std::string& text) {
  std::string key;
  if (!OpenSection(section, key)) return;
  // A null default counts as an empty text. The caller's string should hold something sensible
  // beforehand, because the return above leaves it alone.
  if (value == nullptr || !reg::QueryString(kUser, key, value, text)) {
    text = defaultText != nullptr ? defaultText : "";
  }
}

bool RegReadBlob(const char* section, const char* value, std::vector<uint8_t>& bytes) {
  std::string key;
  reg::Value v;
  // A value of another type than Binary is treated like a missing one, and the output is cleared
  // so that no earlier bytes remain in it.
  if (value == nullptr || !OpenSection(section, key) || !reg::QueryValue(kUser, key, value, v) ||
      v.type != reg::ValueType::Binary) {
    bytes.clear();
    return false;
  }
  bytes = std::move(v.data);
  return true;
}

// Unlike RegReadBlob, this accepts a value of any type, does not create the section, and leaves
// bytes as they were when it returns false.
bool ReadSettingValue(const char* section, const char* value, std::vector<uint8_t>& bytes) {
  std::string key = std::string(kRegistryProductKey) + "\\" + (section ? section : "");
  reg::Value v;
  if (section == nullptr || value == nullptr || !reg::QueryValue(kUser, key, value, v))
    return false;
  bytes = std::move(v.data);
  return true;
}

bool RegWriteInt(const char* section, const char* value, int32_t number) {
  std::string key;
  return value != nullptr && OpenSection(section, key) &&
         reg::SetDword(kUser, key, value, static_cast<uint32_t>(number));
}

bool RegWriteFloat(const char* section, const char* value, float number) {
  // The fraction is cut off, so 2.75 is stored as 2.
  return RegWriteInt(section, value, static_cast<int32_t>(number));
}

bool RegWriteBlob(const char* section, const char* value, const void* bytes, uint32_t size) {
  std::string key;
  // A null pointer is accepted with size 0 only, which stores an empty value.
  if (value == nullptr || (bytes == nullptr && size > 0) || !OpenSection(section, key))
    return false;
  reg::Value v;
  v.type = reg::ValueType::Binary;
  const auto* from = static_cast<const uint8_t*>(bytes);
  v.data.assign(from, from + size);
  const bool ok = reg::SetValue(kUser, key, value, v);
  // The bytes may be confidential, so this working copy is wiped whether or not the write
  // succeeded.
  plat::protect::Wipe(v.data);
  return ok;
}

bool RegWriteText(const char* section, const char* value, const char* text) {
  std::string key;
  if (!OpenSection(section, key)) return false;
  // The name is tested before the text, so when both are null the whole section key is deleted and
  // not a single value.
  if (value == nullptr) return reg::DeleteKey(kUser, key);
  if (text == nullptr) return reg::DeleteValue(kUser, key, value);
  return reg::SetString(kUser, key, value, text);
}

RegistryRect RegReadRect(const char* section, const char* baseName, const RegistryRect& defaults) {
  const std::string base = baseName != nullptr ? baseName : "";
  RegistryRect rect;
  // Each edge is a value of its own, such as "Main_L" for the base name "Main", and falls back to
  // its own default when it is missing.
  rect.left = RegReadInt(section, (base + "_L").c_str(), defaults.left);
  rect.top = RegReadInt(section, (base + "_T").c_str(), defaults.top);
  rect.right = RegReadInt(section, (base + "_R").c_str(), defaults.right);
  rect.bottom = RegReadInt(section, (base + "_B").c_str(), defaults.bottom);
  return rect;
}

bool RegWriteRect(const char* section, const char* baseName, const RegistryRect& rect) {
  const std::string base = baseName != nullptr ? baseName : "";
  bool ok = RegWriteInt(section, (base + "_L").c_str(), rect.left);
  // The write stands to the left of the && so that it runs even after an earlier edge has failed;
  // with the operands swapped, the remaining edges would be skipped.
  ok = RegWriteInt(section, (base + "_T").c_str(), rect.top) && ok;
  ok = RegWriteInt(section, (base + "_R").c_str(), rect.right) && ok;
  ok = RegWriteInt(section, (base + "_B").c_str(), rect.bottom) && ok;
  return ok;
}

bool CreateProductFolder(const std::string& basePath) {
  std::string path = basePath;
  for (const char* word : {kRegistryMaker, kRegistryProduct}) {
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += word;
    // mkdir creates one level at a time, so basePath must exist already and the maker folder has
    // to come before the product folder. An existing folder is no error, and mode 0700 gives
    // access to the owner alone.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

void ReadRegistrySettings(CSystemOptions& options) {
  // Opening the sections creates their keys: one write at most, with the whole key set.
  const reg::WriteBatch batch;
  for (const RegistryValue& v : kRegistryValues) {
    // A keepCurrent row that is missing in the registry gets its present flag as the fallback, so
    // Apply writes the same state back. The defaultValue of such a row is not used.
    const int32_t fallback = v.keepCurrent ? CurrentValue(options, v) : v.defaultValue;
    Apply(options, v, RegReadInt(v.section, v.name, fallback));
  }
  std::string account;
  RegReadText(kSectionConfigs, "FB_ACCOUNT", "", account);
  options.SetAccountName(account.c_str());

  // A credential that cannot be unprotected leaves the field empty.
  options.SetAccountCredential("");
  std::vector<uint8_t> blob;
  if (!RegReadBlob(kSectionConfigs, "BUFFER", blob)) return;
  std::vector<uint8_t> plain;
  if (plat::protect::Unprotect(blob.data(), blob.size(), plain)) {
    // The buffer starts as zeros and at most kAccountSize - 1 bytes are copied, so the text ends
    // in NUL even if the unprotected bytes hold none.
    char credential[CSystemOptions::kAccountSize] = {};
    const size_t n =
        std::min<size_t>(strnlen(reinterpret_cast<const char*>(plain.data()), plain.size()),
                         CSystemOptions::kAccountSize - 1);
    std::memcpy(credential, plain.data(), n);
    options.SetAccountCredential(credential);
    plat::protect::Wipe(credential, sizeof(credential));
  }
  // This also runs after a failed Unprotect and clears whatever it left in the buffer.
  plat::protect::Wipe(plain);
}

void WriteRegistrySettings(const CSystemOptions& options) {
  // The values are gathered and the file written once, with every value, at the end.
  const reg::WriteBatch batch;
  // The results of the single writes are ignored, so one failed value does not keep the others
  // from being written.
  for (size_t index : kWriteOrder) {
    const RegistryValue& v = kRegistryValues[index];
    RegWriteInt(v.section, v.name, CurrentValue(options, v));
  }
  RegWriteText(kSectionConfigs, "FB_ACCOUNT", options.GetAccountName());

  uint8_t field[CSystemOptions::kAccountSize] = {};
  // The full field is copied, not just the text, so the credential pointer must have kAccountSize
  // readable bytes behind it.
  std::memcpy(field, options.GetAccountCredential(), sizeof(field));
  std::vector<uint8_t> blob;
  // If Protect fails, the "BUFFER" value already in the registry stays as it is.
  if (plat::protect::Protect(field, sizeof(field), blob)) {
    RegWriteBlob(kSectionConfigs, "BUFFER", blob.data(), static_cast<uint32_t>(blob.size()));
  }
  plat::protect::Wipe(field, sizeof(field));
}
