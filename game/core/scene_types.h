// The scene types: the index of every scene in the scene table, 0..26. Callers compare a
// scene's type id (CGameScene::GetType) against these.
#pragma once

#include <array>
#include <cstdint>

namespace scene_type {

inline constexpr int32_t kClose = 0;              // ends the program after a close request
inline constexpr int32_t kBoot = 1;               // the first scene after start-up
inline constexpr int32_t kStartup = 2;            // title sequence, start menu, new-game setup
inline constexpr int32_t kPhaseSelect = 3;        // runs the month's phases in turn
inline constexpr int32_t kMonthPhase1 = 4;        // the month's phase before the command phase
inline constexpr int32_t kAiTurn = 5;             // the delegated corps' turns
inline constexpr int32_t kStrategy = 6;           // the command phase with the strategy screen
inline constexpr int32_t kMonthPhase4 = 7;        // the month's phase after the corps' turns
inline constexpr int32_t kFieldBattle = 8;        // a field battle on the strategy map
inline constexpr int32_t kMonthTurn = 9;          // the month-start turn
inline constexpr int32_t kMainGame = 10;          // the real-time month (time running)
inline constexpr int32_t kDataLoad = 11;          // loads a scenario, a save or the edit data
inline constexpr int32_t kDataSave = 12;          // writes data on its writer thread
inline constexpr int32_t kEditMode = 13;          // the editor of registered officers
inline constexpr int32_t kReserved14 = 14;        // no behaviour of its own
inline constexpr int32_t kSettingMenu = 15;       // the title menu's settings menu
inline constexpr int32_t kGameOver = 16;          // the blank game-over scene
inline constexpr int32_t kAfterGameOver = 17;     // where the game-over scene continues
inline constexpr int32_t kHistoryReplay = 18;     // the territory history after an ending
inline constexpr int32_t kAfterReplay = 19;       // the closing scene after the replay
inline constexpr int32_t kGameSetting = 20;       // the in-game settings
inline constexpr int32_t kReserved21 = 21;        // no behaviour of its own
inline constexpr int32_t kFirstBootSetting = 22;  // the settings on the first start
inline constexpr int32_t kPlayRecord = 23;        // the play-record list
inline constexpr int32_t kHistEdit = 24;          // the historical-data edit menu
inline constexpr int32_t kBushouDirectory = 25;   // the officer directory
inline constexpr int32_t kPhotoPost = 26;         // the photo-posting pages

inline constexpr int32_t kCount = 27;

inline constexpr bool IsValid(int32_t type) { return type >= 0 && type < kCount; }

// Scenes that show no strategy map: a restored window or device does not refresh the map
// stage for them.
inline constexpr std::array<int32_t, 3> kWithoutStage = {kClose, kBoot, kGameOver};

inline constexpr bool SkipsStageRefresh(int32_t type) {
  for (int32_t t : kWithoutStage)
    if (t == type) return true;
  return false;
}

}  // namespace scene_type
