/*
 * Cuts an officer's ties to his clan, and also brings a maiden into a lord's family or restarts an
 * officer's service. ReleaseBushouFromClan chooses the new base and copies the old place first,
 * lets MakeBushouMasterless do the change, then detaches the treasure and refreshes the old place.
 * Inside MakeBushouMasterless the steps that need the old clan or location come before the status
 * and corps are changed.
 */
#include "game/world/rules/officers/bushou_release.h"

#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/officers/bushou_kin.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <cstdio>

namespace {

constexpr std::int32_t kReleasedRemovedRange = 6;

}  // namespace

void MakeBushouMasterless(CBushou* officer, CKyoten* place) {
  if (officer == nullptr) return;
  // The office is handed back while the officer still has his clan, since that clan decides where
  // the rank goes.
  if (CTokusei* office = CBushou::FindTokuseiOfCategory7(officer)) {
    ForgetTokusei(officer, office, false);
    CSeiryoku* clan = officer->GetSeiryoku();
    // The rank goes to his clan's stock; without a clan the court offers it again.
    if (IsValidRecord(clan)) {
      GiveSeiryokuTokusei(clan, office->GetIndex(), 1, false);
    } else if (CWorld* world = GetWorld()) {
      SetKaniAvailability(world->GetGameState(), office->GetIndex(), 1);
    }
  }
  // Must precede the corps change below: the old clan is found through the officer's present
  // corps, and with that gone both clans would be null and the children would stay behind.
  ChangeBushouCorpsLinks(officer, nullptr, false, true);
  if (CKyoten* here = AsKyoten(officer->GetLocationObject());
      here != nullptr && here->GetKaihatsuBushou() == officer) {
    here->SetKaihatsuBushou(nullptr);
  }
  CEntityRef dest;
  if (place != nullptr) dest.SetKyoten(place);
  SetBushouStatus(officer, BushouStatus::Ronin, dest.IsEmpty() ? nullptr : &dest);
  officer->SetJoinDate(CGameDate{}.Set(0, 1, 1, 0));
  // The serving-to-ronin branch of SetBushouStatus does not take him out of his corps, so it is
  // done here.
  SetBushouGundan(officer, nullptr);
  officer->SetHeir(0);
  officer->ClearChuuseiFactors();
  officer->SetFlag22(0);
  officer->SetCounter41(0);
  officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
}

CKyoten* ChooseRoninBase(const CBushou* officer, const CSeiryoku* /*hint*/) {
  if (officer == nullptr) return nullptr;
  if (CKyoten* here = AsKyoten(officer->GetLocationObject()); IsActiveMapObject(here)) return here;
  return FindNearestKyoten(GetBushouPosition(officer));
}

CKyoten* ReleaseBushouFromClan(CBushou* officer) {
  if (officer == nullptr) return nullptr;
  // Chosen before the release, because the choice depends on where he stands now.
  CKyoten* target = ChooseRoninBase(officer, nullptr);
  CEntityRef oldPlace(officer->location);
  // A prisoner's location is his holder's place and not a post he leaves, so the refresh below
  // gets an empty reference.
  if (officer->IsPrisoner()) oldPlace.Release();
  MakeBushouMasterless(officer, target);
  if (CKahou* treasure = officer->GetKahou()) DetachKahou(treasure);
  RefreshPlaceAfterLeave(oldPlace);
  // Officers of this id range do not live on as ronin: they are killed once the release is
  // complete. The chosen base is still returned.
  if (GetBushouIdRange(officer) == kReleasedRemovedRange) {
    KillBushouRequest request;
    request.officer = officer;
    KillBushou(request);
  }
  return target;
}

void AdoptIntoLordFamily(CBushou* maiden, CSeiryoku* clan) {
  if (maiden == nullptr || clan == nullptr) return;
  CBushou* lord = clan->GetDaimyou();
  if (lord == nullptr) return;
  // Kept now because the move below changes her clan, and the old one is still needed at the end.
  CSeiryoku* oldClan = maiden->GetSeiryoku();
  if (CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0) {
    const CEntityRef dest(lord->location);
    MoveBushou(maiden, lord->GetGundan(), dest.IsEmpty() ? nullptr : &dest, false);
    clan->AddHime(maiden);
  } else {
    // On this path her place is not changed: she only passes from one clan's list to the other and
    // joins the lord's corps.
    if (oldClan != nullptr) oldClan->RemoveHime(maiden);
    clan->AddHime(maiden);
    MoveBushouToGundan(maiden, lord->GetGundan());
  }
  maiden->SetAdoptiveLineage(lord->lineage);
  maiden->SetFather(lord);
  // Holds 14 bytes and the terminator; snprintf cuts a longer family name to fit.
  char family[15] = {};
  std::snprintf(family, sizeof family, "%s", lord->GetFamilyNameText());
  maiden->SetFamilyName(family);
  if (oldClan != nullptr) oldClan->SetMaidenMarriedAway(true);
}

void RestartBushouService(CBushou* officer) {
  // An invalid officer or one without a valid clan keeps his join date and loyalty factors.
  if (!IsValidRecord(officer)) return;
  CSeiryoku* clan = officer->GetSeiryoku();
  if (!IsValidRecord(clan)) return;
  officer->SetJoinDate(GetTodayDate());
  SetChuuseiHosei(officer, ChuuseiHosei::Grudge, 0);
  SetClanStatusLoyaltyFactors(officer, clan, false);
}
