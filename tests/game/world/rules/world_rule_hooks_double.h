// A double of the world rule hooks for the tests: it logs every call as a line
// ("checks <base id>", "set A on", ...) and answers where a map point lies from a table the
// test fills. Installed for its lifetime.
#pragma once

#include "game/core/map_point.h"
#include "game/world/bases/kyoten.h"
#include "game/world/rules/world_rule_hooks.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rules_test {

class WorldRuleHooksDouble final : public IWorldRuleHooks {
 public:
  WorldRuleHooksDouble() : previous_(SetWorldRuleHooks(this)) {}
  ~WorldRuleHooksDouble() { SetWorldRuleHooks(previous_); }
  WorldRuleHooksDouble(const WorldRuleHooksDouble&) = delete;
  WorldRuleHooksDouble& operator=(const WorldRuleHooksDouble&) = delete;

  void RunKyotenChecks(CKyoten* base) override { Log("checks " + IdOf(base)); }
  void AbandonKyoten(CKyoten* base) override { Log("abandon " + IdOf(base)); }
  CKyoten* FindKyotenAtPoint(const MapPoint& point) override {
    const auto found = land.find({point.x, point.y});
    return found != land.end() ? found->second : nullptr;
  }
  void ApplyPortraitSetA(bool apply) override { Log(apply ? "set A on" : "set A off"); }
  void ApplyPortraitSetB(bool apply) override { Log(apply ? "set B on" : "set B off"); }
  void RestoreMissingPortraits() override { Log("restore"); }
  void ApplyDlcPortraits() override { Log("dlc"); }

  std::vector<std::string> log;
  // The base whose land holds a map point (x, y).
  std::map<std::pair<std::int32_t, std::int32_t>, CKyoten*> land;

 private:
  static std::string IdOf(const CKyoten* base) {
    return base != nullptr ? std::to_string(base->GetIndex()) : "none";
  }
  void Log(const std::string& line) { log.push_back(line); }

  IWorldRuleHooks* previous_;
};

}  // namespace rules_test
