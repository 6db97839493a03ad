// The game rules the orders call, answered by the officer rules for the order links (attach,
// end, transfer of officers) and doing nothing for the rest. Installed for its lifetime.
#pragma once

#include "game/world/game_rules.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/corps/meirei_transfer.h"

namespace rules_test {

// Attaching, ending and transferring orders have real effects here, while the other hooks are
// inert. A test therefore must not expect a corps merge or an officer's move to come out of this
// object; such a change has to be made by the rule under test itself.
class OrderRulesForwarder final : public IGameRules {
 public:
  // Remembers the rules it replaces for the destructor, so overlapping instances have to end in
  // the reverse order of their start.
  OrderRulesForwarder() : previous_(SetGameRules(this)) {}
  ~OrderRulesForwarder() { SetGameRules(previous_); }
  OrderRulesForwarder(const OrderRulesForwarder&) = delete;
  OrderRulesForwarder& operator=(const OrderRulesForwarder&) = delete;

  void EndMeirei(CMeirei* order) override { EndMeireiCommon(order); }
  // Does not go through EndMeireiCommon as EndMeirei does: the order is cancelled first and
  // finished right after, within this call.
  void EndMeireiNow(CMeirei* order) override {
    order->Cancel();
    order->Finish();
  }
  void AttachMeirei(CMeirei* order) override { LaunchMeireiMembers(order); }
  void TransferBushouFromMeirei(CMeirei* from, CMeirei* to) override {
    AssignMemberListToMeirei(from, to);
  }
  // From here on the hooks do nothing, and CanBeTaught answers false, so a caller that asks is
  // told that the officer cannot be taught.
  void MoveKyotenToGundan(CKyoten*, CGundan*, bool) override {}
  void MergeGundanInto(CGundan*, CGundan*) override {}
  void TakeBushouFromClan(CBushou*, CSeiryoku*, std::int32_t) override {}
  void StopButai(CButai*) override {}
  void RefreshKyotenPosts(CKyoten*) override {}
  void TellLordNewCastleLord(CKyoten*) override {}
  void RefreshWorld() override {}
  void DamageBuilding(CShisetsuObj*, std::int32_t) override {}
  void GiveBushouExp(CBushou*, std::int32_t, std::int32_t, std::int32_t) override {}
  void GiveSeichouExp(CBushou*, std::int32_t, std::int32_t) override {}
  void ShowGrowthResults() override {}
  void AttachBushouToKyoten(CKyoten*, CBushou*) override {}
  void TakeBushouFromButai(CButai*, CKyoten*) override {}
  void CreateStayOrder(CBushou*, CMapObject*, CKyoten*) override {}
  void LeaveCurrentOrder(CBushou*) override {}
  void ReleaseDevelopmentPost(CBushou*) override {}
  void MoveBushou(CBushou*, CGundan*) override {}
  void RefreshCastleLord(CMapObject*) override {}
  void UpdateBushouStanding(CBushou*, CSeiryoku*, bool) override {}
  void RefreshGundanLinks(CGundan*) override {}
  void ReturnButaiHome(CButai*) override {}
  bool CanBeTaught(const CBushou*) override { return false; }
  void LearnTokusei(CBushou*, std::int32_t) override {}

 private:
  IGameRules* previous_;
};

}  // namespace rules_test
