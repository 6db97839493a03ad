// The program's marriage-tie break.
#include "game/world/live/live_marriage_ties.h"

#include "game/world/rules/clans/clan_ties.h"

void CLiveMarriageTieRules::BreakMarriageTie(CSeiryoku* a, CSeiryoku* b, bool quiet) {
  BreakEngumi(a, b, quiet);
}

CLiveMarriageTieRules& GetLiveMarriageTieRules() {
  // Built on the first call and kept until the program ends, so callers may store the reference.
  static CLiveMarriageTieRules rules;
  return rules;
}
