/*
 * Moves a treasure by first cutting its old links on both sides and then writing the new ones. The
 * two giving rules go through DetachKahou, which leaves the treasure unowned, and set the owned
 * state last. SetKahouState instead adds to or removes from the world's list itself, because that
 * depends on the old state. SyncKahouOwner only works out a clan from the officer's situation and
 * hands the treasure to GiveKahou or DetachKahou.
 */
#include "game/world/rules/officers/kahou_rules.h"

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

void MarkKahouCollected(const CKahou* treasure) {
  const std::int32_t id = treasure->GetIndex();
  // The id indexes the achievement record, so a treasure outside its range is skipped.
  if (id < 0 || id >= CAchievementRecord::kTreasures) return;
  if (!CanUpdateRecords()) return;
  CSystemConfig::GetInstance().GetAchievements().SetKahouSeen(id, true);
}

void PutKahouInPlay(CKahou* treasure) {
  if (CWorld* world = GetWorld()) world->AddKahou(treasure);
}

// Detaches the treasure; inPlay: a treasure out of play comes back into the in-play list.
void DetachKahouFrom(CKahou* treasure, bool inPlay) {
  // Holder and owner are reached through the treasure's own pointers, so their sides must be
  // cleared before those pointers are set to null.
  if (CBushou* holder = treasure->GetHolder()) holder->ClearKahou();
  if (CSeiryoku* owner = treasure->GetOwnerClan()) owner->RemoveKahou(treasure);
  treasure->SetHolder(nullptr);
  treasure->SetOwnerClan(nullptr);
  // This reads the state the treasure had before the move, so callers must write the new state
  // only after this call.
  if (inPlay && treasure->GetState() == CKahou::kStateNotInPlay) PutKahouInPlay(treasure);
}

}  // namespace

void DetachKahou(CKahou* treasure) {
  if (treasure == nullptr) return;
  DetachKahouFrom(treasure, true);
  treasure->SetState(CKahou::kStateUnowned);
}

void GiveKahouToBushou(CBushou* officer, CKahou* treasure) {
  if (officer == nullptr || treasure == nullptr) return;
  // This also takes the treasure out of its owner clan's list, so a carried treasure has a holder
  // but no owner clan.
  DetachKahou(treasure);
  officer->SetKahou(treasure);
  treasure->SetHolder(officer);
  if (officer->IsPlayerClan()) MarkKahouCollected(treasure);
  treasure->SetState(CKahou::kStateOwned);
}

void GiveKahou(CSeiryoku* clan, CKahou* treasure) {
  if (treasure == nullptr) return;
  DetachKahou(treasure);
  if (clan != nullptr) {
    clan->AddKahou(treasure);
    treasure->SetOwnerClan(clan);
    if (clan == GetPlayerSeiryoku()) MarkKahouCollected(treasure);
  }
  treasure->SetState(CKahou::kStateOwned);
}

void SetKahouState(CKahou* treasure, std::int32_t state) {
  if (treasure == nullptr) return;
  // The old state decides whether the world's list changes at all: going from one in-play state to
  // another leaves it alone.
  const std::int32_t old = treasure->GetState();
  if (old == CKahou::kStateNotInPlay && state != CKahou::kStateNotInPlay) {
    PutKahouInPlay(treasure);
  } else if (old != CKahou::kStateNotInPlay && state == CKahou::kStateNotInPlay) {
    if (CWorld* world = GetWorld()) world->RemoveKahou(treasure);
  }
  if (state == CKahou::kStateNotInPlay) {
    // The holder's loyalty factor has to be cleared first, since the detaching below forgets who
    // the holder was.
    SetChuuseiHosei(treasure->GetHolder(), ChuuseiHosei::Treasure, 0);
    // The stored state is still the old one here. Passing true would put a treasure that was
    // already out of play back into the list.
    DetachKahouFrom(treasure, false);
  }
  treasure->SetState(state);
}

void SyncKahouOwner(CBushou* officer) {
  if (officer == nullptr) return;
  CKahou* treasure = officer->GetKahou();
  if (treasure == nullptr) return;
  CSeiryoku* owner = officer->GetSeiryoku();
  if (officer->IsHostage()) {
    owner = officer->GetHolderSeiryoku();
  } else if (officer->IsPrisoner()) {
    owner = nullptr;
    // A unit counts as captor only while it is on the map; a base found by the next check replaces
    // it.
    if (const CButai* unit = officer->location.GetButaiRaw(); unit != nullptr && unit->IsOnMap())
      owner = unit->GetSeiryoku();
    if (const CKyoten* base = officer->location.GetKyotenRaw()) owner = base->GetSeiryoku();
  } else if (officer->IsRonin()) {
    owner = nullptr;
  }
  if (owner != nullptr) {
    // Both branches detach the treasure, so the officer no longer carries it afterwards.
    GiveKahou(owner, treasure);
  } else {
    DetachKahou(treasure);
  }
}
