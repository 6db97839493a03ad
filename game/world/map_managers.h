// The long-lived managers of the strategy map and the field battle, in three levels, each
// brought up on an engine allocator that its caller hands in and taken down in reverse:
// - the map level, on the map heap for the stage's life: the relation cache, the grid of
//   map objects, the formula store (filled from the formula files), the resume ring, the
//   battle record log and the presentation's managers;
// - the map-level battle set, on the map heap: the figures and projectiles of the army
//   units on the strategy map;
// - the battle set, on the battle heap for one battle: the battle units' tables and manager
//   with the battle's figures and projectiles.
// The two battle sets exclude each other: each one's Init takes the other down first. The
// presentation's managers live above the simulation and come in through IMapSceneManagers,
// step by step in their places of the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/memory_allocator.h"

class CMapManagerBase;

// The presentation's steps of the three levels.
enum class MapSceneStep : std::int32_t {
  // The map level.
  kObjectDisplay,     // the army units' display manager
  kMotionKeyTables,   // the figures' 13 key tables
  kBattleResources,   // the resource tables, the pools and drawables of mask 4, registered
                      // with the stage renderer
  kNumberPopups,      // 512 floating numbers
  kEffectsAndSounds,  // the effect handles, the effect slots and the positional sounds
  kFigureTables,      // the scatter table, the two sway groups and the formation slots
  kEffectGeometry,    // the normals of the effect geometry's scratch vertices
  // The map-level battle set.
  kMapFigureMotions,  // the figure motions of mask 1
  kMapBattlePools,    // the resources' pools and drawables of mask 1
  kMapProjectiles,    // 320 arrows, 1,280 trail points
  kGroundOffsets,     // the three ground-offset tables
  // The battle set.
  kBattleFigureMotions,  // the figure motions of mask 2
  kBattlePools,          // the resources' pools and drawables of mask 2 (PrepareBattleResources)
  kBattleProjectiles,    // 1,024 arrows, 3,072 trail points
};

// The presentation's managers of the levels.
class IMapSceneManagers {
 public:
  // Brings one step's managers up on the allocator; false when one cannot take its pools
  // (what it took is given back by ReleaseStep, which follows).
  virtual bool InitStep(MapSceneStep step, obgl::IMemoryAllocator* allocator) = 0;
  // Takes the step's managers down; nothing for what is not up.
  virtual void ReleaseStep(MapSceneStep step) = 0;

  // Per frame, with the active manager's last frame time: the positional sounds advance,
  // finished effects are swept and the effect slots update.
  virtual void BeginFrame(std::uint32_t deltaMs) = 0;
  // The floating number popups advance, and are drawn.
  virtual void AdvancePopups(std::uint32_t deltaMs) = 0;
  virtual void DrawPopups() = 0;
  // The army units' display manager, which owns the map while no battle runs.
  virtual CMapManagerBase* DisplayManager() = 0;

 protected:
  ~IMapSceneManagers() = default;
};

// Installs the presentation's managers (null: none); returns the previous ones. A level
// takes its steps down through the managers it brought them up with.
IMapSceneManagers* SetMapSceneManagers(IMapSceneManagers* managers);

// With the stage every step runs; a headless game leaves out the steps that need the
// stage's data and device (the key tables, the battle resources, the figure motions and
// the resources' pools of the battle sets).
enum class MapManagerForm : std::int32_t { kWithStage, kHeadless };

// Brings the map level up on the allocator, once until MapManagersTeardown. The formula
// store gets the world-reading value opcodes and the formula files; the process log tells
// how many formulas came. False, with nothing left up, at the first step that fails.
bool MapManagersInit(obgl::IMemoryAllocator* allocator,
                     MapManagerForm form = MapManagerForm::kWithStage);
// The same with the formula files read from `formulaFolder` instead of the formula folder
// (GetFormulaFolder).
bool MapManagersInitFrom(obgl::IMemoryAllocator* allocator, const std::string& formulaFolder,
                         MapManagerForm form = MapManagerForm::kWithStage);
// Takes the map level down in reverse order; nothing when it is not up.
void MapManagersTeardown();
bool MapManagersAreUp();
// The presentation's managers the map level came up with; null while it is down or came
// up without them.
IMapSceneManagers* MapLevelSceneManagers();
// Formulas of the store that hold an expression.
std::int32_t CountDefinedFormulas();

// The map-level battle set (the battle set is taken down first). False, with nothing of
// it left up, at the first step that fails.
bool InitMapBattleSet(obgl::IMemoryAllocator* allocator);
void ReleaseMapBattleSet();
bool IsMapBattleSetUp();
// The battle set (the map-level battle set is taken down first), the same way.
bool InitBattleSet(obgl::IMemoryAllocator* allocator);
void ReleaseBattleSet();
bool IsBattleSetUp();
// The battle's resource pools and drawables of mask 2, once the battle set is up (the
// deployment calls it); false when either cannot be made.
bool PrepareBattleResources(obgl::IMemoryAllocator* allocator);

// The map heap without a stage: a private block of 3.25 MiB and the map level in its
// headless form on it, for a game that runs without a window. When the map level is up
// already (a stage brought it up) the block leaves it to its owner.
class CMapManagerBlock {
 public:
  static constexpr std::size_t kBlockBytes = 3407872;

  CMapManagerBlock() = default;
  ~CMapManagerBlock() { Release(); }
  CMapManagerBlock(const CMapManagerBlock&) = delete;
  CMapManagerBlock& operator=(const CMapManagerBlock&) = delete;

  // Reserves the block and runs MapManagersInit on it; false when either fails (the block
  // is given back). True without a block when the map level is up already.
  bool Init(MapManagerForm form = MapManagerForm::kHeadless);
  void Release();
  bool OwnsManagers() const { return block_ != nullptr; }

 private:
  std::unique_ptr<std::uint8_t[]> block_;
  obgl::CMemoryAllocator allocator_;
};
