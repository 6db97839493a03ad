// The policy command's availability, offered policies and session.
#include "game/command/strategy/seisaku_command.h"

#include "game/command/list_orders.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSeisakuMsgBorder = 16916;
constexpr std::int32_t kSeisakuMsgNothing = 16800;
constexpr std::int32_t kSeisakuMsgNoneHeld = 16873;
constexpr std::int32_t kSeisakuMsgSomeHeld = 16874;
constexpr std::int32_t kSeisakuMaxGold = 10000000;

bool SeisakuHeldAny(const CSeiryoku* clan) {
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id) && IsValidRecord(GetSeisaku(id))) return true;
  return false;
}

}  // namespace

CommandRefusal CheckSeisakuCommand(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return {CommandRefusal::kWithoutText, {}};
  const std::int32_t border = GetParam(ParamId::NAISEI_H07ZV_SEISAKU_BORDER);
  if (GetSeiryokuPopulation(clan) < border)
    return RefuseForCorps(corps, kSeisakuMsgBorder, {MsgArg::Number(border)});
  if (SeisakuHeldAny(clan)) return {};
  if (ListAdoptableSeisaku(clan, nullptr, false, false, false) > 0) return {};
  return RefuseForCorps(corps, kSeisakuMsgNothing);
}

std::vector<CSeisaku*> CollectOfferedSeisaku(const CSeiryoku* clan) {
  std::vector<CSeisaku*> offered;
  if (!IsValidRecord(clan)) return offered;
  const bool dominant = IsTenkaLeader(clan);
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    CSeisaku* policy = GetSeisaku(id);
    if (!IsValidRecord(policy)) continue;
    if (policy->policyClass == CSeisaku::kClassHegemon && !dominant) continue;
    if (policy->policyClass == CSeisaku::kClassHouse && !PassesSeisakuHouseRule(*policy, *clan))
      continue;
    offered.push_back(policy);
  }
  return offered;
}

bool CanAdoptOfferedSeisaku(const CSeiryoku* clan, const CSeisaku* policy, bool dominant) {
  if (policy == nullptr) return false;
  if (policy->policyClass == CSeisaku::kClassHegemon) return dominant;
  return CanAdoptSeisaku(clan, policy->GetIndex(), false, false, false);
}

std::int32_t SumHeldSeisakuCost(const CSeiryoku* clan) {
  std::int32_t sum = 0;
  if (clan == nullptr) return sum;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    if (clan->IsPolicyAdopted(id)) sum += CSeisaku::GetCost(GetSeisaku(id), clan);
  return sum;
}

SeisakuSession OpenSeisakuSession(CGundan* corps) {
  SeisakuSession session;
  session.corps = corps;
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return session;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    session.openingSet[static_cast<std::size_t>(id)] = clan->IsPolicyAdopted(id);
  session.openingGold = corps->GetGold();
  session.heldCost = SumHeldSeisakuCost(clan);
  session.dominant = IsTenkaLeader(clan);
  return session;
}

void ToggleSeisaku(SeisakuSession& session, std::int32_t id, bool on) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr || id < 0 || id >= CSeisaku::kCount) return;
  const bool was = clan->IsPolicyAdopted(id);
  clan->SetPolicyAdopted(id, on);
  const std::int32_t cost = CSeisaku::GetCost(GetSeisaku(id), clan);
  if (on && !was) {
    SubGundanKin(session.corps, cost);
    session.heldCost += cost;
  } else if (!on && was) {
    AddGundanKin(session.corps, cost);
    session.heldCost -= cost;
  }
}

void ApplySeisakuSelection(SeisakuSession& session, const std::vector<CSeisaku*>& ticked) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  GameList<CSeisaku*> order;
  for (CSeisaku* policy : ticked)
    if (policy != nullptr) order.push_back(policy);
  SortSeisakuByPrerequisites(order, [](const CSeisaku* policy) {
    return (policy->prerequisite[0] != nullptr ? 1 : 0) +
           (policy->prerequisite[1] != nullptr ? 1 : 0);
  });
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) ToggleSeisaku(session, id, false);
  for (CSeisaku* policy : order)
    if (CanAdoptOfferedSeisaku(clan, policy, session.dominant))
      ToggleSeisaku(session, policy->GetIndex(), true);
}

void RevertSeisakuSelection(SeisakuSession& session) {
  CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    clan->SetPolicyAdopted(id, session.openingSet[static_cast<std::size_t>(id)]);
  session.heldCost = SumHeldSeisakuCost(clan);
  session.corps->SetGold(std::clamp(session.openingGold, 0, kSeisakuMaxGold));
}

void ReportSeisakuResult(const SeisakuSession& session) {
  const CSeiryoku* clan = session.corps != nullptr ? session.corps->GetSeiryoku() : nullptr;
  if (clan == nullptr) return;
  CBushou* officer = PickBestOfficer(session.corps, nullptr);
  GetSimPresentation().PlayBushouVoice(officer, 79);
  const std::int32_t msgId = SeisakuHeldAny(clan) ? kSeisakuMsgSomeHeld : kSeisakuMsgNoneHeld;
  SpeakBushou(officer,
              OrderMsg(msgId, {MsgArg::Of(officer), MsgArg::Of(LordOfGundan(session.corps))}));
}
