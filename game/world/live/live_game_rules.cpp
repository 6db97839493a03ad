#include "game/world/live/live_game_rules.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_growth.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

#include <vector>

void CLiveGameRules::EndMeirei(CMeirei* order) { EndMeireiCommon(order); }

void CLiveGameRules::EndMeireiNow(CMeirei* order) { AbortMeirei(order); }

void CLiveGameRules::AttachMeirei(CMeirei* order) { LaunchMeireiMembers(order); }

void CLiveGameRules::TransferBushouFromMeirei(CMeirei* from, CMeirei* to) {
  AssignMemberListToMeirei(from, to);
}

void CLiveGameRules::MoveKyotenToGundan(CKyoten* base, CGundan* corps, bool quiet) {
  TransferKyoten(base, corps, nullptr, true, true, false, quiet);
}

void CLiveGameRules::MergeGundanInto(CGundan* corps, CGundan* destination) {
  ::MergeGundanInto(corps, destination);
}

// The officer takes the status of the mode with the new clan. A prisoner is held at the
// base his present place belongs to (the base itself, or a unit's home base).
void CLiveGameRules::TakeBushouFromClan(CBushou* officer, CSeiryoku* clan, std::int32_t mode) {
  if (officer == nullptr || clan == nullptr) return;
  const auto status = static_cast<BushouStatus>(mode);
  if (status != BushouStatus::Prisoner) {
    SetBushouStatus(officer, status, nullptr);
    return;
  }
  const CEntityRef place = officer->GetLocation();
  CKyoten* holder = place.GetKyotenRaw();
  if (holder == nullptr) {
    if (const CButai* unit = place.GetButaiRaw(); unit != nullptr) holder = unit->GetHomeKyoten();
  }
  CEntityRef destination;
  if (holder != nullptr) destination.SetKyoten(holder);
  SetBushouStatus(officer, BushouStatus::Prisoner, holder != nullptr ? &destination : nullptr);
}

// The unit stops: its pending actions are dropped.
void CLiveGameRules::StopButai(CButai* unit) {
  if (unit == nullptr) return;
  unit->Actions().Reset();
}

void CLiveGameRules::RefreshKyotenPosts(CKyoten* base) { RefreshBasePosts(base, nullptr); }

// No rule gives what the clan's lord is told of a new castle lord, so nothing is told; the
// posts refresh that follows re-chooses the base's posts.
void CLiveGameRules::TellLordNewCastleLord(CKyoten*) {}

void CLiveGameRules::RefreshWorld() {
  ValidateWorldState();
  GetSimMapView().RebuildMapPlates();
}

void CLiveGameRules::DamageBuilding(CShisetsuObj* building, std::int32_t amount) {
  DamageShisetsuObj(building, amount, false);
}

// Grants from the rules report a rise to the player (the growth rules keep the report to
// his lord corps); inside a batch the traits learned on the way wait for ShowGrowthResults.
void CLiveGameRules::GiveBushouExp(CBushou* officer, std::int32_t ability, std::int32_t amount,
                                   std::int32_t kind) {
  ::GiveBushouExp(officer, ability, amount, kind, true, false, PendingLearned());
}

void CLiveGameRules::GiveSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind) {
  GiveSeichouExpReported(officer, amount, kind, true);
}

void CLiveGameRules::GiveSeichouExpReported(CBushou* officer, std::int32_t amount,
                                            std::int32_t kind, bool report) {
  ::GiveSeichouExp(officer, amount, kind, report, false, PendingLearned());
}

void CLiveGameRules::BeginGrowthResults() {
  collecting_ = true;
  learnedOfficers_.clear();
  learnedTraits_.clear();
}

// The traits the batch's grants taught, reported together.
void CLiveGameRules::ShowGrowthResults() {
  collecting_ = false;
  if (!learnedOfficers_.empty())
    ReportLearnedTokusei(learnedOfficers_, learnedTraits_, false, nullptr, true);
  learnedOfficers_.clear();
  learnedTraits_.clear();
}

// The officer keeps his status and moves from the lists of his old place into the base's.
void CLiveGameRules::AttachBushouToKyoten(CKyoten* base, CBushou* officer) {
  if (base == nullptr || officer == nullptr) return;
  CEntityRef destination;
  destination.SetKyoten(base);
  SetBushouStatus(officer, officer->status, &destination);
}

// When the unit's leader commands its corps, that corps first merges into the clan's
// default corps; then the unit and its officers join the base's corps and the base becomes
// the unit's home.
void CLiveGameRules::TakeBushouFromButai(CButai* unit, CKyoten* base) {
  if (unit == nullptr || base == nullptr) return;
  CGundan* corps = unit->GetGundan();
  const CBushou* leader = unit->GetResidents().empty() ? nullptr : unit->GetResidents().front();
  if (corps != nullptr && leader != nullptr && corps->GetCommander() == leader) {
    CSeiryoku* clan = corps->GetSeiryoku();
    CGundan* main = clan != nullptr ? clan->GetGundan(0) : nullptr;
    if (main != nullptr && main != corps) ::MergeGundanInto(corps, main);
  }
  if (CGundan* target = base->GetGundan(); target != nullptr && target != unit->GetGundan())
    MoveButaiToGundan(unit, target, unit->GetGundan());
  // The destination becomes the unit's home, and the unit leaves the list of the base it was
  // raised from for the destination's: its removal clears it from its home's list only.
  MoveButaiToKyoten(unit, base);
}

void CLiveGameRules::CreateStayOrder(CBushou* officer, CMapObject* from, CKyoten* base) {
  if (officer == nullptr || base == nullptr) return;
  StayAtKyoten(officer, from != nullptr ? from->GetPosition() : base->GetPosition(), base);
}

void CLiveGameRules::LeaveCurrentOrder(CBushou* officer) { LeaveMeirei(officer); }

void CLiveGameRules::ReleaseDevelopmentPost(CBushou* officer) { ReleaseKaihatsuPost(officer); }

void CLiveGameRules::MoveBushou(CBushou* officer, CGundan* corps) {
  ::MoveBushou(officer, corps, nullptr, false);
}

void CLiveGameRules::RefreshCastleLord(CMapObject* place) {
  if (CKyoten* base = AsKyoten(place); base != nullptr) RefreshBasePosts(base, nullptr);
}

void CLiveGameRules::UpdateBushouStanding(CBushou* officer, CSeiryoku* clan, bool changedClan) {
  SetClanStatusLoyaltyFactors(officer, clan, changedClan);
}

// A base relinks itself into its corps' lists; the corps' bases are relinked after they
// changed.
void CLiveGameRules::RefreshGundanLinks(CGundan* corps) {
  if (corps == nullptr) return;
  const std::vector<CKyoten*> bases(corps->MemberBases().begin(), corps->MemberBases().end());
  for (CKyoten* base : bases) base->Relink();
}

void CLiveGameRules::ReturnButaiHome(CButai* unit) {
  if (unit != nullptr) unit->OrderReturn();
}

bool CLiveGameRules::CanBeTaught(const CBushou* officer) { return CanLearnMoreTokusei(officer); }

void CLiveGameRules::LearnTokusei(CBushou* officer, std::int32_t tokusei) {
  const CTokusei* trait = GetTokusei(tokusei);
  if (officer == nullptr || trait == nullptr) return;
  ::LearnTokusei(officer, trait, nullptr);
}
