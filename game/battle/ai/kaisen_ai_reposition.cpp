// The battle AI's repositioning of concealed units: a unit of the thinker's side that the
// enemy cannot see does not have to march. Once enemies come within its movement budget it
// waits a delay by its leader's class, then stands at once on a ring spot next to the
// farthest suitable enemy in reach, facing it, breaks the structures under it and reveals
// that enemy. Without the reveal a concealed enemy stays out of every other pass's reach (no
// target, no cluster, no posture against it), so two sides whose last units hide would face
// each other from their rings for ever.
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/ai/kaisen_ai_ring.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/int_vec.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using battle_math::IntVec;
using battle_math::SquaredDistance;

// The delay a unit waits before it moves, by leader class 0..4 (plus its index and 16).
constexpr std::array<std::int32_t, 5> kRepositionDelayBase = {32, 80, 176, 208, 144};
constexpr std::int32_t kRepositionDelayExtra = 16;
// The budget a unit keeps for the enemies it may circle all the way round.
constexpr std::int32_t kRepositionWideOffset = 8192;
// Units that the repositioning never moves: excluded from the AI, halted, hold mode 2.
constexpr std::uint32_t kRepositionBarred = kUnitNoAi | kUnitHalted | kUnitHold2;
// A side without an anchor frees every unit; one with the flag frees that unit anyway.
constexpr std::uint32_t kRepositionFreeOfAnchor = kUnitArrived;

std::int32_t RepositionDelay(const CKaisenButai& unit) {
  const std::int32_t cls = std::clamp(unit.leaderClass, 0, 4);
  return kRepositionDelayBase[std::size_t(cls)] + unit.index + kRepositionDelayExtra;
}

// Another enemy stands nearer to the unit than 4/5 of the way to `target`.
bool RepositionCrowded(const KaisenUnitBucket& enemies, const CKaisenButai& unit,
                       const CKaisenButai& target) {
  const IntVec way = kaisen_ai::RingSub(target.position, unit.position);
  const IntVec part{way.x * 4 / 5, way.y * 4 / 5};
  const std::int64_t limit = SquaredDistance(part, IntVec{});
  for (auto* node = enemies.Head(); node != nullptr; node = node->next) {
    const CKaisenButai* other = node->payload;
    if (other != &target && SquaredDistance(other->position, unit.position) < limit) return true;
  }
  return false;
}

}  // namespace

void CKaisenAi::RepositionConcealedUnits() {
  CKaisenButaiManager& manager = GetUnitManager();
  const CKaisenTerrainGrid& terrain = manager.Terrain();
  const KaisenSideSummary& own = sideSummary[std::size_t(Side())];

  KaisenUnitBucket enemies;
  KaisenUnitBucket hidden;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (!KaisenAiInPlay(*unit)) continue;
    if (unit->side == EnemySide()) {
      enemies.Add(unit);
    } else if (unit->side == Side() && (unit->flags & kUnitConcealed) != 0 &&
               (unit->flags & kRepositionBarred) == 0) {
      hidden.Add(unit);
    }
  }

  for (auto* node = hidden.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const std::int32_t i = unit.index;
    KaisenTickRecord& record = tick[std::size_t(i)];
    if (record.tickCount % std::uint32_t(i + 1) != 0) continue;

    const std::int32_t walked =
        battle_math::IntVecLength(kaisen_ai::RingSub(unit.position, unit.homePoint));
    const std::int64_t reach = std::max(record.budget - walked / 2, 0);
    const std::int64_t reachSq = reach * reach;

    KaisenUnitBucket near;
    for (auto* e = enemies.Head(); e != nullptr; e = e->next) {
      CKaisenButai* enemy = e->payload;
      if (own.HasAnchor() && (unit.flags & kRepositionFreeOfAnchor) == 0 &&
          SquaredDistance(enemy->position, own.anchor) > own.radiusSq)
        continue;
      if (SquaredDistance(enemy->position, unit.position) < reachSq) near.Add(enemy);
    }
    if (near.IsEmpty()) continue;
    if (record.delay == -1) {
      record.delay = RepositionDelay(unit);
      continue;
    }
    if (record.delay > 0) continue;

    const IntVec at = unit.position;
    near.Sort([at](const CKaisenButai* a, const CKaisenButai* b) {
      return SquaredDistance(a->position, at) > SquaredDistance(b->position, at);
    });
    const std::int64_t wideReach = std::max(record.budget - kRepositionWideOffset, 0);
    const auto& order = kaisen_ai::kRingOrder[std::size_t(i & 1)];
    const std::int32_t radius = kaisen_ai::RingRadius(unit.areaPercent);

    bool placed = false;
    for (auto* e = near.Head(); e != nullptr && !placed; e = e->next) {
      const CKaisenButai& enemy = *e->payload;
      const bool wide =
          unit.leaderClass == 0 && SquaredDistance(enemy.position, at) < wideReach * wideReach;
      const std::int32_t tries = wide ? kaisen_ai::kRingDirections : 7;
      const auto ring = kaisen_ai::RingVectors(kaisen_ai::RingSub(at, enemy.position), radius);
      const bool crowded = RepositionCrowded(enemies, unit, enemy);
      for (std::int32_t k = 0; k < tries; ++k) {
        const IntVec spot =
            kaisen_ai::RingAdd(enemy.position, ring[std::size_t(order[std::size_t(k)])]);
        if (!kaisen_ai::RingSpotOnGround(terrain, spot)) continue;
        if (SquaredDistance(spot, at) > reachSq) continue;
        if (manager.IsNearEnemyTower(spot, unit.unitRadius, unit.side)) continue;
        if (!wide && manager.PathNearEnemyTower(at, spot, unit)) continue;
        if (crowded) continue;
        const IntVec facing = kaisen_ai::RingFacing(spot, enemy.position);
        if (kaisen_ai::RingFootprintBlocked(terrain, unit, spot, facing)) continue;
        if (manager.WouldCollide(unit, spot, facing, 2, 2, unit.side)) continue;
        if (manager.WouldOverlapReach(unit, spot, facing, 0, 1 - unit.side, nullptr)) continue;
        unit.PlaceAt(spot, facing, false);
        record = kKaisenFreshTickRecord;
        manager.BreachStructures(unit, true);
        e->payload->flags |= kUnitRevealed;
        placed = true;
        break;
      }
    }
  }
}
