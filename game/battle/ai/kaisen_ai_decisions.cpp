// The battle AI's per-unit decisions: for a unit of the thinker's side whose order countdown
// has run out, a target and a way to engage it by the unit's role, its side's posture, the
// last assessment and the unit's contact lists. The result leaves as queued commands (the
// target, a forced direction, a hold mode) and the unit's order countdown is set again.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/ai/kaisen_ai_ring.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/unit_queries.h"
#include "game/core/int_vec.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using battle_math::IntVec;
using battle_math::SquaredDistance;

// Units the decisions never order: excluded from the AI, off the field, out of play.
constexpr std::uint32_t kDecideSkipFlags = kUnitNoAi | kUnitOffField | kUnitOutOfPlay;
// A unit under this effect takes no orders.
constexpr std::uint32_t kDecideNoOrdersEffect = 8;
// The effects through which an engaging enemy confuses a unit: by frontal contact, by a
// contact from the side or behind.
constexpr std::uint32_t kDecideFrontalConfusionEffect = 21;
constexpr std::uint32_t kDecideFlankConfusionEffect = 22;
constexpr std::int32_t kDecideConfusionLimit = 20;
// From this confusion on, any further confusing contact forces a reaction, however small its
// amount.
constexpr std::int32_t kDecideConfusedLevel = 100;
// The order countdowns: after a fighting order, after a walk or a free unit's order.
constexpr std::int16_t kDecideFightCountdown = 60;
constexpr std::int16_t kDecideWalkCountdown = 90;
// A commander's unit is forced to hold below max(200000, half its initial troops).
constexpr std::int32_t kDecideForcedTroops = 200000;
// An enemy outside the anchor is still fought while it engages with this heat or more.
constexpr std::uint16_t kDecideHotCombat = 32;
// Ring and retreat distances of the fighting units.
constexpr std::int32_t kDecideRingMargin = 2048;
constexpr std::int32_t kDecideAnchorPullBack = 8192;
// Number of entries of the ring order that are tried before the unit gives up on finding a spot.
constexpr std::int32_t kDecideRingTries = 9;
// The game setting that lets units go for the enemy commander (0: they do not).
constexpr std::int32_t kDecideCommanderSetting = 13;

bool DecideInList(const CKaisenButai::ContactList& list, const CKaisenButai* unit) {
  for (auto* node = list.Head(); node != nullptr; node = node->next)
    if (node->payload.unit == unit) return true;
  return false;
}

// Compares with the previous position exactly, so even the smallest movement counts as moving.
bool DecideStandsStill(const CKaisenButai& unit) { return unit.position == unit.previousPosition; }

// Gives -1 when the unit has no valid leader record, so that the result can be compared with
// officer ids without a separate check.
std::int32_t DecideOfficerId(const CKaisenButai& unit) {
  const CBushou* leader = KaisenAiLeader(unit);
  return IsValidRecord(leader) ? leader->GetIndex() : -1;
}

// The first standing tower of the other side whose target list holds the unit.
const CKaisenTower* DecideEnemyTowerOn(const CKaisenButai& unit) {
  // The list order decides when several towers aim at the unit. Towers with no strength left are
  // passed over.
  for (const CKaisenTower* tower = GetSiegeStructures().Towers().Head(); tower != nullptr;
       tower = tower->next) {
    if (tower->strength <= 0 || tower->side == unit.side) continue;
    for (auto* node = tower->targets.Head(); node != nullptr; node = node->next)
      if (node->payload == &unit) return tower;
  }
  return nullptr;
}

// The standing tower of the unit's own side nearest to it.
const CKaisenTower* DecideOwnTowerNearest(const CKaisenButai& unit) {
  const CKaisenTower* best = nullptr;
  std::int64_t bestDistance = 0;
  for (const CKaisenTower* tower = GetSiegeStructures().Towers().Head(); tower != nullptr;
       tower = tower->next) {
    if (tower->strength <= 0 || tower->side != unit.side) continue;
    const std::int64_t d = SquaredDistance(tower->position, unit.position);
    if (best == nullptr || d < bestDistance) {
      best = tower;
      bestDistance = d;
    }
  }
  return best;
}

// The unit bits of `side` in the first occupied cell on the line (concealed units not
// counted, `excluded` never).
std::uint32_t DecideMaskOnLine(IntVec from, IntVec to, std::int32_t side,
                               const CKaisenButai* excluded) {
  std::uint32_t mask = 0;
  GetOccupancyGrid().UnitMaskOnLine(&mask, from, to, side, true, false, nullptr, excluded);
  return mask;
}

// Matches a unit's bit in the occupancy masks. The index must be from 0 to 31, because a larger
// shift is undefined.
constexpr std::uint32_t DecideBit(std::int32_t index) { return 1u << index; }

IntVec DecideNodePoint(const KaisenZoneNode& node) {
  return {std::int32_t{node.x} * kKaisenCellUnits, std::int32_t{node.z} * kKaisenCellUnits};
}

// The exits of a zone node: its leading links to the next zone kind.
std::int32_t DecideExitCount(const KaisenZoneNode& node) {
  // Counting stops at the first empty link, so every index below the result leads to a node. With
  // links 0 and 1 set and 2 empty the count is 2, whatever follows.
  std::int32_t n = 0;
  while (n < 8 && node.forward[n] != nullptr) ++n;
  return n;
}

const KaisenZoneNode* DecideExit(const KaisenZoneNode& node, std::int32_t k) {
  return k >= 0 && k < 8 ? node.forward[k] : nullptr;
}

// The fighting unit's target among the visible enemies by priority key; an enemy outside the
// anchor that is not fighting near the unit is left alone (and a unit going for it pulls
// back, facing it).
void DecideFightTarget(const CKaisenAi& ai, const CKaisenButai& u, CKaisenButai*& target,
                       IntVec& facing, IntVec& dest) {
  // target arrives with the caller's earlier choice and changes only if a better enemy is found or
  // the choice itself is ruled out. facing and dest are left alone unless the unit has to pull
  // back.
  const KaisenSideSummary& own = ai.sideSummary[std::size_t(ai.Side())];
  const auto* first = u.waypoints.Head();
  const CKaisenButai* named = first != nullptr ? first->payload.targetUnit : nullptr;
  CKaisenButai* best = nullptr;
  std::uint64_t bestKey = 0;
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* v = node->payload;
    if (v->side != ai.EnemySide() || !v->IsActive() || v->IsOutOfPlay() ||
        (v->flags & kUnitConcealed) != 0)
      continue;
    const bool near = DecideInList(u.EnemiesNearList(), v);
    // The anchor limit does not apply once the unit has the arrived flag or while the enemy is
    // panicking. It uses the visible radius set by PlaceAnchor.
    if (own.HasAnchor() && SquaredDistance(v->position, own.anchor) > own.radiusSqVisible &&
        (u.flags & kUnitArrived) == 0 && v->panicTime == 0) {
      const bool fighting = near && (v->flags & (kUnitInMelee | kUnitCollisionOnly)) != 0 &&
                            v->combatHeat >= kDecideHotCombat;
      if (!fighting) {
        // Only a unit whose first waypoint names this nearby enemy is called back. With an own
        // tower standing it just turns to face the enemy; otherwise it also gets a point 8192 from
        // the anchor on the enemy's side.
        if (near && named == v) {
          if (const CKaisenTower* tower = DecideOwnTowerNearest(u)) {
            if (v->position != tower->position)
              facing = kaisen_ai::RingFacing(tower->position, v->position);
          } else {
            dest = kaisen_ai::RingAdd(
                own.anchor, kaisen_ai::RingScaled(kaisen_ai::RingSub(v->position, own.anchor),
                                                  kDecideAnchorPullBack));
            facing = kaisen_ai::RingFacing(own.anchor, v->position);
          }
        }
        // An enemy left alone must not survive as the earlier choice, or the caller would still
        // send the unit after it.
        if (target == v) target = nullptr;
        continue;
      }
    }
    // The flags outrank each other by bit value. An enemy engaging the own commander's unit scores
    // at least 0x40 and beats one that has all the lower flags together, which make 0x3E.
    std::uint32_t high = 0;
    if (own.commanderUnit != nullptr && DecideInList(v->EngagedList(), own.commanderUnit))
      high |= 0x40;
    if (DecideInList(u.EngagedList(), v)) high |= 0x20;
    if (DecideInList(u.EngagedByList(), v)) high |= 0x10;
    if (DecideStandsStill(*v)) high |= 0x8;
    // The mask covers the first occupied cell on the line, so the bit is set only if nothing
    // visible of the enemy's side stands in front of this enemy.
    if ((DecideMaskOnLine(u.position, v->position, v->side, &u) & DecideBit(v->index)) != 0)
      high |= 0x4;
    if (near) high |= 0x2;
    // Subtracting turns the order round, so among equal flags the lower evalA wins: 100 gives
    // 0xFFFFFF9B and 300 gives 0xFFFFFED3.
    const std::uint32_t low =
        0xFFFFFFFFu - static_cast<std::uint32_t>(ai.unitEval[std::size_t(v->index)].evalA);
    const std::uint64_t key = std::uint64_t{high} << 32 | low;
    if (key > bestKey) {
      best = v;
      bestKey = key;
    }
  }
  if (best != nullptr) target = best;
}

// The first ring spot around the target that the unit may take (none when that is the spot
// straight ahead, direction 0, or when no spot passes).
IntVec DecideRingSpot(const CKaisenButai& u, const CKaisenButai& target, bool support) {
  CKaisenButaiManager& manager = GetUnitManager();
  // A supporting unit stays out near the edge of its own area, 2048 inside the ring radius. Others
  // close in to 2048 beyond their unit radius.
  const std::int32_t radius = support ? kaisen_ai::RingRadius(u.areaPercent) - kDecideRingMargin
                                      : std::int32_t{u.unitRadius} + kDecideRingMargin;
  const auto ring = kaisen_ai::RingVectors(kaisen_ai::RingSub(u.position, target.position), radius);
  // Units with even and odd indices use different rows of the order table.
  const auto& order = kaisen_ai::kRingOrder[std::size_t(u.index & 1)];
  for (std::int32_t k = 0; k < kDecideRingTries; ++k) {
    const std::int32_t direction = order[std::size_t(k)];
    const IntVec spot = kaisen_ai::RingAdd(target.position, ring[std::size_t(direction)]);
    const IntVec f = kaisen_ai::RingFacing(spot, target.position);
    // A spot has to be on the ground, leave the footprint unblocked and avoid collisions. A
    // supporter must also keep clear of the reach of enemies other than its target.
    if (!kaisen_ai::RingSpotOnGround(manager.Terrain(), spot)) continue;
    if (kaisen_ai::RingFootprintBlocked(manager.Terrain(), u, spot, f)) continue;
    if (manager.WouldCollide(u, spot, f, 2, 2, u.side)) continue;
    if (support && manager.WouldOverlapReach(u, spot, f, 0, 1 - u.side, &target)) continue;
    // A zero vector means no spot to the caller. If straight ahead is the first direction to pass,
    // no detour is needed and the unit is sent at the target itself.
    return direction == 0 ? IntVec{} : spot;
  }
  return {};
}

// A unit without a target walks the zone graph from node to node.
void DecideWalkZoneGraph(KaisenUnitEval& e, CKaisenButai& u) {
  if (e.node == nullptr) return;
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // goalNode is the node last reached and nextNode the one to walk to. Before the first arrival
  // goalNode is null, so the unit heads for its tracked node. After a dead end nextNode is null,
  // and the unit's own position stands in, so no walk is posted.
  const KaisenZoneNode* way = e.goalNode != nullptr ? e.nextNode : e.node;
  const IntVec wayPoint = way != nullptr ? DecideNodePoint(*way) : u.position;
  if (u.position == wayPoint && way != nullptr) {
    const std::int32_t exits = DecideExitCount(*way);
    // On arrival at a node with exits the unit keeps facing along the edge it has just walked.
    if (e.goalNode != nullptr && exits != 0) {
      const IntVec f = kaisen_ai::RingFacing(DecideNodePoint(*e.goalNode), wayPoint);
      queue.PostSetForcedDirection(u, f.x, f.y, false);
    }
    e.goalNode = way;
    // Only the choice of the next node is made here. wayPoint is still the node just reached, so
    // the walk itself is posted by a later call, once the countdown has run out.
    e.nextNode =
        exits != 0 ? DecideExit(*way, RandomKeyed(exits, 1, u.attack, u.mobility, 0, 0)) : nullptr;
  }
  if (u.position != wayPoint) queue.PostTargetPoint(u, wayPoint.x, wayPoint.y, false);
  if (DecideStandsStill(u)) {
    const CKaisenButai* nearest = nullptr;
    std::int64_t nearestDistance = 0;
    for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai* v = node->payload;
      if (v->side == u.side) continue;
      const std::int64_t d = SquaredDistance(v->homePoint, wayPoint);
      // An enemy whose home point is the way point itself gives no direction to face, so it is
      // passed over.
      if (d == 0) continue;
      if (nearest == nullptr || d < nearestDistance) {
        nearest = v;
        nearestDistance = d;
      }
    }
    if (nearest != nullptr) {
      const IntVec f = kaisen_ai::RingFacing(wayPoint, nearest->homePoint);
      queue.PostSetForcedDirection(u, f.x, f.y, false);
    }
  }
  u.orderCountdown = kDecideWalkCountdown;
}

}  // namespace

void CKaisenAi::DecideUnitOrders(CKaisenButai& u) {
  if (u.side != Side() || (u.flags & kDecideSkipFlags) != 0 || !u.IsActive() ||
      u.IsEffectActive(kDecideNoOrdersEffect))
    return;
  CKaisenButaiManager& manager = GetUnitManager();
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  const KaisenSetupBlock& block = GetSetupBlock();
  const std::int32_t i = u.index;
  KaisenUnitEval& e = unitEval[std::size_t(i)];
  const KaisenSideSummary& own = sideSummary[std::size_t(Side())];
  const KaisenSideSummary& enemy = sideSummary[std::size_t(EnemySide())];
  // The role is copied because the special cases below change it for this decision only. e is a
  // reference, so clearing its strong flag lasts until the next assessment.
  KaisenRole r = role[std::size_t(i)];

  const bool superior = posture[std::size_t(Side())].postureClass == 1;
  CKaisenButai* target = PickEngagedTarget(u);

  // A side's last unit is always set to stance 1, which also gives it the nearest enemy as a
  // target below. For others, having an engaged target ends stances 2 and 3.
  if (own.unitCount == 1) {
    u.stance = 1;
  } else if (target != nullptr && (u.stance == 2 || u.stance == 3)) {
    u.stance = 0;
  }

  if (target == nullptr) {
    if (const KaisenCluster* cluster = clusterOf[1][std::size_t(i)]) {
      const KaisenUnitBucket& members = cluster->sides[std::size_t(EnemySide())].Members();
      for (auto* node = members.Head(); node != nullptr; node = node->next) {
        CKaisenButai* v = node->payload;
        // Without an engaged target the enemy with the lowest evalB in the unit's nearness cluster
        // is taken.
        if (target == nullptr ||
            unitEval[std::size_t(v->index)].evalB < unitEval[std::size_t(target->index)].evalB)
          target = v;
      }
    }
  }

  bool forced = false;
  const std::int32_t recordId = block.specialState != 0 ? block.setupRecord.id : -1;
  const auto forcedByTroops = [&] {
    // Half the initial troops matter only above 400000: a unit that began with 600000 is forced
    // below 300000, one that began with 300000 below 200000. Sides with fewer than three units are
    // not forced.
    return own.unitCount >= 3 && u.troops < std::max(kDecideForcedTroops, u.maxTroops / 2);
  };
  if (u.stance == 1 && target == nullptr) {
    target = NearestUnit(u, EnemySide(), nullptr, false, manager.LiveUnits());
  }
  // Only lead and support roles are turned into holding ones here, for the commander's own unit in
  // a running battle that came from an engagement, or for one named officer in a particular
  // record.
  if (u.stance != 1 && block.specialState != 0 &&
      (r == KaisenRole::kLead || r == KaisenRole::kSupport)) {
    if (block.fromEngagement != 0 && block.specialState == 2) {
      if (manager.sideRecord[std::size_t(u.side)].commander == KaisenAiLeader(u)) {
        r = KaisenRole::kHold;
        forced = forcedByTroops();
      }
    } else if (recordId == kaisen_ids::kTutorialRecordFirst &&
               DecideOfficerId(u) == kaisen_ids::kAiHoldingOfficer) {
      r = KaisenRole::kHold;
      forced = forcedByTroops();
    }
  }

  bool special = false;
  // In this record every role except the free one becomes lead. The listed officers, or a side's
  // only unit, are also special: they ignore the threats checked below and do not switch role when
  // their target aims back.
  if (r != KaisenRole::kFree && recordId == kaisen_ids::kAiLeadRecord) {
    const std::int32_t id = DecideOfficerId(u);
    special = std::find(kaisen_ids::kAiLeadRecordOfficers.begin(),
                        kaisen_ids::kAiLeadRecordOfficers.end(),
                        id) != kaisen_ids::kAiLeadRecordOfficers.end() ||
              own.unitCount == 1;
    r = KaisenRole::kLead;
  }

  if (!special) {
    for (auto* node = u.EngagedByList().Head(); node != nullptr; node = node->next) {
      CKaisenButai* v = node->payload.unit;
      if (v == nullptr) continue;
      const bool frontal = node->payload.flag != 0;
      std::int32_t s = 0;
      if (frontal && v->IsEffectActive(kDecideFrontalConfusionEffect)) {
        s = CKaisenButai::ConfusionAmount(*v, u, false);
      } else if (!frontal && v->IsEffectActive(kDecideFlankConfusionEffect)) {
        s = CKaisenButai::ConfusionAmount(*v, u, true);
      }
      // An amount of 15 is ignored at confusion 60 but forces a reaction at 100, while 21 forces
      // one at any level. The unit then turns on that enemy.
      if (s > kDecideConfusionLimit || (s > 0 && u.confusion >= kDecideConfusedLevel)) {
        target = v;
        forced = true;
        e.strong = 0;
        // Clearing the countdown lets the new order go out in this same call. An attacker with the
        // second hold flag does not cause that, so the unit waits for its countdown.
        if ((v->flags & kUnitHold2) == 0) u.orderCountdown = 0;
        continue;
      }
      // A clearly stronger attacker makes the unit hold against it, unless the side's posture is
      // superior. At power 80 an attacker needs at least 181. Clearing strong stops the later step
      // that would turn the unit into a leader.
      if (static_cast<std::uint32_t>(e.power) + 100u <
              static_cast<std::uint32_t>(unitEval[std::size_t(v->index)].power) &&
          !superior) {
        target = v;
        r = KaisenRole::kHold;
        e.strong = 0;
      }
    }
  }

  // Everything above runs on each call, even while the countdown is going, so threats can change
  // stance, strength or the countdown itself. Only the orders below wait for zero.
  if (u.orderCountdown != 0) return;

  bool lead = r == KaisenRole::kLead;
  bool support = r == KaisenRole::kSupport;
  const bool hold = r == KaisenRole::kHold;

  if (!lead && !support && !hold) {
    if (const CKaisenTower* tower = DecideEnemyTowerOn(u)) {
      const auto* first = u.waypoints.Head();
      const IntVec aim = first != nullptr ? first->payload.point : kKaisenNoPoint;
      // A unit under tower fire turns on the tower only if it stands still or is already heading
      // there, so a march to another place is not broken off.
      if (aim == tower->position || DecideStandsStill(u)) {
        queue.PostTargetPoint(u, tower->position.x, tower->position.y, false);
        u.orderCountdown = kDecideFightCountdown;
        return;
      }
    }
    // Units without any role get no order and keep a zero countdown, so they are looked at again
    // on the next call.
    if (r != KaisenRole::kFree) return;
    // In stance 3 the unit only turns towards its target and is not told to move.
    if (u.stance == 3) {
      if (target == nullptr) return;
      const IntVec f = kaisen_ai::RingFacing(u.position, target->position);
      queue.PostSetForcedDirection(u, f.x, f.y, false);
      u.orderCountdown = kDecideWalkCountdown;
      return;
    }
    if (target != nullptr) {
      queue.PostTargetUnit(u, *target, false);
      const IntVec f = kaisen_ai::RingFacing(u.position, target->position);
      queue.PostSetForcedDirection(u, f.x, f.y, false);
      // The walk is over, so its nodes are forgotten. With a null node the next assessment
      // searches the whole graph again instead of stepping on from a place the unit has left.
      e.node = e.goalNode = e.nextNode = nullptr;
      u.orderCountdown = kDecideWalkCountdown;
      return;
    }
    DecideWalkZoneGraph(e, u);
    return;
  }

  // A zero vector stands for no facing and no destination in all the steps below.
  IntVec facing{};
  IntVec dest{};
  // A forced unit keeps the target chosen above and goes straight to the posting step, where it
  // gets hold mode 2.
  if (!forced) {
    const CKaisenButai* ec = enemy.commanderUnit;
    const std::int32_t setting =
        CSystemConfig::GetInstance().GetOptions().GetSetting2(kDecideCommanderSetting);
    bool ringStep = true;
    if (ec != nullptr && (ec->flags & kUnitConcealed) == 0 && setting != 0) {
      const std::uint32_t mask = DecideMaskOnLine(u.position, ec->position, ec->side, &u);
      // The enemy commander's unit is taken if nothing visible of its side blocks the line, or if
      // this unit is strong enough not to mind.
      if ((mask & DecideBit(ec->index)) != 0 || e.strong != 0) {
        target = enemy.commanderUnit;
      } else {
        for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
          CKaisenButai* w = node->payload;
          // Otherwise the target becomes the first live unit found in the blocking cell, and a
          // weaker one is attacked in the lead role. With an empty mask the earlier target stays.
          if ((mask & DecideBit(w->index)) == 0) continue;
          target = w;
          if (unitEval[std::size_t(w->index)].power < e.power) {
            lead = true;
            support = false;
          }
          break;
        }
      }
    } else {
      DecideFightTarget(*this, u, target, facing, dest);
    }
    // A strong unit that is not holding attacks directly and skips the ring step.
    if (!hold && e.strong != 0) {
      lead = true;
      support = false;
      ringStep = false;
    }
    if (ringStep) {
      CKaisenObject* aimed = target != nullptr ? target->CurrentTarget() : nullptr;
      // When the target aims back at this unit, no ring spot is sought. The target's first hold
      // flag decides between leading and supporting, provided it is panicking or moving at full
      // speed or more.
      if (aimed == &u && !hold && !special &&
          (target->panicTime != 0 || target->speedPercent >= 100)) {
        lead = (target->flags & kUnitHold1) != 0;
        support = !lead;
      } else if (target != nullptr && aimed != &u) {
        // The target is busy with something else, so the unit looks for a free place around it. A
        // pull-back point set earlier stays if no spot is found.
        if (const IntVec spot = DecideRingSpot(u, *target, support); spot != IntVec{}) dest = spot;
      }
    }
    if (dest != IntVec{}) {
      // If an own unit stands on the way, a supporter does not push through but moves 2048
      // directly away from its destination.
      if (support && DecideMaskOnLine(u.position, dest, u.side, &u) != 0)
        dest = kaisen_ai::RingAdd(
            u.position,
            kaisen_ai::RingScaled(kaisen_ai::RingSub(u.position, dest), kDecideRingMargin));
      queue.PostTargetPoint(u, dest.x, dest.y, false);
    }
  }
  // A destination replaces the attack order, so the target is posted only without one. A unit with
  // neither goes for an enemy tower that has it in its target list.
  if (dest == IntVec{}) {
    if (target != nullptr) {
      queue.PostTargetUnit(u, *target, false);
      queue.PostSetHoldMode(u, forced ? 2 : lead ? 1 : 0, false);
    } else if (const CKaisenTower* tower = DecideEnemyTowerOn(u)) {
      queue.PostTargetPoint(u, tower->position.x, tower->position.y, false);
    }
  }
  if (facing != IntVec{}) queue.PostSetForcedDirection(u, facing.x, facing.y, false);
  // Fighting ends the zone walk in the same way as a free unit's attack, and the countdown is set
  // even if nothing was posted.
  e.node = e.goalNode = e.nextNode = nullptr;
  u.orderCountdown = kDecideFightCountdown;
}
