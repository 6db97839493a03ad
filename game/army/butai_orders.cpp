// CButai: creation, destinations and waypoints, the order toggles of the unit commands,
// their availability tests and the upkeep of references to objects that are gone.
#include "game/army/butai.h"

#include "game/army/route_search.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/map/unit_parts.h"
#include "game/world/tribes/kokujin.h"

#include <algorithm>

namespace {

// The object's own flag word has bit 8 set.
bool HasOwnFlag8(const CMapObject* object) {
  // Bases and units are tested by mask, 0x100 being 1 << 8, and the tribe by bit number. The final
  // cast relies on a non-null object that is neither base nor unit being a tribe.
  if (const CKyoten* base = AsKyoten(object)) return (base->GetFlags() & 0x100u) != 0;
  if (const CButai* unit = AsButai(object)) return unit->HasFlags(0x100u);
  return object != nullptr && static_cast<const CKokujin*>(object)->TestFlag(8);
}

// A reference to a base or a unit whose object is no longer an active map object.
bool NamesDeadObject(const CEntityRef& reference) {
  const EntityKind kind = reference.GetKind();
  // References of other kinds, such as a map network element, never count as dead, so the list
  // purges in ValidateDestinations leave them in place.
  if (kind != EntityKind::Kyoten && kind != EntityKind::Butai) return false;
  return !IsActiveMapObject(reference.GetMapObjectRaw());
}

constexpr std::uint8_t kActionAttack = 4;
constexpr std::uint32_t kFlagOrderToggleB = 0x80000;
constexpr std::uint32_t kFlagOrderToggleA = 0x100000;
// Group walks never take more steps than there are units.
constexpr std::int32_t kMaxGroupWalk = CButai::kCount;
constexpr std::uint8_t kActionAssault = 6;
constexpr std::uint8_t kActionHold = 7;
constexpr std::uint8_t kActionModeDelay = 8;
constexpr std::uint32_t kPostureBits = CButai::kFlagPostureHold | CButai::kFlagPosture0 |
                                       CButai::kFlagPosture1 | CButai::kFlagPosture2;

}  // namespace

void CButai::Init(const GameList<CBushou*>& officers, MapPoint position, MapPoint heading,
                  CMapObject* object, CGundan* corps, std::int32_t soldiers, std::int32_t horses,
                  std::int32_t guns, std::uint8_t provisions) {
  // Reset comes first because the rest builds on it: flags_ is assigned once and later lines only
  // add bits to it.
  Reset();
  flags_ = kFlagsOnCreation;
  // The mark needs a known origin object that is outside the player's clan and lacks its own flag
  // 8. A null origin leaves it off.
  if (object != nullptr && !object->IsPlayerClan() && !HasOwnFlag8(object))
    flags_ |= kFlagNotPlayerOrigin;
  officers_ = officers;
  origin_.SetMapObject(object);
  SetGundan(corps);
  position_ = previousPosition_ = position;
  heading_ = heading;
  SetSoldiers(soldiers);
  // Horses and guns are not stored as counts here; any positive number just sets the matching
  // flag.
  if (horses > 0) flags_ |= kFlagCavalry;
  if (guns > 0) flags_ |= kFlagGuns;
  provisions_ = provisions;
}

bool CButai::IsPlayerDirect() const {
  const CGundan* corps = GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// Writes only the request. UpdateButaiState later moves it into Destination() and decides whether
// the action stack must restart. Unlike OrderMarch, this is refused for kFlagFixed alone and asks
// for a reroute.
void CButai::SetDestination(const CEntityRef& destination) {
  if (HasFlags(kFlagFixed)) return;
  flags_ &= kDestinationResetMask;
  if (IsPlayerDirect() && !HasFlags(kFlagKeepConstraints)) {
    // Must be tested before the clear below: it records that ordering the same destination again
    // threw away route constraints that existed.
    if (destination.Equals(Destination()) && !routeConstraints_.empty())
      flags_ |= kFlagWaypointsDropped;
    routeConstraints_.clear();
  }
  RequestedDestination() = destination;
  flags_ &= ~kFlagReturning;
  flags_ |= kFlagReroute;
}

// The ordered march flag travels with the request. UpdateButaiState compares it with whether
// action kind 3 is on the stack, so turning a plain move into an ordered march restarts the
// actions even for the same target.
void CButai::OrderMarch(const CEntityRef& destination) {
  if (HasFlags(kOrderBlockingMask)) return;
  flags_ &= kDestinationResetMask;
  if (IsPlayerDirect() && !HasFlags(kFlagKeepConstraints)) routeConstraints_.clear();
  flags_ &= ~kFlagReturning;
  RequestedDestination() = destination;
  flags_ |= kFlagOrderedMarch;
}

void CButai::OrderReturn() {
  if (HasFlags(kOrderBlockingMask)) return;
  CEntityRef home;
  if (CKyoten* base = GetHomeKyoten()) home.SetKyoten(base);
  OrderMarch(home);
  // Set after OrderMarch, which clears kFlagReturning itself.
  flags_ |= kFlagReroute | kFlagReturning;
}

void CButai::PushRequestedDestination(const CEntityRef& target) {
  // The former request becomes the last waypoint before the new one. With waypoints [X] and
  // request A, pushing B gives waypoints [X, A] and request B.
  if (!RequestedDestination().IsEmpty()) requestedWaypoints_.push_back(RequestedDestination());
  RequestedDestination() = target;
}

void CButai::DropFirstRequestedWaypoint() {
  if (!requestedWaypoints_.empty()) requestedWaypoints_.pop_front();
}

void CButai::AdvanceRequestedWaypoint() {
  // Released before the list is looked at, so with no waypoints left the unit ends up without a
  // request.
  RequestedDestination().Release();
  if (requestedWaypoints_.empty()) return;
  RequestedDestination() = requestedWaypoints_.front();
  requestedWaypoints_.pop_front();
}

void CButai::SetOrigin(CMapObject* object) {
  origin_.SetMapObject(object);
  // The corps follows the new origin only if the unit already has one. A tribe unit, whose corps
  // SetKokujinOrigin set to null, therefore does not gain one here.
  if (GetGundan() != nullptr && object != nullptr) SetGundan(object->GetGundan());
}

void CButai::SetKokujinOrigin(CKokujin* tribe) {
  origin_.SetKokujin(tribe);
  flags_ |= kFlagTribeUnit;
  SetGundan(nullptr);
}

// With an assault on the stack and a base as destination, the base is requested again as its
// network vertex, so the next UpdateButaiState has a request to work on after the posture change.
void CButai::ApplyPostureWaypointRule() {
  if (!actions_.HasKind(kActionAssault)) return;
  if (CKyoten* base = Destination().GetKyotenRaw()) {
    RequestedDestination().SetMapNetworkElement(GetKyotenNetworkVertex(base));
  }
}

void CButai::OrderPosture1() {
  // Each posture order clears bit 2 and two of the bits 14 to 16 before it sets its own flag. The
  // mask 0x14004 is bits 16, 14 and 2.
  flags_ = (flags_ & ~0x14004u) | kFlagPosture1;
  ApplyPostureWaypointRule();
}

void CButai::OrderPosture0() {
  flags_ = (flags_ & ~0x18004u) | kFlagPosture0;
  ApplyPostureWaypointRule();
}

void CButai::OrderPosture2() {
  flags_ = (flags_ & ~0xC004u) | kFlagPosture2;
  // Unlike the other two postures, this one never touches the request of an assaulting or
  // travelling unit. A unit at rest on a base's element requests that same element.
  if (actions_.HasKind(kActionAssault) || route_.IsValid()) return;
  const CKyoten* base = currentElement_ != nullptr ? currentElement_->GetKyoten() : nullptr;
  if (base != nullptr) RequestedDestination().SetMapNetworkElement(currentElement_);
}

void CButai::TogglePostureHold() {
  flags_ ^= kFlagPostureHold;
  // The three posture orders are cleared whether the hold has just gone on or off.
  flags_ &= ~(kFlagPosture0 | kFlagPosture1 | kFlagPosture2);
}

bool CButai::IsFreeToAct() const {
  // UpdateButaiMove asks this of both sides before it offers a place exchange. The halt set after
  // an exchange makes it false, which keeps the same two units from swapping straight back.
  return !HasFlags(kFlagFixed) && haltCountdown_ == 0 && !HasFlags(0x4000000) &&
         pendingAttack_ == nullptr && !HasFlags(kFlagOrderedMarch) && !IsAttacking();
}

bool CButai::CanTakeOrders() const {
  return !HasFlags(kFlagFixed) && !HasFlags(kOrderBlockingMask);
}

bool CButai::CanOrderPosture(std::uint32_t bit, std::uint8_t posture) const {
  if (!CanTakeOrders() || HasFlags(bit)) return false;
  // A posture already in effect can be ordered only while one of the posture bits is set, since
  // that order then has a pending change to replace.
  if (posture_ == posture && !HasFlags(kPostureBits)) return false;
  return !(actions_.Top().GetKind() == kActionModeDelay && posture_ == 1);
}

bool CButai::HasContact(const CEntityRef& reference) const {
  return std::any_of(contacts_.begin(), contacts_.end(),
                     [&reference](const CEntityRef& c) { return c.Equals(reference); });
}

CKyoten* CButai::GetTargetKyoten() const {
  // Only the top action counts; an assault further down the stack does not give a target.
  const CButaiAction& top = actions_.Top();
  if (top.GetKind() != kActionAssault && top.GetKind() != kActionHold) return nullptr;
  return top.Target().GetKyotenRaw();
}

CMapObject* CButai::GetEngagedObject() const {
  // The partner goes before the attack target, but a partner that has left the map is passed over
  // and the top action is asked instead.
  if (partner_ != nullptr && partner_->IsOnMap()) return partner_;
  if (!IsAttacking()) return nullptr;
  return actions_.Top().Target().GetMapObjectOrNetwork();
}

CMapObject* CButai::GetEngagementTarget() const {
  if (CMapObject* engaged = GetEngagedObject()) return engaged;
  return GetTargetKyoten();
}

void CButai::ValidateDestinations() {
  // Every unit asks at every step, and most have no waypoints: a list's remove_if sets up
  // and frees a list of the removed nodes even when it has nothing to look at.
  if (!waypoints_.empty()) waypoints_.remove_if(NamesDeadObject);
  // Purged before the requested destination is examined, because the front of this list may be
  // promoted to it below.
  if (!requestedWaypoints_.empty()) requestedWaypoints_.remove_if(NamesDeadObject);
  if (NamesDeadObject(Destination())) {
    // The unit keeps a place to go: a dead destination becomes the end of the current route, or
    // the element it stands on when there is none. On a route A, B, C towards a base that is gone,
    // the destination turns into element C.
    CMapGraphElement* instead = route_.IsValid() ? route_.Last() : currentElement_;
    if (instead != nullptr)
      Destination().SetMapNetworkElement(instead);
    else
      Destination().Release();
  }
  if (NamesDeadObject(RequestedDestination())) RequestedDestination().Release();
  // Also covers a request that was already empty on entry, so waiting waypoints are not stranded
  // without a destination.
  if (RequestedDestination().IsEmpty() && !requestedWaypoints_.empty()) {
    RequestedDestination() = requestedWaypoints_.front();
    requestedWaypoints_.pop_front();
  }
}

CButai* CButai::GetGroupHead() const {
  CButai* self = const_cast<CButai*>(this);
  // The cache takes and yields non-const units, hence the cast. A unit without a leader is its own
  // head, so callers never get null and can detect the end of a chain by comparing with the unit
  // itself.
  CButai* head = AsButai(RelationCache::GetInstance().GetGroupLeader(self));
  return head != nullptr ? head : self;
}

bool CButai::IsAttackingKyoten() const {
  const CButaiAction& top = actions_.Top();
  return top.GetKind() == kActionAttack && top.Target().GetKind() == EntityKind::Kyoten;
}

// Clears the request of this unit and of each unit on the way up, the head included, and returns
// the unit where the walk ended. The step limit makes it finish even if leaders form a ring.
CButai* CButai::ClearRequestsUpToHead() {
  CButai* reached = this;
  reached->ClearRequestedDestination();
  for (std::int32_t step = 0; step < kMaxGroupWalk && !reached->HasFlags(kFlagGroupHead); ++step) {
    CButai* head = reached->GetGroupHead();
    if (head == reached) break;
    reached = head;
    reached->ClearRequestedDestination();
  }
  return reached;
}

// Each unit from this one up to the head must be unfixed, open to orders and have an assault on
// its stack. The head must also have assault or hold on top, or be attacking a base. A walk that
// finds no head within the limit answers false.
bool CButai::CanToggleEngagement() const {
  const CButai* unit = this;
  for (std::int32_t step = 0; step < kMaxGroupWalk; ++step) {
    if (unit->HasFlags(kFlagFixed) || unit->HasFlags(kOrderBlockingMask) ||
        !unit->actions_.HasKind(kActionAssault)) {
      return false;
    }
    const CButai* head = unit->GetGroupHead();
    if (unit->HasFlags(kFlagGroupHead) || head == unit) {
      const std::uint8_t kind = unit->actions_.Top().GetKind();
      return kind == kActionAssault || kind == kActionHold || unit->IsAttackingKyoten();
    }
    unit = head;
  }
  return false;
}

// Acts on the head for the whole group, and clears the requests on the way even if the toggle is
// then refused. When the head's top action is not hold, order A is its own flag and flips on and
// off. When the head already holds, that flag is left alone and kFlagReroute serves as the switch.
// Order B is dropped either way.
void CButai::ToggleOrderA() {
  CButai* unit = ClearRequestsUpToHead();
  if (!unit->CanToggleEngagement()) return;
  const bool hold = unit->actions_.Top().GetKind() == kActionHold;
  if (!hold || unit->HasFlags(kFlagOrderToggleB | kFlagReroute)) {
    if (!hold) unit->flags_ ^= kFlagOrderToggleA;
    unit->flags_ &= ~kFlagReroute;
  } else {
    unit->flags_ |= kFlagReroute;
  }
  unit->flags_ &= ~kFlagOrderToggleB;
}

// The mirror of ToggleOrderA, with an attack on a base in the place of hold and the two toggle
// flags exchanged.
void CButai::ToggleOrderB() {
  CButai* unit = ClearRequestsUpToHead();
  if (!unit->CanToggleEngagement()) return;
  const bool attack = unit->IsAttackingKyoten();
  if (!attack || unit->HasFlags(kFlagOrderToggleA | kFlagReroute)) {
    if (!attack) unit->flags_ ^= kFlagOrderToggleB;
    unit->flags_ &= ~kFlagReroute;
  } else {
    unit->flags_ |= kFlagReroute;
  }
  unit->flags_ &= ~kFlagOrderToggleA;
}

// Finds the unit whose actions and flags answer for this one in IsOrderAOn and IsOrderBOn.
const CButai* CButai::OrderStateUnit() const {
  const CButai* unit = this;
  for (std::int32_t step = 0; step < kMaxGroupWalk; ++step) {
    const CButai* head = unit->GetGroupHead();
    if (head == unit) break;
    // A tribe unit defers to its head without further tests. Others stop at a flagged head, at a
    // unit with no assault on its stack, or below a head that has a new request waiting.
    if (!unit->IsKokujinButai() &&
        (unit->HasFlags(kFlagGroupHead) || !unit->actions_.HasKind(kActionAssault) ||
         !head->RequestedDestination().IsEmpty())) {
      break;
    }
    unit = head;
  }
  return unit;
}

bool CButai::IsOrderAOn() const {
  // The order shows as on in two ways: the action is already running and not being switched off,
  // or its flag is set while an assault is on the stack.
  const CButai* unit = OrderStateUnit();
  return (unit->actions_.Top().GetKind() == kActionHold &&
          !unit->HasFlags(kFlagOrderToggleB | kFlagReroute)) ||
         (unit->HasFlags(kFlagOrderToggleA) && unit->actions_.HasKind(kActionAssault));
}

bool CButai::IsOrderBOn() const {
  const CButai* unit = OrderStateUnit();
  return (unit->IsAttackingKyoten() && !unit->HasFlags(kFlagOrderToggleA | kFlagReroute)) ||
         (unit->HasFlags(kFlagOrderToggleB) && unit->actions_.HasKind(kActionAssault));
}

bool CButai::CanCancelOrders() const {
  // A tribe unit is judged by its head's target, yet the pending request tested below is its own.
  const CButai* unit = IsKokujinButai() ? GetGroupHead() : this;
  return unit->GetTargetKyoten() != nullptr && !IsOrderAOn() && !IsOrderBOn() &&
         RequestedDestination().IsEmpty();
}

void CButai::DropStaleReferences() {
  if (goal_.GetKind() == EntityKind::Kyoten && !IsActiveMapObject(goal_.GetMapObjectRaw()))
    goal_.Release();
  ValidateDestinations();
  // Runs over the capacity, not the current depth, so unused slots do not keep stale targets
  // either.
  for (std::int32_t i = 0; i < actions_.Capacity(); ++i) actions_.At(i)->DropStaleTarget();
  if (partner_ != nullptr && !partner_->IsOnMap()) partner_ = nullptr;
  // Only a unit reference is checked here; a departure object of another kind stays.
  if (departure_.GetKind() == EntityKind::Butai && !IsActiveMapObject(departure_.GetMapObjectRaw()))
    departure_.Release();
  if (!contacts_.empty()) {
    contacts_.remove_if([](const CEntityRef& contact) {
      return contact.GetKind() == EntityKind::Butai &&
             !IsActiveMapObject(contact.GetMapObjectRaw());
    });
  }
  if (!opponents_.empty())
    opponents_.remove_if([](const CButai* unit) { return unit == nullptr || !unit->IsOnMap(); });
}

bool CButai::IsBlockedByFriend() const {
  const std::uint8_t kind = actions_.Top().GetKind();
  // Kinds 2 and 3 are the ones with which UpdateButaiMove walks regardless of route, so a unit at
  // rest is never reported as blocked.
  if (kind != 2 && kind != 3) return false;
  return std::any_of(contacts_.begin(), contacts_.end(), [this](const CEntityRef& contact) {
    const CButai* other = AsButai(contact.GetMapObjectDirect());
    return other != nullptr && other != this && other->IsOnMap() && !IsHostileUnit(this, other);
  });
}

CMapGraphElement* CButai::GetNextNode() const {
  // Without a route the answer is the node the unit is at. With one it is the first vertex other
  // than that node, so for current node A and route A, link, B it is B. It is null when the route
  // holds no such vertex.
  if (!route_.IsValid()) return currentNode_;
  for (CMapGraphElement* e : route_.Elements()) {
    if (e->IsVertex() && e != currentNode_) return e;
  }
  return nullptr;
}

void CButai::ExpandOwnRoute() {
  if (route_.IsValid()) ExpandRoute(route_, route_.First(), route_.Last());
}

void CButai::CompactOwnRoute() {
  if (route_.IsValid()) CompactRoute(route_, 3);
}

// Builds the route for display and leaves the marching route alone. A pending request is searched
// afresh; without one the route being marched is copied and expanded.
void CButai::UpdateShownRoute() {
  ValidateDestinations();
  CRouteSearch::GetInstance().Setup(0, this, nullptr, -1, nullptr);
  if (!RequestedDestination().IsEmpty()) {
    // Works on a copy, with the destination last, so the unit's own waypoint list is unchanged.
    GameList<CEntityRef> targets = requestedWaypoints_;
    targets.push_back(RequestedDestination());
    const bool direct = IsPlayerDirect();
    // Matches SetDestination, which drops the constraints of units directly under the player
    // unless kFlagKeepConstraints is set.
    const bool constrained = !direct || HasFlags(kFlagKeepConstraints);
    const bool avoidBases = (!direct && (orderFlags_ & 0x8) != 0) || HasFlags(kFlagReturning);
    const bool avoidUnits = HasFlags(kFlagOrderedMarch) || HasFlags(0x400000) ||
                            actions_.Top().GetKind() == 3 || (!direct && (orderFlags_ & 0x4) != 0);
    CEntityRef from;
    from.SetButai(this);
    UnitRouteDays(shownRoute_, from, targets, avoidUnits, avoidBases,
                  constrained ? &routeConstraints_ : nullptr, true, true, -1);
    if (shownRoute_.Length() > 1 && route_.IsValid() && route_.First() == shownRoute_.Second()) {
      // The unit has left the shown route's first element already.
      std::vector<CMapGraphElement*> rest = shownRoute_.Elements();
      // The elements were copied beforehand because this empties the route they come from. Shown
      // A, B, C with a marching route starting at B becomes B, C.
      shownRoute_.Clear();
      for (std::size_t i = 1; i < rest.size(); ++i) shownRoute_.Append(rest[i]);
    }
    return;
  }
  shownRoute_.Clear();
  if (route_.IsValid()) shownRoute_.Assign(route_);
  if (shownRoute_.IsValid()) ExpandRoute(shownRoute_, shownRoute_.First(), shownRoute_.Last());
}
