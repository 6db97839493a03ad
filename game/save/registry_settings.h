// The game's settings in the current user's registry, under software\BelduOrva\HAZU07ZV_EN,
// sections "Configs" and "GameOption": the value functions and the read and write passes
// that exchange them with the stored options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSystemOptions;

constexpr const char* kRegistryProductKey = "software\\BelduOrva\\HAZU07ZV_EN";
constexpr const char* kRegistryMaker = "BelduOrva";
constexpr const char* kRegistryProduct = "HAZU07ZV_EN";
constexpr const char* kSectionConfigs = "Configs";
constexpr const char* kSectionGameOption = "GameOption";

struct RegistryRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

int32_t RegReadInt(const char* section, const char* value, int32_t defaultValue);
float RegReadFloat(const char* section, const char* value, float defaultValue);
// The text, or the default when the value cannot be read; unchanged when the key cannot
// be opened.
void RegReadText(const char* section, const char* value, const char* defaultText,
                 std::string& text);
bool RegReadBlob(const char* section, const char* value, std::vector<uint8_t>& bytes);
bool RegWriteInt(const char* section, const char* value, int32_t number);
bool RegWriteFloat(const char* section, const char* value, float number);
bool RegWriteBlob(const char* section, const char* value, const void* bytes, uint32_t size);
// Sets a text; a null text deletes the value, a null value name deletes the section key.
bool RegWriteText(const char* section, const char* value, const char* text);
RegistryRect RegReadRect(const char* section, const char* baseName, const RegistryRect& defaults);
bool RegWriteRect(const char* section, const char* baseName, const RegistryRect& rect);
// Appends the maker and product words to basePath and creates that folder.
bool CreateProductFolder(const std::string& basePath);

// Thin forms under the names the map stage uses.
inline int32_t ReadSettingDword(const char* section, const char* value, int32_t defaultValue) {
  return RegReadInt(section, value, defaultValue);
}
bool ReadSettingValue(const char* section, const char* value, std::vector<uint8_t>& bytes);

// The read pass (values of the table into the options, then the account and the
// credential) and the write pass (the options into the values).
void ReadRegistrySettings(CSystemOptions& options);
void WriteRegistrySettings(const CSystemOptions& options);
