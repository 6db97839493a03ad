// The operations used when army units meet, and the two geometric queries over segments.
#include "game/army/unit_encounter.h"

#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/army/butai.h"
#include "game/army/butai_services.h"
#include "game/army/route_search.h"
#include "game/army/trespass.h"
#include "game/army/unit_action_handlers.h"
#include "game/army/unit_mode.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/record_table.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Works out what follows when army units come together. ScanEncounters walks a unit's hostile
// contacts, keeps those it really meets, and either tells them of the unit or, after
// DeclineEncounter and a hostility test, pushes an engagement onto the unit's action stack.
// DeclineEncounter puts the unit of the player's own corps first for EncDeclineOrdered, whose
// trespass question can change the very relation that the hostility test reads. Posture changes go
// through the same action stack, while the geometric queries at the end depend on their arguments
// alone.
constexpr std::uint8_t kEncEncounterEngage = 4;
// The march state of a unit heading for its goal base.
constexpr std::uint8_t kEncMarchStateToGoal = 2;

bool EncIsOwnCorpsUnit(const CButai* unit) { return unit != nullptr && unit->IsPlayerDirect(); }

// The base the unit stands at, when any.
const CKyoten* EncLocationKyoten(const CButai* unit) {
  const CMapGraphElement* element = unit->GetCurrentElement();
  return element != nullptr ? element->GetKyoten() : nullptr;
}

// A unit sent from a base of the player's main corps, in no corps plan, that heads for
// (or, without a destination, stands at) a place of the clan meant to meet it.
bool EncMeantToMeet(const CButai* p, const CSeiryoku* clan) {
  // A unit without a home base, or whose home base has no corps, is not meant to meet anyone.
  const CKyoten* home = p->GetHomeKyoten();
  const CGundan* homeCorps = home != nullptr ? home->GetGundan() : nullptr;
  if (homeCorps == nullptr || !homeCorps->IsPlayerLordCorps()) return false;
  const CMapObject* headedFor = p->Destination().GetMapObjectOrNetwork();
  // A destination that is empty or resolves to no object falls back to the base the unit stands
  // at; with neither, the answer is false.
  if (p->Destination().IsEmpty() || headedFor == nullptr) headedFor = EncLocationKyoten(p);
  return headedFor != nullptr && headedFor->GetSeiryoku() == clan;
}

// Q heads for a base the player's clan defends for Q's goal's clan, or for one of the
// player's clan's reinforcement targets.
bool EncGoalIsPlayersCommitment(const CSeiryoku* player, const CKyoten* goal) {
  if (goal == nullptr) return false;
  const CSeiryoku* goalClan = goal->GetSeiryoku();
  // The clan index only selects the entry; the commitment counts when that entry is this very
  // base, not another base of the same clan.
  if (goalClan != nullptr && player->GetEngunDefence(goalClan->GetIndex()) == goal) return true;
  // The goal is known to be non-null here, so a target slot that yields null cannot match it.
  for (std::int32_t i = 0; i < CSeiryoku::kCount; ++i)
    if (player->GetEngunTarget(i) == goal) return true;
  return false;
}

// The decline rule with P of the player's own corps and Q of another clan.
bool EncDeclineOrdered(CButai* p, CButai* q) {
  if (!EncIsOwnCorpsUnit(p) || q == nullptr || q->IsPlayerClan()) return false;
  if ((p->GetOrderFlags() & CButai::kOrderCorpsPlan) != 0) return false;
  CSeiryoku* player = GetPlayerSeiryoku();
  CSeiryoku* clan = q->GetSeiryoku();
  if (!IsValidRecord(clan) || clan == player || !IsValidRecord(player)) return false;
  if (GetAttitudeToPlayer(clan) == GaikouStance::Danzetsu) return false;
  // The trespass question was answered for this clan a short while ago.
  if (clan->GetCountdown() > 0) return false;
  // Hostility has to exist before the question is asked, otherwise a false result at the end would
  // not show that the question changed anything.
  if (!CheckSeiryokuHostility(clan, player, false, nullptr)) return false;
  if (EncMeantToMeet(p, clan)) return false;
  const CKyoten* goal = q->UnitGoal().GetKyotenRaw();
  if (EncGoalIsPlayersCommitment(player, goal)) return false;
  const CKyoten* pBase = EncLocationKyoten(p);
  // An enemy heading for a base of the same clan that owns the base P stands at is not declined,
  // and no question is asked.
  if (q->GetMissionKind() == kEncMarchStateToGoal && goal != nullptr && pBase != nullptr &&
      goal->GetSeiryoku() == pBase->GetSeiryoku()) {
    return false;
  }
  ConfirmTrespassForObject(q, p, false);
  // The same test as before the question: the meeting is declined only if hostility held then and
  // is gone now.
  return !CheckSeiryokuHostility(clan, player, false, nullptr);
}

// The first operand of each difference is widened, so subtraction and multiplication run in 64
// bits. The sign depends on the side of the line the point lies on; LineDistance drops it.
std::int64_t EncounterCross(MapPoint point, MapPoint origin, MapPoint end) {
  return (std::int64_t{point.y} - origin.y) * (std::int64_t{end.x} - origin.x) -
         (std::int64_t{end.y} - origin.y) * (std::int64_t{point.x} - origin.x);
}

}  // namespace

bool ScanEncounters(CButai& unit, bool notify) {
  if (unit.GetPosture() == kModeSiege) return false;
  GameList<CButai*>& listed = unit.HostileContacts();
  if (listed.empty()) return false;
  bool told = false;
  // The iterator is advanced by hand in each branch, because erasing a declined unit already
  // yields the next position.
  for (auto it = listed.begin(); it != listed.end();) {
    CButai* other = *it;
    // A scan with notify sets this flag on a unit that has told others, so such a unit is passed
    // over when another unit scans.
    if (other == nullptr || other == &unit || other->HasFlags(CButai::kFlagPursued)) {
      ++it;
      continue;
    }
    CEntityRef self;
    self.SetButai(&unit);
    // Any one of three signs is enough: a recorded contact, a shared map element or an existing
    // engagement. The null test keeps two units that both lack an element from counting as met.
    const bool meets = other->HasContact(self) ||
                       (other->GetCurrentElement() != nullptr &&
                        other->GetCurrentElement() == unit.GetCurrentElement()) ||
                       FindEngagementWith(&unit, other);
    if (!meets) {
      ++it;
      continue;
    }
    if (notify) {
      if (!RouteTouchesUnit(unit.GetRoute(), other, true, false)) {
        CEntityRef met;
        met.SetButai(&unit);
        other->Contacts().push_back(met);
        told = true;
      }
      ++it;
      continue;
    }
    // A unit already in a battle that this one cannot join stays listed and is looked at again in
    // the next scan.
    const CKaisen* kaisen = FindKaisenOf(other, false);
    if (kaisen == nullptr || kaisen->CanJoin(&unit)) {
      if (DeclineEncounter(&unit, other)) {
        // Dropping the declined unit from the list keeps later scans from raising the same meeting
        // while it stays off.
        it = listed.erase(it);
        continue;
      }
      // A listed unit may belong to a clan that is not hostile now, so the relation is read again
      // before engaging. The scan ends at the first push, so one call adds at most one engagement.
      if (CheckSeiryokuHostility(other->GetSeiryoku(), unit.GetSeiryoku(), false, nullptr)) {
        CEntityRef target;
        target.SetButai(other);
        unit.Actions().Push(kEncEncounterEngage, target, 0);
        return true;
      }
    }
    ++it;
  }
  if (told) unit.SetFlags(unit.GetFlags() | CButai::kFlagPursued);
  return told;
}

bool DeclineEncounter(CButai* a, CButai* b) {
  if (a == nullptr || b == nullptr) return false;
  if (EncIsOwnCorpsUnit(a)) return EncDeclineOrdered(a, b);
  if (EncIsOwnCorpsUnit(b)) return EncDeclineOrdered(b, a);
  return false;
}

// Explicit requests win in the order march, fight, siege; the automatic choice is consulted only
// without one. With reevaluate set, that choice gives idle while its countdown runs, which leaves
// the posture as it is.
bool UpdateMoveMode(CButai& unit, bool reevaluate) {
  std::int32_t mode = kModeIdle;
  if (unit.HasFlags(CButai::kFlagPosture1))
    mode = kModeMarch;
  else if (unit.HasFlags(CButai::kFlagPosture0))
    mode = kModeFight;
  else if (unit.HasFlags(CButai::kFlagPosture2))
    mode = kModeSiege;
  else if (unit.HasFlags(CButai::kFlagPostureHold))
    mode = GetButaiMode(unit, reevaluate);
  if (mode == kModeIdle) return false;
  // A request is used up even when the unit already has that posture. The hold flag stays, so the
  // automatic choice goes on working in later calls.
  unit.SetFlags(unit.GetFlags() &
                ~(CButai::kFlagPosture0 | CButai::kFlagPosture1 | CButai::kFlagPosture2));
  if (mode == unit.GetPosture()) return false;
  // The old posture has to be saved before the next call overwrites it.
  unit.SetPostureState(unit.GetPosture());
  unit.SetPosture(static_cast<std::uint8_t>(mode));
  unit.Actions().Push(8, CEntityRef(), 0);
  if (IButaiServices* services = GetButaiServices()) services->NoteUnitMoved(&unit);
  unit.ReRegisterAtNode();
  return true;
}

void NoteUnitsMet(CButai& unit, const CEntityRef& reference) {
  CMapObject* object = reference.GetMapObjectDirect();
  // Meetings with a tribe on either side leave relations and flags untouched.
  if (unit.IsKokujinSide() || object == nullptr || object->IsKokujinSide()) return;
  CSeiryoku* own = unit.GetSeiryoku();
  CSeiryoku* other = object->GetSeiryoku();
  CSeiryoku* player = GetPlayerSeiryoku();
  if (IsValidRecord(own) && IsValidRecord(other) && player != nullptr) {
    // Whichever side is the player's, the attitude refreshed is that of the clan opposite.
    if (own == player) RefreshAttitudeToPlayer(other, true, false, false);
    if (other == player) RefreshAttitudeToPlayer(own, true, false, false);
  }
  // The flag comes off the unit facing the player's clan; if the player's unit met something other
  // than a unit, nothing is cleared.
  if (unit.IsPlayerClan()) {
    if (CButai* met = AsButai(object))
      met->SetFlags(met->GetFlags() & ~CButai::kFlagNotPlayerOrigin);
  } else if (object->IsPlayerClan()) {
    unit.SetFlags(unit.GetFlags() & ~CButai::kFlagNotPlayerOrigin);
  }
}

std::int32_t LineDistance(MapPoint point, MapPoint origin, MapPoint end, std::uint16_t length) {
  // Coincident points in the map data make zero-length segments: the distance to the
  // origin then stands in.
  if (length == 0) {
    const double dx = static_cast<double>(point.x) - origin.x;
    const double dy = static_cast<double>(point.y) - origin.y;
    // Clamping comes before the cast, since converting a double beyond the 32-bit range is
    // undefined. An offset of 3 and 4 gives 5.
    return static_cast<std::int32_t>(std::min(std::floor(std::sqrt(dx * dx + dy * dy)),
                                              double{std::numeric_limits<std::int32_t>::max()}));
  }
  // This measures to the endless line through the segment, not to its ends. With origin (0,0), end
  // (10,0) and length 10, the point (50,4) gives 40 / 10 = 4, though it lies far past the end. The
  // division rounds down.
  const std::int64_t cross = std::llabs(EncounterCross(point, origin, end));
  return static_cast<std::int32_t>(cross / length);
}

MapPoint NearestSegment(MapPoint point, const EncounterSegment* segments, std::int32_t count) {
  MapPoint best = point;
  std::int32_t bestDistance = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t i = 0; i < count; ++i) {
    const EncounterSegment& segment = segments[i];
    const std::int32_t d = LineDistance(point, segment.origin, segment.end, segment.length);
    // The strict comparison keeps the earlier segment on ties. With a count of zero the array is
    // not read, so it may be null.
    if (d < bestDistance) {
      bestDistance = d;
      best = segment.end;
    }
  }
  return best;
}

// The pointer refers to the list's own element and must not be kept once that waypoint is removed.
const CEntityRef* GetFirstWaypoint(CButai& unit) {
  return unit.Waypoints().empty() ? nullptr : &unit.Waypoints().front();
}

// The result is the unit's own list, not a copy, so changes made through it change the unit.
GameList<CEntityRef>* GetRouteConstraintsOf(CButai& unit) {
  if (!unit.IsPlayerDirect() || unit.HasFlags(CButai::kFlagKeepConstraints))
    return &unit.RouteConstraints();
  return nullptr;
}

CKyoten* GetKyotenOfRef(const CEntityRef& reference) { return reference.GetKyotenRaw(); }
