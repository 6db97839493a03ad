// The program's diplomacy tie rules (IGaikouRules): the clan-tie rules of the clan records,
// the reinforcement start, the province contact test, the coalition follow-up and timing and
// the field battle's exit. Installed with the other live contracts.
#pragma once

#include "game/ai/diplomacy/gaikou_rules.h"

class CLiveGaikouRules final : public IGaikouRules {
 public:
  void MakeAlliance(CSeiryoku* a, CSeiryoku* b, std::int32_t months) override;
  void MakeMarriage(CBushou* bride, CBushou* groom, CSeiryoku* a, CSeiryoku* b) override;
  void MakeVassal(CSeiryoku* vassal, CSeiryoku* suzerain) override;
  void BreakTies(CSeiryoku* a, CSeiryoku* b) override;
  void MakeCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* mediator) override;
  void MakePeace(CSeiryoku* a, CSeiryoku* b) override;
  void MakeMediatedCeasefire(CSeiryoku* a, CSeiryoku* b, CSeiryoku* second) override;
  void BlockProposals(CSeiryoku* clan, const CGameDate& until) override;
  void StartReinforcement(CSeiryoku* requester, CSeiryoku* helper, CMapObject* object) override;
  bool AreClansInContact(const CSeiryoku* a, const CSeiryoku* b) override;
  void RefreshRengouTargets() override;
  void InterruptKaisen(std::int32_t reason) override;
  bool IsCoalitionPeriod() override;
};

CLiveGaikouRules& GetLiveGaikouRules();
