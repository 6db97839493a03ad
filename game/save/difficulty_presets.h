// The difficulty presets of the configuration: seven presets ("Easy", "Normal", "Hard",
// "Extreme" fixed, "Edit 1".."Edit 3" the player's), each with its setting word; the stored
// options' setting word holds the rows in force. Leaving or confirming an edit preset keeps
// its rows in its word; the fixed presets' words are never written.
#pragma once

#include <cstdint>

class CSystemConfig;
class CSystemOptions;

inline constexpr std::int32_t kDifficultyPresets = 7;
inline constexpr std::int32_t kDifficultyRows = 15;

// The preset's name; "" outside 0..6.
const char* GetDifficultyPresetName(std::int32_t preset);
// Presets 0..3 lock the rows; 4..6 are edited by the player.
bool IsFixedDifficultyPreset(std::int32_t preset);

// The 2-bit setting a row writes (rows 0..11 settings 0..11, row 12 setting 13, row 13
// setting 14, row 14 setting 15); -1 outside 0..14. Setting 14 is also option 4.
std::int32_t GetDifficultyRowSetting(std::int32_t row);
// The number of choices of the row (3, or 4 for rows 12 and 13); 0 outside.
std::int32_t GetDifficultyRowChoices(std::int32_t row);
// The choice position the options select in the row; -1 when none fits.
std::int32_t GetDifficultyRowPosition(const CSystemOptions& options, std::int32_t row);
// Writes a choice position into the row's setting; nothing for a row or position outside.
void SetDifficultyRowPosition(CSystemOptions& options, std::int32_t row, std::int32_t position);

// Switches to another preset: an edit preset being left keeps the stored rows in its word,
// then the new preset's word becomes the stored rows. Nothing for an index outside 0..6.
void SelectDifficultyPreset(CSystemConfig& config, std::int32_t preset);
// Confirms the current preset: an edit preset keeps the stored rows in its word, then the
// stored rows take the preset's word.
void ConfirmDifficultyPreset(CSystemConfig& config);
