/*
 * Moves officers between residence at a base and membership in orders, and empties bases that
 * change hands. A single officer is either sent off with a travel order or, when he is already at
 * the target, held there by a stay order. An officer is tied to an order by its officer list, his
 * link to it, his location and a member flag, so a change of order has to settle all four. Old
 * places are copied before a change and refreshed after it, so that posts are picked without the
 * officer who left.
 */
#include "game/world/rules/corps/meirei_transfer.h"

#include "game/army/butai.h"
#include "game/core/map_point.h"
#include "game/resource/msg_args.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_release.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/sim_presentation.h"

#include <algorithm>

namespace {

// The officer flag bit an officer of a travel order carries until he arrives.
constexpr int kMeireiMemberFlagBit = 50;
constexpr std::int32_t kMsgOfficersDisbanded = 18809;

// This one test decides which of the base's two lists holds the order, whether a launch refills
// the castellan, and whether StayAtKyoten has to repair the order an officer leaves.
bool IsAwayMeirei(const CMeirei* order) { return !order->KeepsOfficersInBase(); }

void ClearMemberFlag(CBushou* officer) { officer->SetFlagField(kMeireiMemberFlagBit, 1, 0); }

CKyoten* BaseWhereBushouStands(const CBushou* officer) {
  return AsKyoten(officer->GetLocationObject());
}

// The alliance is read as months remaining, so 1 month left still counts and 0 does not. Equality
// of the two clans is not tested here; ReleasePrisonersOf does that itself.
bool AreAllied(const CSeiryoku* a, const CSeiryoku* b) {
  return a != nullptr && b != nullptr && a->GetDoumeiMonths(b) > 0;
}

// The clan of an order or a unit: its corps' clan.
CSeiryoku* MeireiClanOfCorps(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

}  // namespace

// The order joins the list of its base that matches its kind, once.
void RegisterMeireiAtKyoten(CMeirei* order) {
  CKyoten* base = order != nullptr ? order->GetKyoten() : nullptr;
  if (base == nullptr) return;
  GameList<CMeirei*>& list = IsAwayMeirei(order) ? base->AwayOrders() : base->StayingOrders();
  if (std::find(list.begin(), list.end(), order) == list.end()) list.push_back(order);
}

CKyoten* FindRetreatKyoten(const CGundan* corps, const CKyoten* excluded, MapPoint point) {
  if (corps == nullptr || !corps->IsValid()) return nullptr;
  const CKuni* excludedKuni = excluded != nullptr ? excluded->GetKuni() : nullptr;
  CKyoten* best = nullptr;
  for (CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || base == excluded) continue;
    if (best == nullptr) {
      best = base;
      continue;
    }
    // Once the best base lies in the excluded base's province, only others of that province can
    // still beat it. With the best there at squared distance 25, a base outside at 4 is skipped,
    // while one inside at 16 takes over.
    if (excludedKuni != nullptr && best->GetKuni() == excludedKuni &&
        base->GetKuni() != excludedKuni) {
      continue;
    }
    const std::int64_t d = SquaredDistance(base->GetPosition(), point);
    const std::int64_t bestD = SquaredDistance(best->GetPosition(), point);
    // Equal distances go to the lower index: at 9 and 9, index 12 replaces index 30.
    if (d < bestD || (d == bestD && base->GetIndex() < best->GetIndex())) best = base;
  }
  return best;
}

void SendBushouToKyoten(CBushou* officer, MapPoint point, CKyoten* base) {
  if (officer == nullptr) return;
  if (base == nullptr) {
    const EntityKind kind = officer->location.GetKind();
    base = BaseWhereBushouStands(officer);
    // Without a target, an officer can go on only if his order or unit stands at a base, which
    // then becomes the target. One who resides at a base, has no place or is away from any base
    // turns ronin.
    if (kind == EntityKind::Kyoten || officer->location.IsEmpty() || base == nullptr) {
      MakeRonin(officer, nullptr);
      return;
    }
  }
  // Hostages and prisoners count as already being at the target, so they skip the travel order and
  // get a stay order there.
  CMapObject* here = officer->IsHostage() || officer->IsPrisoner() ? static_cast<CMapObject*>(base)
                                                                   : officer->GetLocationObject();
  CEntityRef oldPlace(officer->location);
  if (officer->IsPrisoner()) oldPlace.Release();
  if (here == base) {
    StayAtKyoten(officer, point, base);
    return;
  }
  CEntityRef hereRef;
  hereRef.SetMapObject(here);
  // He becomes a general where he stands before the travel order takes him. The old place is
  // refreshed last, once the order exists.
  SetBushouStatus(officer, BushouStatus::General, hereRef.IsEmpty() ? nullptr : &hereRef);
  MoveRequest request;
  request.officers.push_back(officer);
  request.destination = base;
  CreateMoveOrder(request, false);
  RefreshPlaceAfterLeave(oldPlace);
}

void StayAtKyoten(CBushou* officer, MapPoint point, CKyoten* base) {
  if (officer == nullptr || base == nullptr || !base->IsOnMap()) return;
  auto* order = static_cast<CMeireiTaiki*>(
      CastMeirei(CreateAndRegisterMeirei(CMeireiTaiki::kKind), CMeireiTaiki::kKind));
  // The order is created before anything on the officer changes, so a failed creation leaves him
  // as he was.
  if (order == nullptr) return;
  const CMeirei* running = officer->location.GetMeireiRaw();
  if (running != nullptr && IsAwayMeirei(running)) {
    // The copy is needed because AssignBushouListToMeirei releases his location. It still names
    // the away order, which the refresh aborts if it is empty or gives a leader if it is not.
    const CEntityRef oldPlace(officer->location);
    order->SetGundan(officer->GetGundan());
    order->SetKyoten(base);
    order->InitForOfficer(officer, point, base);
    AssignBushouListToMeirei({officer}, order);
    // The order he left ends when he was its last officer, as when any officer leaves one.
    RefreshPlaceAfterLeave(oldPlace);
    return;
  }
  // Read before the status change below, which is given the new order as his place.
  const bool atBase = officer->location.GetKind() == EntityKind::Kyoten;
  order->SetGundan(officer->GetGundan());
  CEntityRef inOrder;
  inOrder.SetMeirei(order);
  SetBushouStatus(officer, BushouStatus::General, &inOrder);
  order->SetKyoten(base);
  order->InitForOfficer(officer, point, base);
  // For a former resident, LaunchMeireiMembers sets the order on its members and registers it as
  // well; in the other case only the registration is left to do.
  if (atBase) {
    LaunchMeireiMembers(order);
  } else {
    RegisterMeireiAtKyoten(order);
  }
}

void SendBushouAndRefresh(CBushou* officer, CKyoten* base) {
  // A null base ends the call here, whereas SendBushouToKyoten would look for a base itself and
  // might turn the officer into a ronin.
  if (base == nullptr) return;
  SendBushouToKyoten(officer, base->GetPosition(), base);
  PickJoushu(base, nullptr);
}

void LaunchMeireiMembers(CMeirei* order) {
  if (order == nullptr) return;
  // A copy is walked, so that changes to the order's own list while its members are set cannot
  // upset the loop.
  const std::vector<CBushou*> members(order->Officers().begin(), order->Officers().end());
  for (CBushou* officer : members) SetBushouMeirei(officer, order);
  RegisterMeireiAtKyoten(order);
  if (IsAwayMeirei(order)) PickJoushu(order->GetKyoten(), nullptr);
}

void AssignBushouListToMeirei(const std::vector<CBushou*>& officers, CMeirei* order) {
  if (order == nullptr) return;
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    // The former order loses him here but is neither ended nor given a new leader; a caller that
    // needs this refreshes the old place itself, as StayAtKyoten does. The member flag goes too,
    // so that it does not carry over into the new order.
    if (CMeirei* former = officer->location.GetMeireiRaw()) {
      former->RemoveOfficer(officer);
      officer->location.Release();
      ClearMemberFlag(officer);
    }
    // An order whose first target is the officer now joining drops that target, so he is not both
    // member and next target.
    if (const CEntityRef* first = order->GetFirstTarget();
        first != nullptr && first->GetBushouRaw() == officer) {
      order->PopTarget();
    }
    SetMeireiOfMember(order, officer);
    order->AddOfficer(officer);
    MoveBushouToGundan(officer, order->GetGundan());
  }
  RegisterMeireiAtKyoten(order);
}

void AssignMemberListToMeirei(const CMeirei* from, CMeirei* order) {
  if (from == nullptr) return;
  // Each assignment can take an officer out of the source order's list, so the list is copied
  // before the first one.
  const std::vector<CBushou*> members(from->Officers().begin(), from->Officers().end());
  AssignBushouListToMeirei(members, order);
}

void LeaveKyotenResidence(CBushou* officer, CKyoten* base) {
  if (officer == nullptr) return;
  // The resident list is found from his present status, so this has to run before the status
  // changes. With a negative category nothing is touched, not even his location.
  const std::int32_t category = GetResidentCategory(officer->status);
  if (category < 0) return;
  if (base != nullptr) base->RemoveResident(category, officer);
  officer->location.Release();
  officer->SetStationKuni(nullptr);
}

void RemoveBushouFromMeirei(CBushou* officer, CMeirei* order) {
  if (officer == nullptr || order == nullptr) return;
  order->RemoveOfficer(officer);
  // The link and the location are cleared only while they still name this order, so another order
  // he has since taken keeps its hold on him. The flag is cleared in either case.
  if (officer->GetMeirei() == order) officer->ClearMeirei();
  if (officer->location.GetMeireiRaw() == order) officer->location.Release();
  ClearMemberFlag(officer);
}

void EndMeireiCommon(CMeirei* order) {
  if (order == nullptr) return;
  if (CKyoten* base = order->GetKyoten()) {
    // The order is removed from both lists without asking its kind. Deletion comes last because
    // the order is needed to find its base; callers must treat the pointer as gone afterwards.
    base->AwayOrders().remove(order);
    base->StayingOrders().remove(order);
  }
  if (CMeireiManager* registry = GetMeireiManager()) registry->Delete(order);
}

void DisbandMeireiAtKyoten(CMeirei* order, CKyoten* base) {
  if (order == nullptr) return;
  CBushou* marked = nullptr;
  if (order->IsKind(CMeireiIdou::kKind)) {
    for (CBushou* officer : order->Officers()) {
      if (officer == nullptr) continue;
      // The flag is read before it is cleared. With several flagged members, the last in list
      // order is the one named in the log and handed to PickJoushu.
      if (officer->GetFlagField(kMeireiMemberFlagBit, 1) != 0) marked = officer;
      ClearMemberFlag(officer);
    }
    const CBushou* castellan = base != nullptr ? base->GetJoushu() : nullptr;
    // When a lord is castellan here, no officer is put forward: the log entry is left out and
    // PickJoushu gets null.
    if (castellan != nullptr && castellan->IsDaimyou()) marked = nullptr;
  }
  if (base != nullptr && !order->IsCancelled() && marked != nullptr) {
    ISimPresentation& ui = GetSimPresentation();
    const MsgArg args[] = {MsgArg::Of(static_cast<const CMapObject*>(base)), MsgArg::Of(marked)};
    PostActionLog(0, 0, ui.GetMsg(kMsgOfficersDisbanded, args, 2), base->GetSeiryoku());
  }
  // A stay order holding 300 gold and 50 soldiers gives the 300 to the base's corps and the 50 to
  // the base, then stands at 0 and 0, so a repeated call adds nothing. Without a base it keeps
  // both.
  if (auto* staying = dynamic_cast<CMeireiTaiki*>(order); staying != nullptr && base != nullptr) {
    AddGundanKin(base->GetGundan(), staying->GetGold());
    base->AddSoldiers(staying->GetSoldiers());
    staying->SetGold(0);
    staying->SetSoldiers(0);
  }
  const std::vector<CBushou*> members(order->Officers().begin(), order->Officers().end());
  for (CBushou* officer : members) {
    // This has to precede the placement, which changes where he stands; the base that still names
    // him could not be found through him afterwards.
    if (CKyoten* here = BaseWhereBushouStands(officer);
        here != nullptr && here->GetKaihatsuBushou() == officer) {
      here->SetKaihatsuBushou(nullptr);
    }
    PlaceBushouAtKyoten(officer, base);
  }
  order->ClearOfficers();
  if (base != nullptr && base->GetSeiryoku() != nullptr) {
    PickKaihatsuBushou(base);
    PickJoushu(base, marked);
  }
}

void ReleasePrisonersOf(CMapObject* object, CSeiryoku* captor, CMapObject* holder) {
  if (object == nullptr) return;
  // The prisoners are copied first, because the status changes and journeys below can alter the
  // list they come from.
  std::vector<CBushou*> prisoners;
  if (CKyoten* base = AsKyoten(object)) {
    prisoners.assign(base->Residents(1)->begin(), base->Residents(1)->end());
  } else if (auto* unit = dynamic_cast<CButai*>(object)) {
    prisoners.assign(unit->Members().begin(), unit->Members().end());
  }
  CEntityRef holderRef;
  holderRef.SetMapObject(holder);
  for (CBushou* prisoner : prisoners) {
    if (prisoner == nullptr) continue;
    const CSeiryoku* clan = prisoner->GetSeiryoku();
    // Under a captor, a prisoner without a clan stays captive just like one of a foreign clan.
    // Those who pass go to their corps' nearest base, or are released from the clan when the corps
    // has none.
    if (captor != nullptr && (clan == nullptr || (clan != captor && !AreAllied(clan, captor)))) {
      SetBushouStatus(prisoner, BushouStatus::Prisoner, holderRef.IsEmpty() ? nullptr : &holderRef);
      continue;
    }
    const MapPoint point = prisoner->GetMapPosition();
    CKyoten* home = FindRetreatKyoten(prisoner->GetGundan(), nullptr, point);
    if (home != nullptr) {
      SendBushouToKyoten(prisoner, point, home);
    } else {
      ReleaseBushouFromClan(prisoner);
    }
  }
}

void EvacuateLostKyoten(CKyoten* base, CSeiryoku* oldClan, CSeiryoku* newClan, bool all,
                        CKyoten* destination) {
  if (base == nullptr) return;
  const bool target = destination != nullptr && destination->IsOnMap();
  // Orders and units are copied up front, since moving them away changes the base's own lists
  // during the loops.
  std::vector<CMeirei*> orders(base->AwayOrders().begin(), base->AwayOrders().end());
  orders.insert(orders.end(), base->StayingOrders().begin(), base->StayingOrders().end());
  const std::vector<CButai*> units(base->Units().begin(), base->Units().end());
  // Two or more bases counted for the old clan mean a retreat. A count of 1 or 0, or no old clan,
  // leads to the ronin branch at the end.
  if (oldClan != nullptr && oldClan->CountKyoten(false) > 1) {
    std::vector<CKyoten*> touched;
    // Each receiving base is noted once, so its posts are refilled after all arrivals and not
    // after each one.
    const auto touch = [&touched](CKyoten* b) {
      if (b != nullptr && std::find(touched.begin(), touched.end(), b) == touched.end())
        touched.push_back(b);
    };
    for (CMeirei* order : orders) {
      // Unless everything is to be cleared, orders already belonging to the new clan stay where
      // they are; units are treated alike below.
      if (!all && order->GetClan() == newClan) continue;
      CKyoten* to = target ? destination
                           : FindRetreatKyoten(order->GetGundan(), base, order->GetMapPosition());
      if (to == nullptr) continue;
      touch(to);
      // A given destination may belong to another corps than the order, so the order changes corps
      // before it is re-homed.
      MoveMeireiToGundan(order, to->GetGundan());
      RehomeMeirei(order, to);
    }
    for (CButai* unit : units) {
      if (!all && MeireiClanOfCorps(unit->GetGundan()) == newClan) continue;
      CKyoten* to =
          target ? destination : FindRetreatKyoten(unit->GetGundan(), base, unit->GetPosition());
      if (to == nullptr) continue;
      touch(to);
      MoveButaiToKyoten(unit, to);
      const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
      // The running orders of the unit's officers come along: cancelled ones finish, the others
      // are re-homed to the same base.
      for (CBushou* officer : officers) FollowMeireiToKyoten(officer, to);
    }
    for (CKyoten* b : touched) {
      MoveKyotenToGundan(b, b->GetGundan());
      if (b->GetSeiryoku() != nullptr) {
        PickKaihatsuBushou(b);
        PickJoushu(b, nullptr);
      }
    }
    return;
  }
  for (CMeirei* order : orders) {
    if (!all && order->GetClan() == newClan) continue;
    const std::vector<CBushou*> members(order->Officers().begin(), order->Officers().end());
    MakeRoninAll(members, newClan);
  }
  for (CButai* unit : units) {
    if (!all && MeireiClanOfCorps(unit->GetGundan()) == newClan) continue;
    ReleaseButaiBushou(unit, newClan);
  }
}

void ReleaseButaiBushou(CButai* unit, CSeiryoku* clan) {
  if (unit == nullptr) return;
  const std::vector<CBushou*> officers(unit->Officers().begin(), unit->Officers().end());
  for (CBushou* officer : officers) MakeRonin(officer, clan);
}
