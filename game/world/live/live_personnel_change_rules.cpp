// The program's clan-relation and base rules of the personnel commands.
#include "game/world/live/live_personnel_change_rules.h"

#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/world/rules/bases/kyoten_abandon.h"

// The diplomacy rules' contact test decides; nothing is passed for its last two parameters.
bool CLivePersonnelChangeRules::TestClanContact(const CSeiryoku* a, const CSeiryoku* b) {
  return HasArmyContact(a, b, nullptr, nullptr);
}

// The clans are handed on in the order given, so swapping a and b would swap their parts in the
// recorded aggression.
void CLivePersonnelChangeRules::ApplyTieBreakPenalty(CSeiryoku* a, CSeiryoku* b) {
  RecordAggression(a, b);
}

void CLivePersonnelChangeRules::RefreshAttitude(CSeiryoku* clan) {
  RefreshAttitudeToPlayer(clan, false, false, false);
}

void CLivePersonnelChangeRules::DemolishKyoten(CKyoten* base) { AbandonKyoten(base); }

CLivePersonnelChangeRules& GetLivePersonnelChangeRules() {
  static CLivePersonnelChangeRules rules;
  return rules;
}
