// The monthly clan update (see monthly_clan_update.h).
#include "game/world/rules/clans/monthly_clan_update.h"

#include "game/army/butai.h"
#include "game/army/butai_step.h"
#include "game/core/param_table.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_policy.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/record_table.h"
#include "game/world/rules/clans/game_ending.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_cursors.h"
#include "game/world/world_record.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kPolicyLedgerCategory = 1;
constexpr std::int32_t kStratagemLedgerCategory = 5;
constexpr std::int32_t kStratagemOrderKind = 16;
// A non-zero effect of this index decides the game for the clan.
constexpr std::int32_t kGameEndEffect = 36;
constexpr std::int32_t kHarvestEffect = 3;
// The achievement of the policy collection.
constexpr std::int32_t kPolicyAchievement = 18;

// The stratagems running from the bases of the corps.
std::int32_t CountRunningStratagems(const CGundan* corps) {
  // Null entries and finished orders are skipped, so only stratagems still running count towards
  // the upkeep.
  std::int32_t n = 0;
  for (auto it = corps->BaseOrdersBegin(); it != corps->BaseOrdersEnd(); ++it) {
    const CMeirei* order = *it;
    if (order != nullptr && !order->IsFinished() && order->GetKind() == kStratagemOrderKind) ++n;
  }
  return n;
}

// Every unit of the corps' member bases.
void RecalcGundanButai(const CGundan* corps) {
  for (auto it = corps->GarrisonBegin(); it != corps->GarrisonEnd(); ++it) {
    if (CButai* unit = *it; unit != nullptr) RecalcButaiValues(*unit);
  }
}

// Steps 1 to 3: the adopted policies come into force; the player pays for them.
bool BringPoliciesIntoForce(CSeiryoku* clan) {
  // The adopted ids are gathered in the same pass that wipes the in-force marks, and the second
  // loop then marks only those. With 2 and 5 adopted and 5 and 7 in force, the clan ends with 2
  // and 5 in force: 7 lapses and 5 is paid for again.
  std::vector<std::int32_t> adopted;
  bool anyInForce = false;
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id) {
    if (clan->IsPolicyAdopted(id)) adopted.push_back(id);
    anyInForce = anyInForce || clan->IsPolicyInForce(id);
    clan->SetPolicyInForce(id, false);
  }
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  for (std::int32_t id : adopted) {
    // For the player the cost is booked in the ledger only; the gold itself is taken in
    // RenewSeisaku when the policy is renewed.
    const std::int32_t cost = CSeisaku::GetCost(LookupRecord<CSeisaku>(id), clan);
    clan->SetPolicyInForce(id, true);
    if (clan->IsPlayer()) {
      GetKinLedger().AddCategory(kPolicyLedgerCategory, cost, false);
      if (CanUpdateRecords()) record.SetPolicy(id, true);
    }
  }
  if (!adopted.empty()) record.CheckAchievement(kPolicyAchievement, true, true);
  // The result is true even when nothing is adopted but something was in force, because units must
  // also recompute when a policy has just lapsed.
  return !adopted.empty() || anyInForce;
}

// The sums start from zero, so calling this again does not count a policy twice. It reads the
// in-force marks and therefore has to follow BringPoliciesIntoForce.
void RebuildClanEffects(CSeiryoku* clan) {
  clan->ClearEffects();
  for (std::int32_t id = 0; id < RecordCountOf<CSeisaku>(); ++id) {
    const CSeisaku* policy = LookupRecord<CSeisaku>(id);
    if (policy == nullptr || !policy->IsValid() || !clan->IsPolicyInForce(id)) continue;
    for (std::int32_t n = 0; n < CSeisaku::kEffectCount; ++n) clan->AddEffect(n, policy->effect[n]);
  }
}

// Each factor is set to 0 before its update function runs, so last month's value cannot survive
// where the update leaves the factor alone. The officers are listed first, which keeps the walk
// apart from the changes made to them.
void RecomputeOfficerFactors(CSeiryoku* clan) {
  std::vector<CBushou*> officers;
  for (auto it = clan->BushouBegin(0); it != clan->BushouEnd(0); ++it) officers.push_back(*it);
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    SetChuuseiHosei(officer, ChuuseiHosei::Ability, 0);
    UpdateChuuseiHosei20(officer, clan);
    SetChuuseiHosei(officer, ChuuseiHosei::ClanEffect24, 0);
    UpdateChuuseiHosei21(officer, clan);
    SetChuuseiHosei(officer, ChuuseiHosei::Territory, 0);
    UpdateChuuseiHosei22(officer, clan);
    SetChuuseiHosei(officer, ChuuseiHosei::InnovationEffect, 0);
    UpdateChuuseiHosei24(officer, clan, officer->GetInnovationStance());
  }
}

}  // namespace

// The order matters: in-force marks feed the effects, and the effects feed the corps, the ending
// test, the loyalty factors and the harvest.
void MonthlyClanUpdate(CSeiryoku* clan) {
  if (clan == nullptr) return;
  const std::vector<CGundan*> corpsList(clan->GetGundanList().begin(), clan->GetGundanList().end());
  if (BringPoliciesIntoForce(clan)) {
    for (const CGundan* corps : corpsList) {
      if (corps != nullptr) RecalcGundanButai(corps);
    }
  }
  // This runs even when no policy is in force, which brings the effects back to zero after the
  // last one lapsed.
  RebuildClanEffects(clan);
  for (CGundan* corps : corpsList) {
    if (corps != nullptr && corps->IsActive()) ApplyPolicyEffects(corps);
  }
  // When the ending starts, the stratagem upkeep, the loyalty factors and the harvest are left as
  // they were for this clan.
  if (clan->GetEffect(kGameEndEffect) != 0) {
    RunGameEnding(clan);
    return;
  }
  if (clan->IsPlayer()) {
    // Only orders from bases of the corps in slot 0 are charged; three running stratagems book
    // three times the parameter.
    if (CGundan* main = clan->GetGundan(0); IsValidRecord(main)) {
      GetKinLedger().AddCategory(
          kStratagemLedgerCategory,
          CountRunningStratagems(main) * GetParam(ParamId::KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST),
          false);
    }
  }
  RecomputeOfficerFactors(clan);
  // The effect adds to the stored byte each month: 10 with an effect of 3 becomes 13. The cast
  // keeps the low eight bits, so a sum of 260 is stored as 4.
  clan->SetHarvestByte(
      static_cast<std::uint8_t>(clan->GetHarvestByte() + clan->GetEffect(kHarvestEffect)));
}
