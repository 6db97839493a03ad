// Engagement queries and unit clusters of map objects.
#include "game/world/map/map_object_queries.h"

#include "game/army/butai.h"
#include "game/core/int_vec.h"
#include "game/core/map_point.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/voice_cues.h"
#include "game/world/world_accessors.h"
#include "game/world/world_contract.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Squared distance below which two lead units stand in one cluster (closer than 960).
constexpr std::int64_t kClusterReachSquared = 921599;
constexpr std::int32_t kClusterKeyDistanceMax = 32767;
// The distance outweighs the record id in a key as long as ids stay below this step.
constexpr std::int32_t kClusterKeyDistanceStep = 1024;
// Two differences of at most 32766 give a sum of squares of at most 2147221512, which still fits a
// signed 32-bit integer.
constexpr std::int32_t kClusterHalvingLimit = 32766;

// Tribe units, units without the lead flag and units that already have a combat target are left
// out of the clusters altogether.
bool IsClusterCandidate(const CMapObject* object) {
  const CButai* unit = AsButai(object);
  return unit != nullptr && !unit->IsKokujinSide() &&
         (unit->GetFlags() & kButaiFlagNodeLead) != 0 && unit->GetCombatTarget() == nullptr;
}

// The lowest key wins a cluster, so the unit nearest its target is preferred and the record id
// breaks ties. Unit 900 at distance 2 has key 2948 and beats unit 5 at distance 3 with key 3077. A
// unit without an active target gets the greatest distance.
std::int32_t ClusterKey(const CButai* unit) {
  const CMapObject* target = unit->GetEngageTarget();
  const std::int32_t d = IsActiveMapObject(target)
                             ? ClusterKeyDistance(unit->GetPosition(), target->GetPosition())
                             : kClusterKeyDistanceMax;
  return unit->GetIndex() + kClusterKeyDistanceStep * d;
}

// Orientation below this horizontal distance is the identity.
constexpr float kEffectMinDirection = 0.0000119f;
constexpr float kEffectTowardFallbackDistance = 300.0f;

// The object's world position when it is valid, displayed and within reach of the camera.
bool PlayablePosition(const CMapObject* object, float maxDistance, WorldPoint& at) {
  if (!IsActiveMapObject(object) || !object->IsDisplayed()) return false;
  // A limit of zero or less turns the distance test off, which PlayPositionalSound relies on.
  if (maxDistance > 0.0f && GetCameraDistance(object) > maxDistance) return false;
  return object->GetWorldPosition(at);
}

// The player's clan exists and is not hostile to the object.
bool IsFriendlyToPlayer(const CMapObject* object) {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (player == nullptr) return false;
  if (object->IsKyoten()) return !IsKyotenHostileTo(object, player);
  return !IsSeiryokuHostile(player, GetMapObjectClan(object));
}

}  // namespace

namespace {

// The grid is asked a little beyond the scan radius so that every object whose contact
// circle can meet the scan circle comes back.
constexpr std::int32_t kScanMargin = 128;

// The tribe itself is tested first, because the tribe-side branch below resolves its clan by a
// different call.
CSeiryoku* HostilityClanOf(const CMapObject* object) {
  if (IsKokujinProper(object)) return GetKokujinLeaningClan(object);
  return object->IsKokujinSide() ? GetKokujinHostilityClan(object) : GetMapObjectClan(object);
}

}  // namespace

bool IsHostileMapObject(const CMapObject* object, const CMapObject* other) {
  if (!IsActiveMapObject(object) || !IsActiveMapObject(other)) return false;
  const CSeiryoku* a = HostilityClanOf(object);
  const CSeiryoku* b = HostilityClanOf(other);
  // Two objects of the same clan, or both without one, are settled by the comparison and never
  // reach the clan rule.
  return a != b && IsSeiryokuHostile(a, b);
}

void CMapObject::ScanContacts() {
  // Both lists are written over the nodes of the old ones and then cut to what was found:
  // every unit scans at every step, mostly finding what it found the step before.
  auto neighbour = neighbours_.begin();
  auto hostile = hostileContacts_.begin();
  // With three old nodes and two finds, two nodes are overwritten and the third is cut at the end;
  // with four finds, the fourth is appended. The position must advance with each write, since it
  // also marks where the cut begins.
  const auto put = [](auto& list, auto& at, auto* object) {
    if (at != list.end())
      *at++ = object;
    else
      list.push_back(object);
  };
  // When the grid is not ready, both positions stay at the start, so the two erases below empty
  // the lists instead of keeping stale contacts.
  if (CMapObjectGrid& grid = GetMapObjectGrid(); grid.IsReady()) {
    const std::int32_t scanRadius = GetScanRadius();
    const MapPoint centre = GetCenter();
    const MapPoint at = GetPosition();
    // Nothing below moves an object or changes the grid.
    grid.VisitContacts(at, scanRadius + kScanMargin, centre, scanRadius, this, [&](CMapObject* q) {
      if (IsHostileMapObject(this, q)) {
        // Only army units are kept as hostile contacts, and a tribe's units never.
        CButai* unit = AsButai(q);
        // A hostile object that fails this test is dropped entirely: the return below keeps it out
        // of the neighbours too.
        if (unit != nullptr && !q->HasKokujinFlag()) put(hostileContacts_, hostile, unit);
        return;
      }
      // If either side carries the tribe flag, an object on exactly the same position is not a
      // neighbour. One unit of difference in a coordinate is enough to keep it.
      if ((HasKokujinFlag() || q->HasKokujinFlag()) && at == q->GetPosition()) return;
      put(neighbours_, neighbour, q);
    });
  }
  neighbours_.erase(neighbour, neighbours_.end());
  hostileContacts_.erase(hostile, hostileContacts_.end());
}

bool IsInKaisen(const CMapObject* object) {
  IWorldContract* contract = GetWorldContract();
  return object != nullptr && contract != nullptr && contract->IsInKaisen(object);
}

bool FindEngagementWith(const CMapObject* object, const CMapObject* other) {
  IWorldContract* contract = GetWorldContract();
  if (object == nullptr || contract == nullptr) return false;
  if (other == nullptr) {
    // Without a given partner the engage target stands in for it, and bases and tribes are turned
    // away before it is asked for.
    if (object->IsKyoten() || IsKokujinProper(object)) return false;
    other = object->GetEngageTarget();
    if (other == nullptr) return false;
  }
  return contract->FindCommonKaisen(object, other) != nullptr;
}

std::int32_t CollectEngagementPartners(const CMapObject* object, GameList<CMapObject*>& out) {
  // Clearing comes before the checks, so a null object or absent contract yields an empty list and
  // 0, not the caller's old entries.
  out.clear();
  IWorldContract* contract = GetWorldContract();
  if (object != nullptr && contract != nullptr) contract->CollectKaisenPartners(object, out);
  return static_cast<std::int32_t>(out.size());
}

// Counts units that have at least one other unit of the list within reach, each entry once however
// many are near. Units at x 0, 900 and 1800 on one row give 3, as the middle one supports both
// ends and is supported by them. Entries that are not army units neither count nor lend support.
std::int32_t CountSupportingUnits(const GameList<CMapObject*>& side) {
  constexpr std::int64_t kSupportReach = 960;
  std::int32_t count = 0;
  for (const CMapObject* unit : side) {
    if (!IsButaiObject(unit)) continue;
    const MapPoint p = unit->GetPosition();
    const bool supported = std::any_of(side.begin(), side.end(), [&](const CMapObject* other) {
      if (other == unit || !IsButaiObject(other)) return false;
      const MapPoint q = other->GetPosition();
      // Widening before the subtraction keeps both the difference and its square from overflowing
      // 32 bits.
      const std::int64_t dx = std::int64_t{p.x} - q.x;
      const std::int64_t dy = std::int64_t{p.y} - q.y;
      return dx * dx + dy * dy <= kSupportReach * kSupportReach;
    });
    if (supported) ++count;
  }
  return count;
}

std::int32_t ClusterKeyDistance(MapPoint a, MapPoint b) {
  std::int64_t ax = a.x, ay = a.y, bx = b.x, by = b.y;
  std::int32_t halvings = 0;
  // All four coordinates are halved together so that both differences keep one scale. A gap of
  // 40000 on one axis becomes 20000 after one halving; the root is shifted back to 40000 and then
  // capped at 32767.
  while (std::llabs(ax - bx) > kClusterHalvingLimit || std::llabs(ay - by) > kClusterHalvingLimit) {
    ax >>= 1;
    ay >>= 1;
    bx >>= 1;
    by >>= 1;
    ++halvings;
  }
  const std::int64_t dx = ax - bx;
  const std::int64_t dy = ay - by;
  const std::int64_t root =
      static_cast<std::int64_t>(battle_math::IntSqrt(static_cast<std::int32_t>(dx * dx + dy * dy)))
      << halvings;
  return static_cast<std::int32_t>(std::min<std::int64_t>(root, kClusterKeyDistanceMax));
}

// Each eligible unit gathers the others within its own reach, and one representative is counted
// unless a member was counted before. Reach is not carried on from neighbour to neighbour: for
// units at x 0, 900 and 1800, taken in that order, the result is 1 if the middle one has the
// lowest key, but 2 if the first has. The result can thus depend on the keys and on the order of
// the list.
std::int32_t CountButaiClusters(const GameList<CMapObject*>& list) {
  std::vector<const CButai*> eligible;
  for (const CMapObject* object : list)
    if (IsClusterCandidate(object)) eligible.push_back(AsButai(object));
  std::vector<const CButai*> counted;
  auto isCounted = [&](const CButai* unit) {
    return std::find(counted.begin(), counted.end(), unit) != counted.end();
  };
  std::vector<const CButai*> cluster;
  for (const CButai* s : eligible) {
    cluster.clear();
    for (const CButai* f : eligible) {
      if (f == s) continue;
      const CMapObject* gs = s->GetGroupLink();
      const CMapObject* gf = f->GetGroupLink();
      // Two different group links keep units apart at any distance; a unit without a link may join
      // either group.
      if (gf != nullptr && gs != nullptr && gf != gs) continue;
      // Units exactly 960 apart have a square of 921600 and fail here, though CountSupportingUnits
      // accepts that distance.
      if (SquaredDistance(s->GetPosition(), f->GetPosition()) <= kClusterReachSquared)
        cluster.push_back(f);
    }
    if (cluster.empty()) {
      // A unit listed twice skips itself by pointer and can arrive here twice, so the check keeps
      // it from being counted again.
      if (!isCounted(s)) counted.push_back(s);
      continue;
    }
    // The unit joins only after the test for an empty cluster, but before the counted check and
    // the choice, since it may itself be the representative.
    cluster.push_back(s);
    if (std::any_of(cluster.begin(), cluster.end(), isCounted)) continue;
    const CButai* best = cluster.front();
    std::int32_t bestKey = ClusterKey(best);
    for (const CButai* m : cluster) {
      const std::int32_t key = ClusterKey(m);
      // The strict comparison keeps the earlier member on equal keys.
      if (key < bestKey) {
        best = m;
        bestKey = key;
      }
    }
    counted.push_back(best);
  }
  return static_cast<std::int32_t>(counted.size());
}

float GetCameraDistance(const CMapObject* object) {
  // The largest float stands for no usable distance, so an ordinary range limit rejects the object
  // without a separate test.
  constexpr float kFar = std::numeric_limits<float>::max();
  if (!IsActiveMapObject(object) || !object->IsDisplayed()) return kFar;
  ISimMapView& view = GetSimMapView();
  if (object->IsButai()) return view.GetButaiCameraDistance(object);
  WorldPoint at;
  return object->GetWorldPosition(at) ? view.GetCameraDistance(at) : kFar;
}

void PlayEffectAt(const CMapObject* object, std::int32_t effect, float maxDistance) {
  WorldPoint at;
  if (PlayablePosition(object, maxDistance, at))
    GetSimMapView().PlayEffect(effect, at, nullptr, 1.0f);
}

void PlayEffectToward(const CMapObject* object, const CMapObject* other, std::int32_t effect,
                      float maxDistance) {
  WorldPoint to;
  if (!IsActiveMapObject(other) || !other->GetWorldPosition(to)) {
    // Without a usable target position the effect plays undirected, and the fixed fallback
    // distance replaces the caller's maxDistance.
    PlayEffectAt(object, effect, kEffectTowardFallbackDistance);
    return;
  }
  WorldPoint at;
  if (!PlayablePosition(object, maxDistance, at)) return;
  // Only x and z enter the direction, so a height difference neither tilts nor shortens it.
  // Differences of 3 and 4 have length 5 and give the direction 0.6, 0.8.
  const float dx = to.x - at.x;
  const float dz = to.z - at.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Returning here also avoids a division by zero when both objects share one horizontal position.
  if (length < kEffectMinDirection) {
    GetSimMapView().PlayEffect(effect, at, nullptr, 1.0f);
    return;
  }
  const float direction[2] = {dx / length, dz / length};
  GetSimMapView().PlayEffect(effect, at, direction, 1.0f);
}

// The friendliness test dereferences the object, so it must stay behind the position check, which
// has already turned away null and inactive objects.
void PlaySoundAt(const CMapObject* object, std::int32_t sound, float maxDistance) {
  WorldPoint at;
  if (PlayablePosition(object, maxDistance, at))
    GetSimMapView().PlaySound(sound, at, IsFriendlyToPlayer(object));
}

void PlayPositionalSound(const CMapObject* object, std::int32_t sound) {
  WorldPoint at;
  if (PlayablePosition(object, 0.0f, at)) GetSimMapView().PlayPositionalSound(sound, at);
}

void PlayMapEventVoice(const MapEventVoice& event) {
  ISimMapView& view = GetSimMapView();
  WorldPoint at;
  // Types 1 and 2 are spoken by an officer at the object's position, types 3 and 4 are system cues
  // without a place, and other types stay silent.
  switch (event.type) {
    case 1:
      if (IsActiveMapObject(event.object) && IsValidRecord(event.officer) &&
          event.object->GetWorldPosition(at))
        PlayMapVoiceCue(view, BushouVoiceCue::k6, event.officer, at);
      break;
    case 2: {
      // The speaker is the object's leader; the event's own officer is not read for this type. A
      // null object leaves the leader null, so the validity check also guards the position call
      // after it.
      const CBushou* leader = event.object != nullptr ? event.object->GetLeader() : nullptr;
      if (IsValidRecord(leader) && event.object->GetWorldPosition(at))
        PlayMapVoiceCue(view, BushouVoiceCue::k20, leader, at);
      break;
    }
    case 3:
      PlayMapSystemVoiceCue(view, SystemVoiceCue::k12);
      break;
    case 4:
      PlayMapSystemVoiceCue(view, SystemVoiceCue::k10);
      break;
    default:
      break;
  }
}

void PlayBushouBattleVoice(const CBushou* officer) {
  const std::int32_t line = DrawBushouBattleVoiceLine(officer);
  if (line >= 0) GetSimPresentation().PlayBushouVoice(officer, line);
}
