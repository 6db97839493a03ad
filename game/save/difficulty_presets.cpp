/*
 * Keeps the rows in force in the stored options' setting word and moves whole words between it and
 * the presets' slots. The row functions translate a row into a 2-bit setting and work on the
 * options the caller passes. Selecting or confirming goes through the configuration instead, and
 * first saves an edit preset's rows into its slot, because the stored word is overwritten right
 * after.
 */
#include "game/save/difficulty_presets.h"

#include "game/save/system_config.h"
#include "game/save/system_options.h"

#include <array>

namespace {

constexpr std::array<const char*, kDifficultyPresets> kDifficultyPresetNames = {
    "Easy", "Normal", "Hard", "Extreme", "Edit 1", "Edit 2", "Edit 3"};
constexpr std::int32_t kFirstEditPreset = 4;

// Setting 12 has no row, so the rows from 12 on are shifted by one: row 11 gives 11, row 12 gives
// 13, row 14 gives 15.
constexpr std::array<std::int8_t, kDifficultyRows> kDifficultyRowSettings = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15};

// The stored options with another setting word.
void StoreDifficultyWord(CSystemConfig& config, std::uint32_t word) {
  CSystemOptions copy = config.GetStoredOptions();
  copy.SetSettingsWord(word);
  config.SetStoredOptions(copy);
}

}  // namespace

const char* GetDifficultyPresetName(std::int32_t preset) {
  return preset >= 0 && preset < kDifficultyPresets
             ? kDifficultyPresetNames[static_cast<std::size_t>(preset)]
             : "";
}

bool IsFixedDifficultyPreset(std::int32_t preset) {
  return preset >= 0 && preset < kFirstEditPreset;
}

std::int32_t GetDifficultyRowSetting(std::int32_t row) {
  return row >= 0 && row < kDifficultyRows ? kDifficultyRowSettings[static_cast<std::size_t>(row)]
                                           : -1;
}

std::int32_t GetDifficultyRowChoices(std::int32_t row) {
  if (row < 0 || row >= kDifficultyRows) return 0;
  return row == 12 || row == 13 ? 4 : 3;
}

std::int32_t GetDifficultyRowPosition(const CSystemOptions& options, std::int32_t row) {
  const std::int32_t setting = GetDifficultyRowSetting(row);
  if (setting < 0) return -1;
  const std::int32_t position = options.GetSetting2(setting);
  // A setting can read 3 where the row has only three choices: in row 0 that gives -1, in row 12
  // it is the last position.
  return position < GetDifficultyRowChoices(row) ? position : -1;
}

void SetDifficultyRowPosition(CSystemOptions& options, std::int32_t row, std::int32_t position) {
  const std::int32_t setting = GetDifficultyRowSetting(row);
  if (setting < 0 || position < 0 || position >= GetDifficultyRowChoices(row)) return;
  options.SetSetting2(setting, position);
}

void SelectDifficultyPreset(CSystemConfig& config, std::int32_t preset) {
  if (preset < 0 || preset >= kDifficultyPresets) return;
  const std::int32_t current = config.GetSelectedSlot();
  if (!IsFixedDifficultyPreset(current))
    config.SetSlotWord(current, config.GetStoredOptions().GetSettingsWord());
  // The slot may change only after the outgoing rows are saved, since the save above needs the old
  // index.
  config.SetSelectedSlot(preset);
  StoreDifficultyWord(config, config.GetSlotWord(preset));
}

void ConfirmDifficultyPreset(CSystemConfig& config) {
  const std::int32_t current = config.GetSelectedSlot();
  if (!IsFixedDifficultyPreset(current))
    config.SetSlotWord(current, config.GetStoredOptions().GetSettingsWord());
  // For a fixed preset this drops row changes made in the stored options; for an edit preset it
  // stores the word just saved.
  StoreDifficultyWord(config, config.GetSlotWord(current));
}
