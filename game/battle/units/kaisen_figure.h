// The soldier figures that draw a sub-unit's troops, the markers that fallen figures leave
// on the field, and their pools. A figure walks by itself toward the target point its
// sub-unit hands it every full update, turns smoothly, follows the terrain and raises dust;
// a figure that falls becomes a marker when its fall motion has played.
//
// Figures and markers are plain records kept in the pools (no virtual operations), so the
// pools can hold them by value; they answer the battle-object questions by name.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/battle/units/kaisen_object.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"
#include "game/world/sim_presentation.h"

#include <cstdint>

class CKaisenButai;
class CKaisenSubUnit;

// Figure flag bits.
enum KaisenFigureFlag : std::uint16_t {
  kKaisenFigureActive = 0x1,
  kKaisenFigureFalling = 0x2,
  kKaisenFigureFellDown = 0x4,
  kKaisenFigureWalking = 0x8,
  kKaisenFigureSnap = 0x10,
  kKaisenFigureOfficerMark = 0x20,
  kKaisenFigureDrawOption = 0x40,
  kKaisenFigureLookEven = 0x80,
  kKaisenFigureLookFifth = 0x100,
  kKaisenFigureLookEighth = 0x200,
  kKaisenFigureLookRare = 0x400,
  kKaisenFigureDetailed = 0x800,
  kKaisenFigureInWater = 0x1000,
  kKaisenFigureOnRough = 0x2000,
  kKaisenFigureOfficerModel = 0x4000,
  kKaisenFigureStanding = 0x8000,
};

inline constexpr std::uint8_t kOfficerModelClass = 3;
inline constexpr std::int32_t kFigureSize = 160;

// The twelve-way facing index of a direction (0 points to -y, 3 along +x).
std::uint8_t KaisenFacingIndex(battle_math::IntVec direction);

class CKaisenFigure {
 public:
  static constexpr KaisenObjectKind GetKind() { return KaisenObjectKind::kFigure; }
  static constexpr std::int32_t GetSize() { return kFigureSize; }
  const battle_math::IntVec* GetPosition() const { return &position; }
  bool IsActive() const { return (flags & kKaisenFigureActive) != 0; }
  Vector4 GetBounds() const { return {world.x, world.y, world.z, 1.0f}; }
  bool IsOfficerModel() const { return (flags & kKaisenFigureOfficerModel) != 0; }

  // A new standing figure at a point (its model class 3 is the officer model).
  void Init(battle_math::IntVec at, battle_math::IntVec heading, std::uint8_t modelClass,
            std::uint8_t colour);
  // A copy of another figure at the other's position (a falling figure, or one handed to
  // another sub-unit).
  void InitFrom(const CKaisenFigure& source);
  // Gives the dust or splash effect back; flags become 0.
  void ReleaseEffect();
  // The per-frame step of a standing figure and of a falling one.
  void Step(bool full, const CKaisenButai& unit, const CKaisenSubUnit& subUnit);
  void StepFalling(bool full, const CKaisenButai& unit, const CKaisenSubUnit& subUnit);

  battle_math::IntVec facing;
  WorldPoint world;  // the terrain point of the drawn position
  std::uint8_t colourIndex;
  std::uint8_t modelClass;
  std::uint8_t weaponLook;
  std::uint8_t facingIndex;
  std::uint8_t lookByte;
  std::uint8_t animationOffset;
  std::uint8_t variant;
  std::uint8_t reserved;
  battle_math::IntVec position;
  battle_math::IntVec previousPosition;
  battle_math::IntVec targetPoint;
  battle_math::IntVec drawnPosition;
  battle_math::IntVec velocity;
  battle_math::IntVec desiredFacing;
  battle_math::IntVec formationFacing;
  float heightOffset;
  std::uint16_t flags;
  std::uint16_t phase;  // ms fallen, for a falling figure
  std::uint8_t pose;
  std::uint8_t wanderStep;
  std::uint8_t holdCountdown;
  std::uint8_t reserved2;
  BattleViewHandle effect;

 private:
  void DropEffect();
  void UpdateTerrain(bool full);
  void StepDust(bool full, const CKaisenSubUnit& subUnit);
  void SetLookFlags();
  void TakeAnimationOffset();
  void Turn();
};

// What a fallen figure leaves on the field: a figure record in the marker ring, of which the
// facing, world point (its height offset included), colour, model class, weapon look,
// facing index, look byte, variant and position count; the gathering points hold it as
// they hold figures.
using CKaisenFallenFigure = CKaisenFigure;

inline constexpr std::uint32_t kKaisenSubUnitCapacity = 1728;
inline constexpr std::uint32_t kKaisenFigureCapacity = 6912;
inline constexpr std::uint32_t kKaisenFallenCapacity = 1728;
inline constexpr std::uint32_t kKaisenCandidateCapacity = 6912;

// A target candidate of a sub-unit: a block or a castle core and its squared distance when
// it was found.
struct KaisenCandidate {
  CKaisenObject* object;
  std::int32_t reserved;
  std::int64_t distanceSquared;
};

// The battle's figure pools: the standing figures (bucket = sub-unit id), the falling
// figures (bucket = sub-unit id), the ring of fallen-figure markers and the sub-units'
// candidate list. Falling figures have a pool of their own, so that whether a shed figure
// falls (a shown block) or becomes a marker at once (a hidden one) never changes how many
// standing figures can still be made. The candidate lists are the sub-units' target
// candidates (bucket = sub-unit id), which the targeting step fills.
class CKaisenFigurePools {
 public:
  using FigurePool = CBucketedNodePool<CKaisenFigure>;
  using MarkerRing = CNodeListPool<CKaisenFallenFigure>;
  using CandidatePool = CBucketedNodePool<KaisenCandidate>;
  using Node = FigurePool::Node;

  CKaisenFigurePools() = default;
  CKaisenFigurePools(const CKaisenFigurePools&) = delete;
  CKaisenFigurePools& operator=(const CKaisenFigurePools&) = delete;

  // 1, or 0 when the allocator cannot give one of the pools.
  int Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // A marker where the figure stood, attached to the gathering points; the ring recycles
  // its oldest marker (detached first) when full.
  void AddFallenMarker(const CKaisenFigure& figure);

  FigurePool& Standing() { return standing_; }
  FigurePool& Falling() { return falling_; }
  MarkerRing& Markers() { return markers_; }
  CandidatePool& Candidates() { return candidates_; }

  // The animation counters of the officer models and of the others; they live as long as
  // the program.
  std::uint32_t& AnimationCounter(bool officerModel) {
    return animationCounters_[officerModel ? 1 : 0];
  }

 private:
  FigurePool standing_;
  FigurePool falling_;
  MarkerRing markers_;
  CandidatePool candidates_;
  std::uint32_t animationCounters_[2] = {0, 0};
};

CKaisenFigurePools& GetFigurePools();
// The pools of a battle, taken by the unit manager's Init and given back by its Release.
int InitFigurePools(obgl::IMemoryAllocator* allocator);
void ReleaseFigurePools();
