// CButai: the 700 army units that march along the roads. Ids 0..499 form the first id
// range (units that march out of a base) and 500..699 the second (units raised from a
// building). A unit is in play while its in-use flag (bit 0) is set.
//
// The record: officers and prisoners, position and heading, the action stack, the route
// it follows, where it stands on the map graph, its destinations and waypoints, its
// counters and flag words, the objects it met, and the pending report. Saved whole in
// untyped archives (saves); typed archives (scenarios) carry no units.
#pragma once

#include "game/army/route_pool.h"
#include "game/army/unit_action.h"
#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map_contract.h"
#include "game/world/world_record.h"

#include <cstdint>
#include <vector>

class CBushou;
class CMarchTrail;
class CKaidou;
class CKaisen;
class CKyoten;
class CMapGraphElement;
class CSenpou;

class CButai final : public CMapObject, public CWorldRecord {
 public:
  static constexpr int kType = 40;
  static constexpr std::int32_t kCount = 700;
  static constexpr std::int32_t kRangeCount = 2;
  // First id of each id range, and the end of the last.
  static constexpr std::int32_t kRangeFirst[kRangeCount + 1] = {0, 500, 700};

  // Flag word bits (their positions are part of the save format).
  static constexpr std::uint32_t kFlagInUse = 0x1;
  static constexpr std::uint32_t kFlagTribeUnit = 0x2;
  static constexpr std::uint32_t kFlagPostureHold = 0x4;
  static constexpr std::uint32_t kFlagRoadIndifferent = 0x8;
  static constexpr std::uint32_t kFlagMarchOption = 0x200;
  static constexpr std::uint32_t kFlagFixed = 0x400;
  static constexpr std::uint32_t kFlagGroupHead = 0x800;
  static constexpr std::uint32_t kFlagPosture0 = 0x4000;
  static constexpr std::uint32_t kFlagPosture1 = 0x8000;
  static constexpr std::uint32_t kFlagPosture2 = 0x10000;
  static constexpr std::uint32_t kFlagSeaIndifferent = 0x8000000;
  static constexpr std::uint32_t kFlagCavalry = 0x10000000;
  static constexpr std::uint32_t kFlagGuns = 0x20000000;
  // Bits the step update and the action handlers test and set. Bits 2, 6, 21, 24 and 30
  // carry a second name there: the same bit, read by the action handlers as below.
  static constexpr std::uint32_t kFlagAutoMode = kFlagPostureHold;
  static constexpr std::uint32_t kFlagTurnOnly = 0x10;
  static constexpr std::uint32_t kFlagSeeksEnemy = 0x20;
  static constexpr std::uint32_t kFlagPursued = 0x40;
  static constexpr std::uint32_t kFlagAdjacentHostile = 0x80;
  static constexpr std::uint32_t kFlagRerouteRequested = 0x1000;
  static constexpr std::uint32_t kFlagPlanned = 0x20000;
  static constexpr std::uint32_t kFlagEngageRequest = 0x80000;
  static constexpr std::uint32_t kFlagHoldRequest = 0x100000;
  static constexpr std::uint32_t kFlagEngaging = 0x200000;
  static constexpr std::uint32_t kFlagSeeksFriend = 0x400000;
  static constexpr std::uint32_t kFlagNearbyRefreshDue = 0x800000;
  static constexpr std::uint32_t kFlagAvoidHostileKyoten = 0x1000000;
  static constexpr std::uint32_t kFlagTraitActivated = 0x2000000;
  static constexpr std::uint32_t kFlagActed = 0x4000000;
  static constexpr std::uint32_t kFlagFallback = 0x40000000;
  // Bits of the second flag word (the order flags).
  static constexpr std::uint16_t kOrderAvoidUnits = 0x4;
  static constexpr std::uint16_t kOrderAvoidKyoten = 0x8;
  static constexpr std::uint16_t kOrderCorpsPlan = 0x10;
  // A freshly created unit: in use, posture hold, march option, group head.
  static constexpr std::uint32_t kFlagsOnCreation = 0xA05;

  // Values after a reset.
  static constexpr std::uint8_t kRestValueReset = 12;
  static constexpr std::uint8_t kNoReport = 26;
  static constexpr std::int32_t kMaxSoldiers = 65535;

  // ---- map object
  bool IsOnMap() const override { return (flags_ & kFlagInUse) != 0; }
  bool IsKyoten() const override { return false; }
  bool IsButai() const override { return true; }
  bool IsKokujinSide() const override { return IsKokujinButai(); }
  // The tribe-unit flag.
  bool IsKokujinButai() const override { return (flags_ & kFlagTribeUnit) != 0; }
  bool HasKokujinFlag() const override { return IsKokujinButai(); }
  // The tribe behind the origin: a tribe origin itself, a unit origin's own tribe.
  CKokujin* GetKokujin() const override;
  // The origin when it names a base.
  CKyoten* GetHomeKyoten() const override { return origin_.GetKyotenRaw(); }
  CMapObject* GetEngageTarget() const override { return GetEngagementTarget(); }
  CMapObject* GetCombatTarget() const override { return GetEngagedObject(); }
  CKyoten* GetSiegeTarget() const override { return GetTargetKyoten(); }
  // A unit's prisoners are its members.
  void AddMember(CBushou* officer) override { prisoners_.push_back(officer); }
  void RemoveMember(CBushou* officer) override { prisoners_.remove(officer); }
  const GameList<CBushou*>& GetResidents() const override { return officers_; }
  std::int32_t GetIndex() const override;
  MapPoint GetPosition() const override { return position_; }
  // The province of its current node (the map contract's current vertex); null without.
  CKuni* GetKuni() const override;
  // The commander's worth (effective intelligence) when he is valid, else 0.
  std::int32_t GetMaxResidentWorth() const override;
  // Its display object is shown and not hidden.
  bool IsDisplayed() const override;
  // Its display object's position, else its map position in the world.
  bool GetWorldPosition(WorldPoint& out) const override;
  void SetPosition(MapPoint position) { position_ = position; }
  // A marching unit spans a wider square of the spatial grid than a base or a tribe.
  static constexpr std::int32_t kGridHalfSize = 1024;
  std::int32_t GetGridHalfSize() const override { return kGridHalfSize; }
  // Soldiers stay within 0..65535; setting them sets the initial soldiers too, and adding
  // raises the initial soldiers with them.
  std::int32_t SetSoldiers(std::int32_t n) override;
  std::int32_t SubtractSoldiers(std::int32_t n) override;
  std::int32_t AddSoldiers(std::int32_t n) override;
  std::int32_t GetContactRadius() const override { return 1024; }
  std::int32_t GetScanRadius() const override { return 1152; }
  std::int32_t GetOuterRadius() const override { return 3072; }

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  void Relink() override {}
  // The save form (see butai.cpp); a typed archive transfers nothing.
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  // After a load and before an autosave: Upkeep.
  void Refresh() override { Upkeep(); }
  // "<commander>'s Unit" with the commander's one-line name; "" without officers.
  const char* GetName() const override;
  // The same with the commander's two-line name.
  const char* GetNameTwoLines() const;
  // The commander's two-line name alone; "" without officers.
  const char* GetCommanderNameText() const;

  // Back to the free state: every reference and list empty, every number 0 except rest
  // value 12, march state 9 and report kind 26, flags 0.
  void Reset();
  // Sets or clears the in-use flag.
  void SetActive(bool active);
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }
  bool HasFlags(std::uint32_t mask) const { return (flags_ & mask) != 0; }
  // Clears the mask's bits when any of them is set and returns the new flags; otherwise
  // sets them and returns the mask.
  std::uint32_t ToggleFlags(std::uint32_t mask);
  std::uint16_t GetOrderFlags() const { return orderFlags_; }
  void SetOrderFlags(std::uint16_t flags) { orderFlags_ = flags; }

  // ---- officers and prisoners
  GameList<CBushou*>& Officers() { return officers_; }
  const GameList<CBushou*>& Officers() const { return officers_; }
  GameList<CBushou*>& Members() { return prisoners_; }
  const GameList<CBushou*>& Members() const { return prisoners_; }
  // The first officer; null when the list is empty.
  CBushou* GetCommander() const { return officers_.empty() ? nullptr : officers_.front(); }
  // The march trail the unit is writing (none when not tracked); not saved.
  CMarchTrail* GetMarchTrail() const { return marchTrail_; }
  void SetMarchTrail(CMarchTrail* trail) { marchTrail_ = trail; }
  // The head of the unit's group, refreshed every unit step and not saved; units with the
  // same head move together (null for none).
  CMapObject* GetGroupLink() const { return groupLink_; }
  void SetGroupLink(CMapObject* link) { groupLink_ = link; }
  // The officer at position i; null beyond the list.
  CBushou* GetBushouAt(std::int32_t i) const;
  // Commander abilities; 0 without a commander.
  std::int32_t GetTousotsu() const;
  std::int32_t GetBuyuu() const;
  std::int32_t GetSeiji() const;

  // ---- origin, destinations, goal
  const CEntityRef& GetHome() const { return origin_; }
  void SetHome(const CEntityRef& origin) { origin_ = origin; }
  // The requested destination an order sets and the next state update takes over.
  CEntityRef& RequestedDestination() { return Goal(); }
  const CEntityRef& RequestedDestination() const { return Goal(); }
  CEntityRef& UnitGoal() { return goal_; }
  const CEntityRef& UnitGoal() const { return goal_; }
  GameList<CEntityRef>& Waypoints() { return waypoints_; }
  const GameList<CEntityRef>& Waypoints() const { return waypoints_; }
  GameList<CEntityRef>& RequestedWaypoints() { return requestedWaypoints_; }
  GameList<CEntityRef>& RouteConstraints() { return routeConstraints_; }
  CEntityRef& DepartureObject() { return departure_; }

  // ---- on the map graph
  CRoute& GetRoute() { return route_; }
  const CRoute& GetRoute() const { return route_; }
  CRoute& ShownRoute() { return shownRoute_; }
  CMapGraphElement* GetCurrentElement() const { return currentElement_; }
  void SetCurrentElement(CMapGraphElement* element) { currentElement_ = element; }
  CMapGraphElement* GetCurrentNode() const { return currentNode_; }
  void SetCurrentNode(CMapGraphElement* node) { currentNode_ = node; }
  CMapGraphElement* GetStationElement() const { return stationElement_; }
  void SetStationElement(CMapGraphElement* element) { stationElement_ = element; }
  CKaidou* GetCurrentRoad() const { return currentRoad_; }
  void SetCurrentRoad(CKaidou* road) { currentRoad_ = road; }
  // The route's first element when the route is valid, else the current element.
  CMapGraphElement* GetRouteElement() const;
  // The vertices under which the relation cache holds the unit in its near-node index (at
  // most two); not saved.
  ButaiNearNodes& NearNodes() { return nearNodes_; }
  const ButaiNearNodes& NearNodes() const { return nearNodes_; }
  bool HasNearNode(const CMapGraphElement* element) const;
  // The unit's place in its group at its node: the ordinal in the low four bits, the high
  // four bits all set for a bystander (kNodeSlotBystander); 0 at reset and after leaving a
  // node. The node arrangement writes it anew; not saved.
  std::uint8_t GetNodeSlot() const { return nodeSlot_; }
  void SetNodeSlot(std::uint8_t slot) { nodeSlot_ = slot; }
  MapPoint GetHeadingPoint() const { return heading_; }
  void SetHeadingPoint(MapPoint point) { heading_ = point; }
  MapPoint GetPreviousPosition() const { return previousPosition_; }
  void SetPreviousPosition(MapPoint point) { previousPosition_ = point; }

  // ---- the action stack
  CButaiActionStack& Actions() { return actions_; }
  const CButaiActionStack& Actions() const { return actions_; }
  // The top action has kind 4 or 5.
  bool IsAttacking() const;
  // The top action is an attack (kind 4) on a base.
  bool IsAttackingKyoten() const;

  // ---- numbers
  std::uint16_t GetInitialSoldiers() const { return initialSoldiers_; }
  std::uint8_t GetProvisions() const { return provisions_; }
  void SetProvisions(std::uint8_t provisions) { provisions_ = provisions; }
  std::int16_t GetMarchModifier() const { return marchModifier_; }
  void SetMarchModifier(std::int16_t modifier) { marchModifier_ = modifier; }
  std::uint8_t GetPosture() const { return posture_; }
  void SetPosture(std::uint8_t posture) { posture_ = posture; }
  std::uint8_t GetPostureState() const { return postureState_; }
  void SetPostureState(std::uint8_t state) { postureState_ = state; }
  std::uint8_t GetRestValue() const { return restValue_; }
  void SetRestValue(std::uint8_t value) { restValue_ = value; }
  std::uint8_t GetHaltCountdown() const { return haltCountdown_; }
  void SetHaltCountdown(std::uint8_t n) { haltCountdown_ = n; }
  std::uint8_t GetNoTargetCountdown() const { return noTargetCountdown_; }
  void SetNoTargetCountdown(std::uint8_t n) { noTargetCountdown_ = n; }
  // The soldiers held while the unit is fought in the field-battle mode (0 = none); the
  // first two bytes of the report state, not saved.
  std::uint16_t GetFrozenSoldiers() const { return frozenSoldiers_; }
  void SetFrozenSoldiers(std::uint16_t n) { frozenSoldiers_ = n; }
  std::uint8_t GetContactCountdown() const { return contactCountdown_; }
  void SetContactCountdown(std::uint8_t n) { contactCountdown_ = n; }
  // Step counter i (0 spotted steps, 1 state-update countdown, 2 spare, 3 engagement).
  std::uint8_t GetStepCounter(std::int32_t i) const;
  void SetStepCounter(std::int32_t i, std::uint8_t value);
  CButai* GetPartner() const { return partner_; }
  void SetPartner(CButai* unit) { partner_ = unit; }
  GameList<CEntityRef>& Contacts() { return contacts_; }
  const GameList<CEntityRef>& Contacts() const { return contacts_; }
  GameMap<CKyoten*, std::int32_t>& NearbyBases() { return nearbyBases_; }
  GameList<CButai*>& Opponents() { return opponents_; }
  // The units that pursued this one in the present step; not saved.
  std::vector<CButai*>& SpottedBy() { return spottedBy_; }
  const std::vector<CButai*>& SpottedBy() const { return spottedBy_; }
  const GameList<CButai*>& Opponents() const { return opponents_; }

  // ---- orders (butai_orders.cpp)
  // Fixed (bit 10) or driven by a trait (bits 4, 5, 22): march orders are refused.
  static constexpr std::uint32_t kOrderBlockingMask = 0x400430;
  // Clears bits 12, 14..21 and 30 when a destination is set.
  static constexpr std::uint32_t kDestinationResetMask = 0xBFC02FFF;
  static constexpr std::uint32_t kFlagWaypointsDropped = 0x1000;
  static constexpr std::uint32_t kFlagOrderedMarch = 0x40000;
  static constexpr std::uint32_t kFlagReroute = 0x200000;
  static constexpr std::uint32_t kFlagReturning = 0x1000000;
  static constexpr std::uint32_t kFlagKeepConstraints = 0x40000000;
  static constexpr std::uint32_t kFlagNotPlayerOrigin = 0x100;

  // Resets the unit and fills it for a new march: flags 0xA05 (and bit 8 for an object
  // that is not of the player clan and whose own flag word lacks bit 8), the officers in
  // order, the origin (base, tribe or unit by the object's kind), corps, position and
  // heading point, soldiers (at most 65,535, also the initial soldiers), the cavalry and
  // guns bits and the provisions.
  void Init(const GameList<CBushou*>& officers, MapPoint position, MapPoint heading,
            CMapObject* object, CGundan* corps, std::int32_t soldiers, std::int32_t horses,
            std::int32_t guns, std::uint8_t provisions);
  // Init for a unit marching out of the object (nothing without one): at the object's
  // position, heading 32,768 units toward the map node the object stands on (at the
  // position itself when it stands on none), in the object's corps.
  void InitAt(const GameList<CBushou*>& officers, CMapObject* object, std::int32_t soldiers,
              std::int32_t horses, std::int32_t guns, std::uint8_t provisions);
  // The owning corps is the player clan's own corps (slot 0).
  bool IsPlayerDirect() const;
  void SetDestination(const CEntityRef& destination);
  void OrderMarch(const CEntityRef& destination);
  void OrderReturn();
  void RequestReroute() { flags_ |= kFlagReroute; }
  void AddRequestedWaypoint(const CEntityRef& waypoint) { requestedWaypoints_.push_back(waypoint); }
  void PushRequestedDestination(const CEntityRef& target);
  void DropFirstRequestedWaypoint();
  void AdvanceRequestedWaypoint();
  void SetOrigin(CMapObject* object);
  void SetKokujinOrigin(CKokujin* tribe);
  void OrderPosture0();
  void OrderPosture1();
  void OrderPosture2();
  void TogglePostureHold();
  void ToggleMarchOption() { flags_ ^= kFlagMarchOption; }
  // Availability of the unit commands.
  bool IsFreeToAct() const;
  bool CanTakeOrders() const;
  bool CanOrderPosture0() const { return CanOrderPosture(kFlagPosture0, 0); }
  bool CanOrderPosture1() const { return CanOrderPosture(kFlagPosture1, 1); }
  bool CanOrderPosture2() const { return CanOrderPosture(kFlagPosture2, 2); }
  bool IsPostureNot1() const { return posture_ != 1; }
  bool HasKind6Action() const { return actions_.HasKind(6); }
  bool TopIsNot8() const { return actions_.Top().GetKind() != 8; }
  bool HasContact(const CEntityRef& reference) const;
  // The base the top action (kind 6 or 7) assaults or holds; null otherwise.
  CKyoten* GetTargetKyoten() const;
  // The partner unit while in use; else, while attacking, the top action's target.
  CMapObject* GetEngagedObject() const;
  CMapObject* GetEngagementTarget() const;
  CMapObject* GetPendingAttack() const { return pendingAttack_; }
  void SetPendingAttack(CMapObject* object) { pendingAttack_ = object; }
  // Drops dead bases and units from the waypoints and destinations (see butai_orders.cpp).
  void ValidateDestinations();
  // The head of the unit's group (the relation cache's group registry); itself when none.
  CButai* GetGroupHead() const;
  void ClearRequestedDestination() {
    RequestedDestination().Release();
    requestedWaypoints_.clear();
  }
  // The two engagement toggles of the unit commands: after clearing the requested
  // destinations up to the group head, they switch the head's order bits (A: bit 20 with
  // a hold, kind 7; B: bit 19 with an attack on a base) when CanToggleEngagement holds.
  void ToggleOrderA();
  void ToggleOrderB();
  bool CanToggleEngagement() const;
  bool IsOrderAOn() const;
  bool IsOrderBOn() const;
  bool CanCancelOrders() const;
  // Clears every reference to an object that is gone: a goal base, dead destinations, the
  // action entries' targets, partner units, a departed unit, gone contacts and opponents.
  void DropStaleReferences();
  // The top action is a march (kind 2 or 3) and a contact is an active unit that is not
  // hostile to this one.
  bool IsBlockedByFriend() const;
  // Without a valid route the current node; else the route's first vertex that differs
  // from the current node (null when none).
  CMapGraphElement* GetNextNode() const;
  // The own route expanded to link level, or kept at link level for 3 vertex hops only.
  void ExpandOwnRoute();
  void CompactOwnRoute();
  // The route the command panels show for the unit's requested destination and waypoints,
  // else its followed route at link level.
  void UpdateShownRoute();

  // ---- officers, goal, entering and engagements (butai_links.cpp)
  // Appends the officer after taking him off his present place and refreshes the march
  // modifiers and trait flags; an officer already in the unit is returned unchanged.
  CBushou* AddBushou(CBushou* officer);
  // Takes the officer off his place, drops him from the list and refreshes the same.
  void RemoveBushou(CBushou* officer);
  // The officer nearest to the lord of the commander's clan becomes the commander.
  void PromoteBestCommander();
  // A unit goal is refused. A new goal at a hostile player base with a castle lord raises
  // the approach alert; the goal-change hooks run around the store.
  void SetGoal(const CEntityRef& goal);
  // The unit stands at the vertex of a base of its own clan and, when it carries a corps
  // commander, the base holds no other corps's commanders and seats no other corps.
  bool CanEnterKyoten(const CKyoten* base) const;
  // Free to take orders, without a route, at an active base other than its origin that
  // CanEnterKyoten allows.
  bool CanEnterHere() const;
  void EnterKyotenHere();
  // Only in the field-battle or running-month scene without a modal window: the unit is
  // not fixed, has an engagement (the given one or its own) with participants, and not
  // every one of them (the unit included) stands at a kind-3/4 node.
  bool CanStartFieldBattle(bool refresh, CKaisen* kaisen) const;
  // The unit's engagement becomes the field-battle mode's engagement, or its field battle
  // starts.
  void BindBattleKaisen();
  void StartFieldBattle();

  // ---- on the map (butai_map.cpp)
  // Into the spatial grid of map objects, with a display object and a user-interface
  // entry; DetachFromMap undoes all three.
  void AttachToMap();
  void DetachFromMap();
  // Puts a new unit on the map at position, facing heading: registered at the node in the
  // group registry with the node as current node; standing on element (the node without
  // one, the vertex nearest the position without both); on the element's road unless it
  // stands at a node; a unit not of a tribe stationed at a node, else without station;
  // departed from the given object. The relation cache hears of it and its display object
  // is placed anew.
  void PlaceAt(MapPoint position, MapPoint heading, CMapGraphElement* element,
               CMapGraphElement* node, CMapObject* departure);
  // A unit standing at a node whose mode changed is registered there again: the node's
  // groups are arranged anew by what the units now are, so that the lead units a save
  // holds are those a loaded game's arrangement finds.
  void ReRegisterAtNode();
  // The record hook: a unit in use with soldiers prunes its hostile contacts.
  void Upkeep();
  // An object left the map: it and every object no longer in use leave the contact lists,
  // the unit drops its stale references and the field-battle unit list is rebuilt.
  void ForgetObject(const CMapObject* object);
  // The position in map cells.
  MapPoint GetCellPosition() const;
  MapPoint GetDisplayCell() const { return GetCellPosition(); }
  // The first tactic of the officer at position i; null beyond the list.
  CSenpou* GetBushouSenpou(std::int32_t i) const;
  // Where the unit stands, as the exchange of places copies it.
  struct Placement {
    MapPoint position{};
    MapPoint heading{};
    CMapGraphElement* currentElement = nullptr;
    CMapGraphElement* currentNode = nullptr;
    CKaidou* currentRoad = nullptr;
    CMapGraphElement* stationElement = nullptr;
    MapPoint previousPosition{};
  };
  void GetPlacement(Placement& out) const;

  // ---- the AI's hold on the unit
  // The mission, which is the unit's march state byte: 9 = none (a new unit, or one handed to
  // the player); 0 = sent against a hostile target; 1..7 the other missions of the goal
  // assignment and the think modules, 2 heading for a friendly place. Only a unit sent against
  // a target (or one the player steers) keeps its nearby bases from step to step, so that is
  // what lets it threaten a base before it stands at the gate.
  static constexpr std::uint8_t kNoMission = 9;
  std::uint8_t GetMissionKind() const { return marchState_; }
  void SetMissionKind(std::uint8_t kind) { marchState_ = kind; }
  // Left out of the threat tests of the bases it heads for.
  bool IsThreatExempt() const { return threatExempt_; }
  void SetThreatExempt(bool exempt) { threatExempt_ = exempt; }
  // The AI's state bits are the second flag word: the goal assignment's and the think
  // modules' bits 0x4 and 0x8 are the route options that keep the unit away from units and
  // bases, 0x10 the corps plan's marker, and the word is saved with the unit.
  std::uint16_t GetAiFlags() const { return orderFlags_; }
  void SetAiFlags(std::uint16_t flags) { orderFlags_ = flags; }
  // The map-graph elements (kind 17) the AI's goal assignment keeps the unit's route away
  // from: they are the route constraints, which the route search reads and the save keeps.
  GameList<CEntityRef>& RouteBlockers() { return routeConstraints_; }
  const GameList<CEntityRef>& RouteBlockers() const { return routeConstraints_; }
  // The place the unit set out from, as the AI reads its location.
  const CEntityRef& GetLocationRef() const { return departure_; }
  // The unit's corps is the player's lord corps.
  bool IsPlayerLordUnit() const;

  // ---- reports (not saved)
  std::uint8_t GetReportKind() const { return reportKind_; }
  std::uint8_t GetReportCountdown() const { return reportCountdown_; }
  void SetReportCountdown(std::uint8_t n) { reportCountdown_ = n; }
  CBushou* GetReportSpeaker() const { return reportSpeaker_; }
  const CEntityRef& GetReportSubject() const { return reportSubject_; }
  // Posts a report: a pending one from a present officer stays unless the new kind is
  // more urgent (smaller); with showNow the countdown drops to 0 and the tick runs at
  // once. The kind that stays pending.
  std::uint8_t PostReport(std::uint8_t kind, CBushou* speaker, const CEntityRef* subject,
                          bool showNow);
  // The per-step report tick (see unit_reports.cpp).
  void TickReport();

 private:
  // The speaker is still one of the unit's officers.
  bool IsOwnOfficer(const CBushou* officer) const;
  bool CanOrderPosture(std::uint32_t bit, std::uint8_t posture) const;
  // The unit after the walk to the group head that clears requested destinations.
  CButai* ClearRequestsUpToHead();
  // The unit the order-state tests read (see IsOrderAOn).
  const CButai* OrderStateUnit() const;
  void ApplyPostureWaypointRule();
  void SerializeSmallFields(CArchive& archive, bool narrow);
  // The march modifiers and trait flags after the officer list changed.
  void RefreshOfficerEffects();

  CEntityRef origin_;
  GameList<CBushou*> officers_;
  GameList<CBushou*> prisoners_;
  CMapObject* groupLink_ = nullptr;
  MapPoint position_ = kInvalidMapPoint;
  MapPoint heading_ = kInvalidMapPoint;
  CButaiActionStack actions_;
  std::uint16_t initialSoldiers_ = 0;
  std::uint8_t provisions_ = 0;
  std::uint32_t flags_ = 0;
  CRoute route_;
  CMapGraphElement* currentElement_ = nullptr;
  CMapGraphElement* currentNode_ = nullptr;
  CEntityRef departure_;
  GameList<CEntityRef> waypoints_;
  GameList<CEntityRef> requestedWaypoints_;
  CButai* partner_ = nullptr;
  CEntityRef goal_;
  std::uint8_t noTargetCountdown_ = 0;
  std::uint8_t contactCountdown_ = 0;
  std::uint8_t restValue_ = kRestValueReset;
  std::uint8_t haltCountdown_ = 0;
  std::int16_t marchModifier_ = 0;
  std::uint16_t orderFlags_ = 0;
  GameList<CEntityRef> routeConstraints_;
  CKaidou* currentRoad_ = nullptr;
  std::uint8_t marchState_ = kNoMission;
  std::uint8_t posture_ = 0;
  std::uint8_t postureState_ = 0;
  std::uint8_t stepCounters_[4] = {0, 0, 0, 0};
  CMapGraphElement* stationElement_ = nullptr;
  GameList<CEntityRef> contacts_;
  GameMap<CKyoten*, std::int32_t> nearbyBases_;
  GameList<CButai*> opponents_;
  // Not saved.
  MapPoint previousPosition_ = kInvalidMapPoint;
  CRoute shownRoute_;
  ButaiNearNodes nearNodes_;
  std::uint8_t nodeSlot_ = 0;
  std::uint8_t reportCountdown_ = 0;
  std::uint8_t reportKind_ = kNoReport;
  CBushou* reportSpeaker_ = nullptr;
  CEntityRef reportSubject_;
  CMapObject* pendingAttack_ = nullptr;
  CMarchTrail* marchTrail_ = nullptr;
  std::uint16_t frozenSoldiers_ = 0;
  std::vector<CButai*> spottedBy_;
  bool threatExempt_ = false;
};

// The object as an army unit; null for null or another kind of map object.
inline CButai* AsButai(CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<CButai*>(object) : nullptr;
}
inline const CButai* AsButai(const CMapObject* object) {
  return object != nullptr && object->IsButai() ? static_cast<const CButai*>(object) : nullptr;
}
