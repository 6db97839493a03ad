// The map's and the battle's manager levels.
#include "game/world/map_managers.h"

#include <new>
#include <span>
#include <utility>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/relation_cache.h"
#include "lib/owinsys/system/process_log.h"

namespace {

// Brings levels of managers up in table order and takes them down in reverse, with one bit per
// step recording what has to be released. Simulation steps call their own functions; presentation
// steps go through the installed scene managers and are skipped while there are none. A successful
// start of the map level stores the form that both battle sets are then made with. Starting either
// battle set first releases both, so they are not up together. CMapManagerBlock supplies the map
// level's memory and gives it back last.
IMapSceneManagers* gMapSceneManagers = nullptr;
// The folder the formula step reads, for the one MapManagersInitFrom that runs it.
std::string gFormulaFolder;

// One step of a level: the simulation's own (init and release) or the presentation's.
struct ManagerStep {
  const char* what;
  // A null init marks a presentation step, and BringUp and TakeDown tell the two kinds apart by it
  // alone.
  bool (*init)(obgl::IMemoryAllocator* allocator);
  void (*release)();
  MapSceneStep scene;
  // Left out in the headless form.
  bool needsStage;
  // Brought up elsewhere (or by nobody), taken down with the level.
  bool releaseOnly;
};

constexpr ManagerStep SimStep(const char* what, bool (*init)(obgl::IMemoryAllocator*),
                              void (*release)()) {
  // The scene value here is only a filler, as it is read only for steps without an init function.
  return {what, init, release, MapSceneStep::kObjectDisplay, false, false};
}
constexpr ManagerStep SceneStep(const char* what, MapSceneStep step, bool needsStage = false,
                                bool releaseOnly = false) {
  return {what, nullptr, nullptr, step, needsStage, releaseOnly};
}

bool InitRelationCache(obgl::IMemoryAllocator* allocator) {
  return RelationCache::GetInstance().Init(allocator) != 0;
}
void ReleaseRelationCache() { RelationCache::GetInstance().Release(); }
bool InitObjectGrid(obgl::IMemoryAllocator* allocator) {
  return GetMapObjectGrid().Init(allocator);
}
void ReleaseObjectGrid() { GetMapObjectGrid().Release(); }

bool InitFormulaStore(obgl::IMemoryAllocator* allocator) {
  if (!GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, allocator)) return false;
  InstallFormulaValueTable();
  // The store must exist and the value table be installed before this. The load does not decide
  // the step's result: a folder yielding no formulas still succeeds and shows as 0 in the log.
  LoadFormulaFilesFrom(gFormulaFolder);
  CProcessLog::Instance().Printf("formulas: %d loaded\n", CountDefinedFormulas());
  return true;
}
void ReleaseFormulaStore() { GetFormulaStore().Release(); }

// The ring holds no pools: coming up empties its 16 records.
bool InitResumeRing(obgl::IMemoryAllocator*) {
  GetResumeStore().Reset();
  return true;
}
bool InitRecordLog(obgl::IMemoryAllocator* allocator) { return GetRecordLog().Init(allocator); }
void ReleaseRecordLog() { GetRecordLog().Release(); }

bool InitOccupancyGrid(obgl::IMemoryAllocator* allocator) {
  return GetOccupancyGrid().Init(allocator);
}
void ReleaseOccupancyGrid() { GetOccupancyGrid().Release(); }
bool InitGatherPoints(obgl::IMemoryAllocator* allocator) {
  return GetGatherPoints().Init(allocator);
}
void ReleaseGatherPoints() { GetGatherPoints().Release(); }
bool InitUnitManager(obgl::IMemoryAllocator* allocator) { return GetUnitManager().Init(allocator); }
void TermUnitManager() { GetUnitManager().Term(); }

// The order matters both ways: the relation cache is made before all other steps and released
// after them.
constexpr ManagerStep kMapLevelSteps[] = {
    SimStep("the relation cache", &InitRelationCache, &ReleaseRelationCache),
    SceneStep("the unit display", MapSceneStep::kObjectDisplay),
    SimStep("the map object grid", &InitObjectGrid, &ReleaseObjectGrid),
    SceneStep("the motion key tables", MapSceneStep::kMotionKeyTables, true),
    SceneStep("the battle resources", MapSceneStep::kBattleResources, true),
    SceneStep("the number popups", MapSceneStep::kNumberPopups),
    SceneStep("the effects and positional sounds", MapSceneStep::kEffectsAndSounds),
    SimStep("the formula store", &InitFormulaStore, &ReleaseFormulaStore),
    SimStep("the battle resume ring", &InitResumeRing, nullptr),
    SimStep("the battle record log", &InitRecordLog, &ReleaseRecordLog),
    SceneStep("the figure tables", MapSceneStep::kFigureTables),
    SceneStep("the effect geometry", MapSceneStep::kEffectGeometry),
};

constexpr ManagerStep kMapBattleSetSteps[] = {
    SceneStep("the map's figure motions", MapSceneStep::kMapFigureMotions, true),
    SceneStep("the map's battle resource pools", MapSceneStep::kMapBattlePools, true),
    SceneStep("the map's projectiles", MapSceneStep::kMapProjectiles),
    SceneStep("the ground offset tables", MapSceneStep::kGroundOffsets),
};

// Taken down in reverse: the unit manager, the projectiles, the pools of mask 2, the figure
// motions, the gathering points and the occupancy grid.
constexpr ManagerStep kBattleSetSteps[] = {
    SimStep("the sub-unit occupancy grid", &InitOccupancyGrid, &ReleaseOccupancyGrid),
    SimStep("the figure gathering points", &InitGatherPoints, &ReleaseGatherPoints),
    SceneStep("the battle's figure motions", MapSceneStep::kBattleFigureMotions, true),
    SceneStep("the battle resource pools", MapSceneStep::kBattlePools, true, true),
    SceneStep("the battle's projectiles", MapSceneStep::kBattleProjectiles),
    SimStep("the battle unit manager", &InitUnitManager, &TermUnitManager),
};

// A level: which of its steps came up, and the presentation they came up through.
struct ManagerLevel {
  std::span<const ManagerStep> steps;
  // Bit i stands for steps[i], so a level can hold at most 32 steps. The map level without scene
  // managers runs steps 0, 2, 7, 8 and 9, which gives 0x385.
  std::uint32_t upSteps = 0;
  bool up = false;
  // Kept from the start of the level, so that releases reach the object that made the steps even
  // if another one has been installed since. That object must outlive the level.
  IMapSceneManagers* scene = nullptr;
};

ManagerLevel gMapLevel{kMapLevelSteps};
ManagerLevel gMapBattleSet{kMapBattleSetSteps};
ManagerLevel gBattleSet{kBattleSetSteps};
MapManagerForm gForm = MapManagerForm::kWithStage;

void TakeDown(ManagerLevel& level) {
  // The index is compared before it is decremented, so the loop runs from the last step down to 0
  // without the unsigned counter wrapping.
  for (std::size_t i = level.steps.size(); i-- > 0;) {
    if ((level.upSteps >> i & 1u) == 0) continue;
    const ManagerStep& step = level.steps[i];
    if (step.release != nullptr) step.release();
    if (step.init == nullptr && level.scene != nullptr) level.scene->ReleaseStep(step.scene);
  }
  level.upSteps = 0;
  level.up = false;
  level.scene = nullptr;
}

// Runs the level's steps in order; at the first failure everything it brought up, the
// failing step included (a half-made manager gives back what it took), goes down again.
bool BringUp(ManagerLevel& level, obgl::IMemoryAllocator* allocator, MapManagerForm form) {
  level.scene = gMapSceneManagers;
  for (std::size_t i = 0; i < level.steps.size(); ++i) {
    const ManagerStep& step = level.steps[i];
    const bool scene = step.init == nullptr;
    if (scene && level.scene == nullptr) continue;
    if (step.needsStage && form == MapManagerForm::kHeadless) continue;
    // Set before the step runs, so that TakeDown also releases a step that fails. Release
    // functions must therefore cope with a manager that is only partly made.
    level.upSteps |= 1u << i;
    // The bit stays set although nothing was made here, so the scene managers may be asked to
    // release a step that was never brought up.
    if (step.releaseOnly) continue;
    const bool made = scene ? level.scene->InitStep(step.scene, allocator) : step.init(allocator);
    if (!made) {
      CProcessLog::Instance().Printf("map managers: %s cannot be made\n", step.what);
      TakeDown(level);
      return false;
    }
  }
  level.up = true;
  return true;
}

}  // namespace

IMapSceneManagers* SetMapSceneManagers(IMapSceneManagers* managers) {
  return std::exchange(gMapSceneManagers, managers);
}

bool MapManagersInit(obgl::IMemoryAllocator* allocator, MapManagerForm form) {
  return MapManagersInitFrom(allocator, GetFormulaFolder(), form);
}

bool MapManagersInitFrom(obgl::IMemoryAllocator* allocator, const std::string& formulaFolder,
                         MapManagerForm form) {
  // A level that is already up is kept as it is, and the allocator, folder and form passed are
  // ignored.
  if (gMapLevel.up) return true;
  gFormulaFolder = formulaFolder;
  const bool up = BringUp(gMapLevel, allocator, form);
  gFormulaFolder.clear();
  // Stored only on success, so a failed start leaves the form used by the battle sets unchanged.
  if (up) gForm = form;
  return up;
}

void MapManagersTeardown() {
  if (gMapLevel.up) TakeDown(gMapLevel);
}

bool MapManagersAreUp() { return gMapLevel.up; }

IMapSceneManagers* MapLevelSceneManagers() { return gMapLevel.up ? gMapLevel.scene : nullptr; }

std::int32_t CountDefinedFormulas() {
  FormulaStore& store = GetFormulaStore();
  std::int32_t defined = 0;
  for (std::int32_t id = 0; id < store.Size(); ++id) {
    const Formula* formula = store.GetFormula(id);
    if (formula != nullptr && !formula->IsEmpty()) ++defined;
  }
  return defined;
}

bool InitMapBattleSet(obgl::IMemoryAllocator* allocator) {
  // Also releases this set itself, so calling it again rebuilds the set instead of marking steps
  // twice.
  ReleaseBattleSet();
  ReleaseMapBattleSet();
  return BringUp(gMapBattleSet, allocator, gForm);
}

void ReleaseMapBattleSet() {
  if (gMapBattleSet.up) TakeDown(gMapBattleSet);
}

bool IsMapBattleSetUp() { return gMapBattleSet.up; }

bool InitBattleSet(obgl::IMemoryAllocator* allocator) {
  ReleaseMapBattleSet();
  ReleaseBattleSet();
  return BringUp(gBattleSet, allocator, gForm);
}

void ReleaseBattleSet() {
  if (gBattleSet.up) TakeDown(gBattleSet);
}

bool IsBattleSetUp() { return gBattleSet.up; }

// Makes the pools that the battle set's table lists as release only, so they go down with that
// set. Headless or without scene managers there is nothing to make, and that counts as success.
bool PrepareBattleResources(obgl::IMemoryAllocator* allocator) {
  if (!gBattleSet.up) return false;
  if (gForm == MapManagerForm::kHeadless || gBattleSet.scene == nullptr) return true;
  return gBattleSet.scene->InitStep(MapSceneStep::kBattlePools, allocator);
}

bool CMapManagerBlock::Init(MapManagerForm form) {
  Release();
  // This object's own level is gone by now, so a level still up was made elsewhere. It is used as
  // it stands, and block_ stays null.
  if (MapManagersAreUp()) return true;
  block_.reset(new (std::nothrow) std::uint8_t[kBlockBytes]);
  // The checks run left to right and stop at the first failure, so the managers are only started
  // on an allocator that was set up over a real block.
  if (!block_ || !allocator_.Initialize(block_.get(), kBlockBytes, 4, 4, 16) ||
      !MapManagersInit(&allocator_, form)) {
    Release();
    return false;
  }
  return true;
}

void CMapManagerBlock::Release() {
  // No block means this object did not start the map level, so a level made elsewhere is left
  // running.
  if (!block_) return;
  // The levels go down before the allocator is cleared and the block freed, because the map
  // level's managers were made with that allocator.
  ReleaseBattleSet();
  ReleaseMapBattleSet();
  MapManagersTeardown();
  allocator_.Clear();
  block_.reset();
}
