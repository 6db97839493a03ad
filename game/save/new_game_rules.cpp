// The new-game rules as data.
#include "game/save/new_game_rules.h"

// Copies the settings and difficulty rows out of the options and writes them back, skipping
// negative entries so those options keep their values.
NewGameRules ReadNewGameRules(const CSystemOptions& options) {
  NewGameRules rules;
  for (std::int32_t row = 0; row < kGameSettingRows; ++row)
    rules.settings[std::size_t(row)] = std::int8_t(GetSelectedGameSetting(options, row));
  for (std::int32_t row = 0; row < kDifficultyRows; ++row)
    rules.difficulty[std::size_t(row)] = std::int8_t(GetDifficultyRowPosition(options, row));
  return rules;
}

void ApplyNewGameRules(CSystemOptions& options, const NewGameRules& rules) {
  // A setting's choice number is passed without its row, while a difficulty position needs its row
  // too.
  for (const std::int8_t choice : rules.settings)
    if (choice >= 0) ApplyGameSettingChoice(options, choice);
  for (std::int32_t row = 0; row < kDifficultyRows; ++row)
    if (const std::int8_t position = rules.difficulty[std::size_t(row)]; position >= 0)
      SetDifficultyRowPosition(options, row, position);
}
