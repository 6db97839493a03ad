// Policy renewal and small world queries.
#include "game/world/rules/clans/seisaku_renewal.h"

#include "game/world/bases/kuni.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t kRenewalFreeCorpsKept = 16;
constexpr std::int32_t kRenewalCorpsRecords = 120;
// The order is the order of precedence in FindKeySeiryoku.
constexpr std::array<std::int32_t, 3> kKeySeiryokuOfficers = {338, 362, 298};
constexpr std::int32_t kKeySeiryokuProvince = 32;

void RenewalNotify(const CSeiryoku* clan, std::int32_t notice) {
  if (!clan->IsPlayer()) return;
  if (CGameState* state = GetWorld()->GetGameState()) state->UiFlags[notice] = 1;
}

// How many prerequisite steps lie below the policy (0 without prerequisites); the depth is
// bounded so that a malformed table that names policies in a circle cannot loop.
std::int32_t RenewalDepth(const CSeisaku* policy, std::int32_t bound = CSeisaku::kCount) {
  // A missing policy and a used-up bound both give 0, which ends the recursion. If B needs A, and
  // C needs both A and B, the depths are 0 for A, 1 for B and 2 for C.
  if (policy == nullptr || bound <= 0) return 0;
  std::int32_t depth = 0;
  for (const CSeisaku* need : policy->prerequisite) {
    if (need != nullptr) depth = std::max(depth, 1 + RenewalDepth(need, bound - 1));
  }
  return depth;
}

// This asks the adopted set, which RenewSeisaku has emptied and is refilling, so a prerequisite
// counts only if it was itself renewed in this pass. Null prerequisite entries count as met.
bool RenewalPrerequisitesHeld(const CSeiryoku* clan, const CSeisaku* policy) {
  return std::all_of(std::begin(policy->prerequisite), std::end(policy->prerequisite),
                     [clan](const CSeisaku* need) {
                       return need == nullptr || clan->IsPolicyAdopted(need->GetIndex());
                     });
}

}  // namespace

// The in-force marks are only read here; the result goes into the adopted set, which
// MonthlyClanUpdate later brings into force.
void RenewSeisaku(CSeiryoku* clan) {
  CWorld* world = GetWorld();
  if (clan == nullptr || world == nullptr) return;
  std::vector<CSeisaku*> renewal;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    clan->SetPolicyAdopted(id, false);
    CSeisaku* policy = world->GetSeisaku(id);
    if (policy == nullptr || !policy->IsValid() || !clan->IsPolicyInForce(id)) continue;
    if (CanAdoptSeisaku(clan, id, true, true, false))
      renewal.push_back(policy);
    else
      RenewalNotify(clan, kSeisakuConditionsNotice);
  }
  // A policy comes after those it needs, so that they are paid (or lapse) first.
  std::stable_sort(renewal.begin(), renewal.end(), [](const CSeisaku* a, const CSeisaku* b) {
    // The stable sort keeps table order among equal depths: ids 4, 7 and 9 with depths 1, 0 and 0
    // are taken as 7, 9, 4.
    return RenewalDepth(a) < RenewalDepth(b);
  });
  CGundan* lordCorps = clan->GetGundan(0);
  for (CSeisaku* policy : renewal) {
    if (!RenewalPrerequisitesHeld(clan, policy)) {
      RenewalNotify(clan, kSeisakuConditionsNotice);
      continue;
    }
    const std::int32_t cost = CSeisaku::GetCost(policy, clan);
    // The gold is read anew for each policy, after the earlier ones were paid. With 500 gold and
    // costs of 300, 300 and 150, the first and third are renewed and the second lapses. Without a
    // lord corps every candidate that gets this far lapses with the gold notice.
    if (lordCorps == nullptr || lordCorps->GetGold() < cost) {
      RenewalNotify(clan, kSeisakuGoldNotice);
      continue;
    }
    // The mark has to be set before the next candidate is tested, since that one may need this
    // policy.
    clan->SetPolicyAdopted(policy->GetIndex(), true);
    SubGundanKin(lordCorps, cost);
  }
}

CSeiryoku* FindKeySeiryoku() {
  CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  for (const std::int32_t id : kKeySeiryokuOfficers) {
    const CBushou* officer = world->GetBushou(id);
    // The first officer who is not gone settles the answer, even if his clan is null; the later
    // officers and the province are then not tried.
    if (officer != nullptr && !officer->IsGone()) return officer->GetSeiryoku();
  }
  const CKuni* province = world->GetKuni(kKeySeiryokuProvince);
  return province != nullptr ? province->GetMainCastleClan() : nullptr;
}

// The return value is the surplus before any record is taken, and it is negative when fewer than
// 16 are free.
std::int32_t TakeSurplusGundan(std::vector<CGundan*>& list) {
  CWorld* world = GetWorld();
  if (world == nullptr) return -kRenewalFreeCorpsKept;
  std::vector<CGundan*> freeRecords;
  for (std::int32_t id = 0; id < kRenewalCorpsRecords; ++id) {
    CGundan* corps = world->GetGundan(id);
    if (corps != nullptr && !corps->IsValid()) freeRecords.push_back(corps);
  }
  const std::int32_t surplus =
      static_cast<std::int32_t>(freeRecords.size()) - kRenewalFreeCorpsKept;
  for (CGundan* corps : freeRecords) {
    // Entries already in the list count against the surplus. With 20 free records the surplus is
    // 4, so a list that holds one entry gains three, lowest ids first.
    if (static_cast<std::int32_t>(list.size()) >= surplus) break;
    corps->Reset();
    list.push_back(corps);
  }
  return surplus;
}

bool HasActiveRequestEntry(const CSeiryoku* clan) {
  if (clan == nullptr) return false;
  // Each entry pairs a clan with its months, so entries at zero or for a clan no longer valid do
  // not count.
  const SeiryokuAgreementMap& entries = clan->GetKousenTable();
  return std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
    return entry.second > 0 && entry.first != nullptr && entry.first->IsValid();
  });
}
