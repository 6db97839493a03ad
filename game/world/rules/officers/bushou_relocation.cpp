/*
 * Moves officers, orders and army units to another base and brings the links that depend on the
 * place up to date. RelocateBushouGroup sorts its officers by rank and sends each through
 * RelocateBushou, which leaves the move itself to SetBushouStatus and then settles what becomes of
 * a corps whose commander has left. ValidateWorldState walks units, orders, corps and clans in
 * that order, and uses RehomeMeirei for orders whose leader stands at another base.
 */
#include "game/world/rules/officers/bushou_relocation.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/corps/gundan_merge.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

bool IsRelocatable(const CBushou* officer) {
  return IsValidRecord(officer) && (officer->IsGeneral() || officer->IsPrisoner() ||
                                    officer->IsRonin() || officer->IsNotFound());
}

bool ListsMeirei(const GameList<CMeirei*>& list, const CMeirei* order) {
  return std::find(list.begin(), list.end(), order) != list.end();
}

}  // namespace

void RelocateBushouGroup(const std::vector<CBushou*>& officers, CKyoten* base) {
  CEntityRef dest;
  dest.SetKyoten(base);
  std::vector<CBushou*> lords;
  std::vector<CBushou*> commanders;
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    // Tested before the corps commander, so a lord who also commands a corps waits in the lords'
    // list and moves last.
    if (officer->IsDaimyou()) {
      lords.push_back(officer);
    } else if (officer->IsGundanchou()) {
      commanders.push_back(officer);
    } else {
      RelocateBushou(officer, dest);
    }
  }
  // By now the ordinary officers of the group have moved, so the search for a successor in
  // RelocateBushou works on bases they have already left.
  for (CBushou* officer : commanders) RelocateBushou(officer, dest);
  for (CBushou* officer : lords) RelocateBushou(officer, dest);
  // The posts are picked after everyone has arrived, so that newcomers can be considered.
  if (base != nullptr && base->GetSeiryoku() != nullptr) {
    PickKaihatsuBushou(base);
    PickJoushu(base, nullptr);
  }
}

void RelocateBushou(CBushou* officer, const CEntityRef& destination) {
  if (!IsRelocatable(officer)) return;
  // The reference passed in may be the officer's own location, which the status change overwrites.
  const CEntityRef dest(destination);
  CEntityRef oldPlace(officer->location);
  if (officer->IsPrisoner()) oldPlace.Release();
  CGundan* oldCorps = officer->GetGundan();
  // Noted before the move, since SetBushouStatus may put him into the corps of the destination.
  const bool wasCommander = oldCorps != nullptr && oldCorps->GetCommander() == officer;
  // Passing his present status makes this a pure move; SetBushouStatus returns at once when he
  // already stands at the destination.
  SetBushouStatus(officer, officer->status, &dest);
  CKyoten* oldBase = AsKyoten(oldPlace.GetMapObject());
  if (oldBase != nullptr && oldBase != AsKyoten(dest.GetMapObject()))
    oldBase->SetKaihatsuBushou(nullptr);
  RefreshPlaceAfterLeave(oldPlace);
  CKyoten* destBase = dest.GetKyotenRaw();
  CGundan* destCorps = destBase != nullptr ? destBase->GetGundan() : nullptr;
  if (destBase == nullptr || destCorps == oldCorps || !wasCommander) return;
  if (officer->IsDaimyou()) {
    // The arguments are in the reverse order of the merge below for a commander without a
    // successor: which corps gives way depends on whether the lord himself is moving.
    MergeGundanInto(destCorps, oldCorps);
    return;
  }
  const std::vector<CKyoten*> bases(oldCorps->MemberBases().begin(), oldCorps->MemberBases().end());
  // If the bases of the old corps still offer an officer, the corps lives on under a new
  // commander; otherwise it is merged.
  if (PickBestOfficerOfBases(bases, nullptr) != nullptr) {
    ReselectCommander(oldCorps, nullptr);
  } else {
    MergeGundanInto(oldCorps, destCorps);
  }
}

void RehomeMeirei(CMeirei* order, CKyoten* base) {
  if (order == nullptr || base == nullptr) return;
  // The old base is found through the order itself, so it has to be taken off that base's lists
  // before SetKyoten replaces the link. Registration comes last, as it is given only the order and
  // not the base.
  if (CKyoten* home = order->GetKyoten()) {
    if (ListsMeirei(home->AwayOrders(), order)) {
      home->AwayOrders().remove(order);
    } else if (ListsMeirei(home->StayingOrders(), order)) {
      home->StayingOrders().remove(order);
    }
  }
  order->SetKyoten(base);
  RegisterMeireiAtKyoten(order);
}

void MoveButaiToKyoten(CButai* unit, CKyoten* base) {
  if (unit == nullptr || !unit->IsOnMap() || base == nullptr || !base->IsOnMap()) return;
  // The unit leaves its old base's list while its home still points there.
  if (CKyoten* home = AsKyoten(unit->GetHome().GetMapObjectRaw())) home->RemoveButai(unit);
  CEntityRef ref;
  ref.SetKyoten(base);
  unit->SetHome(ref);
  base->AddButai(unit);
}

void ValidateWorldState() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const GameList<CButai*> units = world->GetButaiList();
  for (CButai* unit : units) {
    if (unit != nullptr && unit->IsOnMap()) unit->ValidateDestinations();
  }
  // Orders are gathered first, so nothing is re-homed or finished while the registry is being
  // walked.
  std::vector<CMeirei*> orders;
  if (IMeireiRegistry* registry = world->GetMeireiRegistry())
    registry->ForEach([&orders](CMeirei* order) { orders.push_back(order); });
  // Cancelled orders are set aside and finished after the loop, so that finishing one does not
  // interfere with the orders still to be checked.
  std::vector<CMeirei*> ended;
  for (CMeirei* order : orders) {
    if (order->IsCancelled()) {
      ended.push_back(order);
      continue;
    }
    if (!order->KeepsOfficersInBase()) continue;
    const CBushou* first = order->GetLeader();
    CKyoten* here = first != nullptr ? AsKyoten(first->GetLocationObject()) : nullptr;
    // An order led from base A whose leader now stands at base B is re-homed to B; with no leader,
    // or a leader who is not at a base, it stays.
    if (here != nullptr && here != order->GetKyoten()) RehomeMeirei(order, here);
  }
  for (CMeirei* order : ended) order->Finish();
  // The corps and clans revalidate themselves through their record refresh.
  const GameList<CGundan*> corpsList = world->GetGundanList();
  for (CGundan* corps : corpsList) {
    if (IsValidRecord(corps)) corps->Refresh();
  }
  const GameList<CSeiryoku*> clans = world->GetSeiryokuList();
  for (CSeiryoku* clan : clans) {
    if (IsValidRecord(clan)) clan->Refresh();
  }
  if (IBushouRuleHooks* hooks = GetBushouRuleHooks()) hooks->PruneFormationGroups();
}
