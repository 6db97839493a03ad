// A battle unit's walk: steering toward its destination at a limited turn rate, the step its
// formation state, speed, darkness and ground allow, the push away from friends, the tests
// that refuse a step into friends, impassable ground or the other side's cells, and
// re-forming on arrival. Also the unit's choice of target and its footprint geometry.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"

#include <algorithm>
#include <cstdlib>

using battle_math::IntVec;

namespace {

// While this effect runs, MoveSteer turns toward a target only if the first waypoint names one; it
// no longer looks for one nearby.
constexpr std::uint32_t kStopLockEffect = 8;
// A unit under this effect keeps its heading and walks straight ahead of it instead of toward its
// destination.
constexpr std::uint32_t kNoSteerEffect = 9;
constexpr std::uint32_t kHoldHeadingEffectA = 14;
constexpr std::uint32_t kHoldHeadingEffectB = 15;
// Cancels the dusk slowdown in MoveStepLength, but not the one for darkness.
constexpr std::uint32_t kMoveNightSightEffect = 28;
constexpr std::int32_t kMoveDarkLight = 3;
constexpr std::int32_t kMoveDuskLight = 2;
// A turn wider than about 109.5 degrees: the dot product of two Q15 directions below this.
constexpr std::int64_t kReversalDot = -0x15555555;
// Closer than one cell the unit keeps its desired heading.
constexpr std::int64_t kSteerNear = 0x100000;
// Enemy units farther than 16 cells are no target.
constexpr std::int64_t kTargetRange = 0x10000000;
// Squared distance of two cells (2048 * 2048): TargetNear treats a point closer than this as the
// unit's own place.
constexpr std::int64_t kTargetNearPoint = 0x400000;
constexpr std::uint8_t kMoveCellImpassable = 0x20;
// The rotations tried for a stand-off point whose first place is taken: 45 degrees either
// way, then square to either side.
constexpr IntVec kStandOffTurns[4] = {{23265, 23265}, {23265, -23265}, {0, 32768}, {0, -32768}};

IntVec MoveAdd(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }
IntVec MoveSub(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }
// The factors are widened before multiplying: two map differences of 50000 already give
// 2500000000, too much for 32 bits.
std::int64_t MoveDot(IntVec a, IntVec b) {
  return std::int64_t{a.x} * b.x + std::int64_t{a.y} * b.y;
}
std::int64_t MoveCross(IntVec a, IntVec b) {
  return std::int64_t{a.x} * b.y - std::int64_t{a.y} * b.x;
}
// v at length t (v's own length measured), or v itself when it is zero.
IntVec MoveAtLength(IntVec v, std::int32_t t) {
  if (v.x == 0 && v.y == 0) return v;
  return battle_math::ScaledIntVec(v, t, battle_math::IntVecLength(v));
}
IntVec MoveDirection(IntVec v) { return MoveAtLength(v, battle_math::kQ15One); }

// Reach in map units, with 0x3000 (twelve cells of 1024) at 100 percent; an areaPercent of 50
// gives 6144, six cells.
std::int32_t MoveReach(std::int32_t areaPercent) { return areaPercent * 0x3000 / 100; }

// Concealment counts as gone, so a waypoint naming a unit that conceals itself is dropped the next
// time GetDestination runs.
bool MoveTargetGone(const CKaisenButai& unit) {
  return !unit.IsActive() || unit.IsOutOfPlay() || (unit.flags & kUnitConcealed) != 0;
}

// A point for which the terrain has no cell counts as passable here; keeping units on the map is
// left to ClampToInset.
bool MoveCellBlocked(IntVec point) {
  const std::uint16_t cell = CKaisenOccupancyGrid::CellOf(point);
  const KaisenTerrainCell* terrain = GetUnitManager().Terrain().CellAtIndex(cell);
  return terrain != nullptr && (terrain->flags & kMoveCellImpassable) != 0;
}

// Gives the place this sub-unit's slot would have if the unit stood at the given pose. Nothing is
// moved, so BlockedAt can try poses with it before MoveStep commits to one.
IntVec MoveSlotPoint(const CKaisenButai& unit, const CKaisenSubUnit& s, IntVec at, IntVec facing) {
  IntVec out{};
  GetArranger().SlotPoint(&out, at, facing, unit.index, unit.formation, s.slotNumber, {0, 0});
  return out;
}

// A battle with castle structures keeps stand-off points farther from the border.
std::int32_t MoveCastleMargin() { return GetUnitManager().castleStructures != nullptr ? 4 : 2; }

// The nearest castle core with strength held by the other side within reach of a point,
// by squared distance / 0x400000 (the first of equal values).
CKaisenObject* MoveNearestEnemyCore(std::int32_t side, IntVec from, std::int64_t reach) {
  const IKaisenCastleStructures* cores = GetUnitManager().castleStructures;
  if (cores == nullptr) return nullptr;
  CKaisenObject* best = nullptr;
  std::uint32_t bestKey = 0;
  for (std::int32_t i = 0; i < cores->CoreCount(); ++i) {
    CKaisenObject* core = cores->CoreAt(i);
    if (core == nullptr || cores->CoreStrength(core) <= 0 || cores->CoreSide(core) == side)
      continue;
    const std::int64_t d = battle_math::SquaredDistance(*core->GetPosition(), from);
    if (d > reach * reach) continue;
    // Dividing by 0x400000 makes coarse bands: cores 1000 and 2000 units away both get key 0, and
    // the one with the lower index wins although it may be farther.
    const auto key = static_cast<std::uint32_t>(d / 0x400000);
    if (best == nullptr || key < bestKey) {
      best = core;
      bestKey = key;
    }
  }
  return best;
}

// The waypoints GetDestination would drop (reached, or naming a target gone from play) come
// first in the list; this finds the first that stays and the destination it gives.
struct MoveDestinationPeek {
  // Null when no waypoint stays; the destination is then the unit's own position and
  // GetDestination empties the list.
  const CKaisenButai::WaypointList::Node* live = nullptr;
  IntVec destination = kKaisenNoPoint;
};

// Picks where to walk when the waypoint names a unit. The approach point is the nearest of the
// target's centre, box corners and front and rear anchors. From there the function either goes
// straight in, stays where it is, or backs off toward the walker by a stand-off length, trying
// turned places when the first is refused.
IntVec MoveStandOff(const CKaisenButai& unit, const CKaisenButai& t) {
  const IntVec candidates[7] = {
      t.position,
      t.boxes[0].corner,
      MoveAdd(t.boxes[0].corner, t.boxes[0].sideA),
      MoveAdd(t.boxes[0].corner, t.boxes[0].sideB),
      MoveAdd(MoveAdd(t.boxes[0].corner, t.boxes[0].sideA), t.boxes[0].sideB),
      t.FrontAnchor(),
      t.RearAnchor(),
  };
  IntVec approach = candidates[0];
  std::int64_t best = battle_math::SquaredDistance(unit.position, approach);
  for (const IntVec& c : candidates) {
    const std::int64_t d = battle_math::SquaredDistance(unit.position, c);
    if (d < best) {
      best = d;
      approach = c;
    }
  }
  const bool hold1 = (unit.flags & kUnitHold1) != 0;
  const bool hold2 = (unit.flags & kUnitHold2) != 0;
  bool ok = false;
  // With kUnitHold1 set, ok stays false, so such a unit closes in on the approach point unless
  // kUnitHold2 is set as well. Otherwise ok means the target is already engaged or the line to it
  // yields an empty unit mask.
  if (!hold1) {
    for (const auto* n = unit.EngagedList().Head(); n != nullptr; n = n->next)
      if (n->payload.unit == &t) ok = true;
    if (!ok) {
      std::uint32_t mask = 0;
      GetOccupancyGrid().UnitMaskOnLine(&mask, unit.position, approach, unit.side, false, false,
                                        nullptr, &unit);
      ok = mask == 0;
    }
  }
  const auto* tFirst = t.waypoints.Head();
  // A side 1 unit that could stand off waits in place when the target's first waypoint names this
  // very unit: the target is already coming, unless it has kUnitHold1.
  if (unit.side == 1 && ok && !hold2 && (t.flags & kUnitHold1) == 0 && tFirst != nullptr &&
      tFirst->payload.targetUnit == &unit)
    return unit.position;
  if (!hold2 && !ok) return approach;
  // The stand-off length comes from the target's reach under kUnitHold2, otherwise from the unit's
  // own. With areaPercent 100 that is 12288 * 5 / 4 = 15360 (15 cells) or 12288 * 2 / 3 = 8192 (8
  // cells).
  const std::int32_t e =
      hold2 ? MoveReach(t.areaPercent) * 5 / 4 : MoveReach(unit.areaPercent) * 2 / 3;
  // The offset points from the approach point back to the walker, so a unit already closer than
  // the stand-off length is sent backward: at 3 cells with a length of 8, the point lies 5 cells
  // behind it.
  const IntVec offset = MoveAtLength(MoveSub(unit.position, approach), e);
  const CKaisenButaiManager& manager = GetUnitManager();
  const std::int32_t margin = MoveCastleMargin();
  const CKaisenTerrainGrid& terrain = manager.Terrain();
  const std::int32_t other = unit.side ^ 1;
  // A place passes when it is clear of the border and the other side does not hold its cell. The
  // flag reports the border alone, because the next step treats that refusal differently from an
  // occupied cell.
  auto passes = [&](IntVec candidate, bool* blocked) {
    *blocked = terrain.IsNearBorder(candidate, margin, nullptr) != 0;
    return !*blocked &&
           GetOccupancyGrid().CellOccupied(other, CKaisenOccupancyGrid::CellOf(candidate)) == 0;
  };
  bool blocked = false;
  const IntVec first = MoveAdd(approach, offset);
  if (passes(first, &blocked)) return first;
  // Side 0 gives up the stand-off when the border spoils its first place and walks straight in;
  // side 1 goes on to the turned places. An occupied cell sends both sides on to them.
  if (blocked && unit.side == 0) return approach;
  for (const IntVec& turn : kStandOffTurns) {
    const IntVec candidate = MoveAdd(approach, battle_math::RotateIntVec(offset, turn));
    if (passes(candidate, &blocked)) return candidate;
  }
  return approach;
}

// Works out the destination without touching the list, so PushFromFriends can also ask it about
// other units from a const method. GetDestination does the dropping.
MoveDestinationPeek MovePeekDestination(const CKaisenButai& unit) {
  MoveDestinationPeek peek;
  for (const auto* node = unit.waypoints.Head(); node != nullptr; node = node->next) {
    const KaisenWaypoint& w = node->payload;
    if (w.targetUnit != nullptr) {
      // A waypoint naming a unit stays for as long as the target is in play and unconcealed, even
      // when the stand-off point is the unit's own position; points and objects are dropped once
      // reached.
      if (MoveTargetGone(*w.targetUnit)) continue;
      peek.live = node;
      peek.destination = MoveStandOff(unit, *w.targetUnit);
      return peek;
    }
    if (w.targetObject != nullptr) {
      const IntVec at = *w.targetObject->GetPosition();
      if (at == unit.position) continue;
      peek.live = node;
      peek.destination = at;
      return peek;
    }
    // A point equal to the invalid point leads nowhere: it is dropped like a reached one.
    if (w.point == unit.position || w.point == kKaisenNoPoint) continue;
    peek.live = node;
    peek.destination = w.point;
    return peek;
  }
  peek.destination = unit.position;
  return peek;
}

// Appends a waypoint; a full list has its last one overwritten.
void MovePutWaypoint(CKaisenButai::WaypointList& list, const KaisenWaypoint& waypoint) {
  auto* node = list.IsFull() ? list.Tail() : list.Take(true);
  if (node != nullptr) node->payload = waypoint;
}

}  // namespace

// ---- destination and targets

IntVec CKaisenButai::GetDestination() {
  // Peek first, then unlink from the head until the live node is reached. With no live node the
  // loop empties the whole list.
  const MoveDestinationPeek peek = MovePeekDestination(*this);
  while (waypoints.Head() != nullptr && waypoints.Head() != peek.live)
    waypoints.Unlink(waypoints.Head());
  return peek.destination;
}

// The first waypoint's target is returned without testing whether it is still in play. MoveStep
// calls GetDestination before steering, so targets gone from play have been dropped by then.
CKaisenObject* CKaisenButai::CurrentTarget() const {
  if (const auto* first = waypoints.Head()) {
    if (first->payload.targetObject != nullptr) return first->payload.targetObject;
    if (first->payload.targetUnit != nullptr) return first->payload.targetUnit;
  }
  return TargetNearFrom(position, false);
}

// Within two cells of the unit its ordered target counts; for a point farther off the search
// starts from that point, ignores the waypoints and takes concealed enemies too.
CKaisenObject* CKaisenButai::TargetNear(IntVec point) const {
  if (battle_math::SquaredDistance(point, position) < kTargetNearPoint) return CurrentTarget();
  return TargetNearFrom(point, true);
}

CKaisenObject* CKaisenButai::TargetNearFrom(IntVec from, bool withConcealed) const {
  const CKaisenButaiManager& manager = GetUnitManager();
  // A castle core within the unit's reach beats every enemy unit, however near that unit is. Cores
  // are limited by the unit's reach, units by the fixed 16 cells.
  if (CKaisenObject* core = MoveNearestEnemyCore(side, from, MoveReach(areaPercent))) return core;
  CKaisenButai* best = nullptr;
  std::uint32_t bestKey = 0;
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* u = node->payload;
    if (u->side == side || !u->IsActive() || u->IsOutOfPlay()) continue;
    if (!withConcealed && (u->flags & kUnitConcealed) != 0) continue;
    // Measured to AimPoint rather than the unit's centre, so a concealed side 1 unit is judged at
    // its home point and does not give its real place away.
    const std::int64_t d = battle_math::SquaredDistance(u->AimPoint(), from);
    if (d > kTargetRange) continue;
    // The distance band leads the key; below it the battle AI's evaluation (the lower
    // wins among enemies of one band).
    const std::uint32_t key =
        (static_cast<std::uint32_t>(std::min<std::int64_t>(d / 0x1000000, 15)) << 28) +
        (static_cast<std::uint32_t>(KaisenAiEvalA(u->index)) & 0x0FFFFFFFu);
    // The band sits in the top four bits and so outweighs any evaluation. Bands are steps of 4096
    // squared: 3 cells away is band 0, 5 cells is 26214400 / 16777216 = band 1. Exactly 16 cells
    // would give 16 and is capped at 15 to fit. Equal keys keep the unit found first.
    if (best == nullptr || key < bestKey) {
      best = u;
      bestKey = key;
    }
  }
  return best;
}

// ---- the walk

namespace {

// The direction the unit wants to face: its forced direction, its desired heading near the
// destination or toward it, and toward its current target when it has one.
IntVec MoveSteer(CKaisenButai& u, IntVec dest) {
  IntVec s = u.heading;
  if (u.IsEffectActive(kHoldHeadingEffectA) || u.IsEffectActive(kHoldHeadingEffectB)) {
    s = u.heading;
  } else if (u.forcedDirection != kKaisenNoPoint) {
    s = u.forcedDirection;
  } else if (battle_math::SquaredDistance(dest, u.position) < kSteerNear) {
    s = u.desiredHeading;
  } else {
    // Remembered so that the unit keeps this heading over the last cell, where the direction to
    // the destination would swing wildly with each small step.
    u.desiredHeading = MoveDirection(MoveSub(dest, u.position));
    s = u.desiredHeading;
  }
  const auto* first = u.waypoints.Head();
  const bool namesTarget = first != nullptr && (first->payload.targetUnit != nullptr ||
                                                first->payload.targetObject != nullptr);
  if (u.IsEffectActive(kStopLockEffect) && !namesTarget) return s;
  CKaisenObject* r = u.CurrentTarget();
  if (r == nullptr) return s;
  const IntVec toward = MoveSub(*r->GetPosition(), u.position);
  // A target on exactly the unit's position gives no direction, so the one found above stands.
  if (toward.x != 0 || toward.y != 0) s = MoveDirection(toward);
  // Facing an engaged enemy is stored as the forced direction and holds in later updates even when
  // that enemy is no longer the target, until another value is set or ClearWaypoints resets it.
  for (const auto* n = u.EngagedList().Head(); n != nullptr; n = n->next)
    if (n->payload.unit == r) u.forcedDirection = s;
  return s;
}

// The heading after one update's turn toward s, at the rate the speed and size allow; a
// reversal first turns toward the side nearer the current heading.
IntVec MoveTurn(const CKaisenButai& u, IntVec s) {
  // Steering straight at the opposite direction would only shorten the heading vector, and
  // restoring its length would give the old heading again: the unit would never turn. Aiming at a
  // perpendicular first gets it moving round.
  if (MoveDot(s, u.heading) < kReversalDot) {
    const IntVec left{-s.y, s.x};
    const IntVec right{s.y, -s.x};
    s = battle_math::SquaredDistance(left, u.heading) <
                battle_math::SquaredDistance(right, u.heading)
            ? left
            : right;
  }
  std::int32_t count = 0;
  u.CountSubUnits(&count, nullptr);
  // Bigger units turn more slowly: 96 sub-units give 123 + 184 = 307, none give 184.
  const std::int32_t divisor = count * 123 / 96 + 184 > 0 ? count * 123 / 96 + 184 : 184;
  // The rate is the length of the chord the heading may move in one update, in Q15. At 100 percent
  // speed with 96 sub-units it is 224 * 1024 / 307 = 747, about 1.3 degrees; speeds outside 100 to
  // 150 percent change nothing further.
  const std::int32_t rate = std::clamp(u.speedPercent, 100, 150) * 224 / 100 * 1024 / divisor;
  const IntVec turn = MoveSub(s, u.heading);
  const IntVec turned =
      battle_math::IntVecLength(turn) > rate ? MoveAdd(u.heading, MoveAtLength(turn, rate)) : s;
  // Adding a chord leaves the vector slightly off unit length, so it is brought back to Q15 length
  // before it becomes the heading.
  return MoveDirection(turned);
}

// The unit's step this update: its base step under slow march, darkness and the ground,
// times the move speed.
std::int32_t MoveStepLength(const CKaisenButai& u) {
  const std::int32_t o = u.BaseStep(nullptr, nullptr);
  const std::int32_t q = o / 4;
  std::int32_t w = (u.flags & kUnitSlowMarch) != 0 ? q : o;
  const std::int32_t light = GetUnitManager().lightPreset;
  if (light == kMoveDarkLight ||
      (light == kMoveDuskLight && !u.IsEffectActive(kMoveNightSightEffect)))
    w = w * 4 / 5;
  if ((u.flags & kUnitInWater) != 0)
    w /= 3;
  else if ((u.flags & kUnitOnRough) != 0)
    w = w * 3 / 4;
  // A quarter of the base step is the floor. For a base of 400 in darkness and water, 320 / 3 =
  // 106 stands; under slow march 100 falls to 80 and then 26, and is lifted back to 100. At 100
  // percent speed moveSpeed is 64, so 400 becomes 25 units an update.
  return std::abs(std::max(q, w)) * u.moveSpeed / 1024;
}

struct MoveAdvance {
  IntVec position;
  bool arrived;
};

// One step toward the aim (the destination, or four cells ahead for a unit that cannot
// steer), then pushed away from overlapping friends by the same length.
MoveAdvance MoveAdvanceToward(const CKaisenButai& u, IntVec dest, IntVec newHeading,
                              bool cannotSteer) {
  MoveAdvance out{u.position, false};
  const std::int32_t step = MoveStepLength(u);
  if (step <= 0) return out;
  IntVec aim = dest;
  if (cannotSteer) {
    aim =
        MoveAdd(u.position, {static_cast<std::int32_t>(std::int64_t{newHeading.x} * 4096 / 32768),
                             static_cast<std::int32_t>(std::int64_t{newHeading.y} * 4096 / 32768)});
    // An out-of-play unit skips this clamp, so its aim may lie closer to the border than the inset
    // allows or beyond it.
    if (!u.IsOutOfPlay()) CKaisenTerrainGrid::ClampToInset(aim, 2, &aim);
  }
  const std::int64_t step2 = std::int64_t{step} * step;
  if (battle_math::SquaredDistance(aim, u.position) > step2) {
    out.position = MoveAdd(u.position, MoveAtLength(MoveSub(aim, u.position), step));
  } else {
    out.position = aim;
    // Arrival is the one update in which the last stretch is covered. A unit already standing on
    // its aim does not arrive again, and so does not re-form every update.
    out.arrived = !cannotSteer && aim != u.position;
  }
  IntVec push{};
  if (u.PushFromFriends(u.position, u.heading, &push) == 0) return out;
  // Only the direction of the push counts here, since its length is replaced by the step. A walk
  // of (25, 0) with a push along y ends at (25, 25).
  out.position = MoveAdd(out.position, MoveAtLength(push, step));
  // When walk and push partly cancel, the remainder is stretched to a full step so the unit slides
  // past its friend instead of slowing down. If they cancel exactly, there is no direction left
  // and it stays put.
  if (battle_math::SquaredDistance(out.position, u.position) < step2)
    out.position = MoveAdd(u.position, MoveAtLength(MoveSub(out.position, u.position), step));
  // A pushed unit is off its aim, so re-forming waits for an update in which no friend overlaps.
  out.arrived = false;
  return out;
}

}  // namespace

// One update of the walk. The order matters: moveSpeed feeds the step length, GetDestination
// clears dead waypoints before MoveSteer reads the first one, and the pose is tested by BlockedAt
// before it is stored.
void CKaisenButai::MoveStep() {
  moveSpeed = speedPercent * 64 / 100;
  // The unit walks only while the applied formation is 1. Otherwise the previous position is
  // brought level with the current one so no movement appears left over, and the waypoints are not
  // touched.
  if (appliedFormation != 1) {
    previousPosition = position;
    return;
  }
  const IntVec dest = GetDestination();
  const bool inPlay = !IsOutOfPlay();
  const bool cannotSteer = !inPlay || IsEffectActive(kNoSteerEffect);
  IntVec newHeading = MoveTurn(*this, cannotSteer ? heading : MoveSteer(*this, dest));
  previousPosition = position;
  MoveAdvance advance{position, false};
  // A halted unit still turns on the spot. Out of play, the halt is ignored and the unit walks on.
  if ((flags & kUnitHalted) == 0 || !inPlay)
    advance = MoveAdvanceToward(*this, dest, newHeading, cannotSteer);
  IntVec newPosition = advance.position;
  bool arrived = advance.arrived;

  // A refused pose falls back to turning only, else to moving only, else to standing.
  if (inPlay && (newPosition != position || newHeading != heading) &&
      BlockedAt(dest, newPosition, newHeading) != 0) {
    // Turning on the spot is tried first, so a unit facing an obstacle keeps coming round and may
    // get past it later. In the last case nothing is stored, and the previous position already
    // equals the current one.
    if (BlockedAt(dest, position, newHeading) == 0) {
      newPosition = position;
      arrived = false;
    } else if (BlockedAt(dest, newPosition, heading) == 0) {
      newHeading = heading;
    } else {
      return;
    }
  }

  position = newPosition;
  CKaisenTerrainGrid::ClampToInset(position, 0, &position);
  heading = newHeading;
  // While concealed, the home pose stays frozen at the last place the unit was in the open;
  // AimPoint, BoxCornersOf and ScreenHit show side 1 units there.
  if ((flags & kUnitConcealed) == 0) {
    homePoint = position;
    spawnDirection = heading;
  }
  reachVector = MoveAtLength(heading, MoveReach(areaPercent));
  if (!arrived) return;
  // Arrival swaps the walking formation for the chosen one. Unless that is itself 1, the next
  // MoveStep returns early and the unit stands.
  if (appliedFormation == 1) appliedFormation = formation;
  ArrangeFormation(appliedFormation);
}

// ---- friends and blocking

int CKaisenButai::PushFromFriends(IntVec at, IntVec facing, IntVec* push) const {
  static_cast<void>(facing);
  *push = {0, 0};
  int overlapped = 0;
  const bool mineLeads = waypoints.Count() > 0;
  const IntVec myDestination = mineLeads ? MovePeekDestination(*this).destination : position;
  for (const auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& q = *node->payload;
    if (&q == this || q.side != side || q.IsOutOfPlay()) continue;
    const bool theirsLead = q.waypoints.Count() > 0;
    // A unit without waypoints does not give way to walkers, and among idle units the higher index
    // yields: if 3 and 7 overlap, 7 is pushed and 3 stays. Without such an order both would move
    // at once.
    if (!mineLeads && (theirsLead || index < q.index)) continue;
    // Two walkers heading for overlapping places would keep shoving each other, so the lower index
    // has the right of way. With destinations apart, both are pushed.
    if (mineLeads && theirsLead && index < q.index) {
      const std::int64_t r = std::int64_t{unitRadius} + q.unitRadius;
      if (battle_math::SquaredDistance(myDestination, MovePeekDestination(q).destination) < r * r)
        continue;
    }
    const std::int32_t a =
        side == 1 ? radius[2] + q.radius[2] : std::int32_t{unitRadius} + q.unitRadius;
    const std::int64_t d2 = battle_math::SquaredDistance(at, q.position);
    if (d2 >= std::int64_t{a} * a) continue;
    const IntVec away = MoveSub(at, q.position);
    const std::int32_t distance = battle_math::IntVecLength(away);
    *push = MoveAdd(*push, battle_math::ScaledIntVec(away, a - distance, distance));
    overlapped = 1;
  }
  return overlapped;
}

// Tests a pose and returns 0 when it is allowed, 1 for a friend, 2 for a cell of the other side, 3
// for impassable ground. MoveStep asks only whether the result is zero.
int CKaisenButai::BlockedAt(IntVec dest, IntVec at, IntVec facing) const {
  for (const auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& r = *node->payload;
    if (&r == this || r.side != side || r.IsOutOfPlay()) continue;
    // A friend matters only if the unit is clear of it now and its destination overlaps it. Units
    // already overlapping may thus walk apart, and a friend merely in the way can be passed
    // through.
    if (CirclesOverlap(position, unitRadius, r, r.unitRadius) ||
        !CirclesOverlap(dest, unitRadius, r, r.unitRadius))
      continue;
    const std::int32_t mine = side == 0 ? std::int32_t{unitRadius} : radius[2];
    const std::int32_t theirs = side == 0 ? std::int32_t{r.unitRadius} : r.radius[2];
    if (CirclesOverlap(at, mine, r, theirs)) return 1;
  }
  int remembered = 0;
  const CKaisenOccupancyGrid& grid = GetOccupancyGrid();
  for (const CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    const IntVec next = MoveSlotPoint(*this, *s, at, facing);
    const std::uint16_t cell = CKaisenOccupancyGrid::CellOf(next);
    if (MoveCellBlocked(next)) {
      // If a sub-unit already stands on impassable ground the whole pose is allowed at once, or
      // the unit could never get out again.
      if (MoveCellBlocked(s->position)) return 0;
      remembered = 3;
    }
    // A cell held by the own side as well is already contested and may be entered; the test is for
    // cells the other side holds alone.
    if ((s->SlotFlags() & kKaisenAnchorNoOccupancy) != 0 || grid.CellOccupied(side, cell) != 0 ||
        grid.CellOccupied(side ^ 1, cell) == 0)
      continue;
    const IntVec now = MoveSlotPoint(*this, *s, position, heading);
    const IntVec m = MoveDirection(MoveSub(next, now));
    const IntVec c = MoveDirection(MoveSub(position, now));
    // Compares the slot's movement with the direction to the unit's centre. Slots drawing inward
    // may cross an enemy cell, as when the unit pulls back; moving outward, sideways or not at all
    // gives a dot product of zero or less and refuses the pose.
    if (MoveDot(m, c) <= 0) return 2;
  }
  return remembered;
}

// Sets the unit down at once, without a walk. The current, previous and displayed positions are
// made equal so that no movement is drawn from the old place, and old waypoints are discarded.
void CKaisenButai::PlaceAt(IntVec at, IntVec facing, bool setHome) {
  position = previousPosition = displayPosition = at;
  heading = desiredHeading = facing;
  ComputeFootprint();
  waypoints.Clear();
  if (setHome) {
    homePoint = at;
    spawnDirection = facing;
  }
  const std::int32_t length = battle_math::IntVecLength(facing);
  CKaisenOccupancyGrid& grid = GetOccupancyGrid();
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    const IntVec slot = MoveSlotPoint(*this, *s, at, facing);
    s->Place(slot, facing);
    // A speed of at least 8 keeps the velocity pointing along the facing even when moveSpeed is
    // still zero.
    s->velocity = battle_math::ScaledIntVec(facing, std::max(moveSpeed, 8), length);
    // The occupancy grid has to follow each sub-unit, because BlockedAt and the stand-off search
    // judge cells by it.
    grid.MoveTo(s, CKaisenOccupancyGrid::CellOf(slot));
  }
}

// ---- positions

IntVec CKaisenButai::AimPoint() const {
  if (side == 1 && (flags & kUnitConcealed) != 0) return homePoint;
  return LeaderMarkPosition();
}

// The figures walk only while their block is shown and the frames between ticks move the
// display position only while a view draws: a rule takes the lead figure's target point and
// the position a tick leaves, which a drawn battle and the same battle headless share.
IntVec CKaisenButai::LeaderMarkPosition() const {
  const CKaisenSubUnit* leader = officerSlots[0];
  if (leader == nullptr) return previousPosition;
  if (const CKaisenFigure* lead = leader->GetLeadFigure()) return lead->targetPoint;
  return leader->position;
}

// For a unit this is its leading sub-unit's place rather than the unit's centre. The kind is
// checked first because the cast is valid for units alone.
IntVec CKaisenButai::ObjectPosition(const CKaisenObject& object) {
  if (object.GetKind() == KaisenObjectKind::kUnit) {
    const auto& unit = static_cast<const CKaisenButai&>(object);
    if (unit.officerSlots[0] != nullptr) return unit.officerSlots[0]->position;
  }
  return *object.GetPosition();
}

// The layout's anchors are stored relative to an unturned unit, so they are rotated by the heading
// and then moved to the position. Any set other than 0 or 1 means the back.
IntVec CKaisenButai::FormationPoint(std::int32_t set, bool useDisplay) const {
  const KaisenLayoutShape& shape = GetArranger().Shape(index);
  const IntVec anchor = set == 0 ? shape.front : set == 1 ? shape.middle : shape.back;
  return MoveAdd(useDisplay ? displayPosition : position,
                 battle_math::RotateIntVec(anchor, heading));
}

IntVec CKaisenButai::FrontAnchor() const { return FormationPoint(0, false); }

IntVec CKaisenButai::RearAnchor() const { return FormationPoint(2, false); }

// An explicit point wins over the object; with neither, the invalid point is returned and the
// caller has to test for it.
IntVec CKaisenButai::TargetPointOf(const TargetRef& ref) {
  if (ref.point != kKaisenNoPoint) return ref.point;
  if (ref.object != nullptr) return *ref.object->GetPosition();
  return kKaisenNoPoint;
}

// ---- waypoints

void CKaisenButai::ClearWaypoints() {
  waypoints.Clear();
  // Without this reset a direction forced by an engaged enemy would go on steering the unit after
  // its orders are gone.
  forcedDirection = kKaisenNoPoint;
}

// The invalid point is accepted here, but MovePeekDestination skips it and it is dropped like a
// reached one.
void CKaisenButai::AddWaypointPoint(IntVec point) {
  MovePutWaypoint(waypoints, {point, nullptr, nullptr, 255});
}

void CKaisenButai::AddWaypointUnit(CKaisenButai* target) {
  MovePutWaypoint(waypoints, {kKaisenNoPoint, target, nullptr, 255});
}

void CKaisenButai::AddWaypointCastleCore(CKaisenObject* core, std::int32_t coreId) {
  MovePutWaypoint(waypoints, {kKaisenNoPoint, nullptr, core, coreId});
}

// ---- footprint geometry

bool CKaisenButai::CirclesOverlap(IntVec point, std::int32_t r, const CKaisenButai& unit,
                                  std::int32_t r2) {
  const std::int64_t sum = std::int64_t{r} + r2;
  return battle_math::SquaredDistance(point, unit.position) < sum * sum;
}

// Builds a footprint centred on a pose: a runs along the facing, b across it. Box 0 takes its
// width from extent[0], boxes 1 and 2 from extent[2], and box 2 is then trimmed by one cell in
// length and two in width.
CKaisenButai::PoseBox CKaisenButai::BoxAtPose(IntVec at, IntVec facing, std::int32_t box) const {
  const KaisenLayoutShape& shape = GetArranger().Shape(index);
  std::int32_t a = shape.extent[1];
  std::int32_t b = box == 0 ? shape.extent[0] : shape.extent[2];
  if (box == 2) {
    a -= 1024;
    b -= 2048;
  }
  PoseBox out{};
  out.box.sideA = battle_math::RotateIntVec({a, 0}, facing);
  out.box.sideB = battle_math::RotateIntVec({0, b}, facing);
  out.box.corner = {at.x - out.box.sideB.x / 2 - out.box.sideA.x / 2,
                    at.y - out.box.sideB.y / 2 - out.box.sideA.y / 2};
  const std::int32_t m = std::max(a, b);
  // Five eighths of the longer side: 8192 gives 4096 + 1024 = 5120. BoxesOverlap uses it to reject
  // distant pairs before comparing sides.
  out.radius = m / 2 + m / 8;
  return out;
}

namespace {

// The order is relied on by kMoveBoxSides: corners 0 and 1, and 2 and 3, differ by side B; 0 and
// 2, and 1 and 3, by side A.
void MoveBoxCorners(const KaisenFootprintBox& box, IntVec corners[4]) {
  corners[0] = box.corner;
  corners[1] = MoveAdd(box.corner, box.sideB);
  corners[2] = MoveAdd(box.corner, box.sideA);
  corners[3] = MoveAdd(corners[2], box.sideB);
}

// The four sides of a box from its corners: the two along B (its ends) first.
constexpr int kMoveBoxSides[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};

}  // namespace

void CKaisenButai::BoxCornersAtPose(IntVec at, IntVec facing, std::int32_t box,
                                    IntVec corners[4]) const {
  MoveBoxCorners(BoxAtPose(at, facing, box).box, corners);
}

void CKaisenButai::BoxCornersOf(std::int32_t box, IntVec corners[4]) const {
  if (side == 1 && (flags & kUnitConcealed) != 0) {
    BoxCornersAtPose(homePoint, spawnDirection, box, corners);
    return;
  }
  MoveBoxCorners(boxes[std::clamp(box, 0, 2)], corners);
}

int CKaisenButai::BoxesOverlap(const CKaisenButai& a, IntVec atA, IntVec headA,
                               const CKaisenButai& b, IntVec atB, IntVec headB, std::int32_t boxA,
                               std::int32_t boxB) {
  const PoseBox poseA = a.BoxAtPose(atA, headA, boxA);
  const PoseBox poseB = b.BoxAtPose(atB, headB, boxB);
  const std::int64_t reach = std::int64_t{poseA.radius} + poseB.radius;
  if (battle_math::SquaredDistance(atA, atB) >= reach * reach) return 0;
  IntVec ca[4];
  IntVec cb[4];
  // At its current pose a unit is represented by its stored boxes; the freshly built box serves
  // for poses that are only being tried.
  const bool ownA = atA == a.position && headA == a.heading;
  const bool ownB = atB == b.position && headB == b.heading;
  MoveBoxCorners(ownA ? a.boxes[std::clamp(boxA, 0, 2)] : poseA.box, ca);
  MoveBoxCorners(ownB ? b.boxes[std::clamp(boxB, 0, 2)] : poseB.box, cb);
  for (const auto& sb : kMoveBoxSides)
    for (const auto& sa : kMoveBoxSides)
      if (SegmentsIntersect(cb[sb[0]], cb[sb[1]], ca[sa[0]], ca[sa[1]], nullptr) != 0) return 1;
  return 0;
}

// Solves a1 + t * d1 = b1 + u * d2 and accepts t and u from 0 to 1, ends included. For
// (0,0)-(100,0) and (50,-50)-(50,50) the cross product is 10000, both t and u are 0.5 and the
// point is (50,0). Parallel segments count as not meeting, and out is left alone on a miss.
int CKaisenButai::SegmentsIntersect(IntVec a1, IntVec a2, IntVec b1, IntVec b2, IntVec* out) {
  const IntVec d1 = MoveSub(a2, a1);
  const IntVec d2 = MoveSub(b2, b1);
  const std::int64_t cross = MoveCross(d1, d2);
  if (cross == 0) return 0;
  const IntVec w = MoveSub(b1, a1);
  const double t = static_cast<double>(MoveCross(w, d2)) / static_cast<double>(cross);
  const double u = static_cast<double>(MoveCross(w, d1)) / static_cast<double>(cross);
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return 0;
  if (out != nullptr)
    *out = {a1.x + static_cast<std::int32_t>(d1.x * t), a1.y + static_cast<std::int32_t>(d1.y * t)};
  return 1;
}

int CKaisenButai::SegmentCrossesBox(IntVec a1, IntVec a2, std::int32_t box) const {
  IntVec c[4];
  MoveBoxCorners(boxes[std::clamp(box, 0, 2)], c);
  for (const auto& side : kMoveBoxSides)
    if (SegmentsIntersect(a1, a2, c[side[0]], c[side[1]], nullptr) != 0) return 1;
  return 0;
}

// Like SegmentCrossesBox, but checks all four sides to find the crossing closest to a1. The
// nearest point is optional and is not written when nothing is hit.
int CKaisenButai::SegmentHitsBox(IntVec a1, IntVec a2, IntVec* nearest, std::int32_t box) const {
  IntVec c[4];
  MoveBoxCorners(boxes[std::clamp(box, 0, 2)], c);
  int hit = 0;
  std::int64_t best = 0;
  for (const auto& side : kMoveBoxSides) {
    IntVec at{};
    if (SegmentsIntersect(a1, a2, c[side[0]], c[side[1]], &at) == 0) continue;
    const std::int64_t d = battle_math::SquaredDistance(a1, at);
    if (hit == 0 || d < best) {
      best = d;
      if (nearest != nullptr) *nearest = at;
    }
    hit = 1;
  }
  return hit;
}

int CKaisenButai::SegmentCrossesEnds(IntVec a1, IntVec a2, std::int32_t box) const {
  IntVec c[4];
  MoveBoxCorners(boxes[std::clamp(box, 0, 2)], c);
  // The first two entries of kMoveBoxSides are the front and rear ends, so the order of that table
  // must not change.
  for (int i = 0; i < 2; ++i)
    if (SegmentsIntersect(a1, a2, c[kMoveBoxSides[i][0]], c[kMoveBoxSides[i][1]], nullptr) != 0)
      return 1;
  return 0;
}

void CKaisenButai::ReachBox(IntVec at, IntVec facing, IntVec corners[4]) const {
  const KaisenLayoutShape& shape = GetArranger().Shape(index);
  KaisenFootprintBox box{};
  // Only the direction of extent[1] survives; the length becomes the unit's reach. The box is
  // centred on the given point, so at 100 percent it extends 6144 ahead and 6144 behind.
  box.sideA =
      MoveAtLength(battle_math::RotateIntVec({shape.extent[1], 0}, facing), MoveReach(areaPercent));
  box.sideB = battle_math::RotateIntVec({0, shape.extent[0]}, facing);
  box.corner = {at.x - box.sideB.x / 2 - box.sideA.x / 2, at.y - box.sideB.y / 2 - box.sideA.y / 2};
  MoveBoxCorners(box, corners);
}

int CKaisenButai::ScreenHit(const Matrix44& viewProjection, float screenX, float screenY) const {
  const bool hidden = side == 1 && (flags & kUnitConcealed) != 0;
  const Vector4 anchor = GetUnitManager().TerrainPoint(hidden ? homePoint : LeaderMarkPosition());
  const IntVec facing = hidden ? spawnDirection : heading;
  const float hx = static_cast<float>(facing.x) / 32768.0f;
  const float hz = static_cast<float>(facing.y) / 32768.0f;
  std::int32_t count = 0;
  CountSubUnits(&count, nullptr);
  // Half the side of the clickable square grows with the unit: 1.5 with no sub-units, 2.75 with 48
  // and 4.0 with 96.
  const float g = static_cast<float>(count) * 2.5f / 96.0f + 1.5f;
  constexpr float kSquare[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};
  Vector4 corners[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const float fx = kSquare[i][0] * g;
    const float fz = kSquare[i][1] * g;
    // The square is turned with the facing, map y becoming world z, and lifted by 0.2 above the
    // ground before it is tested on screen.
    corners[i] = {anchor.x + fx * hx - fz * hz, anchor.y + 0.2f, anchor.z + fx * hz + fz * hx,
                  1.0f};
  }
  return KaisenScreenRectHolds(viewProjection, corners, screenX, screenY);
}
