// The program's layer of the map interface's answers over the game view's.
#include "game/app/program_map_ui_answers.h"

#include <memory>

#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/battle/scene/kaisen_map_view.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_box_select.h"
#include "game/month/main_game_scene.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

namespace {

// The unit flags of a unit that is hidden or inside a base.
constexpr std::uint32_t kUnitOutOfSightFlags =
    CButai::kFlagTurnOnly | CButai::kFlagSeeksEnemy | CButai::kFlagSeeksFriend;

// The time-running scene while it is the current one.
CMainGameScene* CurrentMainGameScene() {
  // The scene must exist and also be the scene manager's current one. While another scene is
  // current, the hover pause therefore reads as off and setting it does nothing.
  CMainGameScene* scene = GetMainGameScene();
  return scene != nullptr && CSceneManager::Instance().GetCurrentScene() == scene ? scene : nullptr;
}

gfx9::D3DXVECTOR3 ToVector(const Vector4& v) { return {v.x, v.y, v.z}; }

// Owns both layers, while the seam setters hold plain pointers to them. A layer has to be taken
// out of its setter before this holder is emptied.
struct InstalledProgramUiAnswers {
  std::unique_ptr<CProgramMapUiSeams> map;
  std::unique_ptr<CProgramDialogSeams> dialogs;
};

InstalledProgramUiAnswers& InstalledProgramMapUi() {
  static InstalledProgramUiAnswers installed;
  return installed;
}

}  // namespace

bool CProgramMapUiSeams::IsInObjectList(const CMapObject* object) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr || object == nullptr) return false;
  // The object is compared by address and never read, so a pointer the list does not hold simply
  // gives false.
  for (const CMapObject* listed : state->MapObjectList)
    if (listed == object) return true;
  return false;
}

bool CProgramMapUiSeams::AreEffectTasksRunning() {
  const screen_effect_task_manager* tasks = GetScreenEffectTaskManager();
  return tasks != nullptr && tasks->GetTaskCount() != 0;
}

map_target_facts CProgramMapUiSeams::DescribeTarget(const CMapObject* object) {
  map_target_facts facts;
  // A null or inactive object returns the facts with their default values, before anything is read
  // from it.
  if (!IsActiveMapObject(object)) return facts;
  facts.world = ToVector(CKaisenMapView::ObjectWorldPoint(object));
  const auto* unit = object->IsButai() ? static_cast<const CButai*>(object) : nullptr;
  // Only a unit can be held. A unit off the map gets held true and present false, though its world
  // point is still filled in; an active object of another kind is always present.
  facts.held = unit != nullptr && !unit->IsOnMap();
  facts.present = !facts.held;
  return facts;
}

bool CProgramMapUiSeams::IsMapEffectManagerReady() {
  CStageRoot* root = GetStageRoot();
  // A missing stage root counts as not ready, so callers need no check of their own.
  return root != nullptr && root->Effects().IsInitialized();
}

bool CProgramMapUiSeams::IsUnitOutOfSight(const CButai* unit) {
  return unit != nullptr && unit->HasFlags(kUnitOutOfSightFlags);
}

bool CProgramMapUiSeams::IsHoverPaused() {
  const CMainGameScene* scene = CurrentMainGameScene();
  return scene != nullptr && scene->IsHoverPause();
}

void CProgramMapUiSeams::SetHoverPause(bool on) {
  if (CMainGameScene* scene = CurrentMainGameScene()) scene->SetHoverPause(on);
}

bool CProgramMapUiSeams::IsSelectedTargetOwn() {
  const CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return false;
  const CEntityRef target = view->GetMapTarget();
  // A facility's reference also names its base's map object: the facility decides.
  if (const CShisetsuObj* facility = target.GetShisetsuObjRaw(); facility != nullptr) {
    const CSeiryoku* owner = facility->GetOwnerClan();
    return owner != nullptr && owner->IsPlayer();
  }
  const CMapObject* object = target.GetMapObjectDirect();
  // Reached only when the target names no facility. The object must then be a unit: a base of the
  // player's clan, selected as a plain map object, gives false.
  return object != nullptr && object->IsButai() && object->IsPlayerClan();
}

int32_t CProgramMapUiSeams::GetMapCursorKind() { return GetUiHost().GetCursorKind(); }

void CProgramMapUiSeams::SetMapCursorKind(int32_t kind) { GetUiHost().SetCursorKind(kind); }

bool CProgramMapUiSeams::IsTutorialActionAllowed(int32_t action) {
  const CWorld* world = GetWorld();
  // Without a world, or with the tutorial inactive, every action is allowed. The order of the
  // tests keeps the tutorial from being asked through a null world.
  return world == nullptr || !world->GetTutorial().IsActive() ||
         world->GetTutorial().IsActionAllowed(action) != 0;
}

// The leading :: picks the free function; without it the method would call itself without end.
bool CProgramMapUiSeams::IsTutorialRunning() { return ::IsTutorialRunning(); }

bool CProgramMapUiSeams::TestUnitCapability(const CButai* unit, int32_t test) {
  // The test number is a position in kArmyPanelTestCommands, not a command itself. The range check
  // must come before the table is read, and a number outside it counts as not available.
  if (test < 0 || test >= int32_t(std::size(kArmyPanelTestCommands))) return false;
  return ButaiCommandAvailable(unit, kArmyPanelTestCommands[test]) != 0;
}

bool CProgramMapUiSeams::IsOrderInProgress(const CButai* unit, int32_t kind) {
  // The query fills both variables, and only the on state is passed on. The start values are the
  // answer if the query leaves them untouched.
  bool on = false;
  float progress = 0.0f;
  QueryButaiCommandState(on, progress, unit, kind);
  return on;
}

bool CProgramMapUiSeams::IsMapViewOrderLocked() {
  const CMapBoxSelect* box = GetBoxSelect();
  // In the selected state two entries in either list are enough: 2 candidates with 1 chosen lock
  // the orders, 1 with 1 does not.
  return box != nullptr && box->GetState() == box_select::State::kSelected &&
         (box->Candidates().size() >= 2 || box->Chosen().size() >= 2);
}

base_panel_cost_facts CProgramMapUiSeams::DescribeBaseCosts(const CKyoten* base) {
  base_panel_cost_facts facts;
  if (!IsActiveMapObject(base)) return facts;
  const CGundan* corps = base->GetGundan();
  // False also for a base without a corps, which matters for the availability below.
  const bool lordCorps = corps != nullptr && corps->IsPlayerLordCorps();
  facts.base_value = SortieTroopsByOption(base, 0);
  facts.percent = {GetParam(ParamId::BUTAI_CARRY_GUNBA_PARAM),
                   GetParam(ParamId::BUTAI_CARRY_TEPPOU_PARAM)};
  // A base without a corps reports a stock of 0 for both instead of reading through null.
  facts.corps_stock = {corps != nullptr ? corps->GetHorses() : 0,
                       corps != nullptr ? corps->GetGuns() : 0};
  // Same order as in corps_stock, horses and then guns. The two sortie switches count only for the
  // player's lord corps; for any other corps, or none, both entries are true.
  facts.available = {!lordCorps || IsSortieHorsesOn(), !lordCorps || IsSortieGunsOn()};
  const CSeiryoku* owner = base->GetSeiryoku();
  facts.clan_flag = owner != nullptr && owner->IsPlayer();
  facts.base_field = !base->GetResidents().empty();
  return facts;
}

bool CProgramDialogSeams::IsTutorialRunning() { return ::IsTutorialRunning(); }

void InstallProgramMapUiAnswers() {
  InstalledProgramUiAnswers& installed = InstalledProgramMapUi();
  // A second call must stop here. The current seams would be the layer already installed, and
  // replacing it would destroy the object the new layer wraps.
  if (installed.map != nullptr) return;
  // The layer wraps whatever seams are current at this moment, so the game view's must be
  // installed earlier. It is built before the setter runs, or it would wrap itself.
  installed.map = std::make_unique<CProgramMapUiSeams>(GetMapUiSeams());
  SetMapUiSeams(installed.map.get());
  installed.dialogs = std::make_unique<CProgramDialogSeams>(GetDialogSeams());
  SetDialogSeams(installed.dialogs.get());
}

void RemoveProgramMapUiAnswers() {
  InstalledProgramUiAnswers& installed = InstalledProgramMapUi();
  if (installed.map == nullptr) return;
  // Unhooked only while this layer is the current one; seams that someone else set later stay in
  // place.
  if (&GetDialogSeams() == installed.dialogs.get()) {
    IDialogSeams* inner = &installed.dialogs->Inner();
    // When the wrapped seams are the recorder, null is passed in its place, so the recorder is not
    // set as an installed object. The map seams below follow the same rule.
    SetDialogSeams(inner == &GetDialogSeamRecorder() ? nullptr : inner);
  }
  if (&GetMapUiSeams() == installed.map.get()) {
    IMapUiSeams* inner = &installed.map->Inner();
    SetMapUiSeams(inner == &GetMapUiSeamRecorder() ? nullptr : inner);
  }
  // Comes last because the steps above still read Inner() and compare addresses. It destroys both
  // layers and leaves map null, which lets a later install run again.
  installed = {};
}
