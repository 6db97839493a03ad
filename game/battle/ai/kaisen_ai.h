// CKaisenAi: the battle AI that plays one side of a field battle. One thinker for the
// program's life (side 1), prepared afresh by the unit manager's Init at every battle start
// and emptied by its Release. The manager's tick runs its think (UnitTacticalAi) while the
// scene is in its running state; the think runs five passes on their own countdowns and
// reaches the units only through their own operations and the battle command queue.
//
// Tests and the soak may attach a second thinker on side 0 (SetSecondKaisenAi): every pass
// reads the thinker's own side and the enemy side from it, so both sides fight under the
// battle AI. No program path offers it.
//
// The passes live in their own files: the tally and the think here (kaisen_ai.cpp), the
// situation assessment (kaisen_ai_assessment.cpp), the posture and roles
// (kaisen_ai_posture.cpp), and the repositioning, per-unit decisions and tactic selection
// in theirs.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/int_vec.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// The evaluation of one battle unit by the last assessment. evalA also weighs the unit as a
// target among enemies of one distance class (CKaisenButai::CurrentTarget).
struct KaisenUnitEval {
  std::int32_t evalA = 0;  // battle formula 1
  std::int32_t evalB = 0;  // battle formula 2
  // The unit's place on the terrain grid's zone graph, and the way the per-unit decisions
  // walk it (goalNode and nextNode belong to those).
  const KaisenZoneNode* node = nullptr;
  const KaisenZoneNode* goalNode = nullptr;
  const KaisenZoneNode* nextNode = nullptr;
  // max(effect level, 0) x combat base / 100, the level being the potential of effect 2 +
  // 100 - the potential of effect 3; strong when that level is 150 or more.
  std::int32_t power = 0;
  std::int32_t strong = 0;
};

// The no-radius value of a side without an anchor.
inline constexpr std::int64_t kKaisenAiNoRadius = std::numeric_limits<std::int64_t>::max();

// A side's summary of the last assessment: sums over its counted units, its commander unit
// and the anchor it defends with two threat radii (squared, the nearest enemy + 8192).
struct KaisenSideSummary {
  std::int32_t sumA = 0;
  std::int32_t sumB = 0;
  std::int32_t unitCount = 0;
  // Counted units whose leader is a valid officer not standing in a map unit object.
  std::int32_t leaderFreeCount = 0;
  CKaisenButai* commanderUnit = nullptr;
  // (0, 0): no anchor.
  battle_math::IntVec anchor{};
  std::int64_t radiusSqVisible = 0;
  std::int64_t radiusSq = 0;

  bool HasAnchor() const { return anchor != battle_math::IntVec{}; }
};

// One side's part of an engagement cluster: its member units and the sums of their
// evaluations. Only an active cluster holds bucket ids (both thinkers' clusters and the
// passes' temporary groups share the 128 ids of the battle's bucket pool).
struct KaisenClusterSide {
  std::optional<KaisenUnitBucket> bucket;
  std::int32_t sumA = 0;
  std::int32_t sumB = 0;

  // The members of an active cluster's side.
  KaisenUnitBucket& Members() { return *bucket; }
  const KaisenUnitBucket& Members() const { return *bucket; }
  bool Holds(CKaisenButai* unit) const { return bucket && bucket->Find(unit) != nullptr; }
};

// An engagement cluster: the units of both sides that fight each other (mode 0) or stand
// near each other (mode 1), and the box around them.
struct KaisenCluster {
  std::array<KaisenClusterSide, 2> sides;
  std::int32_t minX = 0;
  std::int32_t minY = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  KaisenCluster* next = nullptr;
  KaisenCluster* prev = nullptr;
};

inline constexpr std::uint32_t kKaisenClusterNodes = 18;
inline constexpr std::int32_t kKaisenClusterModes = 2;

// The clusters of one mode: 18 nodes in one block of the battle heap (tag 43), an active
// list and a free list. Every node owns one bucket id per side while the block is held.
class KaisenClusterPool {
 public:
  KaisenClusterPool() = default;
  ~KaisenClusterPool() { Release(); }
  KaisenClusterPool(const KaisenClusterPool&) = delete;
  KaisenClusterPool& operator=(const KaisenClusterPool&) = delete;

  // Releases a block it holds, then takes 18 nodes; false when the allocator refuses.
  bool Init(obgl::IMemoryAllocator* allocator);
  // Every node's buckets go back to the shared pool and the block to its allocator.
  void Release();
  bool HasBlock() const { return nodes_ != nullptr; }

  KaisenCluster* Head() const { return head_; }
  std::uint32_t ActiveCount() const { return active_; }
  // A node from the free list appended to the active list, empty with a bucket per side;
  // null when none is free.
  KaisenCluster* Take();
  // The node leaves the active list for the front of the free list, emptied.
  void Give(KaisenCluster* cluster);
  // Every active node emptied (its bucket ids given back, zero sums) and the whole active
  // list moved to the front of the free list.
  void Clear();

 private:
  static void Empty(KaisenCluster& cluster, bool withBuckets);

  obgl::IMemoryAllocator* allocator_ = nullptr;
  KaisenCluster* nodes_ = nullptr;
  KaisenCluster* head_ = nullptr;
  KaisenCluster* tail_ = nullptr;
  KaisenCluster* free_ = nullptr;
  std::uint32_t active_ = 0;
  std::uint32_t capacity_ = 0;
};

// A unit's part in its side's plan, given by the posture pass.
enum class KaisenRole : std::int32_t { kNone = 0, kLead = 1, kSupport = 2, kHold = 3, kFree = 4 };

// How the thinker's side stands against the enemy: class 1 superior, 2 balanced, 3 inferior,
// 4 no visible enemy (0 for the enemy side, which gets none), and a detail 0..4.
struct KaisenPosture {
  std::int32_t postureClass = 0;
  std::int32_t detail = 0;
};

// What the thinker keeps per unit between thinks for the repositioning of concealed units.
struct KaisenTickRecord {
  std::uint32_t tickCount = 0;  // thinks in which the unit was tallied
  std::int32_t budget = 0;      // movement budget in battle units
  std::int32_t delay = 0;       // -1 none running, 0 expired, above 0 thinks left
};

// The record a unit's full update gives a visible unit and the repositioning a moved one.
inline constexpr KaisenTickRecord kKaisenFreshTickRecord{0, 0, -1};

// The passes of a think, in the order the think runs them.
enum class KaisenAiPass : std::int32_t {
  kTally = 0,
  kReposition = 1,
  kAssessment = 2,
  kPosture = 3,
  kTactics = 4,
  kUnitDecisions = 5,
};

// Hears every pass a thinker starts (the tactic pass once per side it is run for, with that
// side; the others with the thinker's side). Tests and logs install one.
class IKaisenAiPassListener {
 public:
  virtual ~IKaisenAiPassListener() = default;
  virtual void OnPass(KaisenAiPass pass, std::int32_t side) = 0;
};

class CBushou;

// Whether a unit fights on the field: active and not out of play.
inline bool KaisenAiInPlay(const CKaisenButai& unit) {
  return unit.IsActive() && !unit.IsOutOfPlay();
}

class CKaisenAi final : public CKaisenButaiManager::IBattleAiSeam {
 public:
  // Countdown reloads: the assessment, the posture and the per-unit decisions; the tactic
  // pass by game setting 13.
  static constexpr std::int32_t kAssessmentPeriod = 64;
  static constexpr std::int32_t kPosturePeriod = 16;
  static constexpr std::int32_t kUnitDecisionPeriod = 16;
  static constexpr std::array<std::int32_t, 4> kTacticPeriods = {64, 64, 32, 32};

  // The shared bucket pool is made first, so that it outlives the program's thinkers.
  explicit CKaisenAi(std::int32_t side = 1) : side_(side) { GetKaisenUnitBucketPool(); }
  ~CKaisenAi() override { Release(); }
  CKaisenAi(const CKaisenAi&) = delete;
  CKaisenAi& operator=(const CKaisenAi&) = delete;

  // Battle start: the force flag set, countdowns, evaluations, summaries, roles, postures
  // and tick records zeroed, both cluster pools built; false when a pool block cannot be had.
  bool Init(obgl::IMemoryAllocator* allocator);
  // Battle end: the cluster pools' buckets and blocks go back.
  void Release();
  // The think of one tick.
  void UnitTacticalAi();
  // The commands that change the field (kinds 1 and 15) make the next think judge afresh.
  void ForceReassess() override { forceReassess = 1; }

  // The side the thinker plays and the side it fights.
  std::int32_t Side() const { return side_; }
  std::int32_t EnemySide() const { return 1 - side_; }
  // Whether a live unit is one the thinker plays: active, in play, of its side.
  bool IsOwnUnitInPlay(const CKaisenButai& unit) const {
    return KaisenAiInPlay(unit) && unit.side == side_;
  }

  // ---- the passes (each runs once when the think reaches it)
  // Budgets and delays of the own side's units that the AI may move.
  void Tally();
  // Evaluations, zone nodes, side summaries with commander units and anchors, clusters.
  void AssessSituation();
  // The own side's posture and every own unit's role.
  void AssignPostureAndRoles();
  // Concealed own units placed next to enemies within their movement budget.
  void RepositionConcealedUnits();
  // The orders of one live unit (nothing for a unit the thinker does not play).
  void DecideUnitOrders(CKaisenButai& unit);
  // One tactic use for `side` (nothing unless it is the thinker's side).
  void SelectTactic(std::int32_t side);

  IKaisenAiPassListener* passListener = nullptr;

  // ---- the thinker's records, read by every pass and by the units
  std::int32_t forceReassess = 0;
  std::int32_t cdAssessment = 0;
  std::int32_t cdPosture = 0;
  std::int32_t cdUnitDecisions = 0;
  std::int32_t cdTactics = 0;
  std::int32_t tacticHold = 0;
  std::array<KaisenUnitEval, kKaisenUnits> unitEval{};
  std::array<KaisenSideSummary, 2> sideSummary{};
  // Per cluster mode and unit index: the cluster that holds the unit, or null.
  std::array<std::array<KaisenCluster*, kKaisenUnits>, kKaisenClusterModes> clusterOf{};
  std::array<KaisenClusterPool, kKaisenClusterModes> clusterPool;
  std::array<KaisenRole, kKaisenUnits> role{};
  std::array<KaisenPosture, 2> posture{};
  std::array<KaisenTickRecord, kKaisenUnits> tick{};

 private:
  // The assessment's side summary of side k after the units are counted: its commander unit
  // and anchor with the threat radii.
  void PlaceAnchor(std::int32_t k);
  // The engagement clusters of a mode: built unit by unit, merged where they share a unit,
  // boxed, and entered in clusterOf.
  void BuildClusters(std::int32_t mode);

  void NotePass(KaisenAiPass pass, std::int32_t side) const {
    if (passListener != nullptr) passListener->OnPass(pass, side);
  }

  std::int32_t side_;
};

// The thinker of side 1, made on first use and destroyed at program exit.
CKaisenAi& GetKaisenAi();
// The thinker of a side: side 1's, or the second thinker for 0.
CKaisenAi& GetKaisenAi(std::int32_t side);
// Attaches (or detaches) the second thinker on side 0; off by default. Its records are
// prepared at every battle start either way, so it may be switched between battles.
void SetSecondKaisenAi(bool on);
bool IsSecondKaisenAiOn();

// ---- what the unit manager and the units call
// Init of both thinkers (the manager's Init); false when either fails.
bool InitKaisenAis(obgl::IMemoryAllocator* allocator);
void ReleaseKaisenAis();
// The think of a tick: side 1's thinker, then the second one when it is attached.
void RunKaisenAis();
// The seam the battle commands force a reassessment through: both thinkers.
CKaisenButaiManager::IBattleAiSeam& KaisenAiSeam();
// A visible unit's full update: its tick record in both thinkers becomes {0, 0, -1}.
void ResetKaisenAiTickRecord(std::int32_t unitIndex);
// ---- what every pass shares
// The battle formula `id` with `subject` and `second` (null: the empty reference) in the
// subject slots, the other slots as the caller left them; 0 when the formula file has no
// formula `id`.
std::int32_t KaisenAiFormula(std::int32_t id, CKaisenButai* subject, CKaisenButai* second);
// The leader-slot officer of a unit; null when it has none.
CBushou* KaisenAiLeader(const CKaisenButai& unit);
// evalA of a unit index by side 1's last assessment (0 outside 0..17).
std::int32_t KaisenAiEvalA(std::int32_t unitIndex);
