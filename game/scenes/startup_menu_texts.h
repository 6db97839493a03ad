// The development start menu's item texts (the README lists them): the top box, the
// new game's confirmation and the load box's slots. The scenario box shows the scenario
// list's entry texts, the clan box the clans' names.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace startup_menu {

inline constexpr std::array<const char*, 9> kTopItems = {
    "New game",          "Load",         "Officer editor",
    "Settings",          "Play records", "Historical data",
    "Officer directory", "Photos",       "Quit"};
// The top box's items (1-based); Officer editor .. Photos are the menu steps 17..22.
inline constexpr std::int32_t kNewGameItem = 1;
inline constexpr std::int32_t kLoadItem = 2;
inline constexpr std::int32_t kEditorItem = 3;
inline constexpr std::int32_t kQuitItem = 9;

inline constexpr std::array<const char*, 1> kConfirmItems = {"Start the game"};

// "Slot N" of the load box, N from 1.
inline std::string SlotText(std::int32_t slot) { return "Slot " + std::to_string(slot + 1); }

}  // namespace startup_menu
