// The reinforcement request and the truce mediation.
#include "game/command/diplomacy/gaikou_requests.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/command/command_corps.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <vector>

namespace {

// Hands two of the player's deals, a plea for troops and a mediated truce, to ApplyGaikouOutcome,
// and works out beforehand the friendship each would cost. For a mediation,
// CollectTeisenCandidates fills the lists, CheckTeisenPossible judges them, and
// ApplyTeisenMediation takes the two clans chosen. No state is kept here between calls, so the
// check is only as fresh as the lists it is given. The apply functions do not repeat that check,
// so it belongs before them.
constexpr std::int32_t kRequestOutcomeKind = 0;
constexpr std::int32_t kTeisenOutcomeKind = 5;
constexpr std::int32_t kTeisenMsgPlayerServes = 16316;
constexpr std::int32_t kTeisenMsgNoCandidates = 16317;
// The speaker of the refusal when the player has no corps.
constexpr std::int32_t kTeisenFallbackSpeaker = 2328;
constexpr std::size_t kTeisenLeastCandidates = 2;

bool AtWarWithoutTruce(const CSeiryoku* a, const CSeiryoku* b) {
  // A running truce overrides the war: 5 war months with 0 truce months give true, 5 war months
  // with 3 truce months give false.
  return a->GetKousenMonths(b) > 0 && a->GetTeisenMonths(b) <= 0;
}

bool AtWarWithoutTruceWithAnyone(const CSeiryoku* clan) {
  const auto& wars = clan->GetKousenTable();
  return std::any_of(wars.begin(), wars.end(), [clan](const auto& war) {
    return war.first != nullptr && war.second > 0 && clan->GetTeisenMonths(war.first) <= 0;
  });
}

bool TeisenQualifies(const CSeiryoku* x, const CSeiryoku* player,
                     const GameList<CSeiryoku*>& targets, std::int32_t playerPower) {
  // The validity test has to come first, because the tests below read through the pointer.
  if (!IsValidRecord(x) || x == player) return false;
  if (x->GetKousenMonths(player) > 0) return false;
  if (std::find(targets.begin(), targets.end(), x) == targets.end()) return false;
  if (IsRivalRengou(x, player)) return false;
  if (GetFriendship(x, player) < GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN)) return false;
  if (GetAttitudeToPlayer(x) == GaikouStance::Danzetsu) return false;
  if (IsValidRecord(x->GetSuzerain())) return false;
  // This war may be with a clan that does not qualify itself, so passing here does not yet promise
  // a partner to mediate with.
  if (!AtWarWithoutTruceWithAnyone(x)) return false;
  // Equal power still qualifies.
  return playerPower >= CalcKokuryoku(x);
}

}  // namespace

FriendshipPreview PreviewFriendshipDrop(const CSeiryoku* clan, const CSeiryoku* player,
                                        std::int32_t drop) {
  if (clan == nullptr || player == nullptr) return {};
  const std::int32_t friendship = GetFriendship(clan, player);
  // The cap at 100 keeps the lower bound from exceeding the upper one, which std::clamp requires.
  // With friendship 60, a drop of 20 and a relation base of 50, the preview runs from 60 to 50,
  // not 40.
  const std::int32_t floor = std::min(GetRelationBase(clan, player), 100);
  return {std::clamp(friendship, 0, 100), std::clamp(friendship - drop, floor, 100)};
}

void IssueDiplomacyRequest(const DiplomacyRequest& request) {
  GetSimPresentation().RefreshHud();
  CGaikouProposal proposal;
  // Clearing comes before the object is set, so that the destination is the one thing this request
  // adds to an emptied proposal.
  proposal.Clear();
  proposal.object = request.destination;
  ApplyGaikouOutcome(GetPlayerSeiryoku(), request.askedClan, kRequestOutcomeKind, &proposal);
}

FriendshipPreview PreviewDiplomacyRequest(const CSeiryoku* askedClan) {
  return PreviewFriendshipDrop(askedClan, GetPlayerSeiryoku(),
                               GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN));
}

void CollectTeisenCandidates(const CSeiryoku* player, TeisenCandidates& out) {
  out.targets.clear();
  out.candidates.clear();
  const CWorld* world = GetWorld();
  if (player == nullptr || world == nullptr) return;
  CollectGaikouTargetClans(out.targets, player, false);
  // Computed once for the whole clan list, since the player's side of the comparison stays the
  // same.
  const std::int32_t playerPower = CalcKokuryoku(player);
  std::vector<CSeiryoku*> qualified;
  for (CSeiryoku* x : world->GetSeiryokuList())
    if (TeisenQualifies(x, player, out.targets, playerPower)) qualified.push_back(x);
  // Leaves the candidates empty but the targets filled.
  if (qualified.size() < kTeisenLeastCandidates) return;
  for (const CSeiryoku* p : qualified)
    for (CSeiryoku* a : qualified)
      if (a != p && AtWarWithoutTruce(a, p)) out.candidates.push_back(a);
}

CommandRefusal CheckTeisenPossible(const TeisenCandidates& candidates) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  const CSeiryoku* suzerain = player != nullptr ? player->GetSuzerain() : nullptr;
  const bool serves = IsValidRecord(suzerain);
  // The size counts entries, repeats included, not distinct clans.
  if (!serves && candidates.candidates.size() >= kTeisenLeastCandidates) return {};
  const CGundan* corps = GetPlayerCommandCorps();
  const CBushou* speaker =
      corps != nullptr ? PickBestOfficer(corps, nullptr) : GetBushou(kTeisenFallbackSpeaker);
  const CBushou* lord = player != nullptr ? player->GetDaimyou() : nullptr;
  CommandRefusal refusal{serves ? kTeisenMsgPlayerServes : kTeisenMsgNoCandidates,
                         {MsgArg::Of(speaker), MsgArg::Of(lord)}};
  // The suzerain goes third, after speaker and lord, and is added for the serving message alone.
  if (serves) refusal.args.push_back(MsgArg::Of(suzerain));
  return refusal;
}

void ApplyTeisenMediation(CSeiryoku* first, CSeiryoku* second) {
  GetSimPresentation().RefreshHud();
  CGaikouProposal proposal;
  proposal.Clear();
  proposal.mediatedClan = second;
  ApplyGaikouOutcome(GetPlayerSeiryoku(), first, kTeisenOutcomeKind, &proposal);
}

FriendshipPreview PreviewTeisenMediation(const CSeiryoku* clan) {
  return PreviewFriendshipDrop(clan, GetPlayerSeiryoku(),
                               GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN));
}
