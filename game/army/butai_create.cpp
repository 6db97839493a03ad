// Creating army units at bases and tribes, and the field battle's unit copies.
#include "game/army/butai_create.h"

#include "game/army/butai.h"
#include "game/army/butai_hooks.h"
#include "game/army/butai_services.h"
#include "game/army/unit_mode.h"
#include "game/battle/field_battle.h"
#include "game/core/int_vec.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/march_trails.h"
#include "game/world/world.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kBaseRange = 0;
constexpr std::int32_t kTribeRange = 1;
constexpr std::uint8_t kTribeProvisions = 60;
// Length of a fixed-point direction of one unit. CreateButai divides by it to turn integer
// components into floats, so a component of 32,768 becomes 1.0.
constexpr std::int32_t kFacingLength = 32768;
constexpr std::int32_t kSortieEffect = 81;
constexpr std::int32_t kSortieSe = 26;
constexpr std::uint8_t kReportSortie = 0;
// Set only on the copies that CopyKaisenButaiForList writes, to mark units whose side is 0.
constexpr std::uint32_t kFlagFieldBattleSide0 = 0x80000000u;
constexpr std::uint8_t kUnknownProvisions = 255;
// Dispatch traits by the officer's type (0, 1, 2) and the base stat that grants each.
constexpr std::int32_t kDispatchTraits[3] = {101, 102, 103};
// Read with the same index as kDispatchTraits, so the two tables must stay the same length and in
// the same order: type 1 checks stat 27 and grants trait 102.
constexpr std::int32_t kDispatchStats[3] = {25, 27, 29};
// An exclusive bound. It must not pass 256, because AnnounceDispatchTrait packs the id into the
// low eight bits of its key.
constexpr std::int32_t kAnnouncedTraitCount = 247;
constexpr std::uint8_t kReportTraitActivation = 4;

// Keeps the order and any null entries. The loops that later walk a unit's officers skip the nulls
// themselves.
GameList<CBushou*> ToGameList(const std::vector<CBushou*>& officers) {
  GameList<CBushou*> list;
  for (CBushou* officer : officers) list.push_back(officer);
  return list;
}

// The officer's type: from his signed type code, 0 for an officer without a valid record.
std::int32_t DispatchTypeOf(const CBushou* officer) {
  return IsValidRecord(officer) ? officer->GetInnovationStance() : 0;
}

// Each officer can gain at most one trait, chosen by his own type, and only while the base's sum
// for the matching stat is above zero. The base is used without a null check, so it must be valid;
// CreateButai has already refused a null one.
void GrantDispatchTraits(CButai* unit, const CKyoten* base) {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CBushou* officer : unit->Officers()) {
    if (officer == nullptr) continue;
    const std::int32_t type = DispatchTypeOf(officer);
    if (base->SumDesignStat(kDispatchStats[type], false) <= 0) continue;
    CTokusei* trait = world->GetTokusei(kDispatchTraits[type]);
    if (trait == nullptr) continue;
    // A negative duration is replaced by the largest 32-bit integer, 2,147,483,647; zero and
    // positive durations are passed on as they are.
    const std::int32_t duration = trait->GetDuration();
    officer->SetTempTokusei(trait,
                            duration < 0 ? std::numeric_limits<std::int32_t>::max() : duration);
  }
}

// The mode rule sets the posture; 3 (the countdown runs) leaves it unchanged.
void ApplyCreationMode(CButai* unit) {
  const std::int32_t mode = GetButaiMode(*unit, true);
  if (mode == kModeIdle) return;
  // The old posture has to be stored before the next call overwrites it, otherwise the state would
  // hold the new mode.
  unit->SetPostureState(unit->GetPosture());
  unit->SetPosture(static_cast<std::uint8_t>(mode));
  unit->ReRegisterAtNode();
}

// The trait a unit of the player's own corps shows as it marches out: among traits 0..246
// of activation class 0 outside category 9 held by its officers with one of the values 6, 7,
// 9 or 1 set, the highest tier, the commander's before another's, the higher id.
void AnnounceDispatchTrait(CButai* unit) {
  CWorld* world = GetWorld();
  IButaiHooks* hooks = GetButaiHooks();
  if (world == nullptr || hooks == nullptr) return;
  const CBushou* commander = unit->GetCommander();
  std::int32_t bestKey = -1;
  const CTokusei* best = nullptr;
  for (std::int32_t id = 0; id < kAnnouncedTraitCount; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait == nullptr || !trait->IsValid() || trait->GetActivationClass() != 0 ||
        trait->GetCategory() == 9)
      continue;
    // One non-zero value among the four is enough to keep the trait in the running; it is passed
    // over only when all four are zero.
    if (trait->GetValue(6) == 0 && trait->GetValue(7) == 0 && trait->GetValue(9) == 0 &&
        trait->GetValue(1) == 0)
      continue;
    for (const CBushou* officer : unit->Officers()) {
      if (officer == nullptr || !officer->HasAnyTokusei(trait)) continue;
      // The fields are packed so that one integer comparison settles all three criteria in order.
      // The commander's tier 3 trait with id 40 gives 196,608 + 256 + 40 = 196,904 and beats
      // another officer's tier 3 trait with id 200, which gives 196,808. A tier 4 trait starts at
      // 262,144 and beats both.
      const std::int32_t key =
          (trait->GetTier() << 16) | ((officer == commander ? 1 : 0) << 8) | id;
      if (key > bestKey) {
        bestKey = key;
        best = trait;
      }
    }
  }
  if (best == nullptr) return;
  constexpr std::int32_t kBalloonIndex[5] = {3, 3, 4, 4, 5};
  // The clamp keeps the index inside the five-entry table. Tiers 0 and 1 give balloon 3, tiers 2
  // and 3 give 4, and tier 4 or higher gives 5.
  const std::int32_t tier = std::clamp(best->GetTier(), 0, 4);
  hooks->ShowDispatchBalloon(unit, kBalloonIndex[tier], best);
}

// The commander's trait a unit shows as it sets out: the highest tier among the valid traits
// he holds, the lower id first; null when he holds none.
const CTokusei* SetOutTraitOf(const CButai& unit) {
  const CWorld* world = GetWorld();
  const CBushou* commander = unit.GetCommander();
  if (world == nullptr || commander == nullptr) return nullptr;
  const CTokusei* best = nullptr;
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    const CTokusei* trait = world->GetTokusei(id);
    if (trait == nullptr || !trait->IsValid() || !commander->HasAnyTokusei(trait)) continue;
    // The strict comparison is what lets the lower id win a tie, since ids are walked upward.
    // AnnounceDispatchTrait settles ties the other way, in favour of the higher id.
    if (best == nullptr || trait->GetTier() > best->GetTier()) best = trait;
  }
  return best;
}

// A unit that sets out shows its cry and its commander's trait on its display object; the
// announcement of the trait is the unit's own report, made alike with and without a display.
void ShowSetOut(CButai* unit) {
  const CTokusei* trait = SetOutTraitOf(*unit);
  // The display call is made even without a trait, with index -1 and tier 0 standing for none.
  GetSimMapView().ShowButaiSetOut(unit, trait != nullptr ? trait->GetIndex() : -1,
                                  trait != nullptr ? trait->GetTier() : 0);
  if (trait != nullptr && IsActiveMapObject(unit))
    unit->PostReport(kReportTraitActivation, unit->GetCommander(), nullptr, true);
}

// A reference that leads to no network element answers false, so DispatchButaiAlongRoute leaves it
// out of the waypoints just like one at the unit's own element.
bool ButaiVertexDiffers(const CButai* unit, const CEntityRef& ref) {
  const CMapGraphElement* vertex = ref.GetNetworkElement();
  return vertex != nullptr && vertex != unit->GetCurrentElement();
}

}  // namespace

// Every check that can fail comes before the first change to the base or its corps, so a null
// result needs no refund. After the unit is added to the world the function runs through to the
// end.
CButai* CreateButai(const std::vector<CBushou*>& officers, CKyoten* base, std::int32_t soldiers,
                    std::int32_t horses, std::int32_t guns, std::int32_t provisions, MapPoint start,
                    MapPoint facing, bool quiet, bool noEffect) {
  CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr || officers.empty()) return nullptr;
  CButai* unit = world->FindFreeButai(kBaseRange);
  if (unit == nullptr) return nullptr;
  // The request is bounded here: soldiers are capped at the unit maximum, and provisions must fit
  // one byte, so 300 becomes 255 and -5 becomes 0.
  unit->InitAt(ToGameList(officers), base, std::min(soldiers, CButai::kMaxSoldiers), horses, guns,
               static_cast<std::uint8_t>(std::clamp(provisions, 0, 255)));
  // The slot is cleared again when initialisation did not produce an active unit. At this point it
  // has not been added to the world and no officer has moved.
  if (!IsActiveMapObject(unit)) {
    unit->Reset();
    return nullptr;
  }
  world->AddButai(unit);
  for (CBushou* officer : officers) {
    if (officer == nullptr) continue;
    base->RemoveResident(0, officer);
    officer->SetLocationButai(unit);
  }
  // The unit's own count is subtracted, not the argument, because the cap may have lowered it;
  // using the argument would remove soldiers that never marched.
  base->SetSoldiers(base->GetSoldiers() - unit->GetSoldiers());
  base->AddButai(unit);
  // The unit's map marker record is its march trail, a world record every game keeps and
  // the map draws.
  AttachMarchTrail(unit);
  if (CGundan* corps = base->GetGundan()) {
    corps->SubHorses(horses);
    corps->SubMuskets(guns);
    // The supplies taken follow the soldier count rather than the provisions argument: a unit of
    // 1,000 soldiers asks the corps for 1,000.
    corps->SubSupplies(unit->GetSoldiers());
  }
  unit->AttachToMap();
  unit->PlaceAt(start, facing, nullptr, nullptr, base);
  EnsureBasePosts(base);
  ApplyCreationMode(unit);
  // The two switches work separately. noEffect drops only the visual effect, quiet drops the sound
  // and the sortie report, and a base that is not displayed produces none of the three.
  if (base->IsDisplayed()) {
    ISimMapView& view = GetSimMapView();
    if (!noEffect) {
      battle_math::IntVec direction;
      battle_math::NormalizeIntVec(&direction, {facing.x - start.x, facing.y - start.y});
      // The map's y goes into the third component and the second stays zero, so the effect points
      // along the ground.
      const float along[3] = {static_cast<float>(direction.x) / kFacingLength, 0.0f,
                              static_cast<float>(direction.y) / kFacingLength};
      view.PlayEffect(kSortieEffect, view.MapPointToWorld(start), along, 1.0f);
    }
    if (!quiet) {
      GetSimPresentation().PlaySe(kSortieSe, 0, 0);
      unit->PostReport(kReportSortie, unit->GetCommander(), nullptr, true);
    }
  }
  // The order matters here: the set-out trait is picked before the dispatch traits are granted,
  // while the announcement and the march modifiers are worked out afterwards, with those traits
  // already on the officers.
  ShowSetOut(unit);
  GrantDispatchTraits(unit, base);
  if (!quiet && unit->IsPlayerDirect()) AnnounceDispatchTrait(unit);
  if (IButaiServices* services = GetButaiServices()) services->RefreshMarchModifiers(unit);
  if (unit->IsPlayerDirect()) GetSimPresentation().RefreshHud();
  return unit;
}

CButai* DispatchButaiFromKyoten(const std::vector<CBushou*>& officers, CKyoten* base,
                                std::int32_t soldiers, std::int32_t horses, std::int32_t guns,
                                std::int32_t provisions, const CEntityRef& destination,
                                bool setDestination, bool quiet, bool noEffect) {
  if (base == nullptr) return nullptr;
  const CMapGraphVertex* vertex = GetKyotenNetworkVertex(base);
  const CMapGraphElement* target = destination.GetNetworkElement();
  const MapPoint from = base->GetPosition();
  MapPoint start = from;
  // A base without a network vertex keeps its own position as the start, which leaves a zero
  // offset for the facing below.
  if (vertex != nullptr) start = vertex->mapPoint;
  // The unit faces away from the base, one fixed step (32,768) ahead of its start.
  battle_math::IntVec direction{0, 0};
  // With the base at (100, 100) and its vertex at (400, 500) the offset is (300, 400) and its
  // length 500, so the step is about (19,660, 26,214), added to the start.
  battle_math::ScaleIntVec(&direction, {start.x - from.x, start.y - from.y}, kFacingLength,
                           battle_math::IntVecLength({start.x - from.x, start.y - from.y}));
  const MapPoint facing{start.x + direction.x, start.y + direction.y};
  CButai* unit = CreateButai(officers, base, soldiers, horses, guns, provisions, start, facing,
                             quiet, noEffect);
  if (!IsActiveMapObject(unit)) return nullptr;
  // Two null elements also compare equal, so no destination is set then either. The unit is
  // returned whether or not it received one.
  if (setDestination && target != static_cast<const CMapGraphElement*>(vertex))
    unit->SetDestination(destination);
  return unit;
}

CButai* DispatchButaiAlongRoute(const std::vector<CBushou*>& officers, CKyoten* base,
                                std::int32_t soldiers, std::int32_t horses, std::int32_t guns,
                                std::int32_t provisions, const std::vector<CEntityRef>& waypoints,
                                bool setDestination, bool quiet, bool noEffect) {
  if (waypoints.empty()) return nullptr;
  CButai* unit = DispatchButaiFromKyoten(officers, base, soldiers, horses, guns, provisions,
                                         waypoints.front(), setDestination, quiet, noEffect);
  if (unit == nullptr || !setDestination) return unit;
  // Starts at 1 because the first waypoint was already handed over as the destination. Each one is
  // compared with the unit's current element, not with the waypoint before it, so repeated
  // neighbours in the list are kept.
  for (std::size_t i = 1; i < waypoints.size(); ++i)
    if (ButaiVertexDiffers(unit, waypoints[i])) unit->Waypoints().push_back(waypoints[i]);
  return unit;
}

CButai* DispatchButaiWithOrders(const std::vector<CBushou*>& officers, std::int32_t soldiers,
                                std::int32_t horses, std::int32_t guns,
                                const std::vector<CEntityRef>& waypoints, bool flagA, bool flagB,
                                const std::vector<CEntityRef>* orderList, bool quiet,
                                bool noEffect) {
  if (officers.empty() || waypoints.empty() || officers.front() == nullptr) return nullptr;
  // The first officer's location decides the base for the whole group. If he is not at a base, the
  // null is passed down and DispatchButaiFromKyoten answers null.
  CKyoten* base = AsKyoten(officers.front()->GetLocationObject());
  const std::int32_t full = GetParam(ParamId::BUTAI_CARRY_FOOD_PARAM);
  CButai* unit = DispatchButaiAlongRoute(officers, base, soldiers, horses, guns, full, waypoints,
                                         true, quiet, noEffect);
  if (unit == nullptr) return nullptr;
  // Both bits are cleared first, so the arguments alone decide them, whatever creation left in the
  // flags.
  std::uint32_t flags =
      unit->GetFlags() & ~(CButai::kFlagPostureHold | CButai::kFlagRoadIndifferent);
  if (flagA) flags |= CButai::kFlagPostureHold;
  if (flagB) flags |= CButai::kFlagRoadIndifferent;
  unit->SetFlags(flags);
  // A null list leaves the route constraints alone, whereas an empty list clears them.
  if (orderList != nullptr) {
    unit->RouteConstraints().clear();
    for (const CEntityRef& ref : *orderList) unit->RouteConstraints().push_back(ref);
  }
  return unit;
}

CButai* CreateKokujinButai(CKokujin* tribe, std::int32_t soldiers, MapPoint start, MapPoint facing,
                           CMapGraphElement* element, CMapGraphElement* node,
                           CMapObject* departure) {
  CWorld* world = GetWorld();
  if (world == nullptr || !IsActiveMapObject(tribe)) return nullptr;
  CButai* unit = world->FindFreeButai(kTribeRange);
  if (unit == nullptr) return nullptr;
  GameList<CBushou*> officers;
  CBushou* leader = tribe->GetLeader();
  // A tribe without a leader still raises a unit, only with no officers.
  if (leader != nullptr) officers.push_back(leader);
  unit->Init(officers, start, facing, nullptr, nullptr, soldiers, 0, 0, kTribeProvisions);
  unit->SetKokujinOrigin(tribe);
  world->AddButai(unit);
  if (leader != nullptr) leader->SetLocationButai(unit);
  tribe->AddUnit(unit);
  tribe->SubtractSoldiers(unit->GetSoldiers());
  unit->AttachToMap();
  const bool fromBase = departure != nullptr && departure->IsKyoten();
  // Only an active departure object that is not a base is handed to PlaceAt; otherwise it receives
  // null.
  CMapObject* handed = !fromBase && IsActiveMapObject(departure) ? departure : nullptr;
  unit->PlaceAt(start, facing, element, node, handed);
  unit->SetFlags(unit->GetFlags() & ~CButai::kFlagPostureHold);
  if (fromBase) {
    // As in ApplyCreationMode, the old posture is stored before the siege posture replaces it.
    unit->SetPostureState(unit->GetPosture());
    unit->SetPosture(kModeSiege);
  }
  ShowSetOut(unit);
  return unit;
}

void CopyKaisenButaiForList(std::span<CButai> records, std::int32_t& count) {
  count = 0;
  for (const FieldBattleUnitInfo& source : GetFieldBattle().ListActiveUnits()) {
    // The caller's records bound the copy: a field battle may hold more units.
    if (count >= static_cast<std::int32_t>(records.size())) break;
    CButai& copy = records[static_cast<std::size_t>(count)];
    ++count;
    // The caller's records may hold an earlier copy, so each is cleared before it is filled.
    copy.Reset();
    CBushou* commander = nullptr;
    for (CBushou* officer : source.slotBushou) {
      if (officer == nullptr) continue;
      // The first occupied slot supplies the commander, whose location and corps become the copy's
      // home and corps below.
      if (commander == nullptr) commander = officer;
      copy.Officers().push_back(officer);
    }
    // Integer division drops the remainder: a strength of 12,345 gives 123 soldiers.
    copy.SetSoldiers(source.strength / 100);
    std::uint32_t flags = copy.GetFlags();
    if ((source.flags & FieldBattleUnitInfo::kFlagCavalry) != 0) flags |= CButai::kFlagCavalry;
    if ((source.flags & FieldBattleUnitInfo::kFlagGuns) != 0) flags |= CButai::kFlagGuns;
    const CButai* from = IsActiveMapObject(source.source) ? source.source : nullptr;
    copy.SetProvisions(from != nullptr ? from->GetProvisions() : kUnknownProvisions);
    if (commander != nullptr) {
      CEntityRef origin;
      if (CMapObject* at = commander->GetLocationObject()) origin.SetMapObject(at);
      copy.SetHome(origin);
      copy.SetGundan(commander->GetGundan());
    }
    // The tribe serves as home only when the commander gave none, so it must be tested after the
    // block above.
    if (from != nullptr && from->GetKokujin() != nullptr && copy.GetHome().IsEmpty()) {
      CEntityRef tribe;
      tribe.SetKokujin(from->GetKokujin());
      copy.SetHome(tribe);
    }
    flags &= ~CButai::kFlagNotPlayerOrigin;
    if (source.side == 0) flags |= kFlagFieldBattleSide0;
    copy.SetFlags(flags);
    if (from != nullptr)
      for (CBushou* prisoner : from->Members()) copy.AddMember(prisoner);
    if (source.firstTarget != nullptr) copy.Destination().SetBattleUnit(source.firstTarget);
  }
}
