// The road building command (command 8) without its screen: the selection of roads the
// panel keeps (each pick raises the level a road is to reach by one step up to its kind's
// ceiling, or takes it out again), the candidate roads a pick may choose among, the
// availability test, and the issue of the kind-9 order that the road panel and the road
// planner share.
#pragma once

#include "game/command/command_refusal.h"

#include "game/core/node_pool.h"

#include <array>
#include <cstdint>
#include <string>

class CBushou;
class CGundan;
class CKaidou;
class CKyoten;
class CMapNode;
struct MeireiRequest;

// One selected road: the node it was picked through, the road, the officers who could
// lead the work on it (the corps' free officers near its ends) and the level the order is
// to reach. An entry without a road counts nowhere.
struct RoadStep {
  CMapNode* node = nullptr;
  CKaidou* road = nullptr;
  GameList<CBushou*> candidates;
  std::int32_t targetLevel = 0;
};

// The road panel's selection for the corps it shows, with a saved copy and the candidate
// lists of the last refresh.
class CRoadSelection {
 public:
  static constexpr std::int32_t kMaxSteps = 64;

  explicit CRoadSelection(CGundan* corps = nullptr) : corps_(corps) {}

  CGundan* GetCorps() const { return corps_; }
  void SetCorps(CGundan* corps) { corps_ = corps; }
  // No road selected, no candidates, no saved copy.
  void Clear();
  // The copy kept while the road step is entered or left, and putting it back.
  void SaveCopy();
  void RestoreCopy();

  std::int32_t GetStepCount() const { return count_; }
  const RoadStep& GetStep(std::int32_t i) const { return steps_[static_cast<std::size_t>(i)]; }
  // The entry of the road among the counted entries; -1 when it is not selected.
  std::int32_t FindStep(const CKaidou* road) const;

  // Sum of target level - current level over the entries with a road.
  std::int32_t CountLevelSteps() const;
  // Different roads among the entries.
  std::int32_t CountDistinctRoads() const;
  // (level steps + n) x KAIDOU_COST.
  std::int32_t CostForMoreSteps(std::int32_t n) const;
  // The corps' gold is below the cost of one more step (true without a corps).
  bool CannotAffordOneMoreStep() const;
  // The most roads one order takes: SEIBI_H07ZV_ROAD_NUM_MAX, never above the 64 entries.
  static std::int32_t GetRoadLimit();
  // Each selected road once per level step it is to gain, in entry order.
  void BuildRoadList(GameList<CKaidou*>& out) const;
  // True while no road is selected, else whether officers of the base can serve every
  // selected road.
  bool IsSelectionBase(const CKyoten* base) const;

  // The candidate lists of the last refresh: the roads a pick may choose now, and the
  // stages they were filtered through (in reach, not under work, not next to a hostile
  // clan).
  const GameList<CKaidou*>& Buildable() const { return buildable_; }
  const GameList<CKaidou*>& InReach() const { return inReach_; }
  const GameList<CKaidou*>& NotUnderWork() const { return notUnderWork_; }
  const GameList<CKaidou*>& NotExcluded() const { return notExcluded_; }

 private:
  friend void ToggleRoadStep(CRoadSelection& panel, CMapNode* node, CKaidou* road);
  friend void RefreshRoadCandidates(CRoadSelection& panel);

  void RemoveStep(std::int32_t i);
  void RebuildSelectionBases();

  CGundan* corps_ = nullptr;
  std::array<RoadStep, kMaxSteps> steps_{};
  std::int32_t count_ = 0;
  std::array<RoadStep, kMaxSteps> savedSteps_{};
  std::int32_t savedCount_ = 0;
  GameList<CKyoten*> selectionBases_;
  GameList<CKaidou*> buildable_;
  GameList<CKaidou*> inReach_;
  GameList<CKaidou*> notUnderWork_;
  GameList<CKaidou*> notExcluded_;
};

// A pick of the road through the node. A selected road is raised by one level, or taken out
// when the corps cannot pay one more step or it already reaches its kind's ceiling (level 2
// for kind 1, 4 for kinds 0 and 2). A new road enters at its level + 1 with its candidate
// officers, unless the selection holds GetRoadLimit roads already. The candidates are
// refreshed.
void ToggleRoadStep(CRoadSelection& panel, CMapNode* node, CKaidou* road);
// Recomputes the bases that can serve every selected road and the candidate roads: while
// the corps can pay one more step and holds fewer than GetRoadLimit roads, the roads it can
// start now (their officers from the selection's bases only); otherwise only the selected
// roads, so that a pick can only raise or remove one. Nothing without a corps.
void RefreshRoadCandidates(CRoadSelection& panel);
// Whether the panel's corps can build roads now: 1, else 0 with the first refusal written
// into text when given: gold below KAIDOU_COST (16774), every road in reach next to a
// hostile clan (16775), no road with an officer to lead (16776), too few workers (16808).
// 0 without text when the panel has no corps.
CommandRefusal CheckRoadCommand(CRoadSelection& panel);

// Issues the road order: nothing without roads. The roads are sorted by distance from the
// leader's base, the kind-9 order takes the leader, the roads, the workers and the gold,
// and the officers' development posts are released. For a leader of the player's lord
// corps, in the command phase, from the panel (fromPanel 1): 16897 with the shortfall when
// less gold was taken than the request's cost, then sound 22 and 16849 with the workers
// when they fall below H07NUMWOKER_CMDNAISEIKAIDOU, else 16777. The HUD refreshes.
void IssueRoadOrder(const MeireiRequest& request, std::int32_t fromPanel);
// Road a comes before road b: nearer to the base's map position (squared distance to the
// road's map point), at equal distance the lower road index.
bool CompareRoadsByDistance(const CKyoten* base, const CKaidou* a, const CKaidou* b);
