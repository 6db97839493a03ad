// The district orders that finish by the calendar: CMeireiKakuchou (order kind 12) opens a
// new district of a base next to a built one, CMeireiHenkou (kind 13, henkou_order.h)
// gives a built district another development kind. Each day at 8:00 the days the work
// needs are recomputed from the leader's current work rate; the order completes when at
// most one of them is left. The district stays as it was until then; only the stage shows
// an expansion's progress. A stop on the day of issue gives the command cost back.
#pragma once

#include "game/command/order_frame.h"
#include "game/core/node_pool.h"
#include "game/core/param_id.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CKukaku;
class CKyoten;

// The command's arguments, as the expansion or change panel (or a planner) fills them.
struct KukakuWorkArgs {
  std::int8_t district = -1;
  std::int8_t developmentKind = 0;
  // Sorted in place by politics when the order is set up.
  GameList<CBushou*>* officers = nullptr;
};

// The expansion command's request, as the expansion panel or planner fills it: the base,
// the district site 0..9 (-1 while none is chosen), the new district's kind (0
// agriculture, 1 crafts, 2 conscripts) and the officers (sorted by politics when the order
// is made; the first leads).
struct KakuchouRequest {
  CKyoten* base = nullptr;
  std::int8_t district = -1;
  std::int8_t districtKind = 0;
  GameList<CBushou*> officers;

  // Starts over at the base: no site, kind 0, no officers.
  void Reset(CKyoten* newBase) {
    base = newBase;
    district = -1;
    districtKind = 0;
    officers.clear();
  }
};

// Orders officers by effective politics, highest first; equals keep their order.
void SortBushouBySeiji(GameList<CBushou*>& officers);

// What kinds 12 and 13 share; each kind gives its numbers and its completion.
class CMeireiKukakuWork : public CMeireiTask {
 public:
  bool KeepsOfficersInBase() const override { return true; }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Gives the command cost back when stopped on the day of issue, then releases the
  // officers (workers never come back).
  CMeirei* Cancel() override;
  // The interruption check; a missing district target interrupts too, so that such an
  // order (only a damaged save makes one) does not hold its leader forever.
  bool Validate() override;
  // The days the work needs minus the elapsed days.
  std::int32_t GetRemainingDays() const override;

  // Pays and sets the order up. False, with nothing paid, without a leader at a base.
  bool Setup(const KukakuWorkArgs& args);
  // The days the work needs with the current leader; 0 without a district target.
  std::int32_t GetTotalWorkDays() const;
  // The site district's index 0..9, -1 without one.
  std::int32_t GetTargetKukakuIndex() const;
  std::int32_t GetDevelopmentKind() const { return developmentKind_; }
  // The ambient work sound at the district's centre.
  void PlayWorkSound() const;

 protected:
  struct KindNumbers {
    std::int32_t command;
    ParamId cost;
    OrderStopTexts stopTexts;
  };
  virtual const KindNumbers& Numbers() const = 0;
  virtual std::int32_t WorkDays(const GameList<CBushou*>& officers) const = 0;
  // Between working days: what the stage shows of the unfinished work.
  virtual void ShowProgress(std::int32_t index) const = 0;
  // The work is done: the district changes, the player is told, the leader gains
  // experience.
  virtual void Complete(CKyoten& base, std::int32_t index) = 0;

 private:
  std::int32_t developmentKind_ = -1;
};

class CMeireiKakuchou final : public CMeireiKukakuWork {
 public:
  static constexpr std::int32_t kKind = 12;
  static constexpr std::int32_t kCommand = 15;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }

 protected:
  const KindNumbers& Numbers() const override;
  std::int32_t WorkDays(const GameList<CBushou*>& officers) const override;
  void ShowProgress(std::int32_t index) const override;
  void Complete(CKyoten& base, std::int32_t index) override;
};

// Creates, registers and sets up an expansion; null when no order could be made or set up.
CMeireiKakuchou* CreateKakuchouOrder(const KukakuWorkArgs& args);
// The same from the command's request, whose officers end up sorted by politics.
CMeireiKakuchou* CreateKakuchouOrder(KakuchouRequest& request);
