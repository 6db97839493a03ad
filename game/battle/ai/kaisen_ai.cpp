// The battle AI's thinker: its life over a battle, the think's pass order and countdowns,
// and the tally of the movement budgets.
#include "game/battle/ai/kaisen_ai.h"

#include "game/save/system_config.h"

#include <algorithm>
#include <new>

namespace {

// The budget rates by stance 0..3, and the rate while the side's commander unit is engaged.
constexpr std::array<std::int32_t, 4> kTallyStanceRates = {128, 170, 64, 21};
constexpr std::int32_t kTallyCommanderEngagedRate = 170;
// Units the AI may not move: excluded, halted, in hold mode 2.
constexpr std::uint32_t kTallySkipFlags = kUnitNoAi | kUnitHalted | kUnitHold2;
constexpr std::int32_t kTallyCastleMarkType = 4;
constexpr std::int32_t kThinkSetting = 13;

// Gates only the second thinker's run in RunKaisenAis; Init, Release, forced reassessments and
// tick record resets reach both thinkers whatever its value.
bool g_secondAiOn = false;

// A countdown reloaded with `period` fires when it goes below 0 (or when forced).
bool ThinkCountdownFires(std::int32_t& countdown, std::int32_t period, bool forced) {
  // The decrement comes first, so it happens on forced calls too. A countdown at 0 fires on the
  // next call, while one reloaded with 16 returns false 16 times (15 down to 0) and fires on the
  // 17th.
  if (--countdown >= 0 && !forced) return false;
  countdown = period;
  return true;
}

class KaisenAiForwardingSeam final : public CKaisenButaiManager::IBattleAiSeam {
 public:
  // Sets the flag in both thinkers even while the second is detached; its flag then stays set
  // until its next think.
  void ForceReassess() override {
    GetKaisenAi(1).ForceReassess();
    GetKaisenAi(0).ForceReassess();
  }
};

}  // namespace

// ---- the cluster pool

bool KaisenClusterPool::Init(obgl::IMemoryAllocator* allocator) {
  // Giving back a held block first lets Init run again at each battle start, and a refused
  // allocation leaves the pool empty.
  Release();
  void* block = allocator->Allocate(sizeof(KaisenCluster) * kKaisenClusterNodes, kManagerPoolTag);
  if (block == nullptr) return false;
  allocator_ = allocator;
  nodes_ = static_cast<KaisenCluster*>(block);
  capacity_ = kKaisenClusterNodes;
  for (std::uint32_t i = 0; i < capacity_; ++i) new (&nodes_[i]) KaisenCluster();
  // The last node keeps the null next from its constructor, which ends the free list.
  for (std::uint32_t i = 0; i + 1 < capacity_; ++i) nodes_[i].next = &nodes_[i + 1];
  free_ = nodes_;
  return true;
}

void KaisenClusterPool::Release() {
  if (nodes_ != nullptr) {
    // The nodes were built by placement new in a raw block, so their destructors must be called by
    // hand before the block is freed.
    for (std::uint32_t i = 0; i < capacity_; ++i) nodes_[i].~KaisenCluster();
    allocator_->Free(nodes_);
  }
  allocator_ = nullptr;
  nodes_ = head_ = tail_ = free_ = nullptr;
  active_ = capacity_ = 0;
}

KaisenCluster* KaisenClusterPool::Take() {
  KaisenCluster* cluster = free_;
  if (cluster == nullptr) return nullptr;
  free_ = cluster->next;
  cluster->next = nullptr;
  cluster->prev = tail_;
  (tail_ != nullptr ? tail_->next : head_) = cluster;
  tail_ = cluster;
  ++active_;
  Empty(*cluster, true);
  return cluster;
}

// The cluster must be on this pool's active list: the unlinking trusts its prev and next, and next
// is reused for the free list only afterwards.
void KaisenClusterPool::Give(KaisenCluster* cluster) {
  (cluster->prev != nullptr ? cluster->prev->next : head_) = cluster->next;
  (cluster->next != nullptr ? cluster->next->prev : tail_) = cluster->prev;
  Empty(*cluster, false);
  cluster->prev = nullptr;
  cluster->next = free_;
  free_ = cluster;
  --active_;
}

void KaisenClusterPool::Clear() {
  if (head_ == nullptr) return;
  // The nodes are emptied before the splice, because afterwards the walk would run on into the old
  // free list. Stale prev links do no harm, as Take overwrites them.
  for (KaisenCluster* c = head_; c != nullptr; c = c->next) Empty(*c, false);
  tail_->next = free_;
  free_ = head_;
  head_ = tail_ = nullptr;
  active_ = 0;
}

void KaisenClusterPool::Empty(KaisenCluster& cluster, bool withBuckets) {
  for (KaisenClusterSide& side : cluster.sides) {
    side.bucket.reset();
    if (withBuckets) side.bucket.emplace();
    side.sumA = side.sumB = 0;
  }
  cluster.minX = cluster.minY = cluster.maxX = cluster.maxY = 0;
}

// ---- the thinker

bool CKaisenAi::Init(obgl::IMemoryAllocator* allocator) {
  forceReassess = 1;
  // Countdowns at 0 make every counted pass fire in the first think, including the tactics and
  // unit decisions that the force flag does not reach.
  cdAssessment = cdPosture = cdUnitDecisions = cdTactics = 0;
  tacticHold = 0;
  unitEval = {};
  sideSummary = {};
  for (auto& mode : clusterOf) mode.fill(nullptr);
  for (KaisenClusterPool& pool : clusterPool)
    if (!pool.Init(allocator)) return false;
  role.fill(KaisenRole::kNone);
  posture = {};
  tick = {};
  return true;
}

void CKaisenAi::Release() {
  // These point into the pools' blocks, so they are cleared before the blocks go.
  for (auto& mode : clusterOf) mode.fill(nullptr);
  for (KaisenClusterPool& pool : clusterPool) pool.Release();
}

void CKaisenAi::UnitTacticalAi() {
  const bool forced = forceReassess != 0;
  NotePass(KaisenAiPass::kTally, side_);
  Tally();
  NotePass(KaisenAiPass::kReposition, side_);
  RepositionConcealedUnits();
  if (ThinkCountdownFires(cdAssessment, kAssessmentPeriod, forced)) {
    NotePass(KaisenAiPass::kAssessment, side_);
    AssessSituation();
  }
  if (ThinkCountdownFires(cdPosture, kPosturePeriod, forced)) {
    NotePass(KaisenAiPass::kPosture, side_);
    AssignPostureAndRoles();
  }
  // The mask keeps the setting within the four entries of kTacticPeriods.
  const std::int32_t setting =
      CSystemConfig::GetInstance().GetOptions().GetSetting2(kThinkSetting) & 3;
  if (ThinkCountdownFires(cdTactics, kTacticPeriods[std::size_t(setting)], false)) {
    for (std::int32_t side = 0; side < 2; ++side) {
      NotePass(KaisenAiPass::kTactics, side);
      SelectTactic(side);
    }
  }
  if (ThinkCountdownFires(cdUnitDecisions, kUnitDecisionPeriod, false)) {
    NotePass(KaisenAiPass::kUnitDecisions, side_);
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
      DecideUnitOrders(*node->payload);
  }
  forceReassess = 0;
}

void CKaisenAi::Tally() {
  const CKaisenButaiManager& manager = GetUnitManager();
  // Comes from an earlier assessment, since the tally runs first; in a battle's first think it is
  // null and the stance rates apply.
  const CKaisenButai* commander = sideSummary[std::size_t(side_)].commanderUnit;
  const bool commanderEngaged = commander != nullptr && commander->EngagedByList().Count() > 0;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    // A skipped unit keeps its record as it is: no budget gained and no delay run down.
    if (!IsOwnUnitInPlay(unit) || (unit.flags & kTallySkipFlags) != 0) continue;
    KaisenTickRecord& record = tick[std::size_t(unit.index)];
    ++record.tickCount;
    const std::int32_t base = kTallyStanceRates[std::size_t(unit.stance & 3)];
    std::int32_t rate = commanderEngaged ? kTallyCommanderEngagedRate : base;
    if (manager.conditions.battleType == kTallyCastleMarkType) rate = rate * 3 / 4;
    if (manager.lightPreset == 2 || manager.lightPreset == 3) rate = rate * 4 / 5;
    if (record.delay > 0) rate /= 10;
    // The floor is a quarter of the stance rate, even when the commander rate replaced it. Stance
    // 0 with both reductions and a delay goes 128, 96, 76, 7, so the budget grows by 32 instead.
    record.budget += std::max(rate, base / 4);
    // Lowered after use, so a delay of 1 still slows this think; -1 is left alone.
    if (record.delay > 0) --record.delay;
  }
}

// ---- the thinkers of the program

CKaisenAi& GetKaisenAi() {
  static CKaisenAi thinker(1);
  return thinker;
}

CKaisenAi& GetKaisenAi(std::int32_t side) {
  // Any side other than 0 gets side 1's thinker.
  if (side != 0) return GetKaisenAi();
  static CKaisenAi second(0);
  return second;
}

void SetSecondKaisenAi(bool on) { g_secondAiOn = on; }

bool IsSecondKaisenAiOn() { return g_secondAiOn; }

bool InitKaisenAis(obgl::IMemoryAllocator* allocator) {
  // When side 1 fails, the second thinker is not initialised at all.
  return GetKaisenAi(1).Init(allocator) && GetKaisenAi(0).Init(allocator);
}

void ReleaseKaisenAis() {
  GetKaisenAi(1).Release();
  GetKaisenAi(0).Release();
}

void RunKaisenAis() {
  GetKaisenAi(1).UnitTacticalAi();
  if (g_secondAiOn) GetKaisenAi(0).UnitTacticalAi();
}

CKaisenButaiManager::IBattleAiSeam& KaisenAiSeam() {
  static KaisenAiForwardingSeam seam;
  return seam;
}

void ResetKaisenAiTickRecord(std::int32_t unitIndex) {
  if (unitIndex < 0 || unitIndex >= kKaisenUnits) return;
  GetKaisenAi(1).tick[std::size_t(unitIndex)] = kKaisenFreshTickRecord;
  GetKaisenAi(0).tick[std::size_t(unitIndex)] = kKaisenFreshTickRecord;
}

std::int32_t KaisenAiEvalA(std::int32_t unitIndex) {
  if (unitIndex < 0 || unitIndex >= kKaisenUnits) return 0;
  return GetKaisenAi().unitEval[std::size_t(unitIndex)].evalA;
}
