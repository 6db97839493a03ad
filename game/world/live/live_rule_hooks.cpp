// The live small-rule hooks and upkeep services.
#include "game/world/live/live_rule_hooks.h"

#include "game/world/bases/kyoten_setup.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/rules/bases/kyoten_abandon.h"
#include "game/world/rules/clans/seisaku_renewal.h"
#include "game/world/rules/lifecycle/portrait_sets.h"

void CLiveWorldRuleHooks::RunKyotenChecks(CKyoten* base) { ReleaseKyotenFromInstructions(base); }

void CLiveWorldRuleHooks::AbandonKyoten(CKyoten* base) { ::AbandonKyoten(base); }

// The base whose land holds a point is the base nearest to it: the patrols and the building
// counts tie the same buildings to their bases so.
CKyoten* CLiveWorldRuleHooks::FindKyotenAtPoint(const MapPoint& point) {
  return FindNearestKyoten(point);
}

void CLiveWorldRuleHooks::ApplyPortraitSetA(bool apply) { ::ApplyPortraitSetA(apply); }

void CLiveWorldRuleHooks::ApplyPortraitSetB(bool apply) { ::ApplyPortraitSetB(apply); }

void CLiveWorldRuleHooks::RestoreMissingPortraits() { ::RestoreMissingPortraits(); }

void CLiveWorldRuleHooks::ApplyDlcPortraits() { ::ApplyDlcPortraits(); }

void CLiveUpkeepServices::RenewSeisaku(CSeiryoku* clan) { ::RenewSeisaku(clan); }

CLiveWorldRuleHooks& GetLiveWorldRuleHooks() {
  static CLiveWorldRuleHooks hooks;
  return hooks;
}

CLiveUpkeepServices& GetLiveUpkeepServices() {
  static CLiveUpkeepServices services;
  return services;
}
