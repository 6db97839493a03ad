// The program's clan-relation and base rules of the personnel commands
// (IPersonnelChangeRules), installed with the other live contracts.
#pragma once

#include "game/command/personnel/personnel_change_rules.h"

// Contact is an army unit of one clan within one road node of a base of the other; the
// tie-break penalty is the record of an act of aggression; the attitude refresh is the
// silent one; a demolished base is abandoned by the base rules.
class CLivePersonnelChangeRules final : public IPersonnelChangeRules {
 public:
  bool TestClanContact(const CSeiryoku* a, const CSeiryoku* b) override;
  void ApplyTieBreakPenalty(CSeiryoku* a, CSeiryoku* b) override;
  void RefreshAttitude(CSeiryoku* clan) override;
  void DemolishKyoten(CKyoten* base) override;
};

CLivePersonnelChangeRules& GetLivePersonnelChangeRules();
