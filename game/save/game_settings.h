// The game settings as the settings screens show them: nine rows of choices, each choice
// standing for one value of one system option. The map goes both ways: which choice an
// options record selects in a row (and its label), and the option value a choice writes.
// Quests need events: a record with quests on and events off is repaired to events on.
#pragma once

#include <cstdint>

class CSystemConfig;
class CSystemOptions;

struct GameSettingChoice {
  const char* label;
  std::int32_t helpMsg;
  std::int32_t reasonMsg;  // -1: none
  std::int32_t option;
  std::int32_t value;  // 1 set / 0 clear for the flag options
};

inline constexpr std::int32_t kGameSettingRows = 9;
inline constexpr std::int32_t kGameSettingChoices = 19;

// Choice c (0..18); null outside.
const GameSettingChoice* GetGameSettingChoice(std::int32_t c);
// The row's label and its choices: the first choice number and the count.
const char* GetGameSettingRowLabel(std::int32_t row);
std::int32_t GetGameSettingFirstChoice(std::int32_t row);
std::int32_t GetGameSettingChoiceCount(std::int32_t row);

// The choice the options select in the row; -1 when the value matches none or the row is
// out of range.
std::int32_t GetSelectedGameSetting(const CSystemOptions& options, std::int32_t row);
// The label of that choice; "" when none.
const char* GetGameSettingText(const CSystemOptions& options, std::int32_t row);
// The label of the choice that writes the value into the option (the new-game setting's own
// word, "ON" for option 63 at 1); null for an option or a value no choice writes.
const char* GetGameSettingValueLabel(std::int32_t option, std::int32_t value);
// Writes the option value of choice c; nothing outside 0..18.
void ApplyGameSettingChoice(CSystemOptions& options, std::int32_t c);

// Quests on (option 39) with events off (option 9 = 0) sets events on; true when repaired.
bool RepairQuestsImplyEvents(CSystemOptions& options);
// The same on a copy of the stored options, stored back when it changed (the settings view
// does this each time it opens).
bool RepairStoredQuestsImplyEvents(CSystemConfig& config);
