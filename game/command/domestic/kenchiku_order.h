// CMeireiKenchiku (order kind 8): building a facility in one district of a base. Each day
// at 8:00 the leader's daily work is added to the district's progress; when it reaches the
// facility's build amount the district holds the new facility, the base recomputes its
// capacities, the player is told, the leader gains experience and the order ends. A stop
// before completion undoes the construction and refunds the cost while no work was done.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CKyoten;
class CShisetsu;
class CKukaku;

// The construction command's request, as the construction panel or planner fills it: the
// base whose district is built on, the facility kind (null until chosen), the officers who
// build (the first leads) and the district index 0..9 (-1 while none is chosen). A new
// request is empty: no base, no facility, no officers, no district.
struct KenchikuRequest {
  CKyoten* base = nullptr;
  CShisetsu* facility = nullptr;
  GameList<CBushou*> officers;
  std::int8_t district = -1;

  // Starts over at the base: no facility, no officers, no district.
  void Reset(CKyoten* newBase) {
    base = newBase;
    facility = nullptr;
    officers.clear();
    district = -1;
  }
};

class CMeireiKenchiku final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 8;
  // The command number whose workers the construction takes.
  static constexpr std::int32_t kCommand = 9;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Undoes an unfinished construction (refunding while no work was done), then releases the
  // officers. A stop while one runs does nothing.
  CMeirei* Cancel() override;
  // The interruption check: calls Cancel and answers true when the order cannot go on.
  bool Validate() override;
  // Days of work left; 0 without a base, a facility kind or daily work.
  std::int32_t GetRemainingDays() const override;

  // Sets the order up from the request and pays: the first officer's base is the order's
  // base and its corps pays. False, with nothing paid and nothing changed, when the
  // district index lies outside 0..9 or the list has no leader at a base.
  bool InitFromRequest(const KenchikuRequest& request);
  // The site district's index, -1 without one.
  std::int32_t GetTargetKukakuIndex() const;
  std::int32_t GetPlannedDays() const;
  CShisetsu* GetShisetsu() const { return shisetsu_; }
  // What the construction does to its clan's innovation: the innovation byte of the kind it
  // builds less that of the kind its site district holds now (none: 0).
  std::int32_t GetInnovationChange() const;

 private:
  CKukaku* SiteDistrict() const;
  std::int32_t GoldCost() const;
  void Complete(CKukaku& district, std::int32_t index);
  void ReportInterruption() const;

  CShisetsu* shisetsu_ = nullptr;
  bool stopping_ = false;
};

// The construction time of a facility kind for a list's leader: ceil(build amount / daily
// work, speed-up on); 0 without officers.
std::int32_t CalcKenchikuDays(const CShisetsu* shisetsu, const GameList<CBushou*>& officers);
// The gold cost of a facility kind (its first 16-bit value before the build amount); 0 for
// none.
std::int32_t GetShisetsuGoldCost(const CShisetsu* shisetsu);
