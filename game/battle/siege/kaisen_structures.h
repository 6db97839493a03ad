// The castle structures of a siege battle: fences that block the way until broken, towers
// that fight for the castle's side and the castle cores whose loss decides the siege. Each
// is made from one of the battle ground's placed models and, for fences and towers, a
// link record that says where the model stands (from a battlefield layout file or from the
// model itself). Structures are pooled records: a battle takes them at set-up and gives
// them all back at its end.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/battle/units/kaisen_object.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"
#include "game/world/sim_presentation.h"

#include <cstdint>
#include <vector>

class CKaisenButai;
class CKaisenButaiManager;

// Placed-object types that become structures.
enum KaisenStructureType : std::int32_t {
  kStructureShortFence = 30,
  kStructureLongFence = 31,
  kStructureTower = 35,
  kStructureCoreA = 38,
  kStructureCoreB = 39,
};

// Where a fence's or tower's model stands: the 20 bytes a battlefield layout file holds per
// structure. Rotation in radians x 1024, height above the terrain x 1024, position in
// battle coordinates.
struct KaisenStructureLink {
  std::int32_t type = 0;
  std::int32_t rotation = 0;
  std::int32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
static_assert(sizeof(KaisenStructureLink) == 20);

// What the structures read and change of the battle ground's placed objects: the objects
// listed by type in the ground's own order, each with a world position, a rotation about
// the vertical axis, a model variant (2 and above are not drawn) and a shown flag; the
// map's integer unit scale. Indices are those of the ground's placed-object table.
class IKaisenPlacedObjects {
 public:
  virtual std::vector<std::int32_t> ObjectsOfType(std::int32_t type) const = 0;
  virtual std::int32_t TypeOf(std::int32_t index) const = 0;
  // World x, y, z (w 1).
  virtual Vector4 PositionOf(std::int32_t index) const = 0;
  virtual float RotationOf(std::int32_t index) const = 0;
  virtual std::uint8_t VariantOf(std::int32_t index) const = 0;
  virtual bool IsShown(std::int32_t index) const = 0;
  virtual void SetShown(std::int32_t index, bool shown) = 0;
  virtual void MoveObject(std::int32_t index, const Vector4& position, float rotation) = 0;
  // The placed-object display refreshes and raises its changed flag.
  virtual void RefreshObjects() = 0;
  virtual std::int32_t UnitScale() const = 0;

 protected:
  ~IKaisenPlacedObjects() = default;
};

// No placed object.
inline constexpr std::int32_t kNoPlacedObject = -1;

// The battle coordinates of a placed object at world (x, z): 2 x (trunc(w x s / 5) - the
// grid's map origin) per axis, s the map's unit scale.
battle_math::IntVec KaisenPlacedObjectPoint(float worldX, float worldZ, std::int32_t unitScale);
// A model direction for rotation theta, (trunc(1024 cos), trunc(-1024 sin)), scaled to
// `length`.
battle_math::IntVec KaisenModelDirection(float rotation, std::int32_t length);

// Fills the link from the model's current place.
void LinkFromPlacedObject(const IKaisenPlacedObjects& objects, std::int32_t object,
                          KaisenStructureLink& link);
// Puts the model where the link says (rotation, position on the terrain, height above it).
void MoveModelToLink(IKaisenPlacedObjects& objects, std::int32_t object,
                     const KaisenStructureLink& link);

using KaisenLinkPool = CNodeListPool<KaisenStructureLink>;
using KaisenTargetList = CNodeListPool<CKaisenButai*>;

// Shared constants of the structures.
inline constexpr std::uint32_t kKaisenFences = 256;
inline constexpr std::uint32_t kKaisenTowers = 96;
inline constexpr std::uint32_t kKaisenCores = 4;
inline constexpr std::uint32_t kKaisenLinkNodes = kKaisenFences + kKaisenTowers;
inline constexpr std::uint32_t kKaisenTargetNodes = 18;
inline constexpr std::uint8_t kStructureShotCountdown = 13;
inline constexpr std::uint8_t kCorePopupCountdown = 16;

// Flag byte bits of every structure.
enum KaisenStructureFlag : std::uint8_t {
  kStructureActive = 0x1,
  kStructureDamagedA = 0x2,  // a core: also an incomplete castle
  kStructureDamagedB = 0x4,
};

class CKaisenFence final : public CKaisenObject {
 public:
  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kFence; }
  std::int32_t GetSize() const override { return radius; }
  const battle_math::IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return (flags & kStructureActive) != 0; }
  Vector4 GetBounds() const override { return worldCentre; }

  // Stores the model and link, moves the model to the link, computes the geometry and
  // starts at full strength.
  void SetUp(IKaisenPlacedObjects& objects, std::int32_t object, KaisenLinkPool::Node* link);
  void ComputeGeometry(const IKaisenPlacedObjects& objects);
  // 1 when the fence's segment touches the unit's footprint.
  int TouchesUnit(const CKaisenButai& unit) const;
  // End of battle: inactive, no model, no link (the caller gives the link back first). A
  // fence holds nothing of its own to reset when the battle is released.
  void Deactivate();

  std::int32_t placedObject = kNoPlacedObject;
  KaisenLinkPool::Node* link = nullptr;
  battle_math::IntVec position{};
  battle_math::IntVec segmentEnd{};
  battle_math::IntVec centre{};
  std::int32_t radius = 0;
  std::int32_t strength = 0;
  std::int32_t pendingDamage = 0;
  std::uint8_t flags = 0;
  std::uint8_t randomByte = 0;
  Vector4 worldCentre{0.0f, 0.0f, 0.0f, 1.0f};
  CKaisenFence* next = nullptr;
  CKaisenFence* prev = nullptr;
};

class CKaisenTower final : public CKaisenObject {
 public:
  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kTower; }
  std::int32_t GetSize() const override { return 1; }
  const battle_math::IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return (flags & kStructureActive) != 0; }
  Vector4 GetBounds() const override { return worldCentre; }

  // Nothing without a model; otherwise as a fence, with the castle's side and the shot
  // countdown.
  void SetUp(IKaisenPlacedObjects& objects, std::int32_t object, KaisenLinkPool::Node* link,
             std::int32_t towerSide);
  void ComputeGeometry(const IKaisenPlacedObjects& objects);
  // 1 when a standing tower reaches the unit (0 once destroyed).
  int TouchesUnit(const CKaisenButai& unit) const;
  // Every sixteen ticks: picks the enemy units in range and hurts them (formula 26).
  void DefensiveFire(const IKaisenPlacedObjects& objects);
  int InitTargetList(obgl::IMemoryAllocator* allocator) {
    return targets.Init(kKaisenTargetNodes, allocator);
  }
  void Deactivate();
  void Reset() { targets.Release(); }

  std::int32_t placedObject = kNoPlacedObject;
  KaisenLinkPool::Node* link = nullptr;
  battle_math::IntVec position{};
  std::int32_t strength = 0;
  std::int32_t pendingDamage = 0;
  std::uint8_t side = 0;
  std::uint8_t randomByte = 0;
  std::uint8_t flags = 0;
  std::uint8_t shotCountdown = 0;
  KaisenTargetList targets;
  Vector4 worldCentre{0.0f, 0.0f, 0.0f, 1.0f};
  CKaisenTower* next = nullptr;
  CKaisenTower* prev = nullptr;
};

class CKaisenCastleCore final : public CKaisenObject {
 public:
  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kCastleCore; }
  std::int32_t GetSize() const override { return 1; }
  const battle_math::IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return (flags & kStructureActive) != 0; }
  Vector4 GetBounds() const override { return worldCentre; }

  // Nothing without a model; the core's segment is 4,096 long across the model's
  // direction, its strength the shared one behind `strengthRef`.
  void SetUp(const IKaisenPlacedObjects& objects, std::int32_t object, std::int32_t coreId,
             battle_math::IntVec at, std::int32_t coreSide, std::int32_t* strengthRef);
  int SegmentHits(battle_math::IntVec from, battle_math::IntVec to, battle_math::IntVec* out) const;
  std::int32_t Strength() const { return strengthRef != nullptr ? *strengthRef : 0; }
  // Every sixteen ticks: picks the enemy units in range and hurts them (formula 28).
  void DefensiveFire(const IKaisenPlacedObjects& objects);
  // Every drawn frame: the damage number every sixteenth frame, the state marker.
  void ShowDamagePopup();
  void UpdateMarker(const IKaisenPlacedObjects& objects);
  // 1 when the screen point lies in the screen rectangle of the core's box.
  int PickTest(const IKaisenPlacedObjects& objects, const Matrix44& viewProjection, float screenX,
               float screenY) const;
  // The model exists and is drawn (variant below 2).
  bool IsStanding(const IKaisenPlacedObjects& objects) const;
  int InitTargetList(obgl::IMemoryAllocator* allocator);
  void Deactivate();
  void Reset();

  std::int32_t placedObject = kNoPlacedObject;
  battle_math::IntVec position{};
  battle_math::IntVec segmentA{};
  battle_math::IntVec segmentB{};
  std::int32_t* strengthRef = nullptr;
  std::int32_t pendingDamage = 0;
  std::int32_t damageTotal = 0;
  std::int32_t id = 0;
  std::uint8_t side = 0;
  std::uint8_t popupCountdown = 0;
  std::uint8_t shotCountdown = 0;
  std::uint8_t flags = 0;
  KaisenTargetList targets;
  Vector4 worldCentre{0.0f, 0.0f, 0.0f, 1.0f};
  BattleViewHandle marker = 0;
  CKaisenCastleCore* next = nullptr;
  CKaisenCastleCore* prev = nullptr;
};
