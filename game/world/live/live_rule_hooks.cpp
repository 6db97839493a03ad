// The live small-rule hooks and upkeep services.
#include "game/world/live/live_rule_hooks.h"

#include "game/world/rules/bases/kyoten_abandon.h"
#include "game/world/rules/clans/seisaku_renewal.h"

void CLiveWorldRuleHooks::RunKyotenChecks(CKyoten*) {}

void CLiveWorldRuleHooks::AbandonKyoten(CKyoten* base) { ::AbandonKyoten(base); }

CKyoten* CLiveWorldRuleHooks::FindKyotenAtPoint(const MapPoint&) { return nullptr; }

void CLiveWorldRuleHooks::ApplyPortraitSetA(bool) {}

void CLiveWorldRuleHooks::ApplyPortraitSetB(bool) {}

void CLiveWorldRuleHooks::RestoreMissingPortraits() {}

void CLiveWorldRuleHooks::ApplyDlcPortraits() {}

void CLiveUpkeepServices::RenewSeisaku(CSeiryoku* clan) { ::RenewSeisaku(clan); }

CLiveWorldRuleHooks& GetLiveWorldRuleHooks() {
  static CLiveWorldRuleHooks hooks;
  return hooks;
}

CLiveUpkeepServices& GetLiveUpkeepServices() {
  static CLiveUpkeepServices services;
  return services;
}
