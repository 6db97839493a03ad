// CKaisenSubUnit: one troop block of a battle unit. It stands in one slot of its unit's
// formation, may carry one of the unit's officers, owns up to six soldier figures, walks by
// itself toward a formation point that follows the unit and keeps a trail of points that
// its figures follow. Sub-units live in the sub-unit pool (one bucket per unit index, in
// the unit's order) for one battle.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/kaisen_object.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"
#include "game/world/sim_presentation.h"

#include <cstdint>

class CBushou;
class CKaisenButai;
class CKaisenSubUnit;

// Sub-unit flag bits.
enum KaisenSubUnitFlag : std::uint16_t {
  kSubUnitVisible = 0x1,
  kSubUnitWasVisible = 0x2,
  kSubUnitInWater = 0x4,
  kSubUnitAway = 0x8,
  kSubUnitCollision = 0x10,
  kSubUnitLeaderMark = 0x40,
  kSubUnitSoundMark = 0x80,
  kSubUnitOnRough = 0x200,
  kSubUnitLookEven = 0x400,
  kSubUnitLookFifth = 0x800,
  kSubUnitNoSearch = 0x1000,
  kSubUnitPushed = 0x4000,
  kSubUnitMeleeOnly = 0x8000,
};

// Movement modes: 0 hold, 1 go to the formation point, 2 follow the leader block.
enum KaisenMovementMode : std::uint8_t { kModeHold = 0, kModeSlot = 1, kModeFollow = 2 };

inline constexpr std::uint16_t kNoSubUnitId = 0xFFFF;
inline constexpr std::int32_t kSubUnitSize = 256;
inline constexpr std::uint8_t kSilentSpeech = 11;
inline constexpr std::uint8_t kGuardBlockKind = 3;

// A movement mode: a stateless step; 0 ends the mode (the sub-unit holds).
class IKaisenMovementMode {
 public:
  virtual int Step(CKaisenSubUnit& subUnit) const = 0;

 protected:
  ~IKaisenMovementMode() = default;
};

class CKaisenSubUnit final : public CKaisenObject, public KaisenGridOccupant {
 public:
  using FigureNode = CKaisenFigurePools::Node;

  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kSubUnit; }
  std::int32_t GetSize() const override { return kSubUnitSize; }
  const battle_math::IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return id != kNoSubUnitId; }
  Vector4 GetBounds() const override { return GetWorldPosition(); }

  // Stores the id only while the sub-unit is free.
  void SetId(std::uint16_t newId);
  // A block of `kind` for the unit at a point with up to `figureBudget` figure points (a
  // plain figure costs 1, any other 2); nothing without an id.
  void Init(CKaisenButai* owner, std::uint8_t colour, std::uint8_t kind, std::int32_t figureBudget,
            battle_math::IntVec at, battle_math::IntVec facing);
  // Puts the sub-unit and its figures at a point.
  void Place(battle_math::IntVec at, battle_math::IntVec facing);
  void SetKind(std::uint8_t newKind);
  void ResetThinkPeriod();
  // The slot number, with the slot template it names in the unit's layout.
  void SetSlotNumber(std::uint16_t slot);
  // The slot template of the current layout (refreshed from the arranger); null when the
  // unit has no layout.
  const KaisenAnchor* GetSlotTemplate();
  std::uint16_t SlotFlags() const { return slotTemplate != nullptr ? slotTemplate->flags : 0; }

  CKaisenFigure* GetLeadFigure() const;
  std::uint32_t StandingCount() const;
  std::uint32_t FallingCount() const;
  bool HasFigures() const { return StandingCount() + FallingCount() > 0; }

  bool IsAtFormationPoint(std::int32_t r) const;
  bool IsStationary() const;
  bool IsMoving() const { return !IsStationary(); }
  bool IsBusy() const;
  bool IsVisible() const { return (flags & kSubUnitVisible) != 0; }
  void SetGoal(battle_math::IntVec point, const battle_math::IntVec* goalFacing);
  void StepMode();
  void SetMode(std::uint8_t mode);

  void UpdateFormationPoint(bool force);
  void FrameStep(bool full);
  void MoveStep();
  void UpdateTrail(bool full);
  void UpdateFallingFigures(bool full);
  void UpdateCasualtyEffect();
  void UpdateSounds();

  // Drops the tail figure: it falls (toFalling) or becomes a marker at once; 0 when the
  // block has no standing figure.
  int RemoveFigure(bool toFalling);
  // Hands the tail (or head) figure to another block's tail (or head).
  void GiveFigure(CKaisenSubUnit& receiver, bool fromTail);

  Vector4 GetWorldPosition() const;
  float GetHeight() const { return GetWorldPosition().y; }
  const battle_math::IntVec* GetDisplayPosition() const { return &displayPosition; }
  void StopSounds();
  // 1 when the visible block's lead figure, seen through the view-projection, covers the
  // normalised screen point.
  int HitTest(const Matrix44& viewProjection, float screenX, float screenY) const;

  // Takes the sub-unit off the field: off the grid, sounds stopped, out of every candidate
  // list, its figures given back (a falling one leaves its marker at once).
  void Detach();
  void Release();

  // The figure offset of figure i in the block's scatter table.
  battle_math::IntVec ScatterOffset(std::uint32_t i) const;

  // ---- targeting and combat (kaisen_sub_unit_combat.cpp)
  // The side the block looks for enemies on: the other side of its unit, or its own while
  // the unit has kUnitTurned.
  std::int32_t SearchSide() const;
  // The think tick of a full update: on phase 0 the candidates, nearest enemy and comrade
  // block are found again. outOfPlay: the unit is out of play; restricted: out of play or
  // in panic.
  void ThinkStep(bool outOfPlay, bool restricted);
  // After every block's ThinkStep: drops targets that left play and, on the think tick,
  // chooses the engaged target, the approach target or a blocker on the path forward.
  void TargetStep();
  // Every fourth periodic call: the damage the block and its engaged target deal each other.
  void ExchangeDamage();
  // After the exchange: the pending damage comes off the unit's troops.
  void ApplyPendingDamage();
  // Message messageId for the block's officer (subject as the second person when given),
  // shown as a balloon for the leader block or while the speech view flag is on.
  void Speak(std::int32_t messageId, std::int32_t duration, const CBushou* subject);
  // The same from a ready text.
  void SpeakText(const char* text, std::int32_t duration);
  // Every full update for an officer block with figures: the countdown and the waiting line.
  void UpdateSpeech();
  // The unit's offer of a speech state: taken when the block is not speaking and the state
  // is below the current one.
  void OfferSpeech(std::uint8_t state);
  // How many target candidates the block holds (at most kMaxCandidates, in the order found).
  std::uint32_t CandidateCount() const;

  // ---- what the unit search queries read
  CBushou* Officer() const { return officer; }
  std::int32_t BlockKind() const { return kind; }

  std::uint16_t id = kNoSubUnitId;
  std::uint16_t slotNumber = 0;
  std::uint16_t flags = 0;
  std::uint16_t pendingDamage = 0;
  std::uint16_t pendingDamage2 = 0;
  std::uint16_t shownDamage = 0;
  std::uint16_t lossesToReport = 0;
  std::uint8_t reportCountdown = 0;
  std::uint8_t casualtyCountdown = 0;
  battle_math::IntVec position{};
  battle_math::IntVec previousPosition{};
  battle_math::IntVec displayPosition{};
  battle_math::IntVec heading{};
  battle_math::IntVec velocity{};
  battle_math::IntVec goal{};
  battle_math::IntVec goalHeading{};
  battle_math::IntVec trail[4]{};
  battle_math::IntVec formationPoint{};
  std::uint8_t soundStep = 0;
  std::uint8_t soundCountdown = 0;
  BattleViewHandle footstepSound = 0;
  BattleViewHandle weaponSound = 0;
  CKaisenButai* unit = nullptr;
  CBushou* officer = nullptr;
  CKaisenObject* nearestEnemy = nullptr;
  CKaisenSubUnit* comradeBlock = nullptr;
  CKaisenObject* engagedTarget = nullptr;
  CKaisenObject* approachTarget = nullptr;
  CKaisenObject* approachTarget2 = nullptr;
  std::uint8_t thinkPeriod = 0;
  std::uint8_t thinkPhase = 0;
  std::uint8_t kind = 0;
  std::uint8_t colourIndex = 0;
  std::uint8_t speechState = kSilentSpeech;
  std::uint8_t speechCountdown = 0;
  float depthKey = 0.0f;
  std::uint8_t detailLevel = 0;
  std::uint8_t lookByte = 0;
  std::uint8_t mode = kModeHold;
  std::uint8_t previousMode = kModeHold;
  // The sub-unit's node in its unit's bucket of the sub-unit pool.
  BucketedPoolNode<CKaisenSubUnit*>* poolNode = nullptr;

 private:
  std::uint32_t ScatterTable() const;
  void ReturnFigure(FigureNode* node, bool falling);
  void FindNearestEnemy();
  void FindComradeBlock();
  bool ChooseApproachTarget();
  void PathBlockTest();
};

// The battle's sub-units: 1,728 records and a bucket pool of them, one bucket per unit
// index (the unit's sub-units in their order). A record's id is its place in the block.
class CKaisenSubUnitPool {
 public:
  using Pool = CBucketedNodePool<CKaisenSubUnit*>;

  CKaisenSubUnitPool() = default;
  CKaisenSubUnitPool(const CKaisenSubUnitPool&) = delete;
  CKaisenSubUnitPool& operator=(const CKaisenSubUnitPool&) = delete;
  ~CKaisenSubUnitPool() { Release(); }

  // 1, or 0 when the allocator cannot give the records or the pool.
  int Init(obgl::IMemoryAllocator* allocator);
  void Release();

  // A free record with its id, at the end of the unit's bucket; null when none is free.
  CKaisenSubUnit* Take(std::int32_t unitIndex);
  // The record with that id at the end of the unit's bucket; null when the id lies past the
  // last record, is in use or the pool is full.
  CKaisenSubUnit* TakeId(std::int32_t unitIndex, std::uint16_t subUnitId);
  // Releases the sub-unit and gives its node back.
  void Drop(std::int32_t unitIndex, CKaisenSubUnit* subUnit);
  // Releases every sub-unit of the unit and empties its bucket.
  void DropAll(std::int32_t unitIndex);

  const Pool& Buckets() const { return pool_; }
  Pool::Node* Head(std::int32_t unitIndex) const {
    return pool_.Head(static_cast<std::uint32_t>(unitIndex));
  }
  std::uint32_t Count(std::int32_t unitIndex) const {
    return pool_.Count(static_cast<std::uint32_t>(unitIndex));
  }
  CKaisenSubUnit* Record(std::uint16_t id) const {
    return records_ != nullptr && id < kKaisenSubUnitCapacity ? &records_[id] : nullptr;
  }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  CKaisenSubUnit* records_ = nullptr;
  Pool pool_;
};

CKaisenSubUnitPool& GetSubUnitPool();

// ---- targeting and combat (kaisen_sub_unit_combat.cpp)

// A block holds at most this many target candidates.
inline constexpr std::uint32_t kMaxCandidates = 8;

// The battle formulas of the damage: unit against unit in melee and in collision contact,
// unit against castle core in melee and in collision contact.
enum KaisenDamageFormula : std::int32_t {
  kFormulaUnitMelee = 13,
  kFormulaUnitCollision = 14,
  kFormulaCoreMelee = 30,
  kFormulaCoreCollision = 31,
};

// The formula argument slots of a battle formula: the subject and second subject (battle
// units with the none value), a third reference, the lighting preset and the game settings
// 8 and 9.
enum KaisenFormulaSlot : std::int32_t {
  kKaisenSlotSubject = 0,
  kKaisenSlotSecond = 1,
  kKaisenSlotThird = 2,
  kKaisenSlotLighting = 3,
  kKaisenSlotSetting8 = 4,
  kKaisenSlotSetting9 = 5,
};

// The damage the attacker's unit deals the defender's in one exchange: battle formula 14
// in collision contact, else 13, with the formula slots set to the two units; 0 under
// tactic effect 16 or when the formula store has no such formula.
std::int32_t KaisenUnitDamage(CKaisenButai& attacker, CKaisenButai& defender, bool collision);
// The damage a block deals a castle core: formula 31 in collision contact, else 30.
std::int32_t KaisenCoreDamage(CKaisenSubUnit* block, bool collision);
