// The presentation's managers of the map and battle levels.
#include "game/battle/scene/map_scene_managers.h"

#include "game/battle/scene/sound_manager_channels.h"
#include "game/map/stage/stage_root.h"
#include "game/units/presentation/display/map_object_display.h"
#include "game/units/presentation/effect_handle_list.h"
#include "game/units/presentation/effect_slot_manager.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/units/presentation/popups/number_popup_overlay.h"
#include "game/units/presentation/projectiles/projectile_manager.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/units/presentation/resources/effect_geometry.h"
#include "game/units/presentation/sound_emitter_manager.h"

namespace {

// Figure motion scales, and projectile counts and arrow scales, of the two battle sets.
constexpr float kMapFigureScale = 0.0008f;
// Four and a half times the map level's scale. Both levels fill the same motion tables, each with
// its own scale.
constexpr float kBattleFigureScale = 0.0036f;
constexpr std::uint32_t kMapArrows = 320;
constexpr std::uint32_t kMapTrailPoints = 1280;
constexpr float kMapArrowScale = 0.15f;
constexpr std::uint32_t kBattleArrows = 1024;
constexpr std::uint32_t kBattleTrailPoints = 3072;
constexpr float kBattleArrowScale = 0.013f;

// The effect handles come up first because the slot manager is initialised with them. The channels
// are static since the sound manager keeps using them after this returns, until the release
// detaches them. A failure returns at once and leaves what was already initialised for the release
// step.
bool InitEffectsAndSounds(obgl::IMemoryAllocator* allocator) {
  static CSoundManagerChannels channels;
  CStageRoot* root = GetStageRoot();
  CEffectHandleList& effects = GetEffectHandleList();
  CSoundEmitterManager& sounds = GetSoundEmitterManager();
  if (effects.Init(allocator, root != nullptr ? &root->Effects() : nullptr) != 1) return false;
  if (GetEffectSlotManager().Init(allocator, &effects, &sounds, nullptr) != 1) return false;
  if (sounds.Init(allocator) != 1) return false;
  // Connected once the emitters are initialised; ReleaseEffectsAndSounds undoes it before
  // releasing them.
  sounds.SetChannels(&channels);
  return true;
}

// The map level's resources: the files (the first key table is the sprites' animation
// table), the pools and drawables of mask 4, and the stage's device events.
bool LoadBattleResources(obgl::IMemoryAllocator* allocator) {
  // Table 0 is taken from the motion key tables, so their step has to run before this one.
  CBattleResources& resources = GetBattleResources();
  resources.SetAnimationTable(&GetMotionKeyTables().Table(0));
  // The chain stops at its first failure: pools are not created without the files, nor drawables
  // built without the pools. Registration reports failure as a negative number, unlike the others.
  return resources.Load(allocator) && resources.CreatePools(allocator, kBattleMaskMap) &&
         resources.BuildDrawables(allocator, kBattleMaskMap) && resources.RegisterWithStage() >= 0;
}

// The loading undone in reverse: the stage's events go first, so none can reach resources being
// released, then drawables, pools and files. The animation table is dropped last, as it belongs to
// the motion key tables.
void UnloadBattleResources() {
  CBattleResources& resources = GetBattleResources();
  resources.UnregisterWithStage();
  resources.ReleaseDrawables(kBattleMaskMap);
  resources.ReleasePools(kBattleMaskMap);
  resources.Unload();
  resources.SetAnimationTable(nullptr);
}

// The pools and drawables of a battle set's mask, from a fresh frame.
bool CreateBattlePools(obgl::IMemoryAllocator* allocator, std::uint32_t mask) {
  // Shared by the map battle and the field battle, which differ just in the mask. The release must
  // be given the same mask as the creation.
  CBattleResources& resources = GetBattleResources();
  resources.BeginFrame();
  return resources.CreatePools(allocator, mask) && resources.BuildDrawables(allocator, mask);
}

// Drawables go before the pools, the reverse of their creation, and the active mask is cleared so
// that no released set stays selected.
void ReleaseBattlePools(std::uint32_t mask) {
  CBattleResources& resources = GetBattleResources();
  resources.BeginFrame();
  resources.ReleaseDrawables(mask);
  resources.ReleasePools(mask);
  resources.ClearActiveMask();
}

// The reverse of InitEffectsAndSounds. The slot manager was given the handle list and the
// emitters, so the handle list is released after it.
void ReleaseEffectsAndSounds() {
  CSoundEmitterManager& sounds = GetSoundEmitterManager();
  sounds.SetChannels(nullptr);
  sounds.Release();
  GetEffectSlotManager().Release();
  GetEffectHandleList().Release();
}

}  // namespace

// Brings up one manager per step and turns the various return conventions into one bool. The order
// of steps is the caller's: the battle resources need the motion key tables first.
bool CMapSceneManagers::InitStep(MapSceneStep step, obgl::IMemoryAllocator* allocator) {
  switch (step) {
    case MapSceneStep::kObjectDisplay:
      return GetObjectDisplay().Init(allocator);
    case MapSceneStep::kMotionKeyTables:
      return GetMotionKeyTables().Load(allocator) == 1;
    case MapSceneStep::kBattleResources:
      return LoadBattleResources(allocator);
    case MapSceneStep::kEffectsAndSounds:
      return InitEffectsAndSounds(allocator);
    case MapSceneStep::kFigureTables:
      return GetFigureTableSet().InitMapTables(allocator);
    case MapSceneStep::kMapFigureMotions:
      // The map and battle steps initialise the same tables object, so the two levels' motions
      // cannot be held at once. The projectile steps share one manager in the same way.
      return GetFigureMotionTables().Init(allocator, kFigureMotionMapLevel, kMapFigureScale);
    case MapSceneStep::kEffectGeometry:
      // Has no result to test, so this step always succeeds.
      InitMarkerScratchVertices();
      return true;
    case MapSceneStep::kMapBattlePools:
      return CreateBattlePools(allocator, kBattleMaskMapBattle);
    case MapSceneStep::kGroundOffsets:
      return GetFigureTableSet().InitGroundOffsets(allocator);
    case MapSceneStep::kBattleFigureMotions:
      return GetFigureMotionTables().Init(allocator, kFigureMotionBattleLevel, kBattleFigureScale);
    case MapSceneStep::kBattlePools:
      return CreateBattlePools(allocator, kBattleMaskField);
    case MapSceneStep::kNumberPopups:
      return GetNumberPopupOverlay().Init(allocator, number_popups::kPoolSize);
    case MapSceneStep::kMapProjectiles:
      return GetProjectileManager().Init(allocator, kMapArrows, kMapTrailPoints, kMapArrowScale);
    case MapSceneStep::kBattleProjectiles:
      return GetProjectileManager().Init(allocator, kBattleArrows, kBattleTrailPoints,
                                         kBattleArrowScale);
  }
  // Reached just by a value that names none of the steps above.
  return false;
}

// Undoes one step. Where two steps share an object their cases share a release, while the battle
// pools stay apart because each needs its own mask.
void CMapSceneManagers::ReleaseStep(MapSceneStep step) {
  switch (step) {
    case MapSceneStep::kObjectDisplay:
      GetObjectDisplay().Term();
      break;
    case MapSceneStep::kMotionKeyTables:
      GetMotionKeyTables().Release();
      break;
    case MapSceneStep::kBattleResources:
      UnloadBattleResources();
      break;
    case MapSceneStep::kEffectsAndSounds:
      ReleaseEffectsAndSounds();
      break;
    case MapSceneStep::kFigureTables:
      GetFigureTableSet().ReleaseMapTables();
      break;
    case MapSceneStep::kMapFigureMotions:
    case MapSceneStep::kBattleFigureMotions:
      GetFigureMotionTables().Release();
      break;
    case MapSceneStep::kGroundOffsets:
      GetFigureTableSet().ReleaseGroundOffsets();
      break;
    case MapSceneStep::kMapBattlePools:
      ReleaseBattlePools(kBattleMaskMapBattle);
      break;
    case MapSceneStep::kBattlePools:
      ReleaseBattlePools(kBattleMaskField);
      break;
    case MapSceneStep::kNumberPopups:
      GetNumberPopupOverlay().Release();
      break;
    case MapSceneStep::kMapProjectiles:
    case MapSceneStep::kBattleProjectiles:
      GetProjectileManager().Release();
      break;
    // The scratch vertices hold nothing to give back.
    case MapSceneStep::kEffectGeometry:
      break;
  }
}

// The sounds advance by the frame's time; the two effect managers take none. Popups are left out,
// since AdvancePopups moves them on a time of its own.
void CMapSceneManagers::BeginFrame(std::uint32_t deltaMs) {
  GetSoundEmitterManager().Update(static_cast<std::int32_t>(deltaMs));
  GetEffectHandleList().SweepEffects();
  GetEffectSlotManager().Update();
}

void CMapSceneManagers::AdvancePopups(std::uint32_t deltaMs) {
  GetNumberPopupOverlay().Update(deltaMs);
}

void CMapSceneManagers::DrawPopups() { GetNumberPopupOverlay().Draw(); }

// The same display that the object display step initialises; the caller gets a pointer and no
// ownership.
CMapManagerBase* CMapSceneManagers::DisplayManager() { return &GetObjectDisplay(); }

CMapSceneManagers& GetMapSceneManagers() {
  static CMapSceneManagers managers;
  return managers;
}
