// CKaisenButai: one unit of the real-time field battle, the troops of up to three officers
// (a leader and two adjutants) fighting as a block of sub-units drawn as soldier figures.
// The unit manager keeps 18 records for the whole battle; a record is spawned into a free
// slot when a participant enters the battle and deactivated when it leaves. This file holds
// the record, its flag bits and its lists, and saves it to a unit snapshot (the resume
// records' KaisenUnitSnapshot); the formation and sub-unit steps are in
// kaisen_butai_formation.cpp.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_object.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/int_vec.h"
#include "game/world/sim_presentation.h"

#include <cstdint>

class CBushou;
class CKaisen;
class CMapObject;
class CSeiryoku;
class CSenpou;
struct KaisenRecordEntry;
struct KaisenSetupEntry;
struct KaisenSpawnRecord;

// Unit flag bits.
enum KaisenUnitFlag : std::uint32_t {
  kUnitActive = 0x1,
  kUnitOutOfPlay = 0x2,
  kUnitDefeatedNow = 0x4,
  kUnitInMelee = 0x8,
  kUnitCollisionOnly = 0x10,
  kUnitConcealed = 0x20,
  kUnitWasConcealed = 0x40,
  kUnitInWater = 0x80,
  kUnitOffField = 0x200,
  kUnitFlagA = 0x400,
  kUnitFlagB = 0x800,
  kUnitShowsCasualties = 0x4000,
  kUnitOnRough = 0x8000,
  // In the range of the tactic the player points at (the selection marks set it each frame).
  kUnitTacticMark = 0x10000,
  kUnitSlowMarch = 0x20000,
  kUnitHold1 = 0x80000,
  kUnitHold2 = 0x100000,
  kUnitTurned = 0x400000,
  kUnitRevealed = 0x800000,
  kUnitHalted = 0x8000000,
  kUnitNoAi = 0x10000000,
  kUnitHeldBack = 0x20000000,
  kUnitAllegianceTest = 0x40000000,
  kUnitArrived = 0x80000000,
};

inline constexpr std::int32_t kKaisenUnits = 18;
inline constexpr std::int32_t kOfficerSlots = 3;
inline constexpr std::int32_t kNoSlot = 3;
inline constexpr std::uint32_t kEffectKinds = 32;
inline constexpr std::uint32_t kEffectNodes = 96;
inline constexpr std::uint32_t kWaypoints = 4;
inline constexpr std::uint32_t kContactNodes = 9;

class CKaisenButai;

struct KaisenWaypoint {
  battle_math::IntVec point;
  CKaisenButai* targetUnit;
  CKaisenObject* targetObject;  // a castle core
  std::int32_t targetObjectId;  // its id, 255 = none
};

struct KaisenContact {
  CKaisenButai* unit;
  std::int32_t zero;
  std::int64_t distanceSquared;
  std::int32_t flag;
  std::int32_t zero2;
};

// A box of the footprint: a corner and the two sides from it.
struct KaisenFootprintBox {
  battle_math::IntVec corner;
  battle_math::IntVec sideB;  // across the heading
  battle_math::IntVec sideA;  // along it
};

class CKaisenButai final : public CKaisenObject, public KaisenGridUnit, public IKaisenUnitFlanks {
 public:
  using WaypointList = CNodeListPool<KaisenWaypoint>;
  // An active effect of kind 0..31 (bucket = kind): its node is what a snapshot keeps.
  using EffectList = CBucketedNodePool<KaisenEffectEntry>;
  using ContactList = CNodeListPool<KaisenContact>;

  CKaisenButai() = default;
  CKaisenButai(const CKaisenButai&) = delete;
  CKaisenButai& operator=(const CKaisenButai&) = delete;
  ~CKaisenButai() override { Release(); }

  KaisenObjectKind GetKind() const override { return KaisenObjectKind::kUnit; }
  std::int32_t GetSize() const override { return radius[0]; }
  const battle_math::IntVec* GetPosition() const override { return &position; }
  bool IsActive() const override { return (flags & kUnitActive) != 0; }
  Vector4 GetBounds() const override;

  // The points beside the unit standing at `at`: half its front width to either side.
  void FlankPoints(const CKaisenButai* unit, battle_math::IntVec at,
                   battle_math::IntVec flanks[2]) override;

  // The class-wide pools of a battle: the sub-units and the arranger's two lists.
  static int InitShared(obgl::IMemoryAllocator* allocator);
  static void ReleaseShared();
  // Takes the unit's own lists; 0 when the allocator cannot give one.
  int Init(std::int32_t unitIndex, obgl::IMemoryAllocator* allocator);
  // Deactivates the unit and gives its lists back.
  void Release();

  void SaveState(KaisenUnitSnapshot& state) const;

  // ---- creation (kaisen_butai_create.cpp)
  // Builds the inactive unit from a spawn record; nothing for an active one.
  void Spawn(const KaisenSpawnRecord& record);
  // Lays a snapshot over the unit; with `partial` the unit keeps its own waypoints (none),
  // home point, directions, flags and timers. False, the unit unchanged, for a snapshot that
  // names a unit index, castle core, side or effect kind the battle cannot have.
  bool ApplySavedState(const KaisenUnitSnapshot& state, bool partial);
  // Spawn from the snapshot's head, then the whole snapshot; false (nothing spawned) for a
  // snapshot ApplySavedState refuses or an active unit.
  bool SpawnFromState(const KaisenUnitSnapshot& state);
  // Combat, defence and mobility bases from the officers of the officer blocks.
  void ComputeBaseStats();
  // Marks the blocks that make battle sounds; the others stop theirs.
  void MarkSoundBlocks();
  void Deactivate();
  void RemoveOfficer(std::int32_t slot);
  void TransferOfficer(std::int32_t slot, CKaisenButai& toUnit);
  bool SetOffField(bool on);
  bool IsPlayerUnitInPlay() const;
  bool IsPlayerControllable() const;
  bool IsLosingFast() const;
  bool IsOutOfPlay() const { return (flags & kUnitOutOfPlay) != 0; }
  bool IsEffectActive(std::uint32_t kind) const {
    return kind < kEffectKinds && effectTotal[kind] > 0;
  }

  std::int32_t GetLeaderSlot() const;
  std::int32_t SlotOfBlock(const CKaisenSubUnit* block) const;
  std::int32_t SlotOfOfficer(const CBushou* officer) const;
  CKaisenFigure* SlotLeadFigure(std::int32_t slot) const;
  // The sub-units, and those without officer whose slot template has the spread flag.
  void CountSubUnits(std::int32_t* count, std::int32_t* flagged) const;
  std::int32_t CountFigures() const;
  // Losses a sub-unit reports for the unit's casualty display.
  void AddCasualtiesForDisplay(std::int32_t losses);

  // A new sub-unit of the unit (its id from the pool) initialised at a point; null when the
  // pool is full.
  CKaisenSubUnit* AddSubUnit(std::uint8_t kind, std::int32_t figureBudget, battle_math::IntVec at);
  // The first sub-unit of the unit, and the next after one (bucket order).
  CKaisenSubUnit* FirstSubUnit() const;
  static CKaisenSubUnit* NextSubUnit(const CKaisenSubUnit* subUnit);

  // ---- formation, footprint and figures
  void ArrangeFormation(std::int32_t formationNumber);
  void ComputeFootprint();
  int TouchesFootprint(battle_math::IntVec point, std::int32_t r, std::int32_t box) const;
  void RemoveDeadSubUnits();
  void ShedFigures();
  void StepSubUnits(bool full);
  void RefreshThinkPeriods();
  void FormationHolds();

  // The step length of the unit, a sub-unit or a figure before the speed factor.
  std::int32_t BaseStep(const CKaisenSubUnit* subUnit, const CKaisenFigure* figure) const;
  std::int32_t SubUnitStep(const CKaisenSubUnit* subUnit, const CKaisenFigure* figure) const;

  // ---- update and contacts (kaisen_butai_update.cpp)
  // Gives every node of the four contact lists back to its pool.
  void ClearContactLists();
  // Friends near, enemies near (nearest first) and engaged from the live list and the
  // blocks' engaged targets; pushes the unit into the engaged-by lists of those it engages
  // and sets kUnitCollisionOnly when every engaged node is collision contact only.
  void RebuildContactLists();
  // kUnitInMelee and the combat memory from the contact lists.
  void UpdateUnderAttack();
  // The confusion fade of a unit nobody engages: 10 or less goes to 0, more drops by 10.
  void FadeConfusion();
  // One frame of the unit: on a full update its timers, effects, panic, defeat check,
  // casualties, status and move; every frame its display position and sub-unit step. The
  // result of the status marker update.
  std::int32_t UpdateFrame(bool full);
  // The opponent a reveal is announced against: the first engaged unit, else the first
  // engaging unit, else the nearest live unit of the other side; null when there is none.
  CKaisenButai* RevealOpponent() const;

  // ---- effects, tactics and panic (kaisen_butai_effects.cpp)
  // Why a tactic cannot be used now (0: it can).
  enum TacticRefusal : std::int32_t {
    kTacticUsable = 0,
    kTacticGaugeShort = 1,    // the cost is at or above the side's command gauge
    kTacticLightPreset2 = 2,  // tactic 69 under lighting preset 2 without effect 28
    kTacticLightPreset3 = 3,  // tactic 68 under lighting preset 3
    kTacticInWater = 4,       // 68 and 69 from water
    kTacticUnavailable = 5,   // anything else
  };
  // Appends an effect node to the bucket of its kind; false (nothing added) for kind 32 and
  // above or when the unit's 96 nodes are taken.
  bool AddEffect(const KaisenEffectEntry& node);
  // Starts the nodes not yet started, with `advance` ages every node by one update and
  // drops the expired ones, then sums; with `advance` the tactic holds and the special
  // tactics' countdowns also run down.
  void TickEffects(bool advance);
  // The start action of a node as it starts (kinds 10, 12, 13, 23, 24, 26 and 27).
  void StartEffect(KaisenEffectEntry& node);
  void SumEffects();
  // The largest level of an active kind; -1 when the kind is not active.
  std::int32_t EffectLevel(std::uint32_t kind) const;
  // 1 - elapsed / total of a kind; 0 when it has no total.
  float EffectRemainingRatio(std::uint32_t kind) const;
  // Attack, defence, mobility, speed and area percent from the bases and the effect levels.
  void ComputeCurrentStats();
  // Whether the officer of `slot` may use `tactic` (null: his own) now: 1 or 0, and why not
  // in `reason` when given.
  std::int32_t CanUseTactic(std::int32_t slot, const CSenpou* tactic,
                            std::int32_t* reason = nullptr) const;
  // Uses the tactic when CanUseTactic allows it: announcement, effects, the gauge's cost.
  void UseTactic(std::int32_t slot, const CSenpou* tactic);
  // Puts the tactic's effects on its targets and on the unit itself.
  void ApplyTactic(const CSenpou& tactic);
  // The special tactics 68 and 69 of the leader: 1 or 0, with the refusal in `reason`.
  std::int32_t CanUseTactic68(std::int32_t* reason = nullptr) const;
  std::int32_t CanUseTactic69(std::int32_t* reason = nullptr) const;
  static std::int32_t SpecialTacticCost68();
  static std::int32_t SpecialTacticCost69();
  // The level of a kind the unit has or could give itself now with one of its tactics.
  std::int32_t PotentialEffectLevel(std::uint32_t kind) const;
  // The full update's panic countdown, the confusion the unit throws on the units it
  // engages, and the formation check.
  void UpdatePanicAndFormation();
  // Adds confusion; 1 (and the level back to 0) when it reaches 300, else 0.
  std::int32_t AddConfusion(std::int32_t amount);
  // The confusion one contact of the attacker gives the target: 20..50.
  static std::int32_t ConfusionAmount(const CKaisenButai& attacker, const CKaisenButai& target,
                                      bool byAttack);
  // A panic of PANIC_TIME_BASE x 3000 / 100 full updates.
  static std::int32_t PanicDuration();

  // ---- movement and targeting (kaisen_butai_movement.cpp)
  // A footprint box at some pose and its radius.
  struct PoseBox {
    KaisenFootprintBox box;
    std::int32_t radius;
  };
  // A point, or the object it stands for when the point is the invalid point.
  struct TargetRef {
    battle_math::IntVec point;
    const CKaisenObject* object;
  };

  // One full update's walk toward the destination: steering, the step, the friends' push,
  // the blocking tests and, on arrival, re-forming. A unit out of play walks straight on.
  void MoveStep();
  // Where the waypoints lead; waypoints already reached or naming a target gone from the
  // field are dropped. The unit's own position without waypoints.
  battle_math::IntVec GetDestination();
  // The first waypoint's target, else the nearest enemy castle core within reach, else the
  // enemy unit in play nearest to 16 cells; null for none.
  CKaisenObject* CurrentTarget() const;
  // The same search measured from a point (concealed units count there).
  CKaisenObject* TargetNear(battle_math::IntVec point) const;
  // The castle core and unit search of both from a point.
  CKaisenObject* TargetNearFrom(battle_math::IntVec from, bool withConcealed) const;
  // Where others aim at this unit: the home point of a concealed side-1 unit, else the
  // leader block's lead figure, the leader block or the display position.
  battle_math::IntVec AimPoint() const;
  battle_math::IntVec FrontAnchor() const;
  battle_math::IntVec RearAnchor() const;
  // Sums the push away from friends overlapping the pose into *push; 1 when any overlaps.
  int PushFromFriends(battle_math::IntVec at, battle_math::IntVec facing,
                      battle_math::IntVec* push) const;
  // What refuses the pose on the way to dest: 0 free, 1 a friend, 2 the other side's
  // cells, 3 impassable ground.
  int BlockedAt(battle_math::IntVec dest, battle_math::IntVec at, battle_math::IntVec facing) const;
  // Puts the unit and its blocks at a pose; with setHome the home point and spawn
  // direction follow.
  void PlaceAt(battle_math::IntVec at, battle_math::IntVec facing, bool setHome);

  const battle_math::IntVec* GetDisplayPosition() const { return &displayPosition; }
  battle_math::IntVec LeaderMarkPosition() const;
  // A unit's leader block position, any other battle object's own position.
  static battle_math::IntVec ObjectPosition(const CKaisenObject& object);
  // The layout's front (set 0), middle (1) or back (2) point turned by the heading and
  // added to the display position (useDisplay) or the position.
  battle_math::IntVec FormationPoint(std::int32_t set, bool useDisplay) const;
  // Its point unless that is the invalid point, else its object's position, else the
  // invalid point.
  static battle_math::IntVec TargetPointOf(const TargetRef& ref);

  // The waypoint list as the battle commands edit it: clearing also drops the forced
  // direction; an addition to a full list overwrites its last waypoint.
  void ClearWaypoints();
  void AddWaypointPoint(battle_math::IntVec point);
  void AddWaypointUnit(CKaisenButai* target);
  void AddWaypointCastleCore(CKaisenObject* core, std::int32_t coreId);

  // ---- footprint geometry
  // Box i's corners (corner, + B, + A, + A + B) as the other side sees them: a concealed
  // side-1 unit shows them at its home point and spawn direction.
  void BoxCornersOf(std::int32_t box, battle_math::IntVec corners[4]) const;
  // 1 when the unit's screen square, seen through the view-projection, holds the
  // normalised screen point.
  int ScreenHit(const Matrix44& viewProjection, float screenX, float screenY) const;
  static bool CirclesOverlap(battle_math::IntVec point, std::int32_t r, const CKaisenButai& unit,
                             std::int32_t r2);
  PoseBox BoxAtPose(battle_math::IntVec at, battle_math::IntVec facing, std::int32_t box) const;
  void BoxCornersAtPose(battle_math::IntVec at, battle_math::IntVec facing, std::int32_t box,
                        battle_math::IntVec corners[4]) const;
  // 1 when a side of b's box crosses a side of a's (one box wholly inside the other is
  // not seen).
  static int BoxesOverlap(const CKaisenButai& a, battle_math::IntVec atA, battle_math::IntVec headA,
                          const CKaisenButai& b, battle_math::IntVec atB, battle_math::IntVec headB,
                          std::int32_t boxA, std::int32_t boxB);
  // 1 and the crossing point (when out is given) for two crossing segments; 0 for parallel.
  static int SegmentsIntersect(battle_math::IntVec a1, battle_math::IntVec a2,
                               battle_math::IntVec b1, battle_math::IntVec b2,
                               battle_math::IntVec* out);
  int SegmentCrossesBox(battle_math::IntVec a1, battle_math::IntVec a2, std::int32_t box) const;
  // The crossing nearest to a1 into *nearest.
  int SegmentHitsBox(battle_math::IntVec a1, battle_math::IntVec a2, battle_math::IntVec* nearest,
                     std::int32_t box) const;
  // Only the box's two ends (the sides along B).
  int SegmentCrossesEnds(battle_math::IntVec a1, battle_math::IntVec a2, std::int32_t box) const;
  // The box the unit reaches at a pose: its width, and its reach ahead.
  void ReachBox(battle_math::IntVec at, battle_math::IntVec facing,
                battle_math::IntVec corners[4]) const;

  // ---- defeat, side switch and status display (kaisen_butai_defeat.cpp)
  // Puts the unit out of play (nothing when it is already): the record log hears of it
  // (credited to the units engaging it with creditAttackers), its side may rout, with
  // announce its fall is shown, and it turns to flee toward the safest edge of the field.
  void Defeat(bool creditAttackers, bool announce);
  // The unit changes sides; false when flag 0x400000 (turned by effect 27) refuses it: the
  // flag is cleared and the refusal counted (the manager's refusedSideSwitches).
  bool SwitchSide();
  // The direction a defeated unit flees: toward the safest, then nearest, map-edge cell
  // (its heading reversed when none is reachable).
  battle_math::IntVec RetreatDirection() const;
  // Empties every effect bucket; flag 0x400000 goes with a held effect 27.
  void ClearEffects();
  // Each full update: every fourth one the casualties since the last show (hundreds).
  void ShowCasualties();
  // Each full update: the status code offered to an adjutant's speech, the speech steps.
  void UpdateStatusCode();
  // Places, moves or releases the status icon over the unit; the marker's handle or 0.
  BattleViewHandle UpdateStatusMarker(bool full);
  // The unit inflicted n losses on the enemy.
  void AddLoss(std::int32_t n);
  // A random officer block with figures among slots 1..2 (adjutantsOnly) or 0..2, idle
  // (speech countdown 0) with idleOnly; null when none.
  CKaisenSubUnit* PickOfficerBlock(bool adjutantsOnly, bool idleOnly) const;
  // The morale swing (refreshed from the troop trend with refresh); 0 out of play.
  std::int32_t MoraleTrend(bool refresh);

  // ---- creation from setup entries and army units (kaisen_butai_create.cpp)
  // Builds the entry's spawn record and posts it to the command queue; the unit keeps the
  // army object and clan, and the held-back and allegiance flags of the entry. False (nothing
  // posted) for an active unit or an entry that builds nothing.
  bool PostSpawnFromEntry(const KaisenSetupEntry& entry, const CKaisen* context, std::int32_t side);
  // Builds the army object's spawn record and posts it; nothing for an active unit.
  void PostSpawnFromArmyObject(CMapObject* object, KaisenPoint at, KaisenPoint direction,
                               std::int32_t side);
  // The figures' weapon looks from their block's officer (an officer-led template's figures
  // take the leader's) and the unit's class byte.
  void ApplyFigureLooks(CKaisenSubUnit& block, const CBushou* leader) const;

  // ---- what the unit search queries read
  std::int32_t OfficerCount() const { return officerCount; }
  CKaisenSubUnit* OfficerSlot(std::int32_t i) const {
    return i >= 0 && i < kOfficerSlots ? officerSlots[i] : nullptr;
  }
  CSeiryoku* Clan() const { return clan; }
  battle_math::IntVec Position() const { return position; }
  battle_math::IntVec HomePoint() const { return homePoint; }
  const ContactList& FriendsNearList() const { return contacts[0]; }
  const ContactList& EnemiesNearList() const { return contacts[1]; }
  const ContactList& EngagedList() const { return contacts[2]; }
  const ContactList& EngagedByList() const { return contacts[3]; }

  // Fields (KaisenGridUnit holds the flags, side and index).
  // The unit's entry in the battle record log (null when it has none).
  KaisenRecordEntry* battleLogEntry = nullptr;
  std::int32_t figureBase = 0xFFFF;
  CMapObject* armyObject = nullptr;
  CSeiryoku* clan = nullptr;
  std::int32_t classByte = 0;
  battle_math::IntVec position{};
  battle_math::IntVec previousPosition{};
  battle_math::IntVec displayPosition{};
  battle_math::IntVec homePoint{};
  battle_math::IntVec heading{battle_math::kQ15One, 0};
  battle_math::IntVec desiredHeading{battle_math::kQ15One, 0};
  battle_math::IntVec spawnDirection{battle_math::kQ15One, 0};
  KaisenFootprintBox boxes[3]{};
  std::int32_t radius[3]{};
  WaypointList waypoints;
  battle_math::IntVec forcedDirection = kKaisenNoPoint;
  std::int32_t formation = 0;
  std::int32_t appliedFormation = 1;
  std::int32_t stepColumn = 1;
  std::int32_t moveSpeed = 64;
  CKaisenSubUnit* officerSlots[kOfficerSlots]{};
  std::int32_t officerCount = 0;
  std::int32_t troops = 0;
  std::int32_t troopsAtShedding = 0;
  std::int32_t troopsAtDisplay = 0;
  std::int32_t maxTroops = 0;
  std::int32_t routThreshold = 0;
  std::int32_t reserveTroops = 0;
  std::int32_t subUnitsAtSpawn = 0;
  std::int32_t figuresAtSpawn = 0;
  std::int32_t troopHistory[8]{};
  std::int32_t inflictedLosses[8]{};
  std::int16_t moraleSwing = 0;
  std::uint16_t statusCountdown = 0;
  std::int16_t combatMemory = 0;
  std::uint16_t panicTime = 0;
  std::uint16_t highestPanicTime = 0;
  std::int16_t confusion = 0;
  battle_math::IntVec reachOrigin{};
  battle_math::IntVec reachVector{};
  std::uint16_t casualtySum = 0;
  std::uint8_t casualtyCountdown = 0;
  std::uint8_t troopHistoryIndex = 0;
  BattleViewHandle statusMarker = 0;
  std::int32_t pendingMarkerEffect = -1;
  std::int32_t rawStrength[2]{};
  std::int32_t combatBase = 0;
  std::int32_t defenceBase = 0;
  std::int32_t mobilityBase = 0;
  std::int32_t speedBase = 100;
  std::int32_t furtherBases[2]{100, 100};
  std::int32_t areaBase = 100;
  std::int32_t attack = 0;
  std::int32_t defence = 0;
  std::int32_t mobility = 0;
  std::int32_t speedPercent = 100;
  std::int32_t areaPercent = 100;
  std::int32_t tacticHolds[kOfficerSlots]{};
  std::int32_t effectElapsed[kEffectKinds]{};
  std::int32_t effectTotal[kEffectKinds]{};
  EffectList effects;
  std::int32_t specialCountdowns[2]{};
  std::int32_t leaderClass = 4;
  std::int32_t stance = 0;
  std::int16_t orderCountdown = 0;
  ContactList contacts[4];
  std::uint16_t unitRadius = 0;
  std::uint16_t combatHeat = 0;
  std::uint16_t concealCountdown = 0;
  std::uint8_t colourClass = 0;
  std::uint8_t colourIndex = 0;
};

// The leader class of a unit whose leader is `leader` (null for none): 0..4.
std::int32_t KaisenLeaderClass(const CBushou* leader);
