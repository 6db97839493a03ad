// CMeireiKaijuu (order kind 10): an officer stays at a base to win a tribe over while the
// monthly tribe rules move the tribe's support. The order itself only watches: it ends
// when the officer leaves his post, the base is lost, the clan's support has fallen to 0
// or the tribe has an owner, tells the player's clan how it ended, and always gives the
// command cost back.
#pragma once

#include "game/world/entity_ref.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CKokujin;

// The winning-over request as the tribe panel and the planner fill it: the negotiator and
// the tribe.
struct KaijuuRequest {
  CBushou* officer = nullptr;
  CKokujin* tribe = nullptr;
};

class CMeireiKaijuu final : public CMeireiMove {
 public:
  static constexpr std::int32_t kKind = 10;
  // The expense category of the winning-over cost.
  static constexpr std::int32_t kCostCategory = 5;

  std::int32_t GetKind() const override { return kKind; }
  // A work order of the task family, though its officer's place is the moving base's.
  bool IsKind(std::int32_t k) const override { return k == kKind || k == kTaskFamily; }
  // The officer stays resident at the base while he works.
  bool KeepsOfficersInBase() const override { return true; }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Gives the command cost back to the paying corps, then releases the officer.
  CMeirei* Cancel() override;
  // True (the order stopped) when the work can no longer go on.
  bool Validate() override;

  // Sets the order up at the officer's base with the tribe as its target. False without
  // an officer at a base or a tribe.
  bool Setup(const KaijuuRequest& args);
  CKokujin* GetTribe() const;

 private:
  void ReportEnd() const;

  // A reference kept with the order; nothing sets it yet.
  CEntityRef extraRef_;
};

// The winning-over order's creation: a new registered order set up for the officer and the
// tribe, the issued-by-panel flag kept with it; the officer's corps pays the cost, booked
// for the player's lord corps when the panel issued it. Null when no order could be made.
CMeirei* CreateKaijuuOrder(const KaijuuRequest& args, bool byPanel);
