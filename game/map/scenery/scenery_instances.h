// The scenery's model instances: one process-wide pool of 5,000 slots shared by every object
// of the scenery table, each object owning one run of at most 12 consecutive slots; the rule
// that turns an object's kind, mode and detail level into a model type of the stage's model
// table; the single-instance generator of most kinds; the tint colours; and the footprint
// radius of each kind. SceneryEntry::Rebuild (scenery_instances.cpp) regenerates an object's
// run whenever its detail state or flags change. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/math/matrix_builders.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/scenery/scenery_table.h"

class CMapSceneryModelLibrary;

inline constexpr std::uint32_t kSceneryInstanceCapacity = 5000;
// The most slots one object's run holds: the generators' output capacity.
inline constexpr std::uint32_t kSceneryRunCapacity = 12;
// Model types of the stage's model table; a type above the last means no model.
inline constexpr std::uint32_t kStageModelTypeCount = 463;
inline constexpr std::uint16_t kSceneryNoType = 0xFFFF;
// A slot's tint 0..5 selects a colour of kSceneryTintColours; 7 (any value above 5) none.
inline constexpr std::uint8_t kSceneryNoTint = 7;
// FindFreeRun's answer when no run fits.
inline constexpr std::uint32_t kSceneryNoFreeRun = 0xFFFF;

constexpr bool IsStageModelTypeValid(std::uint32_t type) { return type < kStageModelTypeCount; }
constexpr bool IsHouseModelType(std::uint32_t type) { return type >= 158 && type <= 185; }
constexpr bool IsDistrictModelType(std::uint32_t type) { return type < 84; }
constexpr bool IsSpecialModelType(std::uint32_t type) { return type >= 433 && type <= 450; }

// RGBA colour multipliers handed with each draw command, by tint.
inline constexpr std::array<Vector4, 6> kSceneryTintColours{{
    {0.4f, 0.4f, 0.4f, 1.0f},
    {0.5f, 0.65f, 0.4f, 1.0f},
    {2.0f, 2.0f, 1.1f, 1.0f},
    {3.6f, 3.7f, 3.2f, 1.0f},
    {0.25f, 0.35f, 0.25f, 1.0f},
    {5.0f, 5.0f, 1.0f, 1.0f},
}};

// What a generator writes for one instance.
struct SceneryInstanceDesc {
  std::int32_t type = -1;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float scale = 1.0f;
  float rotation = 0.0f;  // radians
};

// A model type's bounding box from the stage's model table: false when the type has none.
using SceneryTypeBounds = std::function<bool(std::uint32_t type, Vec3& min, Vec3& max)>;
// The bounds of the scenery model library's slots, a model type being its slot. The library
// must outlive the answer.
SceneryTypeBounds SceneryLibraryBounds(const CMapSceneryModelLibrary& library);

// One pool slot. The model is reached through its type in the stage's model table.
struct SceneryInstance {
  // 0..462 for a used slot; kSceneryNoType (any value above 462) for a free one.
  std::uint16_t type = kSceneryNoType;
  std::uint8_t tint = kSceneryNoTint;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // About the vertical axis, in [-pi, pi).
  float rotation = 0.0f;
  float scale = 0.0f;
  // Recomputed by the draw pass (ComputeWorld).
  Matrix44 world{};

  bool IsUsed() const { return IsStageModelTypeValid(type); }
  // Type (-1 gives kSceneryNoType), position, rotation and scale from the description;
  // no tint.
  void Init(const SceneryInstanceDesc& desc);
  // world = scale (s, s, s), rotation about the vertical axis, position (x, y + 0.01, z).
  void ComputeWorld();
  // The model's ground-plane box turned by the rotation, scaled and moved to (x, z); the
  // slot's own position four times when the type has no bounds.
  Quad2 GetFootprint(const SceneryTypeBounds& bounds) const;
};

// Two words the renderer hands over at creation; kept, not read.
struct SceneryPoolSetup {
  const void* first = nullptr;
  const void* second = nullptr;
};

// At stage set-up, before CSceneryTable::Setup: false, changing nothing, while a pool is
// published; otherwise constructs the process-wide pool on first use, publishes it with
// every slot free, keeps the setup value and returns true.
bool CreateSceneryInstancePool(const SceneryPoolSetup& setup = {});

class CSceneryInstancePool {
 public:
  // Start of the first run of n consecutive free slots from slot 0; kSceneryNoFreeRun when
  // none fits or n is 0.
  std::uint32_t FindFreeRun(std::uint32_t n) const;
  // Frees slots start .. start + n - 1, skipping those beyond the pool.
  void FreeRun(std::uint32_t start, std::uint32_t n);
  // Frees every slot.
  void Clear();
  // Null beyond the pool.
  SceneryInstance* Slot(std::uint32_t index);
  const SceneryInstance* Slot(std::uint32_t index) const;
  std::uint32_t FreeSlotCount() const;
  const SceneryPoolSetup& Setup() const { return setup_; }

 private:
  friend bool CreateSceneryInstancePool(const SceneryPoolSetup& setup);
  std::array<SceneryInstance, kSceneryInstanceCapacity> slots_{};
  SceneryPoolSetup setup_;
};

// At stage release, after CSceneryTable::Reset: clears the published pool and withdraws it.
void DestroySceneryInstancePool();
// The published pool, null outside a stage.
CSceneryInstancePool* SceneryInstancePool();

// The model type of an object: -1 for kinds above 56, modes above 3 and kinds 0..2 in
// mode 0; variant and level do not matter.
std::int32_t SceneryKindToType(std::uint32_t kind, std::uint32_t variant, std::uint32_t level,
                               std::uint32_t detail, std::uint32_t mode);
// One instance at the entry's position, rotation and scale; 1, also for type -1.
std::uint32_t GenerateSingleInstance(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                                     std::uint32_t detail, std::uint32_t param);
// The tint of a generated slot from the entry's flags: 0 on a dark cell, else none; the
// first tint request 1..4 on houses; 5 on everything when its flag is set.
std::uint8_t SceneryInstanceTint(std::uint8_t flags, std::uint32_t type);

// 0.625 for every kind, then the half ground diagonal of the district kinds' (3..44)
// models from their bounds. Called once the model table is ready.
void InitSceneryKindRadii(const SceneryTypeBounds& bounds);
// The footprint radius of the kind; 0.625 beyond the kinds.
float SceneryKindRadius(std::uint32_t kind);
