// CLiveMarriageTieRules: the monthly marriage-tie check breaks a tie through the clan-ties
// rules' BreakEngumi.
#pragma once

#include "game/ai/diplomacy/allied_supplies.h"

class CLiveMarriageTieRules final : public IMarriageTieRules {
 public:
  void BreakMarriageTie(CSeiryoku* a, CSeiryoku* b, bool quiet) override;
};

CLiveMarriageTieRules& GetLiveMarriageTieRules();
