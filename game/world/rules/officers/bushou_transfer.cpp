/*
 * Moves officers between corps, and with that between clans, and settles what the move changes in
 * the officer's own record. MoveBushou is the full move: it clears his ties to the old place, lets
 * SetBushouStatus attach him to the destination, then hands the corps change to
 * MoveBushouToGundan. That function compares the old and new clan, applies the clan-change rules
 * only when they differ, and stores the corps through SetBushouGundan. JoinSeiryoku enters at the
 * corps step, without a status change or destination.
 */
#include "game/world/rules/officers/bushou_transfer.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_kin.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/turn/command_phase_upkeep.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kGrudgeFactor = 2;
constexpr std::int32_t kLeaderAffinityFactor = 11;
constexpr std::int32_t kCommanderFactor = 16;

CSeiryoku* TransferClanOfCorps(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// The traits that belong to a clan: court ranks (category 6) and offices (category 7).
void ForgetClanTokusei(CBushou* officer) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (std::int32_t id = 0; id < 246; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait == nullptr || !trait->IsValid()) continue;
    const std::int32_t category = trait->GetCategory();
    if ((category == 6 || category == 7) && officer->HasTokusei(id) != 0)
      ForgetTokusei(officer, trait, false);
  }
}

}  // namespace

void MoveBushou(CBushou* officer, CGundan* corps, const CEntityRef* destination, bool keepStatus) {
  if (officer == nullptr || corps == nullptr) return;
  // Later steps read this local copy, so they see the same destination whatever the status change
  // does to the caller's reference.
  CEntityRef dest;
  if (destination != nullptr) dest = *destination;
  CSeiryoku* newClan = corps->GetSeiryoku();
  CGundan* oldCorps = officer->GetGundan();
  CSeiryoku* oldClan = officer->GetSeiryoku();
  CEntityRef oldPlace(officer->location);

  // Must run before SetBushouStatus: it looks up the base through the officer's current location,
  // which the status change may replace.
  if (CKyoten* here = AsKyoten(officer->GetLocationObject());
      here != nullptr && here->GetKaihatsuBushou() == officer) {
    here->SetKaihatsuBushou(nullptr);
  }
  if (officer->IsPrisoner()) {
    oldPlace.Release();
    if (officer->GetHolderSeiryoku() != nullptr) {
      officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
      officer->SetHolderSeiryoku(nullptr);
    }
  }
  // A man without a corps or from another clan becomes General; a move between two corps of one
  // clan leaves his status alone, even with keepStatus false.
  BushouStatus status = officer->status;
  if (!keepStatus && (oldCorps == nullptr || newClan != oldClan)) status = BushouStatus::General;
  SetBushouStatus(officer, status, dest.IsEmpty() ? nullptr : &dest);
  if (dest.GetKind() == EntityKind::Kyoten) FollowMeireiToKyoten(officer, dest.GetKyotenRaw());
  if (corps != oldCorps) MoveBushouToGundan(officer, corps);
  RefreshPlaceAfterLeave(oldPlace);
}

void MoveBushouToGundan(CBushou* officer, CGundan* corps) {
  if (officer == nullptr) return;
  IBushouRuleHooks* hooks = GetBushouRuleHooks();
  CGundan* oldCorps = officer->GetGundan();
  // Both clans are read up front because SetBushouGundan later replaces the officer's corps, after
  // which the old clan could no longer be found through him.
  CSeiryoku* oldClan = TransferClanOfCorps(oldCorps);
  CSeiryoku* newClan = TransferClanOfCorps(corps);

  if (corps != oldCorps) ChangeBushouCorpsLinks(officer, corps, false, true);
  if (corps != nullptr) {
    // The compatibility with the commander counts only in an active corps he does not lead.
    const std::int32_t compatibility = corps->IsActive() && corps->GetCommander() != officer
                                           ? CommanderAttitude(officer, corps)
                                           : 0;
    // Written even when the value is 0, so that the factor from a former commander does not
    // linger. Leaving every corps (null) keeps the old value.
    officer->SetChuuseiFactor(kCommanderFactor, static_cast<std::int8_t>(compatibility));
  }
  if (newClan != oldClan) {
    if (oldClan != nullptr) oldClan->RemoveHime(officer);
    officer->SetHeir(0);  // bit 0: the retired flag
    officer->SetJoinDate(GetTodayDate());
    if (newClan != nullptr) {
      if (!officer->IsDaimyou()) {
        // Flag 22 chooses the grudge parameter, so it is read before being cleared below. It is
        // cleared only on entering a clan: an officer who leaves for no clan keeps it, and it
        // still counts when he next joins one.
        const ParamId grudge = officer->GetFlag22() != 0 ? ParamId::CHUUSEI_H07_URAMI_HOSEI_1
                                                         : ParamId::CHUUSEI_H07_URAMI_HOSEI_0;
        officer->SetChuuseiFactor(kGrudgeFactor, static_cast<std::int8_t>(GetParam(grudge)));
      }
      officer->SetFlag22(0);
    }
    // With the growth notice, ambition gives a value from 0 to 3: ambition 22 gives 22 / 4 = 5,
    // then 5 % 4 = 1. Otherwise the value is 0.
    officer->SetFuman(officer->IsAbilityGrowthNotice() ? officer->GetAmbition() / 4 % 4 : 0);
    officer->SetHanshin(0);
    if (corps != nullptr) SetClanStatusLoyaltyFactors(officer, newClan, true);
    ForgetClanTokusei(officer);
  }
  // From here on the reset applies to every call, even one within the same clan or with an
  // unchanged corps.
  officer->SetChuuseiFactor(kLeaderAffinityFactor, 0);
  officer->likedBushou.clear();
  officer->dislikedBushou.clear();
  if (corps != oldCorps) SetBushouGundan(officer, corps);
  if (corps != nullptr && corps->IsPlayerClan()) RecordPlayerCollections(officer);
  if (corps != oldCorps && hooks != nullptr) hooks->RefreshTopBarOfficers();
  if (corps != nullptr && corps->IsPlayerLordCorps()) CheckOfficerCollectionComplete();
}

void SetBushouGundan(CBushou* officer, CGundan* corps) {
  if (officer == nullptr) return;
  CGundan* old = officer->GetGundan();
  // Removal comes before the new corps is stored, and is skipped when the corps stays the same.
  if (old != nullptr && old != corps) old->RemoveOfficer(officer);
  officer->SetGundan(corps);
  if (corps != nullptr) corps->AddOfficer(officer);
}

void JoinSeiryoku(CBushou* officer, CSeiryoku* clan) {
  if (officer == nullptr) return;
  if (clan == nullptr) {
    MoveBushouToGundan(officer, nullptr);
    return;
  }
  MoveBushouToGundan(officer, clan->GetGundan(0));
  clan->AddUnderage(officer);
}
