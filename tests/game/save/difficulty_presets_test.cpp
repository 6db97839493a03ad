// The difficulty presets: rows and their settings, switching between edit and fixed presets
// and confirming one.
#include "game/save/difficulty_presets.h"

#include "game/save/system_config.h"
#include "game/save/system_options.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// The tests work on their own configuration object, not the singleton, so slot words and the
// selected preset never carry over between tests.
class DifficultyPresetsTest : public ::testing::Test {
 protected:
  // Copies every preset's word, so that one comparison can show that no slot changed.
  std::array<std::uint32_t, kDifficultyPresets> Words() const {
    std::array<std::uint32_t, kDifficultyPresets> words{};
    for (std::int32_t i = 0; i < kDifficultyPresets; ++i)
      words[static_cast<std::size_t>(i)] = config_.GetSlotWord(i);
    return words;
  }
  std::uint32_t StoredWord() { return config_.GetStoredOptions().GetSettingsWord(); }
  // Changes only the stored options, through a copy that is set back whole. The selected preset's
  // slot word does not follow here; that takes a later switch or confirm.
  void EditStoredRow(std::int32_t row, std::int32_t position) {
    CSystemOptions copy = config_.GetStoredOptions();
    SetDifficultyRowPosition(copy, row, position);
    config_.SetStoredOptions(copy);
  }

  CSystemConfig config_;
};

TEST_F(DifficultyPresetsTest, RowsWriteTheirSettings) {
  // Row and setting numbers agree up to row 11, then the setting runs one ahead: row 12 writes
  // setting 13 and row 14 writes setting 15. Rows outside the table, 15 and -1, give setting -1
  // and no choices.
  const struct {
    std::int32_t row, setting, choices;
  } rows[] = {{0, 0, 3},   {5, 5, 3},   {11, 11, 3}, {12, 13, 4},
              {13, 14, 4}, {14, 15, 3}, {15, -1, 0}, {-1, -1, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(GetDifficultyRowSetting(r.row), r.setting) << r.row;
    EXPECT_EQ(GetDifficultyRowChoices(r.row), r.choices) << r.row;
  }
  CSystemOptions options;
  options.SetSettingsWord(0);
  SetDifficultyRowPosition(options, 14, 2);
  EXPECT_EQ(options.GetSetting2(15), 2);
  EXPECT_EQ(GetDifficultyRowPosition(options, 14), 2);
  // A position beyond the row's choices is neither written nor read.
  SetDifficultyRowPosition(options, 14, 3);
  EXPECT_EQ(options.GetSetting2(15), 2);
  // Row 14 has three choices, positions 0 to 2. Writing 3 straight to the setting bypasses the
  // row's check, so the row reads back -1.
  options.SetSetting2(15, 3);
  EXPECT_EQ(GetDifficultyRowPosition(options, 14), -1);
  // Setting 12 has no row.
  for (std::int32_t row = 0; row < kDifficultyRows; ++row)
    EXPECT_NE(GetDifficultyRowSetting(row), 12);
}

TEST_F(DifficultyPresetsTest, RowThirteenAlsoChangesOptionFour) {
  CSystemOptions options;
  // The 0 between two other positions shows that option 4 is lowered again as well as raised.
  for (const std::int32_t position : {3, 0, 2}) {
    SetDifficultyRowPosition(options, 13, position);
    EXPECT_EQ(options.GetSetting2(14), position);
    EXPECT_EQ(options.Get(4), position);
  }
}

TEST_F(DifficultyPresetsTest, AnEditPresetKeepsItsRowsAcrossAFixedOne) {
  config_.SetSlotWord(2, 0x15555555u);  // "Hard"
  config_.SetSlotWord(4, 0);            // "Edit 1"
  SelectDifficultyPreset(config_, 4);
  EXPECT_EQ(config_.GetSelectedSlot(), 4);
  EditStoredRow(0, 2);
  EditStoredRow(13, 3);
  const std::uint32_t edited = StoredWord();
  // Switching does two things: it saves the stored rows into slot 4, which is being left, and then
  // loads slot 2's word into the stored options.
  SelectDifficultyPreset(config_, 2);
  EXPECT_EQ(config_.GetSlotWord(4), edited) << "leaving Edit 1 keeps its rows";
  EXPECT_EQ(StoredWord(), 0x15555555u);
  EXPECT_EQ(config_.GetSlotWord(2), 0x15555555u);
  // Edits under a fixed preset are not kept in its word.
  EditStoredRow(1, 0);
  SelectDifficultyPreset(config_, 4);
  EXPECT_EQ(config_.GetSlotWord(2), 0x15555555u);
  EXPECT_EQ(StoredWord(), edited);
  EXPECT_EQ(GetDifficultyRowPosition(config_.GetStoredOptions(), 0), 2);
  EXPECT_EQ(std::string(GetDifficultyPresetName(4)), "Edit 1");
  EXPECT_EQ(std::string(GetDifficultyPresetName(2)), "Hard");
}

TEST_F(DifficultyPresetsTest, ConfirmingAFixedPresetLeavesTheWordsUnchanged) {
  // Gives each slot a different word, such as 0x01010101 for slot 0 and 0x02020202 for slot 1, so
  // that a write to the wrong slot would show.
  for (std::int32_t i = 0; i < kDifficultyPresets; ++i)
    config_.SetSlotWord(i, 0x01010101u * static_cast<std::uint32_t>(i + 1));
  SelectDifficultyPreset(config_, 1);
  const auto before = Words();
  EditStoredRow(3, 1);
  ConfirmDifficultyPreset(config_);
  EXPECT_EQ(Words(), before);
  // Confirming a fixed preset drops the edit to row 3 and puts the preset's own word back into the
  // stored options.
  EXPECT_EQ(StoredWord(), config_.GetSlotWord(1));
  // An edit preset confirmed keeps the stored rows.
  SelectDifficultyPreset(config_, 6);
  EditStoredRow(3, 2);
  const std::uint32_t edited = StoredWord();
  // For an edit preset the copy goes the other way: the stored rows become slot 6's word.
  ConfirmDifficultyPreset(config_);
  EXPECT_EQ(config_.GetSlotWord(6), edited);
  EXPECT_EQ(StoredWord(), edited);
  // Outside the presets nothing changes.
  SelectDifficultyPreset(config_, 7);
  // Both neighbours of the valid range are tried, and slot 6 stays selected after each.
  SelectDifficultyPreset(config_, -1);
  EXPECT_EQ(config_.GetSelectedSlot(), 6);
}

}  // namespace
