// A double of the officer rules' hooks for the tests: it logs every call as a line
// ("hud base <base id>", "jump add <unit>", ...) and answers the crest table from values of
// its own. Installed for its lifetime.
#pragma once

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"

#include <string>
#include <vector>

namespace rules_test {

class BushouRuleHooksDouble final : public IBushouRuleHooks {
 public:
  BushouRuleHooksDouble() : previous_(SetBushouRuleHooks(this)) {}
  ~BushouRuleHooksDouble() { SetBushouRuleHooks(previous_); }
  BushouRuleHooksDouble(const BushouRuleHooksDouble&) = delete;
  BushouRuleHooksDouble& operator=(const BushouRuleHooksDouble&) = delete;

  std::int32_t GetCrestHouseCode(std::int32_t crest) override {
    return crest < 200 ? 1000 + crest : -1;
  }
  void PruneFormationGroups() override { Log("formation groups"); }
  void RefreshTopBarOfficers() override { Log("top bar"); }
  void TellHudUnitChanged(CButai*) override { Log("hud unit"); }
  void ResetUiSelections() override { Log("ui selections"); }
  void RefreshHudKyoten(CKyoten* base) override { Log("hud base " + IdOf(base)); }
  void UpdatePlayerJumpList(CButai* unit, bool add) override {
    Log(std::string(add ? "jump add " : "jump remove ") + IdOf(unit));
  }
  void MarkKyotenSeenByPlayer(CKyoten* base) override { Log("seen " + IdOf(base)); }
  void RefreshKyotenBuildingModel(CKyoten* base) override { Log("model " + IdOf(base)); }

  bool Saw(const std::string& line) const {
    for (const std::string& entry : log) {
      if (entry == line) return true;
    }
    return false;
  }

  std::vector<std::string> log;

 private:
  template <class T>
  static std::string IdOf(const T* record) {
    return record != nullptr ? std::to_string(record->GetIndex()) : "none";
  }
  void Log(const std::string& line) { log.push_back(line); }

  IBushouRuleHooks* previous_;
};

}  // namespace rules_test
