/*
 * Empties one corps into another and then frees it. MergeGundanInto drives the work: it settles
 * the target, moves the bases and then the people group by group, passes the stocks on through
 * MergeGundanResidents, and clears links from other corps before it dissolves the source. Members
 * are found by comparing their corps with the source, so the source has to stay intact until the
 * last step. MergeAllGundanIntoMain applies this to each clan with several corps.
 */
#include "game/world/rules/corps/gundan_merge.h"

#include "game/army/kuni_search.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kMergeLedgerTotal = 4;
constexpr std::int32_t kFirstMaidenId = 1930;
// The end is exclusive, so the ids searched are 1930 to 2099.
constexpr std::int32_t kEndMaidenIds = 2100;

bool IsLordsOwnCorps(const CGundan* corps) { return corps->GetSlotIndex() == 0; }

// Moves every officer of the list whose corps is the source into the target (the list is
// copied first: moving an officer changes the lists he is in).
void MoveMembersOf(const GameList<CBushou*>& list, CGundan* source, CGundan* target) {
  const std::vector<CBushou*> copy(list.begin(), list.end());
  for (CBushou* officer : copy) {
    // Anyone an earlier step has already moved no longer has the source as his corps and is passed
    // over.
    if (officer != nullptr && officer->GetGundan() == source) MoveBushouToGundan(officer, target);
  }
}

}  // namespace

// The corps' target and its deadline are not touched here; MergeGundanInto clears those itself for
// the source.
void ClearGundanDesignations(CGundan* corps) {
  if (corps == nullptr) return;
  corps->ClearDesignatedBases();
  corps->SetOperationMode(0);
  corps->SetSettingA(0);
  corps->SetRivalCorps(nullptr);
  corps->SetCooperatingCorps(nullptr);
}

// Each other corps is rated by its closest pair of bases, and the corps that share the smallest
// distance are kept for the tie-break. With slot 3 at distance 2, slot 1 at 2 and slot 2 at 4,
// slot 1 is chosen.
CGundan* ChooseMergeTarget(const CGundan* source) {
  const CSeiryoku* clan = source != nullptr ? source->GetSeiryoku() : nullptr;
  if (clan == nullptr) return nullptr;
  std::int32_t bestDistance = std::numeric_limits<std::int32_t>::max();
  std::vector<CGundan*> nearest;
  for (CGundan* other : clan->GetGundanList()) {
    if (other == nullptr || other == source) continue;
    std::int32_t own = std::numeric_limits<std::int32_t>::max();
    for (const CKyoten* b : source->MemberBases()) {
      for (const CKyoten* c : other->MemberBases()) {
        const std::int32_t d =
            CKuniSearch::GetInstance().KuniDistance(b->GetKuni(), c->GetKuni(), false);
        // Negative distances are ignored, so a corps whose pairs all give one is passed over like
        // a corps without bases.
        if (d >= 0 && d < own) own = d;
      }
    }
    if (own == std::numeric_limits<std::int32_t>::max()) continue;
    if (own < bestDistance) {
      bestDistance = own;
      nearest.clear();
    }
    if (own == bestDistance) nearest.push_back(other);
  }
  CGundan* best = nullptr;
  for (CGundan* corps : nearest) {
    if (best == nullptr || corps->GetSlotIndex() < best->GetSlotIndex()) best = corps;
  }
  return best;
}

void MergeGundanResidents(CGundan* source, CGundan* target) {
  if (source == nullptr || target == nullptr) return;
  // The list is copied because taking an officer out changes the list being walked.
  const std::vector<CBushou*> officers(source->Officers().begin(), source->Officers().end());
  for (CBushou* officer : officers) {
    source->RemoveOfficer(officer);
    target->AddOfficer(officer);
  }
  // The officers have moved by now; if either corps is neither the lord's own nor active, gold and
  // stocks stay where they are.
  if (!(IsLordsOwnCorps(source) || source->IsActive()) ||
      !(IsLordsOwnCorps(target) || target->IsActive())) {
    return;
  }
  // The ledger gets the rise after the cap, not the amount handed over. If the target is 30 below
  // the cap and the source brings 50, 30 is booked and the source still drops to 0.
  const std::int32_t goldBefore = target->GetGold();
  target->SetGold(static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{goldBefore} + source->GetGold(), CGundan::kMaxGold)));
  source->SetGold(0);
  CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  if (state != nullptr && state->GetPlayerGundan() == target && target->GetGold() > goldBefore)
    GetKinLedger().AddTotal(kMergeLedgerTotal, target->GetGold() - goldBefore);
  // Soldiers (stock 1), then the second and the first supply stock (3 and 2).
  for (std::int32_t stock : {1, 3, 2}) {
    // The sum is taken in 64 bits and capped at the 32-bit maximum, so it cannot overflow.
    target->SetStock(stock, static_cast<std::int32_t>(std::min<std::int64_t>(
                                std::int64_t{target->GetStock(stock)} + source->GetStock(stock),
                                std::numeric_limits<std::int32_t>::max())));
    source->SetStock(stock, 0);
  }
}

void MergeGundanInto(CGundan* source, CGundan* target) {
  if (source == nullptr || source == target) return;
  CSeiryoku* clan = source->GetSeiryoku();
  if (target == nullptr) {
    // The lord's own corps cannot fall back on itself, so it looks for the nearest corps. Without
    // a clan no target is found and nothing happens.
    if (clan != nullptr && IsLordsOwnCorps(source)) {
      target = ChooseMergeTarget(source);
    } else if (clan != nullptr) {
      target = clan->GetGundan(0);
    }
  }
  if (target == nullptr || target == source) return;
  const std::vector<CKyoten*> bases(source->MemberBases().begin(), source->MemberBases().end());
  // The loop runs over a copy, as each move takes a base out of the source's own list.
  for (CKyoten* base : bases) {
    MoveKyotenToGundan(base, target);
  }
  if (CBushou* commander = source->GetCommander()) {
    SetClanStatusLoyaltyFactors(commander, clan, clan != commander->GetSeiryoku());
  }
  ReselectCommander(target, nullptr);
  if (clan != nullptr) MoveMembersOf(clan->HostagesGiven(), source, target);
  MoveMembersOf(source->Officers(), source, target);
  if (CWorld* world = GetWorld()) {
    // Princesses are looked up by id and moved if they still belong to the source.
    for (std::int32_t id = kFirstMaidenId; id < kEndMaidenIds; ++id) {
      CBushou* officer = world->GetBushou(id);
      if (officer != nullptr && officer->IsHime() && officer->GetGundan() == source)
        MoveBushouToGundan(officer, target);
    }
  }
  if (clan != nullptr) MoveMembersOf(clan->GetUnderage(), source, target);
  // This takes the officers still listed in the source and its stocks, which must happen before
  // the source is dissolved.
  MergeGundanResidents(source, target);
  if (CWorld* world = GetWorld()) {
    const GameList<CGundan*> corpsList = world->GetGundanList();
    for (CGundan* corps : corpsList) {
      if (corps == nullptr) continue;
      // No other corps may keep a link to the source, since its record is about to be freed.
      if (corps->GetRivalCorps() == source) corps->SetRivalCorps(nullptr);
      if (corps->GetCooperatingCorps() == source) corps->SetCooperatingCorps(nullptr);
      if (corps->GetTransportPartner() == source) corps->ClearTransport();
    }
  }
  // If the merge has put the clan's lord in command of the target, the orders that corps had been
  // given no longer stand.
  if (const CBushou* commander = target->GetCommander();
      commander != nullptr && commander->IsDaimyou()) {
    ClearGundanDesignations(target);
  }
  if (CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
      state != nullptr && state->GetPlayerGundan() == source) {
    // The player's corps follows the merge, but only to a corps of the player's own clan;
    // otherwise it becomes null.
    state->SetPlayerGundan(target->GetSeiryoku() == GetPlayerSeiryoku() ? target : nullptr);
  }
  source->SetTarget(nullptr);
  source->ClearTargetDeadline();
  DissolveGundan(source, target);
}

void MergeAllGundanIntoMain() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const GameList<CSeiryoku*> clans = world->GetSeiryokuList();
  for (CSeiryoku* clan : clans) {
    if (clan == nullptr || clan->GetGundanCount() < 2) continue;
    CGundan* main = clan->GetGundan(0);
    // The loop uses a local list because each merge dissolves a corps of this clan.
    const GameList<CGundan*> corpsList = clan->GetGundanList();
    for (CGundan* corps : corpsList) {
      if (corps != main) MergeGundanInto(corps, main);
    }
  }
}
