// Built-in label and interface texts: the label table, the UI text table, the setting
// labels, the wait texts, the short-word table, the ending names and the fixed names of the
// officers 2320..2349. Fixed English texts in code page 1252; entries that no source gives
// are "" (README: message data, data gaps).
#pragma once

#include <array>
#include <cstdint>

#include "game/resource/builtin_text_table.h"

// The label table, 215 entries (66..74 are the resource-site labels).
inline constexpr std::size_t kLabelTextCount = 215;
inline constexpr IndexedText kLabelTextEntries[] = {
    {57, "In-game Created Officers"},
    {58, "Out-of-game Created Officers"},
    {66, "Fountain"},
    {67, "Specialty"},
    {68, "Horse"},
    {69, "Iron"},
    {70, "Hot Spring"},
    {71, "Lumber"},
    {72, "Seafood"},
    {73, "Landmark"},
    {74, "Vein"},
    {111, "Status"},
    {112, "\xC6"},
    {113, "Progress"},
    {114, "Confirm"},
    {115, "%"},
    {164, "Z Ivez er Ireduz"},
    {170, "Created Officers"},
    {171, "Active Officers"},
    {186, "All"},
    {187, "Creation"},
    {188, "Advance"},
    {189, "Screenshot"},
};
inline constexpr std::array<const char*, kLabelTextCount> kLabelTexts =
    MakeSparseTextTable<kLabelTextCount>(kLabelTextEntries);
inline constexpr const auto& kLabelTextTable = kLabelTexts;
constexpr const char* GetLabelText(std::int32_t index) { return BuiltInText(kLabelTexts, index); }
constexpr const char* GetUiString(std::int32_t index) { return GetLabelText(index); }

// The UI text table, 142 entries.
inline constexpr std::size_t kUiTextCount = 142;
inline constexpr IndexedText kUiTextEntries[] = {
    {2, "Command"},        {3, "War and Others"},   {5, "Support"}, {7, "Mid"},
    {14, "Ally Soldiers"}, {15, "Target Soldiers"}, {16, "km"},
};
inline constexpr std::array<const char*, kUiTextCount> kUiTexts =
    MakeSparseTextTable<kUiTextCount>(kUiTextEntries);
constexpr const char* GetUiText(std::int32_t index) { return BuiltInText(kUiTexts, index); }

// Setting labels 0..7 (3 and 4 caption the voice-language option).
inline constexpr std::array<const char*, 8> kSettingLabels = {
    "Voice Language", "", "Poetry Reading", "English", "Japanese", "Trait 1", "Trait 2", "Sub 1"};
constexpr const char* GetSettingLabel(std::int32_t index) {
  return BuiltInText(kSettingLabels, index);
}

// The wait texts of the posting and query waits, 0..9.
inline constexpr std::array<const char*, 10> kWaitTexts = {
    "Posting",  "Posting.",  "Posting..",  "Posting...",  "Posting...",
    "Querying", "Querying.", "Querying..", "Querying...", "Querying..."};
constexpr const char* GetWaitText(std::int32_t index) { return BuiltInText(kWaitTexts, index); }

// The short-word table by word id (the four ability words are the ones known).
inline constexpr IndexedText kWordTableEntries[] = {
    {254, "POL"}, {325, "INT"}, {356, "LEA"}, {453, "VAL"}};
constexpr const char* GetWordText(std::int32_t id) {
  for (const IndexedText& entry : kWordTableEntries)
    if (entry.index == id) return entry.text;
  return "";
}

// Ending names 0..4; the new-shogunate ending carries the long-o letter 0xAA of the game's font.
inline constexpr std::array<const char*, 5> kEndingNames = {
    "To Farther Horizons", "Complete Unification", "Create New Country", "Create New Sh\xAAgunate",
    "Restore Old Ways"};
constexpr const char* GetEndingName(std::int32_t ending) {
  return BuiltInText(kEndingNames, ending);
}

// The fixed family and given names of officers 2320..2349.
inline constexpr std::int32_t kFixedNameFirstOfficer = 2320;
inline constexpr std::size_t kFixedNameCount = 30;
inline constexpr IndexedText kFixedFamilyNameEntries[] = {{0, "Ishida"}};
inline constexpr IndexedText kFixedGivenNameEntries[] = {{0, "Sakichi"}};
inline constexpr std::array<const char*, kFixedNameCount> kFixedFamilyNames =
    MakeSparseTextTable<kFixedNameCount>(kFixedFamilyNameEntries);
inline constexpr std::array<const char*, kFixedNameCount> kFixedGivenNames =
    MakeSparseTextTable<kFixedNameCount>(kFixedGivenNameEntries);
// "" for an officer outside 2320..2349.
constexpr const char* GetFixedFamilyName(std::int32_t officerId) {
  return BuiltInText(kFixedFamilyNames, std::int64_t{officerId} - kFixedNameFirstOfficer);
}
constexpr const char* GetFixedGivenName(std::int32_t officerId) {
  return BuiltInText(kFixedGivenNames, std::int64_t{officerId} - kFixedNameFirstOfficer);
}
