// The fortify command without its screen: the plan of up to 64 key points with their
// planned levels (the map clicks' add, raise and remove rules and the backup a step keeps),
// the order request built from it, and the execution that the command's execute buttons and
// the computer clans' camp step share.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CKyoten;
class CMapGraphElement;
class CMapNode;

// One planned key point with the officers who can work on it.
struct SetsueiPlanEntry {
  CMapGraphElement* keyPoint = nullptr;
  std::int32_t reserved = 0;
  std::vector<CBushou*> workers;
  std::int32_t plannedLevel = 0;  // the node's level + 1 .. 2
};

// The fortify order request: the officers (the first leads), a second list only emptied
// here, each planned key point once per level step in plan order, the expected cost, and
// whether the first availability test after opening has run.
struct SetsueiRequest {
  std::vector<CBushou*> officers;
  std::vector<CBushou*> secondList;
  std::vector<CMapGraphElement*> targets;
  std::int32_t expectedCost = 0;
  std::int32_t firstCheckDone = 0;

  void Clear() { *this = SetsueiRequest{}; }
};

class CSetsueiPlan {
 public:
  static constexpr std::int32_t kMaxEntries = 64;
  static constexpr std::int32_t kMaxLevel = 2;

  // A click on a clickable key point. A planned one is removed when the gold does not cover
  // one more level step (gold below (steps + 1) x cost unit) or it is planned at level 2,
  // else raised by one; an unplanned one is appended at its node's level + 1 with its
  // workers (nothing when the plan is full or the point is already at level 2).
  void Click(CMapGraphElement* keyPoint, std::int32_t gold, const std::vector<CBushou*>& workers);
  void Reset();
  // The backup of the plan as it was when the planning step was last entered or left.
  void SaveBackup() { backup_ = entries_; }
  void RestoreBackup() { entries_ = backup_; }

  const std::vector<SetsueiPlanEntry>& Entries() const { return entries_; }
  // Sum over the entries of planned level - node level.
  std::int32_t CountPlannedSteps() const;
  std::int32_t CountPlannedPoints() const { return static_cast<std::int32_t>(entries_.size()); }
  // Steps x H07_NAISEI_YOUSYO_COMMAND_COST.
  std::int32_t GetPlanCost() const;
  // The planned level of the key point (or of the entry standing on the node); -1 when none.
  std::int32_t GetPlannedLevel(const CMapGraphElement* keyPoint) const;
  std::int32_t GetPlannedLevel(const CMapNode* node) const;
  // Each planned key point once per level step, in plan order.
  std::vector<CMapGraphElement*> BuildTargets() const;

  // The bases from which officers reach every planned key point: the active locations of
  // the first entry's workers, kept only when each later entry's workers stand there too.
  void RefreshAllowedBases();
  // True while the plan is empty, else whether the base is an allowed base.
  bool IsAllowedBase(const CKyoten* base) const;

 private:
  std::vector<SetsueiPlanEntry> entries_;
  std::vector<SetsueiPlanEntry> backup_;
  std::vector<const CKyoten*> allowedBases_;
};

// The level byte of the key point's map node; 0 without one.
std::int32_t GetKeyPointLevel(const CMapGraphElement* keyPoint);

// Issues the fortify order: nothing at all without targets; nothing but the HUD refresh
// without officers. The targets are sorted by squared distance from the first officer's
// place (ties by node index), the kind-0 order is set up from the request (it pays the
// corps' gold), the officers' development posts are released, and for the player's lord
// corps in the command phase with report set the leader reports a shortfall against the
// expected cost (16897), plays sound 22 and reports the workers used (16849 while below
// H07NUMWOKER_CMDNAISEISETSUEI, else 16851). The HUD refreshes.
void IssueSetsueiOrder(const SetsueiRequest& request, bool report);
