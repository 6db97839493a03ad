// CMeireiKaidou (order kind 9): improving a chain of roads one after the other. The order
// works on its first road target; when the days one road takes have passed it raises the
// road's level (by two in some cases for a leader with trait 23), reports, and turns to
// the next road; with no road left it ends. A road planner may add roads to a running
// order. An interrupted order ends with its officers released.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CKaidou;
class CMapNode;

// The request handed to a road order, as the road panel, the road planner or the camp
// command fills it: the officers (the first leads), each road once per level step it is to
// gain (in order; repeats allowed), the map points targeted besides roads (the first one's
// node becomes the order's node; road building leaves it empty), the gold the order is
// expected to cost (level steps x KAIDOU_COST) and the panel's tested-once mark.
struct MeireiRequest {
  GameList<CBushou*> officers;
  GameList<CKaidou*> roads;
  GameList<CMapNode*> objects;
  std::int32_t cost = 0;
  std::int32_t tested = 0;

  // Empty lists, cost 0, mark 0.
  void Clear() {
    officers.clear();
    roads.clear();
    objects.clear();
    cost = 0;
    tested = 0;
  }
};

// A planner's extension of a running order: the first officer's base pays the gold.
struct KaidouExtraRoads {
  GameList<CBushou*> officers;
  GameList<CKaidou*> roads;
  std::int32_t gold = 0;
};

class CMeireiKaidou final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 9;
  static constexpr std::int32_t kCommand = 8;
  // The answers of CheckRoadWork.
  static constexpr std::int32_t kWorkGoesOn = -1;
  static constexpr std::int32_t kRoadHeld = 1;
  static constexpr std::int32_t kCannotGoOn = 2;

  CMeireiKaidou();
  ~CMeireiKaidou() override;
  CMeireiKaidou(const CMeireiKaidou&) = delete;
  CMeireiKaidou& operator=(const CMeireiKaidou&) = delete;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Releases the officers; nothing is given back.
  CMeirei* Cancel() override { return Release(); }
  // Interrupted when CheckRoadWork refuses or the stop mark is set: the notice for the
  // player's lord corps, then Cancel.
  bool Validate() override;
  // The days the current road takes minus the elapsed days.
  std::int32_t GetRemainingDays() const override;

  // Pays and sets the order up. False, with nothing paid, without a leader at a base.
  bool Setup(const MeireiRequest& args);
  void AddRoads(const KaidouExtraRoads& args);
  // The days one road (or, without one, the node) takes.
  std::int32_t GetRoadDays() const;
  CKaidou* GetCurrentRoad() const;
  std::int32_t GetRoadCount() const { return roadCount_; }
  std::int32_t GetFirstRoadId() const { return firstRoad_; }
  std::int32_t GetNodeIndex() const { return node_; }
  // -1 while work may go on, kRoadHeld when another road order works on the road,
  // kCannotGoOn when the leader or the sites no longer allow the work.
  std::int32_t CheckRoadWork() const;
  // Drops the current road: 1 when another road follows (its days count from today), else 0.
  std::int32_t NextRoad();
  // The ambient work sound at the current road.
  void PlayWorkSound() const;

 private:
  // Another registered road order at work has the road as its first target.
  bool IsRoadHeldByAnother(const CKaidou* road) const;
  void FinishRoad(CKaidou* road);
  void PostNextRoadNote() const;
  void ReportInterruption() const;
  // The stage shows the current road as under work.
  void ShowRoadUnderWork() const;

  std::int32_t node_ = -1;
  std::int32_t firstRoad_ = -1;
  std::int32_t roadBegun_ = 0;
  std::int32_t roadCount_ = 0;
};
