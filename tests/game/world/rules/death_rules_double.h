// A faithful double of the death rules for the officer rule tests: a killed officer leaves
// his place and corps and the world's list of live officers with status 8; each call is
// logged, and a test may run what the real rules do first (a lord's succession). Installed
// for its lifetime.
#pragma once

#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/world.h"

#include <functional>
#include <string>
#include <vector>

namespace rules_test {

class DeathRulesDouble final : public IDeathRules {
 public:
  DeathRulesDouble() : previous_(SetDeathRules(this)) {}
  ~DeathRulesDouble() { SetDeathRules(previous_); }
  DeathRulesDouble(const DeathRulesDouble&) = delete;
  DeathRulesDouble& operator=(const DeathRulesDouble&) = delete;

  void KillBushou(const KillBushouRequest& request) override {
    CBushou* officer = request.officer;
    if (officer == nullptr) return;
    killed.push_back(officer->GetIndex());
    if (beforeRemoval) beforeRemoval(officer);
    SetBushouStatus(officer, BushouStatus::Gone, nullptr);
    SetBushouGundan(officer, nullptr);
    if (CWorld* world = GetWorld()) world->RemoveBushou(officer);
  }
  CBushou* ChooseSuccessor(CBushou*, CBushou* heir) override { return heir; }
  void DestroySeiryoku(CSeiryoku*, CGundan*, CKyoten*, CBushou*, bool) override {}

  std::vector<std::int32_t> killed;
  std::function<void(CBushou*)> beforeRemoval;

 private:
  IDeathRules* previous_;
};

}  // namespace rules_test
