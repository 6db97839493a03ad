// The scene table's factory.
#include "game/scene_table.h"

#include <array>

#include "game/close_scene.h"
#include "game/command_phase_scene.h"
#include "game/core/scene_types.h"
#include "game/data_load_scene.h"
#include "game/delegated_phase_scene.h"
#include "game/edit_mode_scene.h"
#include "game/ending_scenes.h"
#include "game/kaisen_battle_scene.h"
#include "game/main_game_scene.h"
#include "game/month_turn_scene.h"
#include "game/phase_select_scene.h"
#include "game/photo_post_scene.h"
#include "game/play_record_scene.h"
#include "game/startup_scene.h"
#include "game/title_scene.h"

namespace {

using SceneMaker = std::unique_ptr<CGameScene> (*)(int32_t type);

// Turns a scene type number into a new scene object, owned by the caller, by indexing a constant
// table of maker functions. The makers share one signature so that they fit the table: the
// template ignores the number and default-constructs its class, while the other two hand the
// number to a class that serves several types.
template <class Scene>
std::unique_ptr<CGameScene> MakeOwnScene(int32_t) {
  return std::make_unique<Scene>();
}

// The type must be passed on, since kMonthPhase1 and kMonthPhase4 share this maker and their
// scenes would otherwise not know which one they are.
std::unique_ptr<CGameScene> MakePassThroughScene(int32_t type) {
  return std::make_unique<CPassThroughScene>(type);
}

// Serves table entries that have no scene class of their own, such as kDataSave; the object is the
// base scene told its type.
std::unique_ptr<CGameScene> MakePlainScene(int32_t type) {
  return std::make_unique<CGameScene>(type);
}

// One maker per type, in type order.
constexpr std::array<SceneMaker, scene_type::kCount> kSceneMakers = {
    &MakeOwnScene<CCloseScene>,           // kClose
    &MakeOwnScene<CTitleScene>,           // kBoot
    &MakeOwnScene<CStartupScene>,         // kStartup
    &MakeOwnScene<CPhaseSelectScene>,     // kPhaseSelect
    &MakePassThroughScene,                // kMonthPhase1
    &MakeOwnScene<CDelegatedPhaseScene>,  // kAiTurn
    &MakeOwnScene<CCommandPhaseScene>,    // kStrategy
    &MakePassThroughScene,                // kMonthPhase4
    &MakeOwnScene<CKaisenBattleScene>,    // kFieldBattle
    &MakeOwnScene<CMonthTurnScene>,       // kMonthTurn
    &MakeOwnScene<CMainGameScene>,        // kMainGame
    &MakeOwnScene<CDataLoadScene>,        // kDataLoad
    &MakePlainScene,                      // kDataSave
    &MakeOwnScene<CEditModeScene>,        // kEditMode
    &MakePlainScene,                      // kReserved14
    &MakeOwnScene<CSettingMenuScene>,     // kSettingMenu
    &MakeOwnScene<CGameOverScene>,        // kGameOver
    &MakeOwnScene<CAfterGameOverScene>,   // kAfterGameOver
    &MakeOwnScene<CHistoryReplayScene>,   // kHistoryReplay
    &MakeOwnScene<CAfterReplayScene>,     // kAfterReplay
    &MakePlainScene,                      // kGameSetting
    &MakePlainScene,                      // kReserved21
    &MakeOwnScene<CFirstBootScene>,       // kFirstBootSetting
    &MakeOwnScene<CPlayRecordScene>,      // kPlayRecord
    &MakePlainScene,                      // kHistEdit
    &MakePlainScene,                      // kBushouDirectory
    &MakeOwnScene<CPhotoPostScene>,       // kPhotoPost
};

}  // namespace

std::unique_ptr<CGameScene> CreateTableScene(int32_t type) {
  // This check guards the index below; a rejected type yields null, so callers must test the
  // result.
  if (!scene_type::IsValid(type)) return nullptr;
  // The position in the table alone picks the class: type 11 reaches the CDataLoadScene maker. A
  // new type needs its entry at the matching index, because an entry missing at the end would
  // leave a null pointer to be called here.
  return kSceneMakers[size_t(type)](type);
}
