// CLiveRengouFormationRules: the program's answers to the coalition logic's diplomacy
// questions. Two clans are related closely enough for a coalition when their territories are
// in contact (either way); a clan's diplomacy is locked until its player-diplomacy lock date;
// an invitation is the coalition leader's proposal to the clan, resolved at once (the player
// answers the envoy); the player follows his suzerain through the suzerain's invitation. No
// rule gives reasons for a proposal to the player, so there are none.
#pragma once

#include "game/world/coalitions/rengou_logic.h"

class CLiveRengouFormationRules final : public IRengouFormationRules {
 public:
  bool IsRengouEligible(const CSeiryoku* clan, const CSeiryoku* other) override;
  bool IsDiplomacyLocked(const CSeiryoku* clan) override;
  void InviteIntoRengou(std::int32_t slot, CSeiryoku* clan) override;
  void AskPlayerToJoin(std::int32_t slot, CSeiryoku* suzerain) override;
  std::vector<RengouProposalReason> GetProposalReasons(const CSeiryoku* clan,
                                                       const CSeiryoku* other,
                                                       std::uint32_t shownFlags) override;
};

CLiveRengouFormationRules& GetLiveRengouFormationRules();
