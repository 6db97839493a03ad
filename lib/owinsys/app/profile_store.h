// The private-profile file of the settings store: "[section]" headers followed by
// "key=value" lines. Section and key names match without regard to letter case. Every
// change rewrites the whole file through a temporary that is renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace profile {

// Longest value text a read returns (the reader's 4,096-byte buffer less its terminator).
inline constexpr size_t kMaxValueLength = 4095;

// The value of a key, cut to kMaxValueLength characters; false when the file, the section or
// the key is missing.
bool ReadString(const std::string& path, const char* section, const char* key, std::string* out);
// The leading whole number of a key's value (0 when it has none), or the default.
int32_t ReadInt(const std::string& path, const char* section, const char* key,
                int32_t defaultValue);
// Sets a key, creating the section and the file as needed; a null key removes the section,
// a null value removes the key. False when the file cannot be read or written, or when a
// name or the value holds a line end (or a section name a bracket, a key an "=").
bool WriteString(const std::string& path, const char* section, const char* key, const char* value);

// Byte blocks as two capital letters per byte: low nibble + 'A', then high nibble + 'A'.
std::string EncodeBytes(const uint8_t* bytes, uint32_t length);
// False for an empty text, an odd length or a letter outside 'A'..'P'.
bool DecodeBytes(const std::string& text, std::vector<uint8_t>* out);

}  // namespace profile
