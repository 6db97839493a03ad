/*
 * Takes officers out of service, brings new ones into the world and attaches them to bases and
 * orders. These rules mostly fix the order of steps: what depends on the officer's old clan or
 * place is settled before he leaves it, and the place is refreshed afterwards. MakeRonin is the
 * way out of a clan and DebutBushou the way in, which for most outcomes passes through the ronin
 * state first.
 */
#include "game/world/rules/officers/ronin_rules.h"

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

namespace {

// Compared with the result of GetBushouIdRange: an officer of this range does not live on as a
// ronin but is killed at the end of MakeRonin.
constexpr std::int32_t kRemovedAsRoninRange = 6;
constexpr std::int32_t kMaidenRecordsRange = 3;
constexpr std::int32_t kMaidenDebutAge = 12;

}  // namespace

void MakeRonin(CBushou* officer, CSeiryoku* hint) {
  if (officer == nullptr) return;
  // Captives take a separate way out; none of the steps below run for them.
  if (officer->IsPrisoner() || officer->IsHostage()) {
    ReleaseBushouFromClan(officer);
    return;
  }
  if (CGundan* corps = officer->GetGundan(); corps != nullptr && corps->GetCommander() == officer) {
    // The corps must get another commander while he is still in it. If the choice leaves him in
    // command, nobody could replace him and the corps itself is merged away.
    const std::vector<const CBushou*> exclusion = {officer};
    ReselectCommander(corps, &exclusion);
    if (corps->GetCommander() == officer) MergeGundanInto(corps, nullptr);
  }
  CKyoten* dest = ChooseRoninBase(officer, hint);
  CEntityRef oldPlace(officer->location);
  if (officer->IsPrisoner()) oldPlace.Release();
  // Has to come before he becomes masterless: while he still serves, his treasure goes to his
  // clan, but for a ronin it would be left loose.
  SyncKahouOwner(officer);
  MakeBushouMasterless(officer, dest);
  // Works from the copy of his location taken above, since his own location has changed by now.
  RefreshPlaceAfterLeave(oldPlace);
  if (GetBushouIdRange(officer) == kRemovedAsRoninRange) {
    KillBushouRequest request;
    request.officer = officer;
    KillBushou(request);
  }
}

// The list is taken by value, so the loop is not disturbed when MakeRonin changes the list the
// caller copied it from.
void MakeRoninAll(std::vector<CBushou*> officers, CSeiryoku* hint) {
  for (CBushou* officer : officers) MakeRonin(officer, hint);
}

// Works only for an officer who is still gone and a base on the map. Records of range 3 without
// the lineage of the base's lord join the unwed list. Those of his lineage become princesses in
// corps slot 0, unless the option is on and they are at least 12: with it, age 11 gives a princess
// and age 12 goes on as an officer.
void DebutBushou(CBushou* officer, CKyoten* base, bool stayRonin) {
  if (officer == nullptr || base == nullptr || !base->IsOnMap() || !officer->IsGone()) return;
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const bool wide = CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0;
  bool asRonin = true;
  if (GetBushouIdRange(officer) == kMaidenRecordsRange) {
    CSeiryoku* clan = base->GetSeiryoku();
    if (clan == nullptr || !CBushou::IsSameLineage(clan->GetDaimyou(), officer)) {
      officer->SetStatus(BushouStatus::Hime);
      world->AddUnwedBushou(officer);
      asRonin = false;
    } else if (!(wide && officer->GetAgeIfBorn() >= kMaidenDebutAge)) {
      SetBushouGundan(officer, clan->GetGundan(0));
      clan->AddHime(officer);
      officer->SetStatus(BushouStatus::Hime);
      world->AddBushou(officer);
      asRonin = false;
    }
  }
  if (asRonin) {
    world->AddBushou(officer);
    CKyoten* castle = base;
    // A ronin starts in the province's main castle, not in a lesser base. Without a province there
    // is no castle and he enters no resident list.
    if (!base->IsHonjou()) {
      CKuni* kuni = base->GetKuni();
      castle = kuni != nullptr ? kuni->GetMainCastle() : nullptr;
    }
    officer->SetStatus(BushouStatus::Ronin);
    if (castle != nullptr) castle->AddResident(2, officer);
    PlaceBushouAt(officer, castle);
    // Joining the base's corps is a second step, made from the ronin state just set up.
    if (!stayRonin) {
      CEntityRef dest;
      dest.SetKyoten(base);
      MoveBushou(officer, base->GetGundan(), &dest, false);
    }
  }
}

void PlaceBushouAtKyoten(CBushou* officer, CKyoten* base) {
  if (officer == nullptr || base == nullptr) return;
  const std::int32_t category = GetResidentCategory(officer->status);
  // A status without a resident list ends the call before anything has changed.
  if (category < 0) return;
  PlaceBushouAt(officer, base);
  base->AddResident(category, officer);
  MoveBushouToGundan(officer, base->GetGundan());
}

void SetBushouMeirei(CBushou* officer, CMeirei* order) {
  if (officer == nullptr) return;
  // With no order, or one that keeps its officers in the base, he stays where he is and only his
  // membership changes.
  if (order != nullptr && !order->KeepsOfficersInBase()) {
    // He leaves where he stands: a base's residents, a unit's officers or another order.
    if (CButai* unit = officer->location.GetButaiRaw()) {
      unit->RemoveBushou(officer);
      officer->location.Release();
    } else if (CMeirei* former = officer->location.GetMeireiRaw(); former != nullptr) {
      // Already standing in this very order, he must not be dropped from it.
      if (former != order) {
        officer->location.Release();
        DropBushouFromMeirei(officer, former);
      }
    } else {
      LeaveKyotenResidence(officer, AsKyoten(officer->GetLocationObject()));
    }
  }
  SetMeireiOfMember(order, officer);
}

void ReleaseKaihatsuPost(CBushou* officer) {
  if (!IsValidRecord(officer) || !officer->IsKaihatsuBushou()) return;
  CKyoten* base = AsKyoten(officer->GetLocationObject());
  if (base == nullptr) return;
  // The post is emptied before the base picks again, so the choice starts from a vacant post.
  base->SetKaihatsuBushou(nullptr);
  PickKaihatsuBushou(base);
}

void ReleaseKaihatsuPosts(const std::vector<CBushou*>& officers) {
  for (CBushou* officer : officers) ReleaseKaihatsuPost(officer);
}
