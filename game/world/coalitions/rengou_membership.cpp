// Coalition membership, dissolution and creation.
#include "game/world/coalitions/rengou_membership.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bit 10 of the game state's help flags: a coalition has been formed.
constexpr std::int32_t kCoalitionFormedHelpBit = 10;

constexpr std::int32_t kRengouReportSound = 12;
constexpr std::int32_t kRengouSuzerainLeftTitleMsg = 18184;
constexpr std::int32_t kRengouSuzerainLeftTextMsg = 18190;

// The map objects in and next to the provinces of the clan's bases are marked for the
// deferred refresh (the clan named as both sides); null refreshes every base at once.
void MarkRengouClanForRefresh(CSeiryoku* clan) {
  MarkRelatedKyotenForRefresh(clan, clan, true, false, -1, nullptr, nullptr);
}

void UpdateRengouAttitude(CSeiryoku* clan) { RefreshAttitudeToPlayer(clan, false, false, false); }

// The clan's friendship toward the other is raised to the coalition base when below it.
void RaiseToRengouBase(CSeiryoku* clan, CSeiryoku* toward) {
  // A missing clan on either side is skipped, and a friendship already at or above the base stays
  // as it is, so joining a coalition never lowers it here.
  if (clan == nullptr || toward == nullptr) return;
  const std::int32_t base = GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU);
  if (GetFriendship(clan, toward) < base) SetFriendship(clan, toward, base);
}

// A vassal tie between the two clans ends, whichever is the suzerain.
void EndRengouVassalage(CSeiryoku* a, CSeiryoku* b) {
  // ReleaseVassal takes the suzerain first and the vassal second, so each direction needs its own
  // test and its own argument order.
  if (b->GetSuzerain() == a) ReleaseVassal(a, b);
  if (a->GetSuzerain() == b) ReleaseVassal(b, a);
}

// The player left the coalition of his suzerain, who broke their ties: sound and a log
// entry at the suzerain's lord.
void ReportSuzerainTiesEnded(CSeiryoku* suzerain, const CSeiryoku* player) {
  ISimPresentation& ui = GetSimPresentation();
  const MsgArg args[] = {MsgArg::Of(suzerain)};
  const std::string title = ui.GetMsg(kRengouSuzerainLeftTitleMsg, args, 1);
  const std::string text = ui.GetMsg(kRengouSuzerainLeftTextMsg, args, 1);
  ui.PlaySe(kRengouReportSound, 0, 3);
  const CBushou* lord = suzerain->GetDaimyou();
  const MapPoint at = lord != nullptr ? lord->GetMapPoint() : MapPoint{-1, -1};
  PostActionLogNotice(&at, 1, 0, text.c_str(), player, title.c_str());
}

// Both clans forget their truce entries (and those of the map that follows) for each other.
void EraseMutualTruces(CSeiryoku* a, CSeiryoku* b) {
  // AddRengouMember runs this over the whole member list, which by then holds the new clan too;
  // the a == b test skips that pairing.
  if (a == nullptr || b == nullptr || a == b) return;
  a->SetTeisenMonths(b, 0);
  b->SetTeisenMonths(a, 0);
  a->SetEngunMonths(b, 0);
  b->SetEngunMonths(a, 0);
}

// The clan is in a valid coalition other than this one.
bool IsInRivalRengou(const CRengou& rengou, const CSeiryoku* clan) {
  const CRengou* other = clan != nullptr ? clan->GetRengou() : nullptr;
  return IsValidRecord(other) && other != &rengou;
}

// A copy of the world's clan list in world order, empty without a world. The callers recurse and
// change ties while they loop, so they walk this copy.
std::vector<CSeiryoku*> SnapshotClans() {
  std::vector<CSeiryoku*> clans;
  if (const CWorld* world = GetWorld()) {
    for (CSeiryoku* clan : world->GetSeiryokuList()) clans.push_back(clan);
  }
  return clans;
}

// Shared by both ways of creating a coalition: it restarts the recruitment counter, which
// EndRengouWar sets to -1, and raises the help flag.
void MarkCoalitionFormed() {
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  state->CoalitionRecruitCounter = GetParam(ParamId::GAIKOU_H07ZV_RENGOU_COUNTER_DEFAULT);
  state->SetHelpFlag(kCoalitionFormedHelpBit, true);
}

}  // namespace

bool AddRengouMember(CRengou& rengou, CSeiryoku* clan, bool keepVassals) {
  if (clan == nullptr || rengou.HasMember(clan)) return false;
  // Membership is held twice, as the clan's pointer and as an entry in the member list, and the
  // two must change together. Both are set before the vassals are handled, because the HasMember
  // test at the top is what stops the recursion.
  clan->SetRengou(&rengou);
  rengou.Members().push_back(clan);
  MarkRengouClanForRefresh(clan);

  if (CSeiryoku* player = GetPlayerSeiryoku()) {
    // When the player joins, each member already there adjusts to him; when another clan joins,
    // only the newcomer does, and only if the player is in this coalition.
    if (clan == player) {
      for (CSeiryoku* member : rengou.Members()) {
        if (member == clan) continue;
        UpdateRengouAttitude(member);
        RaiseToRengouBase(member, clan);
      }
    } else if (rengou.HasMember(player)) {
      UpdateRengouAttitude(clan);
      RaiseToRengouBase(clan, player);
    }
  }

  for (CSeiryoku* member : rengou.Members()) EraseMutualTruces(clan, member);

  for (CSeiryoku* other : SnapshotClans()) {
    if (other == clan) continue;
    // Vassals join by recursion and bring their own vassals. Example: a clan with vassal V in no
    // coalition and vassal W in the rival one joins here; V is added, while W is passed over and
    // loses its ties to the clan in the test below.
    if (!keepVassals && other->GetSuzerain() == clan && !IsValidRecord(other->GetRengou()) &&
        !other->IsPlayer()) {
      AddRengouMember(rengou, other, false);
    }
    // This test comes after the vassal step, so a vassal that has just joined already points to
    // this coalition and does not count as a rival.
    if (other == rengou.GetTarget() || IsInRivalRengou(rengou, other)) {
      BreakAllTies(clan, other);
      EndAgreementBBoth(clan, other);
      SetFavour(clan, other, 0);
      if (keepVassals) EndRengouVassalage(clan, other);
    }
  }
  return true;
}

// A clan that is not a member still gets its corps targets cleared, its vassals in this coalition
// removed and, with penalise, its ties cut. The leader and target fields are not touched here.
void RemoveRengouMember(CRengou& rengou, CSeiryoku* clan, bool penalise) {
  if (clan == nullptr) return;
  const bool left = rengou.HasMember(clan);
  if (left) {
    clan->SetRengou(nullptr);
    // The clan's merit is lost on leaving, so EndRengouWar has to add up the merits before it
    // dissolves the coalitions.
    clan->SetRengouValue(0);
    rengou.Members().remove(clan);
    MarkRengouClanForRefresh(clan);
  }
  ClearCorpsTargets(clan);

  CSeiryoku* player = GetPlayerSeiryoku();
  if (left && player != nullptr) {
    if (clan == player) {
      // The player is already off the list, so the loop covers just the clans that stay.
      for (CSeiryoku* member : rengou.Members()) {
        if (penalise)
          AddFriendship(member, player, -GetParam(ParamId::GAIKOU_H07ZV_RENGOU_DATTAI_PENALTY));
        UpdateRengouAttitude(member);
      }
      for (std::int32_t i = 0; i < CRengou::kSlots; ++i) {
        const CRengou* other = GetRengou(i);
        if (other == nullptr || other == &rengou) continue;
        for (CSeiryoku* member : other->Members()) UpdateRengouAttitude(member);
      }
    } else {
      UpdateRengouAttitude(clan);
    }
  }

  for (CSeiryoku* vassal : SnapshotClans()) {
    // Each call takes its clan off the list before it looks for vassals, so the recursion ends,
    // and a vassal already removed deeper down fails the HasMember test.
    if (vassal != clan && vassal->GetSuzerain() == clan && rengou.HasMember(vassal))
      RemoveRengouMember(rengou, vassal, penalise);
  }

  if (!penalise) return;
  const std::vector<CSeiryoku*> remaining(rengou.Members().begin(), rengou.Members().end());
  for (CSeiryoku* member : remaining) {
    // Suzerainty is read before BreakAllTies, since the report below still needs to know about it
    // afterwards.
    const bool suzerain = clan->GetSuzerain() == member;
    if (member->GetDoumeiMonths(clan) <= 0 && !IsEngumi(member, clan) && !suzerain) continue;
    BreakAllTies(member, clan);
    if (clan == player && suzerain) ReportSuzerainTiesEnded(member, player);
  }
}

void DissolveRengou(std::int32_t i) {
  CRengou* rengou = GetRengou(i);
  if (rengou == nullptr) return;
  std::vector<CSeiryoku*> leaving;
  // The leavers are collected first because RemoveRengouMember edits the member list. Vassals are
  // left out, as they go with their suzerain.
  for (CSeiryoku* member : rengou->Members()) {
    if (member != nullptr && member->GetSuzerain() == nullptr) leaving.push_back(member);
  }
  // The members leave as one batch: the refresh of their map objects waits for the end,
  // where every base is refreshed once.
  const bool wasSuspended = IsMapObjectRefreshSuspended();
  SetMapObjectRefreshSuspended(true);
  // Without the penalty, a dissolution costs the player no friendship and leaves the members' ties
  // to each other alone.
  for (CSeiryoku* member : leaving) RemoveRengouMember(*rengou, member, false);
  SetMapObjectRefreshSuspended(wasSuspended);
  MarkRengouClanForRefresh(nullptr);
  // Members left behind (vassals whose suzerain stayed out) lose their pointer with the slot.
  for (CSeiryoku* member : rengou->Members()) {
    // Only pointers to this coalition are cleared. The loop has to run before Reset, while the
    // member list is still there.
    if (member != nullptr && member->GetRengou() == rengou) member->SetRengou(nullptr);
  }
  rengou->Reset();
}

CRengou* CreateRengou(CSeiryoku* leader, CSeiryoku* target, const char* name, std::int32_t slot,
                      bool keepVassals) {
  const CWorld* world = GetWorld();
  CRengou* rengou = world != nullptr ? world->GetFreeRengou(slot) : nullptr;
  if (rengou == nullptr || leader == nullptr) return nullptr;
  rengou->Reset();
  // The target must be set before the leader is added, because AddRengouMember breaks the
  // newcomer's ties with the coalition's target.
  rengou->SetTarget(target);
  rengou->SetName(name);
  rengou->SetLeader(leader);
  AddRengouMember(*rengou, leader, keepVassals);
  MarkCoalitionFormed();
  return rengou;
}

CRengou* CreateAntiRengou(CSeiryoku* leader, CSeiryoku* target, bool keepVassals) {
  CRengou* rengou = CreateRengou(leader, target, GetRengouTypeName(0, target), 0, keepVassals);
  // Both clans are marked even when CreateRengou returned null.
  MarkRengouClanForRefresh(leader);
  MarkRengouClanForRefresh(target);
  return rengou;
}

CRengou* CreateProRengou(std::int32_t type) {
  const CRengou* anti = GetRengou(0);
  const CWorld* world = GetWorld();
  CRengou* pro = world != nullptr ? world->GetFreeRengou(1) : nullptr;
  if (anti == nullptr || pro == nullptr || anti->GetTarget() == nullptr) return nullptr;
  // The roles are mirrored: if B leads slot 0 against A, then A leads slot 1 against B.
  CSeiryoku* leader = anti->GetTarget();
  CSeiryoku* target = anti->GetLeader();
  pro->Reset();
  pro->SetName(GetRengouTypeName(type == -1 ? 1 : type, leader));
  pro->SetTarget(target);
  pro->SetLeader(leader);
  // Slot 0's members now count as rivals, so adding the leader breaks its ties with each of them,
  // and its vassals in no coalition follow it in.
  AddRengouMember(*pro, leader, false);
  MarkCoalitionFormed();
  MarkRengouClanForRefresh(leader);
  MarkRengouClanForRefresh(target);
  return pro;
}

bool JoinRengou(std::int32_t i, CSeiryoku* clan, bool keepVassals) {
  CRengou* rengou = GetRengou(i);
  return rengou != nullptr && AddRengouMember(*rengou, clan, keepVassals);
}

void JoinRengouPlain(std::int32_t i, CSeiryoku* clan) {
  CRengou* rengou = GetRengou(i);
  if (rengou == nullptr) return;
  AddRengouMember(*rengou, clan, false);
  // The clan is marked even when it was already a member and nothing was added.
  MarkRengouClanForRefresh(clan);
}

void LeaveRengou(std::int32_t i, CSeiryoku* clan) {
  CRengou* rengou = GetRengou(i);
  if (rengou == nullptr || clan == nullptr || !rengou->HasMember(clan) ||
      rengou->GetLeader() == clan)
    return;
  RemoveRengouMember(*rengou, clan, true);
}
