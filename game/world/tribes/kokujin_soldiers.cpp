// Tribe soldiers, reinforcement and absorption.
#include "game/world/tribes/kokujin_soldiers.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_services.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// The castle's busy bits: the upper four bits of its state byte.
constexpr std::uint8_t kCastleBusyBits = 0xF0;
constexpr std::int32_t kMsgHeadJoins = 17098;
// Tribe kinds with their own reach rule, and the category of a tribe-keep object.
constexpr std::int32_t kRoadTribeKind = 3;
// This kind reaches an element only through an object of category 6 that belongs to the tribe's
// owner.
constexpr std::int32_t kKeepTribeKind = 7;
constexpr std::int32_t kWaterTribeKind = 9;
constexpr std::int32_t kKeepCategory = 6;

// Null without a world; callers then do nothing or return an empty result.
const GameList<CKokujin*>* SoldierTribeList() {
  const CWorld* world = GetWorld();
  return world != nullptr ? &world->GetKokujinList() : nullptr;
}

// (100, plus the owner's effect 5 when the owner is valid) x soldierCap / 100.
std::int32_t TribeClampMaximum(const CKokujin* tribe) {
  const CSeiryoku* owner = tribe->GetOwner();
  const std::int32_t m =
      100 +
      (IsValidRecord(owner) ? TribeClanEffect(owner, kokujin_support::kEffectSoldiers, false) : 0);
  // Multiplied before dividing, so the percentage isn't lost to integer division: cap 333 with
  // effect 5 gives 105 x 333 / 100 = 349.
  return m * tribe->GetSoldierCap() / 100;
}

// The tribe lists the province among its reinforcement provinces in the relation cache.
bool IsInTribeList(const CKuni* province, const CKokujin* tribe) {
  if (province == nullptr || tribe == nullptr) return false;
  const KeyedListStore& areas = RelationCache::GetInstance().KokujinAreas();
  const auto key = static_cast<std::uint32_t>(tribe->GetIndex());
  return areas.Find(ToPoolValue(province), key) != nullptr;
}

}  // namespace

// Adds the monthly base amount, raised by the owner's recovery effect in percent: base 50 with
// effect 30 adds 50 x 130 / 100 = 65. A tribe without a valid owner gets the plain base.
// AddSoldiers keeps the total within the tribe's maximum.
void RecoverSoldiers(CKokujin* tribe) {
  if (tribe == nullptr) return;
  const std::int32_t base = GetParam(ParamId::KOKUJIN_H07_HEISUU_KAIFUKU);
  const CSeiryoku* owner = tribe->GetOwner();
  if (IsValidRecord(owner)) {
    tribe->AddSoldiers(
        base * (100 + TribeClanEffect(owner, kokujin_support::kEffectRecovery, false)) / 100);
  } else {
    tribe->AddSoldiers(base);
  }
}

// Only ever lowers the count. It is needed when the maximum drops under the soldiers already
// there, for example when an owner with a soldier effect is lost.
void ClampSoldiersToMax(CKokujin* tribe) {
  if (tribe == nullptr || !tribe->IsOnMap()) return;
  const std::int32_t max = TribeClampMaximum(tribe);
  if (max < tribe->GetSoldiers()) tribe->SetSoldiers(max);
}

void ClampAllTribes() {
  if (const GameList<CKokujin*>* tribes = SoldierTribeList(); tribes != nullptr) {
    for (CKokujin* tribe : *tribes) ClampSoldiersToMax(tribe);
  }
}

// The cap grows first, so that the recovery of the same month can already fill the new room.
void MonthlySoldierStep(CKokujin* tribe) {
  if (tribe == nullptr) return;
  CKokujin::RaiseSoldierCap(tribe);
  RecoverSoldiers(tribe);
}

// ---- reinforcement --------------------------------------------------------------------------

bool CanTribeReachElement(const CMapGraphElement* element, const CKokujin* tribe) {
  if (element == nullptr || tribe == nullptr) return false;
  switch (tribe->GetKind()) {
    case kRoadTribeKind:
      return element->kind <= 2;
    case kWaterTribeKind:
      return IsElementKind3or4(element);
    case kKeepTribeKind: {
      // Both the map and the services are needed to judge the objects on the element; without
      // either the tribe can't reach it.
      IMapContract* map = GetMapContract();
      IKokujinServices* services = GetKokujinServices();
      if (map == nullptr || services == nullptr) return false;
      const CSeiryoku* owner = tribe->GetOwner();
      bool found = false;
      auto visit = [&](CMapObject* object) {
        const CSeiryoku* clan = object != nullptr ? object->GetSeiryoku() : nullptr;
        // The validity test comes first, so a tribe without an owner never matches an object that
        // has no clan.
        found = IsValidRecord(clan) && clan == owner &&
                services->GetObjectCategory(object) == kKeepCategory;
        // False stops the visit at the first match, which also keeps a later object from
        // overwriting found.
        return !found;
      };
      map->VisitElementObjects(element, MakeVisitor<CMapObject, decltype(visit)>(), &visit);
      return found;
    }
    default:
      return false;
  }
}

// Fills tribes with those able to help at the target and, when asked, soldiers in the same order,
// so index i means the same tribe in both. Both are cleared first and stay empty if the target has
// no network element.
void ListReinforcingTribes(const CMapObject* target, const CSeiryoku* clan,
                           std::vector<CKokujin*>& tribes, std::vector<std::int32_t>* soldiers) {
  tribes.clear();
  if (soldiers != nullptr) soldiers->clear();
  const GameList<CKokujin*>* list = SoldierTribeList();
  if (target == nullptr || list == nullptr) return;
  CEntityRef ref;
  ref.SetMapObject(const_cast<CMapObject*>(target));
  const CMapGraphElement* element = ref.GetNetworkElement();
  if (element == nullptr) return;
  const CKuni* province = GetObjectNodeKuni(element);
  const std::int32_t minRate = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_SHIJIRITSU);
  const std::int32_t minSoldiers = GetParam(ParamId::KOKUJIN_H07_ENGUN_KANOU_HEISUU);
  for (CKokujin* tribe : *list) {
    // A tribe needs a head and may have no unit out, so it sends one reinforcement at a time.
    if (tribe == nullptr || tribe->GetHead() == nullptr || tribe->GetUnitCount() != 0) continue;
    const bool inRange = province != nullptr && IsInTribeList(province, tribe);
    // A tribe listed for the province may help a clan that doesn't own it. Any other must both
    // reach the element and be owned by the clan. With a null clan this second way admits only
    // tribes without an owner.
    if (!inRange && (!CanTribeReachElement(element, tribe) || tribe->GetOwner() != clan)) continue;
    // Applies to listed tribes as well: with a minimum of 50, a tribe at rate 40 is left out even
    // in its own province.
    if (clan != nullptr && tribe->GetRate(clan) < minRate) continue;
    std::int32_t count = 0;
    if (soldiers != nullptr && clan != nullptr) {
      count = tribe->GetSoldiers();
      // The soldier minimum counts only when the caller asks for the numbers and names a clan.
      // Without a clan the tribe is kept and its number is reported as 0.
      if (count < minSoldiers) continue;
    }
    tribes.push_back(tribe);
    if (soldiers != nullptr) soldiers->push_back(count);
  }
}

// ---- absorption -----------------------------------------------------------------------------

CKyoten* GetObjectProvinceCastle(const CMapObject* object) {
  const CKuni* kuni = object != nullptr ? object->GetKuni() : nullptr;
  return kuni != nullptr ? kuni->GetMainCastle() : nullptr;
}

std::int32_t GetAbsorbCommandCost() { return GetParam(ParamId::KOKUJIN_H07_TORIKOMI_COMMAND_COST); }

// Based on the soldier cap, not on the soldiers present: cap 500 at a rate of 3 gives 1500. It is
// 0 once the cap has been reset.
std::int32_t GetAbsorbPopulation(const CKokujin* tribe) {
  return tribe != nullptr
             ? tribe->GetSoldierCap() * GetParam(ParamId::KOKUJIN_H07_TORIKOMI_JINKOU_RATE)
             : 0;
}

// Writes one code per entry of the tribe list, null entries included, so codes can be matched to
// the list by index. Code 0 means the corps can absorb the tribe now, and the result is true if at
// least one has it. The first failing test sets the code, so a tribe with several obstacles shows
// the lowest.
bool ListAbsorbTargets(const CGundan* corps, std::vector<std::int32_t>& codes) {
  codes.clear();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const GameList<CKokujin*>* list = SoldierTribeList();
  if (clan == nullptr || list == nullptr) return false;
  IKokujinServices* services = GetKokujinServices();
  bool any = false;
  for (const CKokujin* tribe : *list) {
    const CKuni* kuni = tribe != nullptr ? tribe->GetKuni() : nullptr;
    const CKyoten* castle = kuni != nullptr ? kuni->GetMainCastle() : nullptr;
    std::int32_t code = 0;
    // Tests the pointers that the later branches use without checking, so it has to stay first.
    if (tribe == nullptr || tribe->GetHead() == nullptr || castle == nullptr) {
      code = 1;
    } else if (castle->GetSeiryoku() != clan) {
      code = 2;
    } else if (tribe->GetRate(clan) < 100) {
      // Full support is required; a rate of 99 still gives code 3.
      code = 3;
    } else if ((castle->GetBusyState() & kCastleBusyBits) != 0) {
      code = 4;
    } else if (IsInKaisen(castle)) {
      // This and the remaining tests concern the moment or the clan's means, after ownership and
      // support are settled.
      code = 5;
    } else if (services != nullptr &&
               services->HasHostileNear(clan, tribe->GetNode(),
                                        GetParam(ParamId::KOKUJIN_H07_TORIKOMI_RANGE_NODE))) {
      code = 6;
    } else if (TribeClanEffect(clan, kokujin_support::kEffectAbsorb, false) == 0) {
      code = 7;
    } else if (corps->GetGold() < GetAbsorbCommandCost()) {
      code = 8;
    }
    any = any || code == 0;
    codes.push_back(code);
  }
  return any;
}

void CancelWinOverOrders(const CKokujin* tribe) {
  IGameRules* rules = GetGameRules();
  CMeireiManager* manager = GetMeireiManager();
  if (rules == nullptr || manager == nullptr || tribe == nullptr) return;
  // Collected first, so that no order is ended while the manager is still walking its list.
  std::vector<CMeirei*> orders;
  manager->ForEach([&](CMeirei* order) {
    const CEntityRef* first = order->GetFirstTarget();
    if (order->IsKind(kokujin_support::kWinOverKind) && !order->IsFinished() && first != nullptr &&
        first->GetKokujin() == tribe)
      orders.push_back(order);
  });
  for (CMeirei* order : orders) rules->EndMeireiNow(order);
}

// Ends the tribe's orders and units, passes its people to the castle if apply is set, then empties
// the record. The gains must come before the reset, since they are worked out from the cap and
// head that the reset clears.
void AbsorbTribe(CKokujin* tribe, CKyoten* castle, bool apply, bool notify) {
  if (tribe == nullptr) return;
  IKokujinServices* services = GetKokujinServices();
  CancelWinOverOrders(tribe);

  // The tribe's units leave the map, collected first.
  std::vector<CButai*> units;
  if (const CWorld* world = GetWorld(); world != nullptr) {
    for (CButai* unit : world->GetButaiList())
      if (unit != nullptr && unit->GetKokujin() == tribe) units.push_back(unit);
  }
  if (services != nullptr) {
    for (CButai* unit : units) services->DisbandButai(unit);
  }

  if (apply && castle != nullptr) {
    // Has to run before SetSoldierCap(0), after which the population gain would be 0.
    castle->SetJinkou(castle->GetJinkou() + GetAbsorbPopulation(tribe));
    if (CBushou* head = tribe->GetHistoricalHead(); head != nullptr) {
      if (services != nullptr) services->JoinKyoten(head, castle);
      // The notice is given only when the castle is the player's.
      if (notify && castle->IsPlayerClan()) {
        const MsgArg args[] = {MsgArg::Of(head)};
        PostActionLogText(4, 0, GetSimPresentation().GetMsg(kMsgHeadJoins, args, 1));
      }
    } else if (tribe->GetHead() != nullptr && services != nullptr) {
      // Reached only without a historical head: the current head then retires instead of joining
      // the castle.
      services->RetireHead(tribe->GetHead());
    }
  }

  // Kept because the recount below needs the clan after the tribe has dropped its owner.
  CSeiryoku* formerOwner = tribe->GetOwner();
  tribe->SetHead(nullptr);
  tribe->SetSoldierCap(0);
  tribe->SetSoldiers(0);
  tribe->SetOwner(nullptr);
  for (std::int32_t i = 0; i < 2; ++i) {
    tribe->SetTopPoints(i, 0);
    tribe->SetTopClan(i, nullptr);
  }
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) tribe->SetSupport(i, {});
  // Runs once the owner is cleared, so the former owner's count no longer finds this tribe under
  // it.
  RecountClanTribeKinds(formerOwner);

  if (services != nullptr) {
    services->RemoveFromMap(tribe);
  } else {
    // The name goes last. Clearing it takes the tribe off the map, as IsOnMap tests nothing else.
    tribe->ClearName();
  }
}
