// Two task orders whose officer stays in his base and acts at 8:00 only:
// - kind 0, CMeireiYousho: one officer goes round a list of strategic points (map-network
//   elements with a base on their node) and raises each point's works for his clan;
// - kind 1, CMeireiShuufuku: one officer repairs the main building of his base over a
//   chosen term.
// Both pay their cost from the corps when they start and refund it only when they are
// called off before any work was done.
#pragma once

#include "game/world/orders/meirei.h"

#include <cstdint>
#include <vector>

class CMapGraphElement;

// What the strategic-point command asks for.
struct YoushoRequest {
  std::vector<CBushou*> officers;
  // Id of the road the points lie on; -1 for none.
  std::int32_t road = -1;
  std::vector<CMapGraphElement*> points;
};

// What the repair command asks for: the base to repair, the officers sent (they stand at
// the base; the order sets itself up from the first one's place) and the term in days, 0
// meaning 30.
struct ShuufukuRequest {
  CKyoten* base = nullptr;
  std::vector<CBushou*> officers;
  std::int32_t term = 0;
};

class CMeireiYousho final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 0;
  // The level of a point's works never goes beyond this.
  static constexpr std::int32_t kMaxFortLevel = 2;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  bool Validate() override;
  // Refunds the command cost when the officer had not yet arrived, then releases him.
  CMeirei* Cancel() override;
  // Travel days to the current point: 0 in this design.
  std::int32_t GetRemainingDays() const override { return 0; }
  std::int32_t GetExtraDays() const override { return GetPointDays() - GetElapsedDays(); }

  // Pays the cost, sets up the route of points and attaches the order.
  void Init(const YoushoRequest& request);
  // The work days at the current point plus the travel days.
  std::int32_t GetPointDays() const;
  // The current point (the first target) while the order has one.
  CMapGraphElement* GetCurrentPoint() const;
  CKyoten* GetCurrentBase() const;

  std::int32_t GetPointIndex() const { return pointIndex_; }
  std::int32_t GetRoad() const { return road_; }
  bool IsArrived() const { return arrived_ != 0; }
  std::int32_t GetPointCount() const { return pointCount_; }

 private:
  bool NextPoint();
  // -1 when the order may go on, 2 when its officer no longer can.
  std::int32_t CheckPlace() const;
  void AnnounceFailure();
  void AnnounceNextPoint();
  void AnnounceWorks(bool bonus);
  // Raises the works of the current point; true when the tour is over.
  bool RaiseWorks();

  std::int32_t pointIndex_ = -1;
  std::int32_t road_ = -1;
  std::int32_t arrived_ = 0;
  std::int32_t pointCount_ = 0;
  CKyoten* currentBase_ = nullptr;
};

class CMeireiShuufuku final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 1;
  // A term of 0 days means this many; costs are counted per started month of this length.
  static constexpr std::int32_t kDefaultTerm = 30;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  std::int32_t Step() override;
  bool Validate() override;
  // Refunds one month's cost when called off on its first day, then releases the officer.
  CMeirei* Cancel() override;
  std::int32_t GetRemainingDays() const override { return 0; }
  std::int32_t GetExtraDays() const override;

  void Init(const ShuufukuRequest& request);

 private:
  // One day's repair; -1 when the building is gone (the order was cancelled), 1 while more
  // than one day of the term remains, else 0.
  std::int32_t RepairDay();
  void FinishTerm();
};

// The cost of a repair: SHUUFUKU_COMMAND_COST per officer and started month of the term
// (0 meaning 30 days).
std::int32_t CalcShuufukuCost(std::int32_t officers, std::int32_t term);
