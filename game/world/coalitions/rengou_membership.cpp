// Coalition membership, dissolution and creation.
#include "game/world/coalitions/rengou_membership.h"

#include "game/core/param_table.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_diplomacy.h"
#include "game/world/coalitions/rengou_logic.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <vector>

namespace {

// Bit 10 of the game state's help flags: a coalition has been formed.
constexpr std::int32_t kCoalitionFormedHelpBit = 10;

void MarkRengouClanForRefresh(CSeiryoku* clan) {
  if (IRengouDiplomacy* diplomacy = GetRengouDiplomacy()) diplomacy->MarkRelatedForRefresh(clan);
}

void UpdateRengouAttitude(CSeiryoku* clan) {
  if (IRengouDiplomacy* diplomacy = GetRengouDiplomacy()) diplomacy->UpdateAttitude(clan);
}

// The clan's friendship toward the other is raised to the coalition base when below it.
void RaiseToRengouBase(CSeiryoku* clan, CSeiryoku* toward) {
  IRengouDiplomacy* diplomacy = GetRengouDiplomacy();
  IWorldContract* contract = GetWorldContract();
  if (diplomacy == nullptr || clan == nullptr || toward == nullptr) return;
  const std::int32_t base = GetParam(ParamId::GAIKOU_H07ZV_BASE_RENGOU);
  if (contract == nullptr || contract->GetFriendship(clan, toward) < base)
    diplomacy->RaiseFriendship(clan, toward, base);
}

// Both clans forget their truce entries (and those of the map that follows) for each other.
void EraseMutualTruces(CSeiryoku* a, CSeiryoku* b) {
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

std::vector<CSeiryoku*> SnapshotClans() {
  std::vector<CSeiryoku*> clans;
  if (const CWorld* world = GetWorld()) {
    for (CSeiryoku* clan : world->GetSeiryokuList()) clans.push_back(clan);
  }
  return clans;
}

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
  IRengouDiplomacy* diplomacy = GetRengouDiplomacy();
  clan->SetRengou(&rengou);
  rengou.Members().push_back(clan);
  MarkRengouClanForRefresh(clan);

  if (CSeiryoku* player = GetPlayerSeiryoku()) {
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
    if (!keepVassals && other->GetSuzerain() == clan && !IsValidRecord(other->GetRengou()) &&
        !other->IsPlayer()) {
      AddRengouMember(rengou, other, false);
    }
    if (other == rengou.GetTarget() || IsInRivalRengou(rengou, other)) {
      if (diplomacy != nullptr) {
        diplomacy->DissolveTies(clan, other);
        diplomacy->ClearDealings(clan, other);
        diplomacy->SetMutualRelation(clan, other, 0);
        if (keepVassals && (other->GetSuzerain() == clan || clan->GetSuzerain() == other)) {
          diplomacy->EndVassalage(clan, other);
        }
      }
    }
  }
  return true;
}

void RemoveRengouMember(CRengou& rengou, CSeiryoku* clan, bool penalise) {
  if (clan == nullptr) return;
  IRengouDiplomacy* diplomacy = GetRengouDiplomacy();
  const bool left = rengou.HasMember(clan);
  if (left) {
    clan->SetRengou(nullptr);
    clan->SetRengouValue(0);
    rengou.Members().remove(clan);
    MarkRengouClanForRefresh(clan);
  }
  ClearCorpsTargets(clan);

  CSeiryoku* player = GetPlayerSeiryoku();
  if (left && player != nullptr) {
    if (clan == player) {
      for (CSeiryoku* member : rengou.Members()) {
        if (penalise && diplomacy != nullptr) {
          diplomacy->AddFriendship(member, player,
                                   -GetParam(ParamId::GAIKOU_H07ZV_RENGOU_DATTAI_PENALTY));
        }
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
    if (vassal != clan && vassal->GetSuzerain() == clan && rengou.HasMember(vassal))
      RemoveRengouMember(rengou, vassal, penalise);
  }

  if (!penalise || diplomacy == nullptr) return;
  const std::vector<CSeiryoku*> remaining(rengou.Members().begin(), rengou.Members().end());
  for (CSeiryoku* member : remaining) {
    const bool suzerain = clan->GetSuzerain() == member;
    if (!diplomacy->HasAgreementA(member, clan) && !member->HasMarriageTieWith(clan) && !suzerain)
      continue;
    diplomacy->DissolveTies(member, clan);
    if (clan == player && suzerain) diplomacy->ReportSuzerainTiesEnded(member);
  }
}

void DissolveRengou(std::int32_t i) {
  CRengou* rengou = GetRengou(i);
  if (rengou == nullptr) return;
  std::vector<CSeiryoku*> leaving;
  for (CSeiryoku* member : rengou->Members()) {
    if (member != nullptr && member->GetSuzerain() == nullptr) leaving.push_back(member);
  }
  for (CSeiryoku* member : leaving) RemoveRengouMember(*rengou, member, false);
  MarkRengouClanForRefresh(nullptr);
  // Members left behind (vassals whose suzerain stayed out) lose their pointer with the slot.
  for (CSeiryoku* member : rengou->Members()) {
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
  rengou->SetTarget(target);
  rengou->SetName(name);
  rengou->SetLeader(leader);
  AddRengouMember(*rengou, leader, keepVassals);
  MarkCoalitionFormed();
  return rengou;
}

CRengou* CreateAntiRengou(CSeiryoku* leader, CSeiryoku* target, bool keepVassals) {
  CRengou* rengou = CreateRengou(leader, target, GetRengouTypeName(0, target), 0, keepVassals);
  MarkRengouClanForRefresh(leader);
  MarkRengouClanForRefresh(target);
  return rengou;
}

CRengou* CreateProRengou(std::int32_t type) {
  const CRengou* anti = GetRengou(0);
  const CWorld* world = GetWorld();
  CRengou* pro = world != nullptr ? world->GetFreeRengou(1) : nullptr;
  if (anti == nullptr || pro == nullptr || anti->GetTarget() == nullptr) return nullptr;
  CSeiryoku* leader = anti->GetTarget();
  CSeiryoku* target = anti->GetLeader();
  pro->Reset();
  pro->SetName(GetRengouTypeName(type == -1 ? 1 : type, leader));
  pro->SetTarget(target);
  pro->SetLeader(leader);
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
  MarkRengouClanForRefresh(clan);
}

void LeaveRengou(std::int32_t i, CSeiryoku* clan) {
  CRengou* rengou = GetRengou(i);
  if (rengou == nullptr || clan == nullptr || !rengou->HasMember(clan) ||
      rengou->GetLeader() == clan)
    return;
  RemoveRengouMember(*rengou, clan, true);
}
