// The advice conditions on the player's corps and officers: patrol, construction, corps
// take-over and formation, renovation, trait learning and loyalty.
#include "game/command/advice/advice_conditions.h"
#include "game/command/advice/advice_shared.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/command/list_orders.h"
#include "game/command/military/chousa_orders.h"
#include "game/command/military/junsatsu_command.h"
#include "game/command/mission_targets.h"
#include "game/command/personnel/tokusei_teaching.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"

#include <algorithm>
#include <vector>

namespace advice_condition {

namespace {

// AdvisePatrol stays silent while FindClanMeirei finds an order of this kind for the clan.
constexpr std::int32_t kPatrolAdviceBlockingOrder = 3;
// Asks GetCommandWorkerCount for the crew one renovation needs; it matches the command number that
// the condition table pairs with AdviseRenovation.
constexpr std::int32_t kRenovationCommand = 17;
// Corps slots: 1 holds the clan's bases outside any corps' control, 2..10 the corps the
// player formed.
constexpr std::int32_t kUncontrolledSlot = 1;
// Loops over the formed corps begin here and stop before CSeiryoku::kGundanSlots, so slot 1 is
// never taken for a corps of its own.
constexpr std::int32_t kFirstFormedSlot = 2;
// Inclusive limit: with five formed corps AdviseNewCorps can still speak, with six it cannot.
constexpr std::int32_t kFewCorps = 5;
// The district level from which a facility may be upgraded.
constexpr std::int32_t kUpgradeLevel = 99;
// From this count on, an officer needs a trait that can be given up before learning another is
// advised.
constexpr std::int32_t kMaxOrdinaryTraits = 20;
// Start value of the price search in AdviseRenovation, standing for "no design found"; it has to
// stay above every real design cost.
constexpr std::int32_t kNoPrice = 10000000;

// The serving officers of the clan's corps.
std::vector<CBushou*> ServingOfficers(const CSeiryoku* clan) {
  // The list holds borrowed pointers in corps order, without the officers that fail IsGeneral. The
  // clan must not be null; both callers test it first.
  std::vector<CBushou*> officers;
  for (const CGundan* corps : clan->GetGundanList())
    for (CBushou* officer : corps->Officers())
      if (officer->IsGeneral()) officers.push_back(officer);
  return officers;
}

// An upgrade of a facility built in the district, affordable to the base's corps.
bool HasAffordableUpgrade(const CKyoten& base, const CKukaku& district) {
  // The kind has to be a valid record before upgrades are listed for it. The level test is strict:
  // 99 is still refused and 100 is the first level that passes.
  const CShisetsu* kind = district.facility.GetKindRecord();
  const CGundan* owner = base.GetGundan();
  if (!IsValidRecord(kind) || GetKukakuLevel(&district) <= kUpgradeLevel || owner == nullptr)
    return false;
  GameList<CShisetsu*> upgrades;
  if (ListShisetsuUpgrades(kind, &upgrades, &base, &district) <= 0) return false;
  // One affordable upgrade is enough, and gold equal to the cost counts as affordable. The lambda
  // dereferences the owner, which the test above has shown to be non-null.
  return std::any_of(upgrades.begin(), upgrades.end(), [owner](const CShisetsu* upgrade) {
    return owner->GetGold() >= GetShisetsuGoldCost(upgrade);
  });
}

}  // namespace

// After the gates come three searches: hidden mines, hidden paths, then district features. All
// answer the same message, so the first hit ends the work and their order does not change the
// result.
std::int32_t AdvisePatrol(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  const CSeiryoku* clan = PlayerClan();
  const CWorld* world = GetWorld();
  // The null tests must stay in front, because the later terms dereference the corps and use the
  // clan. Gold equal to the patrol cost is enough.
  if (corps == nullptr || clan == nullptr || world == nullptr ||
      corps->GetGold() < GetPatrolCost() ||
      FindClanMeirei(clan, kPatrolAdviceBlockingOrder) != nullptr ||
      CountIdleBushouOfGundan(corps, nullptr, 0) <= 0 ||
      ListMissionTargets(clan, false, nullptr) <= 0)
    return 0;
  // Something a patrol would bring to light at a base of the clan not yet patrolled.
  const auto unpatrolled = [clan](const CKyoten* base) {
    // Accepts a null base, so the mine and road searches can hand over their result untested.
    return base != nullptr && base->GetSeiryoku() == clan && !base->TestFlag(kKyotenPatrolledBit);
  };
  // This walks the buildings of the whole world; the ownership test in unpatrolled is what narrows
  // it to the clan's bases.
  for (const CShisetsuObj* building : world->GetShisetsuObjList())
    if (building != nullptr && unpatrolled(CMeireiJunsatsu::FindHiddenMineBase(*building, clan)))
      return 15861;
  const std::int32_t roads = GetRecordTableCount(RecordTable::Kaidou);
  for (std::int32_t id = 0; id < roads; ++id) {
    const CKaidou* road = world->GetKaidou(id);
    if (road == nullptr) continue;
    // Each end is judged on its own, since a road may be hidden for the base at one end only. An
    // end without a node or base becomes null and is rejected by unpatrolled.
    for (const CMapNode* end : road->ends) {
      const CKyoten* base = end != nullptr ? end->GetOccupant().GetKyotenRaw() : nullptr;
      if (unpatrolled(base) && CMeireiJunsatsu::IsHiddenPathOf(*road, *base)) return 15861;
    }
  }
  // Narrower than the searches above in one way and wider in another: only bases of the player's
  // corps are visited, but the patrolled flag is not consulted.
  for (const CKyoten* base : corps->MemberBases())
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base->District(d);
      if (district.IsValid() && !HasKenchikuOrderOn(&district) &&
          CMeireiJunsatsu::HasFeatureKind(district))
        return 15861;
    }
  return 0;
}

// Speaks only for upgrades: an empty district where something new could be built does not bring up
// the message.
std::int32_t AdviseConstruction(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  const CShisetsu* cheapest = GetCheapestShisetsu();
  // A corps that cannot pay for even the cheapest facility, or lacks workers, leaves before the
  // site list is built.
  if (corps == nullptr || cheapest == nullptr || corps->GetGold() < GetShisetsuGoldCost(cheapest) ||
      !HasWorkers(corps, ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU))
    return 0;
  GameList<CKyoten*> sites;
  if (ListKenchikuKyoten(corps, false, &sites, false, true) <= 0 ||
      std::none_of(sites.begin(), sites.end(),
                   [](const CKyoten* base) { return CountBuiltDistricts(base) > 0; }))
    return 0;
  for (const CKyoten* base : sites)
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      const CKukaku& district = base->District(d);
      // The tests narrow from built, to open for construction, to payable. The last one compares
      // costs with the gold of the corps that owns the base.
      if (district.IsBuilt() && CanKenchikuKukaku(&district, false, nullptr) &&
          HasAffordableUpgrade(*base, district))
        return 15836;
    }
  return 0;
}

std::int32_t AdviseCorpsTakeOver(AdviceRound& round) {
  // Cleared before any return, so a flag from an earlier pass cannot silence AdviseNewCorps. That
  // condition reads it, so this one must be asked first, as the table does.
  round.corpsAdvice = false;
  const CSeiryoku* clan = PlayerClan();
  if (clan == nullptr) return 0;
  const CGundan* uncontrolled = clan->GetGundan(kUncontrolledSlot);
  for (std::int32_t slot = kFirstFormedSlot; slot < CSeiryoku::kGundanSlots; ++slot) {
    const CGundan* corps = clan->GetGundan(slot);
    const CKyoten* headquarters = IsValidRecord(corps) ? corps->GetHeadquarters() : nullptr;
    // A formed corps without an active headquarters has no point to measure reach from and is
    // passed over.
    if (!IsActiveMapObject(headquarters)) continue;
    std::vector<CKyoten*> reach;
    CollectBasesInRange(headquarters, 0, clan, nullptr, reach);
    if (uncontrolled != nullptr &&
        std::any_of(reach.begin(), reach.end(), [uncontrolled](const CKyoten* base) {
          return base->GetGundan() == uncontrolled;
        })) {
      // Set together with the message: while an existing corps can take over a base,
      // AdviseNewCorps does not suggest forming another.
      round.corpsAdvice = true;
      return 15962;
    }
  }
  return 0;
}

std::int32_t AdviseNewCorps(AdviceRound& round) {
  const CSeiryoku* clan = PlayerClan();
  const CGundan* lordCorps = LordCorps();
  if (clan == nullptr || lordCorps == nullptr || round.corpsAdvice) return 0;
  std::int32_t corpsCount = 0;
  for (std::int32_t slot = kFirstFormedSlot; slot < CSeiryoku::kGundanSlots; ++slot)
    corpsCount += IsValidRecord(clan->GetGundan(slot)) ? 1 : 0;
  const CBushou* commander = lordCorps->GetCommander();
  std::int32_t spare = 0;
  // The commander is not spare: a commander with two other residents gives 2, a commander alone
  // gives 0 and no advice.
  for (auto it = lordCorps->ResidentsBegin(0); it != lordCorps->ResidentsEnd(0); ++it)
    spare += *it != commander ? 1 : 0;
  const CGundan* uncontrolled = clan->GetGundan(kUncontrolledSlot);
  const bool unassigned = uncontrolled != nullptr && !uncontrolled->MemberBases().empty();
  // All three conditions must hold for the message. Five corps, one spare officer and one
  // uncontrolled base give 15963; a sixth corps or no such base gives 0.
  return corpsCount <= kFewCorps && spare > 0 && unassigned ? 15963 : 0;
}

std::int32_t AdviseRenovation(AdviceRound&) {
  const CGundan* corps = PlayerCorps();
  if (corps == nullptr ||
      corps->GetFreeWorkers() < GetCommandWorkerCount(kRenovationCommand, nullptr, 0))
    return 0;
  GameList<CKyoten*> bases;
  std::int32_t affordable = 1;
  ListKaishuuKyoten(bases, corps, &affordable, false, true);
  std::int32_t lowest = kNoPrice;
  for (const CKyoten* base : bases)
    for (std::int32_t slot = 0; slot < kaishuu_candidates::kSlotCount; ++slot) {
      // A slot already being renovated offers no choice, so its designs do not enter the price
      // search.
      if (HasRunningKaishuuOnSlot(base, slot)) continue;
      GameList<CKaishuuDesign*> designs;
      BuildKaishuuCandidates(designs, base, slot, nullptr, nullptr);
      for (const CKaishuuDesign* design : designs)
        if (FitsKaishuuCost(base, design)) lowest = std::min(lowest, design->GetGoldCost());
    }
  // With designs at 800 and 500 and 600 gold, the lowest is 500 and the advice is given. If
  // nothing was found, the first test rejects the start value however rich the corps is.
  return lowest < kNoPrice && lowest <= corps->GetGold() ? 15938 : 0;
}

std::int32_t AdviseTraitLearning(AdviceRound&) {
  const CSeiryoku* clan = PlayerClan();
  if (clan == nullptr) return 0;
  std::vector<const CTokusei*> traits;
  CollectClanTraits(clan, traits);
  if (traits.empty()) return 0;
  // The first officer and trait that fit end the search. With 19 counted traits, being able to
  // learn is enough; with 20, GetTokuseiToDelete must also name a trait to replace.
  for (const CBushou* officer : ServingOfficers(clan))
    for (const CTokusei* trait : traits)
      if (CanLearnTokusei(officer, trait, false) &&
          (officer->CountTokusei(1, false) < kMaxOrdinaryTraits ||
           GetTokuseiToDelete(officer, trait) != nullptr))
        return 15855;
  return 0;
}

std::int32_t AdviseLowLoyalty(AdviceRound&) {
  const CSeiryoku* clan = PlayerClan();
  if (clan == nullptr) return 0;
  const std::int32_t border = GetParam(ParamId::JYOGEN_H07_CHUUSEI_BORDER_0);
  // The border itself is still loyal enough: with a border of 60, an officer at 59 brings the
  // advice and one at 60 does not. The daimyou is left out.
  for (const CBushou* officer : ServingOfficers(clan))
    if (!officer->IsDaimyou() && BushouLoyaltyValue(officer) < border) return 15854;
  return 0;
}

}  // namespace advice_condition
