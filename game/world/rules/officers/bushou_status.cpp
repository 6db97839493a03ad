/*
 * Changes an officer's status and keeps the lists of bases, units, orders and clans in step with
 * it. SetBushouStatus branches on the old status: the officer leaves the lists of his old place,
 * the attach step stores the new status and lists him at the destination, and then his own
 * location and corps are set. Being listed at a place and having it as location are separate
 * things, and both must agree at the end. The old location is copied early because later steps
 * overwrite it.
 */
#include "game/world/rules/officers/bushou_status.h"

#include "game/army/butai.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/rules/officers/bushou_placement.h"
#include "game/world/rules/officers/bushou_rule_hooks.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/world.h"

namespace {

// With this option on, a clan's maiden list may also hold serving officers and prisoners, so the
// branches below consult it before they take someone off that list.
bool IsWideMaidenOption() {
  return CSystemConfig::GetInstance().GetOptions().Get(CWorld::kOptionUnwedWide) != 0;
}

bool IsOneOf(BushouStatus s, std::initializer_list<BushouStatus> set) {
  for (BushouStatus item : set) {
    if (s == item) return true;
  }
  return false;
}

void ActivateStatusBushou(CBushou* officer) {
  if (CWorld* world = GetWorld()) world->AddBushou(officer);
}

void ClearStatusPlace(CBushou* officer) {
  officer->location.Release();
  officer->SetStationKuni(nullptr);
}

// Place at base: the destination's base, none when the destination is not a base.
void PlaceStatusBushouAtDest(CBushou* officer, const CEntityRef* dest) {
  PlaceBushouAt(officer, dest != nullptr ? dest->GetKyotenRaw() : nullptr);
}

// Null when the place is not a base, for example an army unit.
CKyoten* BaseOfPlace(const CEntityRef& place) { return AsKyoten(place.GetMapObject()); }

void RemoveStatusResident(const CEntityRef& place, std::int32_t category, CBushou* officer) {
  if (CKyoten* base = place.GetKyotenRaw()) base->RemoveResident(category, officer);
}

void LeaveUnderage(CBushou* officer) {
  if (CSeiryoku* clan = officer->GetSeiryoku()) clan->RemoveUnderage(officer);
}

void LeaveServing(CBushou* officer, const CEntityRef& oldPlace) {
  // An officer can be tied to an order in two ways: as his running order while he stays in a base,
  // handled here, or as his location, handled in the switch. The link is cleared before the drop,
  // because the drop may end the order and he should no longer point to it.
  if (CMeirei* running = officer->GetMeirei()) {
    officer->ClearMeirei();
    DropBushouFromMeirei(officer, running);
  }
  switch (oldPlace.GetKind()) {
    case EntityKind::Kyoten:
      // Category 0 is the serving officers' list, the one GetResidentCategory gives for General.
      oldPlace.GetKyotenRaw()->RemoveResident(0, officer);
      break;
    case EntityKind::Butai:
      if (CButai* unit = oldPlace.GetButaiRaw()) {
        unit->RemoveBushou(officer);
        // The soldiers are checked after he has left, so the HUD is told only about a unit that
        // carries on without him.
        if (unit->IsOnMap() && unit->GetSoldiers() > 0) {
          if (IBushouRuleHooks* hooks = GetBushouRuleHooks()) hooks->TellHudUnitChanged(unit);
        }
      }
      break;
    case EntityKind::Meirei:
      if (CMeirei* order = oldPlace.GetMeireiRaw()) {
        // Released before the drop for the same reason as the running order above: the order may
        // end there.
        officer->location.Release();
        DropBushouFromMeirei(officer, order);
      }
      break;
    default:
      break;
  }
}

// The base or unit of the old place gives up its prisoner. He stays in his corps' officer
// list: the list holds every officer whose corps it is.
void ReleaseStatusPrisoner(CBushou* officer, const CEntityRef& oldPlace) {
  if (CMapObject* holder = oldPlace.GetMapObjectRaw()) holder->RemoveMember(officer);
}

// The running secret talks (order kind 16) aimed at the officer are called off.
void CancelKeiryakuOrdersAgainst(const CBushou* officer) {
  // The orders are collected into a list of their own first, so aborting one does not disturb the
  // search.
  GameList<CMeirei*> talks;
  if (CountKeiryakuOrdersOnTarget(officer, &talks) == 0) return;
  for (CMeirei* order : talks) AbortMeirei(order);
}

}  // namespace

// The numbers are the resident lists of a base, and the removal calls in this file pass the same
// ones directly (0, 2 and 3), so both must change together. A result of -1 means the status has no
// such list.
std::int32_t GetResidentCategory(BushouStatus status) {
  switch (status) {
    case BushouStatus::General:
      return 0;
    case BushouStatus::Prisoner:
      return 1;
    case BushouStatus::Ronin:
      return 2;
    case BushouStatus::NotFound:
      return 3;
    default:
      return -1;
  }
}

// An order that loses its last officer is ended here: of two officers, the first to leave changes
// nothing more, the second causes the cancel and finish. The finished test keeps an order from
// being ended twice.
void DropBushouFromMeirei(CBushou* officer, CMeirei* order) {
  if (order == nullptr) return;
  order->RemoveOfficer(officer);
  if (order->GetOfficerCount() == 0 && !order->IsFinished()) {
    order->Cancel();
    order->Finish();
  }
}

// Adds the officer to the destination's lists but does not set his location. It goes by the status
// he holds at that moment, so the new status must be stored before the call.
void AttachBushouToDestination(CBushou* officer, const CEntityRef* dest,
                               const CEntityRef& oldPlace) {
  static_cast<void>(oldPlace);
  if (officer == nullptr || dest == nullptr) return;
  const BushouStatus status = officer->status;
  switch (dest->GetKind()) {
    case EntityKind::Kyoten: {
      CKyoten* base = dest->GetKyotenRaw();
      if (status == BushouStatus::Prisoner) {
        // A prisoner is entered in his own corps' officer list and held as a member of the base,
        // not as a resident.
        if (CGundan* corps = officer->GetGundan()) corps->AddOfficer(officer);
        base->AddMember(officer);
      } else if (status != BushouStatus::Hostage) {
        const std::int32_t category = GetResidentCategory(status);
        if (category >= 0) base->AddResident(category, officer);
      }
      break;
    }
    case EntityKind::Butai: {
      CButai* unit = dest->GetUsableUnit();
      // Without a usable unit he is listed nowhere; the location is left to the caller.
      if (unit == nullptr) break;
      if (status == BushouStatus::Prisoner) {
        if (CGundan* corps = officer->GetGundan()) corps->AddOfficer(officer);
        unit->AddMember(officer);
      } else if (status != BushouStatus::Hostage) {
        unit->AddBushou(officer);
      }
      break;
    }
    case EntityKind::Meirei:
      if (CMeirei* order = dest->GetMeireiRaw()) order->AddOfficer(officer);
      break;
    case EntityKind::Seiryoku: {
      CSeiryoku* clan = dest->GetSeiryokuRaw();
      // Maidens are listed in any case, serving officers and prisoners only under the wide option.
      const bool listed = status == BushouStatus::Hime ||
                          (IsWideMaidenOption() &&
                           (status == BushouStatus::General || status == BushouStatus::Prisoner));
      if (clan != nullptr && listed) clan->AddHime(officer);
      break;
    }
    default:
      break;
  }
}

void SetBushouStatus(CBushou* officer, BushouStatus s, const CEntityRef* destination) {
  if (officer == nullptr) return;
  // A copy: the destination may be the officer's own location, which the handlers change.
  CEntityRef destCopy;
  // An empty destination counts as none, so later code needs only the null test.
  bool hasDest = destination != nullptr && !destination->IsEmpty();
  if (hasDest) destCopy = *destination;
  const BushouStatus old = officer->status;
  // Only the same status at the same place is a no-op. The same status without a destination still
  // runs through the steps below.
  if (s == old && hasDest && destCopy.Equals(officer->location)) return;

  // The treasure follows its holder: it becomes owned when he turns ronin, maiden or serving, and
  // unowned again when he becomes undiscovered. Other states of the treasure are left as they are.
  if (CKahou* treasure = officer->GetKahou()) {
    if (IsOneOf(s, {BushouStatus::Ronin, BushouStatus::Hime, BushouStatus::General}) &&
        treasure->GetState() == CKahou::kStateUnowned) {
      treasure->SetState(CKahou::kStateOwned);
    } else if (s == BushouStatus::NotFound && treasure->GetState() == CKahou::kStateOwned) {
      treasure->SetState(CKahou::kStateUnowned);
    }
  }
  if (s == BushouStatus::Gone ||
      (old == BushouStatus::Gone &&
       IsOneOf(s, {BushouStatus::Ronin, BushouStatus::Hime, BushouStatus::General}))) {
    officer->SetCaptureDate(CGameDate{}.Set(0, 1, 1, 0));
  }
  if (s == BushouStatus::Ronin || s == BushouStatus::Gone) officer->SetHolderSeiryoku(nullptr);

  const CEntityRef oldPlace(officer->location);
  const bool wide = IsWideMaidenOption();
  // Under the wide option a serving officer or prisoner of id range 3 or 4 may be on the maiden
  // list of the clan at the old place. A married one is taken off at every change that gets this
  // far; an unmarried one made ronin is taken off, but made prisoner stays listed.
  if (wide) {
    CSeiryoku* clan = oldPlace.GetSeiryoku();
    const std::int32_t range = GetBushouIdRange(officer);
    if (clan != nullptr && (range == 3 || range == 4) &&
        (old == BushouStatus::General || old == BushouStatus::Prisoner) &&
        (officer->HasSpouse() ||
         !IsOneOf(s, {BushouStatus::General, BushouStatus::Prisoner, BushouStatus::Hime}))) {
      clan->RemoveHime(officer);
    }
  }

  const CEntityRef* dest = hasDest ? &destCopy : nullptr;
  // The status comes first, since AttachBushouToDestination reads it from the officer to choose
  // the list.
  const auto attach = [&] {
    officer->SetStatus(s);
    AttachBushouToDestination(officer, dest, oldPlace);
  };

  switch (old) {
    // An unborn officer has no place to leave: he gets the status and joins the destination's
    // clan, or none, and skips the placing steps and the check at the end.
    case BushouStatus::NotBorn:
      officer->SetStatus(s);
      JoinSeiryoku(officer, dest != nullptr ? dest->GetSeiryoku() : nullptr);
      return;
    case BushouStatus::Underage:
      // His clan is looked up through the officer, so this has to come before the new status and
      // corps.
      LeaveUnderage(officer);
      attach();
      if (s == BushouStatus::NotFound || s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
        MoveBushouToGundan(officer, nullptr);
        // The world's list takes him on when he leaves under age or maiden status for an active
        // one; the branches for officers already in play do not repeat this.
        ActivateStatusBushou(officer);
      } else if (s == BushouStatus::Hime) {
        if (dest != nullptr) MoveBushouToGundan(officer, dest->GetGundan());
        ActivateStatusBushou(officer);
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
        ActivateStatusBushou(officer);
      } else if (s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      }
      break;
    case BushouStatus::NotFound:
      // Category 3 is the undiscovered list. Becoming serving has no step of its own in this
      // branch and is completed by the check at the end.
      RemoveStatusResident(oldPlace, 3, officer);
      attach();
      if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
      } else if (s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      }
      break;
    case BushouStatus::Ronin:
      RemoveStatusResident(oldPlace, 2, officer);
      attach();
      if (s == BushouStatus::NotFound) {
        // Attach lists him only at a destination. When none is given he stays at his present base
        // and is moved over to its undiscovered list.
        if (dest != nullptr) {
          PlaceStatusBushouAtDest(officer, dest);
        } else if (CKyoten* here = BaseOfPlace(oldPlace)) {
          here->AddResident(3, officer);
        }
        MoveBushouToGundan(officer, nullptr);
      } else if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
      } else if (s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      }
      break;
    case BushouStatus::Prisoner:
      if (wide &&
          !IsOneOf(s, {BushouStatus::Prisoner, BushouStatus::Hime, BushouStatus::General})) {
        if (CSeiryoku* clan = oldPlace.GetSeiryoku()) clan->RemoveHime(officer);
      }
      // A prisoner who stays one without a destination remains with his holder; releasing him
      // would leave him in no list, as attach adds nothing without a destination.
      if (dest != nullptr || s != BushouStatus::Prisoner) ReleaseStatusPrisoner(officer, oldPlace);
      attach();
      if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
      } else if (s == BushouStatus::Prisoner) {
        // The whole reference is copied, so he may be held by a base or a unit. Unlike
        // PlaceServingBushou, this does not move him into the corps of that place.
        if (dest != nullptr) officer->location = *dest;
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
      } else if (s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      }
      break;
    case BushouStatus::Hostage: {
      CEntityRef here;
      if (dest == nullptr && s != BushouStatus::Hostage && s != BushouStatus::Gone) {
        if (CKyoten* base = BaseOfPlace(oldPlace)) {
          here.SetKyoten(base);
          dest = &here;
        }
      }
      attach();
      if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
      } else if (s == BushouStatus::Prisoner) {
        if (dest != nullptr) officer->location = *dest;
      } else if (s == BushouStatus::Hostage || s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
      }
      break;
    }
    case BushouStatus::Hime:
      // A married maiden is not taken off the list here. An unmarried one is, unless the wide
      // option lets her stay on it as serving officer or prisoner.
      if (!officer->HasSpouse() &&
          (!wide || (s != BushouStatus::General && s != BushouStatus::Prisoner))) {
        if (CSeiryoku* clan = officer->GetSeiryoku()) clan->RemoveHime(officer);
      }
      attach();
      if (s == BushouStatus::Underage) {
        officer->SetStatus(s);
        JoinSeiryoku(officer, dest != nullptr ? dest->GetSeiryoku() : nullptr);
      } else if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
        ActivateStatusBushou(officer);
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
        ActivateStatusBushou(officer);
      } else if (s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      }
      break;
    case BushouStatus::General: {
      // With neither a new place nor a new status he keeps his orders, his unit and his place in
      // the resident list.
      if (dest != nullptr || s != BushouStatus::General) LeaveServing(officer, oldPlace);
      // A castle lord who leaves service gives up the castle of the base where he stood.
      CKyoten* oldBase = BaseOfPlace(oldPlace);
      attach();
      if (s == BushouStatus::Ronin) {
        if (dest != nullptr) PlaceStatusBushouAtDest(officer, dest);
        // Only a castle he holds himself is given up; another lord of the same base keeps his
        // post.
        if (oldBase != nullptr && oldBase->GetJoushu() == officer) oldBase->SetJoushu(nullptr);
      } else if (s == BushouStatus::Prisoner) {
        if (dest != nullptr) officer->location = *dest;
      } else if (s == BushouStatus::Hostage || s == BushouStatus::Gone) {
        ClearStatusPlace(officer);
      } else if (s == BushouStatus::General) {
        PlaceServingBushou(officer, dest);
      }
      // Reached from every outcome of this branch, so a mere move to another base also ends the
      // talks aimed at him.
      CancelKeiryakuOrdersAgainst(officer);
      break;
    }
    default:
      return;
  }
  // A status with a resident list whose table row places nobody (an undiscovered officer
  // made serving, or moved while undiscovered; a serving officer made undiscovered) would
  // stay listed at the destination while standing elsewhere: he is placed there.
  const CKyoten* destBase = dest != nullptr ? dest->GetKyotenRaw() : nullptr;
  // An undiscovered officer at base A made serving at base B is by now on B's serving list while
  // his location is still A. PlaceServingBushou then sets the location to B and brings him into
  // B's corps. When the branch has already put him at B, the location test skips this.
  if (destBase != nullptr && officer->status == s && GetResidentCategory(s) >= 0 &&
      s != BushouStatus::Prisoner && officer->location.GetKyotenRaw() != destBase) {
    if (s == BushouStatus::General) {
      PlaceServingBushou(officer, dest);
    } else {
      // The other listed statuses need only location and home province; their corps is not changed
      // here.
      PlaceBushouAt(officer, dest->GetKyotenRaw());
    }
  }
}
