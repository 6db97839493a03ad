// CSceneryTable: every piece of scenery the strategy map shows as 3D models (district
// buildings, town blocks, rows of small houses, single decorations), one SceneryEntry each in
// a fixed table of 120,000. An entry owns a run of model instances in the shared instance
// pool (scenery_instances.h) that its generator fills for its kind and detail state. The
// table files the entries in a grid of the main terrain's blocks, so that the per-frame
// passes only look at the cells near the camera: the visibility, detail and draw pass
// (scenery_draw.cpp), which turns far town blocks into impostor quads
// (scenery_impostors.h), and the effect attachments (scenery_effects.cpp).
//
// The strategy-map renderer holds the table; the map's unit display adds and removes the
// objects and keeps the returned indices. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "lib/owinsys/system/random.h"

class CMapEffect;
class CMapEffectManager;
class CSceneryImpostorBatch;
struct SceneryInstance;
struct StageFrameState;

inline constexpr std::uint32_t kSceneryCapacity = 120000;
// Kinds 0..56 are in use; 255 (any value above 56) marks a free entry.
inline constexpr std::uint32_t kSceneryKindCount = 57;
inline constexpr std::uint8_t kSceneryFreeKind = 255;
// Detail states beside the levels 0, 1 and 2: hidden by the owner (kept until the owner
// changes it) and not shown (initial, culled or too far).
inline constexpr std::uint8_t kSceneryDetailHidden = 254;
inline constexpr std::uint8_t kSceneryDetailNone = 255;
// firstInstance of an entry that owns no instances.
inline constexpr std::uint16_t kSceneryNoRun = 0xFFFF;
// Entry flag bits: standing on a dark terrain cell; tint requests 1..4; tint 5.
inline constexpr std::uint8_t kSceneryFlagDark = 0x01;
inline constexpr std::uint8_t kSceneryFlagTint5 = 0x20;

// Kind ranges and the validity tests the owner and the passes share.
constexpr bool IsDistrictSceneryKind(std::uint32_t kind) { return kind >= 3 && kind <= 44; }
constexpr bool IsSpecialSceneryKind(std::uint32_t kind) { return kind >= 45 && kind <= 53; }
// District and special kinds: first in their cell, an effect pass at once, effects first.
constexpr bool IsBuildingSceneryKind(std::uint32_t kind) { return kind >= 3 && kind <= 53; }
constexpr bool IsSceneryKindInUse(std::uint32_t kind) { return kind < kSceneryKindCount; }
constexpr bool IsTownBlockSceneryKind(std::uint32_t kind) { return kind == 1 || kind == 2; }

// What the owner describes an object with. Only the low byte of each integer is stored.
struct SceneryDesc {
  std::int32_t kind = 0;
  std::int32_t variant = 0;
  std::int32_t level = 0;
  std::int32_t mode = 0;
  float x = 0.0f;
  float z = 0.0f;
  float scale = 1.0f;
  float rotation = 0.0f;  // radians, any value
  std::int32_t param = 0;
};

// One placed object. A free entry has kind 255 and every other field at its rest value.
struct SceneryEntry {
  std::uint8_t kind = kSceneryFreeKind;
  // The owner's variant; no generator reads it.
  std::uint8_t variant = 0;
  // Development level; town blocks use min(level, 5).
  std::uint8_t level = 0;
  // 0, 1, 2 the level the detail pass chose; 254 hidden by the owner; 255 not shown.
  std::uint8_t detailState = kSceneryDetailNone;
  // 0 the kind's own models; 1, 2, 3 the shared district-state models; other values none.
  std::uint8_t mode = 0;
  // The generators' parameter: the size code of town blocks and rows.
  std::uint8_t param = 0;
  // kSceneryFlagDark, bits 1..4 tint requests 1..4, kSceneryFlagTint5.
  std::uint8_t flags = 0;
  // Slots of the run, 0..12; 0 exactly when firstInstance is kSceneryNoRun.
  std::uint8_t instanceCount = 0;
  std::uint16_t firstInstance = kSceneryNoRun;
  // About the vertical axis in units of 2 degrees, 0..179.
  std::uint8_t angle = 0;
  // Hundredths: 100 is 1.0.
  std::uint8_t scale = 0;
  // y is the terrain height at (x, z) when the entry was filled.
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  bool IsUsed() const { return IsSceneryKindInUse(kind); }
  // Fills the entry from the description (detail state 255, no instances, rotation into
  // units of 2 degrees, scale into hundredths) and, for a kind other than 0, rebuilds and
  // sets the dark-cell flag. Always true.
  bool Init(const SceneryDesc& desc);
  // Regenerates the instances for the current detail state, kind, mode and flags
  // (scenery_instances.cpp): detail states 2 and above keep none.
  void Rebuild();
  // Sets kSceneryFlagDark when the position lies on a dark cell of the main terrain.
  void UpdateTerrainFlag();
  // The entry's rotation in radians, in [-pi, pi).
  float RotationRadians() const;
  // The pool slot firstInstance + n, null when that lies beyond the pool or no pool is
  // published.
  SceneryInstance* Instance(std::uint32_t n) const;
};

// One grid cell: the entries whose position lies in it, buildings first.
struct SceneryCell {
  std::vector<SceneryEntry*> entries;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float centreZ = 0.0f;
};

// The model render queue of the field scene's draw commands: one command per scenery
// instance with its draw bucket and optional RGBA colour multiplier.
class ISceneryDrawQueue {
 public:
  virtual ~ISceneryDrawQueue() = default;
  // The model of the type drawn at world: sub-mesh 0, flags 0, depth bias 0; colour null
  // for none.
  virtual void QueueModelDraw(std::uint32_t modelType, const Matrix44& world, std::uint32_t bucket,
                              const Vector4* colour) = 0;
};

// What the renderer hands the table at stage set-up.
struct SceneryTableLinks {
  // The renderer: kept, not read.
  const void* owner = nullptr;
  // Where the draw pass queues its model draws; null draws nothing.
  ISceneryDrawQueue* drawQueue = nullptr;
  // The renderer's impostor batch the detail pass fills; null makes no impostors.
  CSceneryImpostorBatch* impostors = nullptr;
  // The map effect player of the attached effects; null attaches none.
  CMapEffectManager* effects = nullptr;
  // The stage's random stream, which the effect chances and scales draw from (never the
  // game's sequence); null uses the table's own stream.
  CRandomStream* random = nullptr;
};

// An attached effect's key: ordered by entry index, then instance number.
struct SceneryEffectKey {
  std::uint32_t entry = 0;
  std::uint32_t instance = 0;
  auto operator<=>(const SceneryEffectKey&) const = default;
};

// Effects attached at most, frames between expiry and spawn passes, the free effect id.
inline constexpr std::uint32_t kSceneryEffectCapacity = 15;
inline constexpr std::uint32_t kSceneryEffectPeriod = 300;
inline constexpr std::int32_t kSceneryNoEffect = 319;
// The effect a model type carries, kSceneryNoEffect for none (scenery_effects.cpp).
std::int32_t SceneryEffectIdForType(const SceneryInstance& slot);

// The main terrain's ground height at world (x, z); 0 outside it or without a terrain.
float SceneryGroundHeight(float x, float z);
// Radians brought into [-pi, pi) by whole turns; 0 for a value that is not finite.
float WrapSceneryRotation(float radians);

// a + k (b - a) / n for a uniform k in 0..n - 1 from the stream: n equal steps in [a, b).
// n = 0 has no steps: a, without a draw.
float RandomInRange(CRandomStream& random, float a, float b, std::uint32_t n);

class CSceneryTable {
 public:
  CSceneryTable();
  // Drops the effect map without stopping its effects.
  ~CSceneryTable();
  CSceneryTable(const CSceneryTable&) = delete;
  CSceneryTable& operator=(const CSceneryTable&) = delete;

  // At stage set-up, after the instance pool exists: keeps the links, clears the effect
  // suspension, timer and request, and builds the grid.
  void Setup(const SceneryTableLinks& links);
  // One cell per block of the main terrain, from world (0, 0); cells keep their lists.
  void BuildGrid();
  // index below 120,000 is the slot to fill (refused with -1 when it is in use), any other
  // takes the next free slot after the rotating cursor. The entry index; -1 when none is
  // free or the kind's low byte is not a kind in use.
  std::int32_t Add(const SceneryDesc& desc, std::uint32_t index = kSceneryCapacity);
  // Detaches every effect of the entry, takes it out of its list, frees it and its run.
  // Indices of 120,000 and more, and free entries, change nothing.
  void Remove(std::uint32_t index);
  // At stage release: frees every entry and its run and empties the kind-0 list, the cell
  // lists and the visible list. The effect map stays.
  void Reset();
  // The cell under (x, z); points a little below 0 (within a cell) fall into column or row
  // 0. Null outside the grid.
  SceneryCell* FindCell(float x, float z);
  // Into the cell under the entry: buildings at the front (they ask for an effect pass),
  // others at the back; nothing outside the grid or when already listed.
  void InsertIntoCell(SceneryEntry* entry);

  // ---- the frame's visibility, detail and draw pass (scenery_draw.cpp)
  // The visible cells, their entries' detail levels, then one model draw per instance of
  // the nearest objects, at most kSceneryDrawBudget a frame.
  void DrawInstances(const StageFrameState& frame);
  // The cells within the visible radius of the eye whose block state is below 6, nearest
  // first; entries of cells that left it lose their instances.
  void UpdateVisibleCells(const StageFrameState& frame);
  // Each visible entry's detail level from its distance and the widened view, the
  // impostor items of far town blocks, then the impostor batch's build.
  void UpdateDetailLevels(const StageFrameState& frame);

  // ---- effect attachments (scenery_effects.cpp)
  // Per frame: restarts finished effects, and every kSceneryEffectPeriod frames (or at
  // once after a request) lets some expire and spawns new ones in the visible cells.
  void UpdateEffects();
  // Plays the type's effect on the instance, replacing an effect under the same key.
  void AttachEffect(std::uint32_t entry, std::uint32_t instance, std::int32_t effectId);
  // Stops and forgets the instance's effect.
  void DetachEffect(std::uint32_t entry, std::uint32_t instance);
  // While set the effect update does nothing (around a blocking load).
  void SetEffectsSuspended(bool suspended) { effectsSuspended_ = suspended ? 1 : 0; }
  // The next effect update runs its expiry and spawn passes at once (as adding a building
  // does).
  void RequestEffectPass() { effectPassRequested_ = 1; }
  // The event window query (until the event presentation answers it, false).
  void SetEventWindowQuery(std::function<bool()> query) { eventWindowOpen_ = std::move(query); }

  // ---- accessors
  // Null for 120,000 and above.
  SceneryEntry* Entry(std::uint32_t index);
  const SceneryEntry* Entry(std::uint32_t index) const;
  std::uint32_t IndexOf(const SceneryEntry* entry) const;
  const std::vector<SceneryEntry*>& KindZeroList() const { return kindZeroList_; }
  std::uint32_t GridColumns() const { return gridColumns_; }
  std::uint32_t GridRows() const { return gridRows_; }
  float CellWidth() const { return cellWidth_; }
  float CellDepth() const { return cellDepth_; }
  // Cell (column, row), null outside the grid.
  SceneryCell* Cell(std::uint32_t column, std::uint32_t row);
  const std::vector<SceneryCell*>& VisibleCells() const { return visibleCells_; }
  // Where the next free-slot search starts.
  std::uint32_t Cursor() const { return cursor_; }
  const SceneryTableLinks& Links() const { return links_; }
  const std::map<SceneryEffectKey, CMapEffect*>& Effects() const { return effects_; }
  std::uint32_t EffectTimer() const { return effectTimer_; }
  bool EffectPassRequested() const { return effectPassRequested_ != 0; }
  // The stream the table's unkeyed draws come from: the stage's, or the table's own.
  CRandomStream& Random() { return links_.random != nullptr ? *links_.random : ownRandom_; }

 private:
  // Plays the effect at the instance (offset and scale by its model type) with the
  // instance's world matrix as parent; null when the player starts none.
  CMapEffect* PlayInstanceEffect(std::int32_t effectId, const SceneryInstance& slot);
  bool IsEventWindowOpen() const { return eventWindowOpen_ && eventWindowOpen_(); }
  // Frees the entry (kind 255) and its run.
  static void FreeEntry(SceneryEntry& entry);

  std::vector<SceneryEntry> entries_;
  std::vector<SceneryEntry*> kindZeroList_;
  SceneryTableLinks links_;
  std::int32_t effectsSuspended_ = 0;
  std::uint32_t gridColumns_ = 0;
  std::uint32_t gridRows_ = 0;
  float cellWidth_ = 0.0f;
  float cellDepth_ = 0.0f;
  std::vector<SceneryCell> cells_;
  std::vector<SceneryCell*> visibleCells_;
  std::map<SceneryEffectKey, CMapEffect*> effects_;
  std::uint32_t effectTimer_ = 0;
  std::int32_t effectPassRequested_ = 0;
  std::uint32_t cursor_ = 0;
  std::function<bool()> eventWindowOpen_;
  CRandomStream ownRandom_;
};
