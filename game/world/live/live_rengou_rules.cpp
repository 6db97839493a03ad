// The program's coalition diplomacy rules.
#include "game/world/live/live_rengou_rules.h"

#include "game/ai/analysis/reach_and_threat.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

// The clan's date slot that holds its player-diplomacy lock.
constexpr std::int32_t kRengouLockDate = 4;

}  // namespace

// Contact is asked from both sides because the test takes the clans in order; one side reaching
// the other is enough. Invalid records and a clan paired with itself are refused first.
bool CLiveRengouFormationRules::IsRengouEligible(const CSeiryoku* clan, const CSeiryoku* other) {
  if (!IsValidRecord(clan) || !IsValidRecord(other) || clan == other) return false;
  return AreClansInContact(clan, other, false) || AreClansInContact(other, clan, false);
}

bool CLiveRengouFormationRules::IsDiplomacyLocked(const CSeiryoku* clan) {
  const CWorld* world = GetWorld();
  if (!IsValidRecord(clan) || world == nullptr) return false;
  // The lock ends on its own date: with day 100 stored, day 99 is still locked and day 100 is
  // free.
  return clan->GetDate(kRengouLockDate).ToDays() > world->GetGameState()->GetCurrentDate().ToDays();
}

// The coalition's leader makes the proposal, so an empty slot, a coalition without a leader or the
// leader itself as the invited clan ends the call with no proposal.
void CLiveRengouFormationRules::InviteIntoRengou(std::int32_t slot, CSeiryoku* clan) {
  const CRengou* coalition = GetRengou(slot);
  CSeiryoku* leader = coalition != nullptr ? coalition->GetLeader() : nullptr;
  if (leader == nullptr || !IsValidRecord(clan) || clan == leader) return;
  ProposeRengouInvitation(leader, clan, false, true);
}

// Here the suzerain proposes instead of the leader, and the slot serves only to check that he
// belongs to that coalition.
void CLiveRengouFormationRules::AskPlayerToJoin(std::int32_t slot, CSeiryoku* suzerain) {
  CSeiryoku* player = GetPlayerSeiryoku();
  const CRengou* coalition = GetRengou(slot);
  if (!IsValidRecord(player) || coalition == nullptr || !coalition->HasMember(suzerain)) return;
  ProposeRengouInvitation(suzerain, player, false, true);
}

std::vector<RengouProposalReason> CLiveRengouFormationRules::GetProposalReasons(const CSeiryoku*,
                                                                                const CSeiryoku*,
                                                                                std::uint32_t) {
  // No reasons are given for any pair of clans, so callers must cope with an empty list.
  return {};
}

CLiveRengouFormationRules& GetLiveRengouFormationRules() {
  static CLiveRengouFormationRules rules;
  return rules;
}
