// The scene table's factory.
#include "game/scenes/scene_table.h"

#include <array>

#include "game/core/scene_types.h"
#include "game/month/command_phase_scene.h"
#include "game/month/delegated_phase_scene.h"
#include "game/month/kaisen_battle_scene.h"
#include "game/month/main_game_scene.h"
#include "game/month/month_turn_scene.h"
#include "game/month/phase_select_scene.h"
#include "game/scenes/close_scene.h"
#include "game/scenes/data_load_scene.h"
#include "game/scenes/edit_mode_scene.h"
#include "game/scenes/ending_scenes.h"
#include "game/scenes/extras_scenes.h"
#include "game/scenes/photo_post_scene.h"
#include "game/scenes/play_record_scene.h"
#include "game/scenes/screenless_scene.h"
#include "game/scenes/startup_scene.h"
#include "game/scenes/title_scene.h"

namespace {

using SceneMaker = std::unique_ptr<CGameScene> (*)(int32_t type);

// Gives every scene class the same function signature so that it fits in the table. The type is
// dropped because the class is built without arguments; its row alone ties it to a type, as row 1
// does for CTitleScene.
template <class Scene>
std::unique_ptr<CGameScene> MakeOwnScene(int32_t) {
  return std::make_unique<Scene>();
}

// One class serves types 4 and 7, so the type has to be passed on for the two scenes to differ.
std::unique_ptr<CGameScene> MakePassThroughScene(int32_t type) {
  return std::make_unique<CPassThroughScene>(type);
}

// Builds the base class itself, so the reserved types 14 and 21 still get a scene instead of null.
std::unique_ptr<CGameScene> MakePlainScene(int32_t type) {
  return std::make_unique<CGameScene>(type);
}

// The scenes whose screens have no code yet, with the names their log line gives them.
struct ScreenlessRow {
  int32_t type;
  // Only the pointer is stored and passed on; string literals last for the whole run, so the scene
  // can keep it.
  const char* what;
};
// A row here takes effect only when the type's entry in kSceneMakers is MakeScreenlessScene; the
// two have to be changed together.
constexpr ScreenlessRow kScreenlessScenes[] = {
    {scene_type::kDataSave, "the data-save scene"},
};

std::unique_ptr<CGameScene> MakeScreenlessScene(int32_t type) {
  for (const ScreenlessRow& row : kScreenlessScenes)
    if (row.type == type) return std::make_unique<CScreenlessScene>(type, row.what);
  // A type sent to this maker without a row above still gets a plain scene, never null.
  return MakePlainScene(type);
}

// One maker per type, in type order.
constexpr std::array<SceneMaker, scene_type::kCount> kSceneMakers = {
    &MakeOwnScene<CCloseScene>,            // kClose
    &MakeOwnScene<CTitleScene>,            // kBoot
    &MakeOwnScene<CStartupScene>,          // kStartup
    &MakeOwnScene<CPhaseSelectScene>,      // kPhaseSelect
    &MakePassThroughScene,                 // kMonthPhase1
    &MakeOwnScene<CDelegatedPhaseScene>,   // kAiTurn
    &MakeOwnScene<CCommandPhaseScene>,     // kStrategy
    &MakePassThroughScene,                 // kMonthPhase4
    &MakeOwnScene<CKaisenBattleScene>,     // kFieldBattle
    &MakeOwnScene<CMonthTurnScene>,        // kMonthTurn
    &MakeOwnScene<CMainGameScene>,         // kMainGame
    &MakeOwnScene<CDataLoadScene>,         // kDataLoad
    &MakeScreenlessScene,                  // kDataSave
    &MakeOwnScene<CEditModeScene>,         // kEditMode
    &MakePlainScene,                       // kReserved14
    &MakeOwnScene<CSettingMenuScene>,      // kSettingMenu
    &MakeOwnScene<CGameOverScene>,         // kGameOver
    &MakeOwnScene<CAfterGameOverScene>,    // kAfterGameOver
    &MakeOwnScene<CHistoryReplayScene>,    // kHistoryReplay
    &MakeOwnScene<CAfterReplayScene>,      // kAfterReplay
    &MakeOwnScene<CGameSettingScene>,      // kGameSetting
    &MakePlainScene,                       // kReserved21
    &MakeOwnScene<CFirstBootScene>,        // kFirstBootSetting
    &MakeOwnScene<CPlayRecordScene>,       // kPlayRecord
    &MakeOwnScene<CHistEditScene>,         // kHistEdit
    &MakeOwnScene<CBushouDirectoryScene>,  // kBushouDirectory
    &MakeOwnScene<CPhotoPostScene>,        // kPhotoPost
};

}  // namespace

// Each call builds a new scene, which the caller owns.
std::unique_ptr<CGameScene> CreateTableScene(int32_t type) {
  // Has to come before the cast below: a type of -1 would turn into a huge unsigned index and read
  // far outside the table.
  if (!scene_type::IsValid(type)) return nullptr;
  // The type is the index, so the order of the makers is the mapping: type 26 picks the last
  // entry, CPhotoPostScene. Inserting or removing an entry shifts every type after it, and a list
  // shorter than kCount still compiles but leaves null makers at its end.
  return kSceneMakers[size_t(type)](type);
}
