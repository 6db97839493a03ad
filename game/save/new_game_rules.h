// The game rules a new game begins with, as data: the nine game settings' choices and the
// fifteen difficulty rows that the new-game setup's pages chose. The setup reads them from the
// options its pages wrote and hands them to the game's start, which applies them to the
// options in force before the game is set up, in a window and headless alike.
#pragma once

#include <array>
#include <cstdint>

#include "game/save/difficulty_presets.h"
#include "game/save/game_settings.h"

class CSystemOptions;

struct NewGameRules {
  // The choice of each settings row (0..18); -1 leaves the row as the options hold it.
  std::array<std::int8_t, kGameSettingRows> settings{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The choice position of each difficulty row; -1 leaves the row.
  std::array<std::int8_t, kDifficultyRows> difficulty{-1, -1, -1, -1, -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, -1, -1};

  bool operator==(const NewGameRules&) const = default;
};

// The rules the options select (a row that matches no choice stays -1).
NewGameRules ReadNewGameRules(const CSystemOptions& options);
// Writes the rules' choices and rows into the options.
void ApplyNewGameRules(CSystemOptions& options, const NewGameRules& rules);
