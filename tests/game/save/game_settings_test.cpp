// The game settings map: the choice an options record selects in each row and its label,
// the option value each choice writes, and the repair of quests without events.
#include "game/save/game_settings.h"

#include "game/save/system_config.h"
#include "game/save/system_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Checks the game settings table in both directions: an option value in a CSystemOptions record is
// turned into a row's selected choice and label, and a choice number is turned back into an option
// value. Choice numbers run on from row to row, so writing needs no row number while reading asks
// by row. The last test leaves the table and runs the quest repair on a CSystemConfig, where the
// dirty flag tells whether the stored options changed.
TEST(GameSettingsTest, EveryChoiceRoundTripsThroughItsOption) {
  const struct {
    // The value is not the choice's position in its row: ON/OFF rows list 1 before 0, row 6 lists
    // 0 before 1, and row 3 has three choices with the values 1, 2, 0.
    std::int32_t row, choice, option, value;
    const char* label;
  } cases[] = {
      {0, 0, 29, 1, "ON"},        {0, 1, 29, 0, "OFF"},      {1, 2, 39, 1, "ON"},
      {1, 3, 39, 0, "OFF"},       {2, 4, 9, 1, "ON"},        {2, 5, 9, 0, "OFF"},
      {3, 6, 5, 1, "Historical"}, {3, 7, 5, 2, "Longevity"}, {3, 8, 5, 0, "Ageless"},
      {4, 9, 6, 1, "ON"},         {4, 10, 6, 0, "OFF"},      {5, 11, 8, 1, "ON"},
      {5, 12, 8, 0, "OFF"},       {6, 13, 45, 0, "Common"},  {6, 14, 45, 1, "True"},
      {7, 15, 60, 1, "ON"},       {7, 16, 60, 0, "OFF"},     {8, 17, 63, 1, "ON"},
      {8, 18, 63, 0, "OFF"},
  };
  for (const auto& c : cases) {
    CSystemOptions options;
    options.Set(c.option, c.value);
    EXPECT_EQ(GetSelectedGameSetting(options, c.row), c.choice) << "choice " << c.choice;
    EXPECT_EQ(std::string(GetGameSettingText(options, c.row)), c.label) << "choice " << c.choice;
    // Writing the other choice of the row and then this one gives the value back.
    CSystemOptions written;
    // Stays inside the row: its first choice steps up, the others step down. In row 3 that gives 6
    // to 7, 7 to 6 and 8 to 7.
    const std::int32_t other =
        c.choice == GetGameSettingFirstChoice(c.row) ? c.choice + 1 : c.choice - 1;
    ApplyGameSettingChoice(written, other);
    // Proves that the first write left another choice selected, so the next write has to change
    // the option and cannot pass on a default value.
    EXPECT_NE(GetSelectedGameSetting(written, c.row), c.choice);
    ApplyGameSettingChoice(written, c.choice);
    EXPECT_EQ(written.Get(c.option), c.value) << "choice " << c.choice;
    EXPECT_EQ(GetSelectedGameSetting(written, c.row), c.choice);
  }
}

TEST(GameSettingsTest, AValueOfNoChoiceAndRowsOutOfRangeShowNothing) {
  CSystemOptions options;
  // Row 3 knows the values 0, 1 and 2 for option 5, so 3 selects no choice: the index is -1 and
  // the label is empty, not null.
  options.Set(5, 3);
  EXPECT_EQ(GetSelectedGameSetting(options, 3), -1);
  EXPECT_EQ(std::string(GetGameSettingText(options, 3)), "");
  EXPECT_EQ(std::string(GetGameSettingText(options, 9)), "");
  EXPECT_EQ(std::string(GetGameSettingText(options, -1)), "");
  // A choice number outside the table writes nothing.
  const CSystemOptions before = options;
  // The choices are 0 to 18, so 19 is the first number past the end.
  ApplyGameSettingChoice(options, 19);
  ApplyGameSettingChoice(options, -1);
  EXPECT_EQ(options.GetFlagWord(), before.GetFlagWord());
  EXPECT_EQ(options.Get(5), 3);
}

TEST(GameSettingsTest, TheRowsCoverTheNineteenChoicesInOrder) {
  std::int32_t next = 0;
  for (std::int32_t row = 0; row < kGameSettingRows; ++row) {
    // Each row must start where the one before it ended: row 3 starts at 6 and has three choices,
    // so row 4 starts at 9.
    EXPECT_EQ(GetGameSettingFirstChoice(row), next);
    next += GetGameSettingChoiceCount(row);
  }
  EXPECT_EQ(next, kGameSettingChoices);
  EXPECT_EQ(std::string(GetGameSettingRowLabel(8)), "In-Game Edit");
  EXPECT_EQ(GetGameSettingChoice(17)->reasonMsg, 17758);
  EXPECT_EQ(GetGameSettingChoice(18)->reasonMsg, -1);
}

TEST(GameSettingsTest, QuestsWithoutEventsAreRepairedToEventsOn) {
  const struct {
    std::int32_t quests, events;
    bool repaired;
    std::int32_t eventsAfter;
  } cases[] = {{1, 0, true, 1}, {1, 1, false, 1}, {0, 0, false, 0}, {0, 1, false, 1}};
  for (const auto& c : cases) {
    CSystemConfig config;
    CSystemOptions stored = config.GetStoredOptions();
    stored.Set(39, c.quests);
    stored.Set(9, c.events);
    config.SetStoredOptions(stored);
    // Cleared after the setup write, so that the dirty flag checked below can come only from the
    // repair.
    config.ClearDirty();
    EXPECT_EQ(RepairStoredQuestsImplyEvents(config), c.repaired);
    EXPECT_EQ(config.GetStoredOptions().Get(9), c.eventsAfter);
    EXPECT_EQ(config.GetStoredOptions().Get(39), c.quests);
    EXPECT_EQ(config.IsDirty(), c.repaired);
  }
}

}  // namespace
