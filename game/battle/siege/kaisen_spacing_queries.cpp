// Whether a spot on the battle plane is free of other units and out of the enemy towers'
// reach: the manager's answers over its live units and its towers.
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai.h"

#include <algorithm>

using battle_math::IntVec;

namespace {

// Answers yes-or-no questions by walking the live units or the live towers and stopping at the
// first hit, changing nothing on the way. The unit questions share one filtered walk and differ in
// the test they hand it, with circles tried before the costlier boxes. Their side argument names
// the units to look for, while the tower questions take the asker's own side and skip it. The path
// question repeats the tower question at points along the way.
constexpr std::int32_t kSpacingTowerReach = 8192;
constexpr std::int32_t kSpacingPathStep = 4096;

// The units a spacing query looks at, in list order: active, in play, of the side, neither
// the asking unit nor the excluded one. The visitor's true ends the walk.
template <class Visit>
bool SpacingAnyUnit(const CKaisenButaiManager& manager, std::int32_t side,
                    const CKaisenButai* asking, const CKaisenButai* excluded, Visit visit) {
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& q = *node->payload;
    if (&q == asking || &q == excluded || q.side != side || !q.IsActive() || q.IsOutOfPlay())
      continue;
    if (visit(q)) return true;
  }
  return false;
}

// Comparing squares avoids a root, and r is 64-bit because its square can pass 32 bits. The
// comparison is strict: points exactly r apart are not closer.
bool SpacingCloser(IntVec a, IntVec b, std::int64_t r) {
  return battle_math::SquaredDistance(a, b) < r * r;
}

// The four sides of a box from its corners (corner, + side A, + side B, far corner).
void SpacingBoxSides(const IntVec (&c)[4], IntVec (&sides)[4][2]) {
  // Corners 0 and 3 are opposite, so pairing each with 1 and 2 gives the outline and leaves out
  // the diagonals; another corner order would break this.
  const IntVec s[4][2] = {{c[0], c[1]}, {c[0], c[2]}, {c[3], c[1]}, {c[3], c[2]}};
  for (int i = 0; i < 4; ++i) {
    sides[i][0] = s[i][0];
    sides[i][1] = s[i][1];
  }
}

}  // namespace

bool CKaisenButaiManager::IsNearUnitOfSide(IntVec point, std::int32_t r, std::int32_t box,
                                           std::int32_t side, const CKaisenButai* excluded) const {
  return SpacingAnyUnit(*this, side, nullptr, excluded, [&](const CKaisenButai& q) {
    return SpacingCloser(q.position, point, std::int64_t{r} + q.radius[box]);
  });
}

bool CKaisenButaiManager::WouldCollide(const CKaisenButai& unit, IntVec at, IntVec heading,
                                       std::int32_t boxA, std::int32_t boxB,
                                       std::int32_t side) const {
  // The asking unit is passed as the excluded one, since it would otherwise collide with itself at
  // its present position.
  if (IsNearUnitOfSide(at, unit.unitRadius, boxB, side, &unit)) return true;
  return SpacingAnyUnit(*this, side, &unit, nullptr, [&](const CKaisenButai& q) {
    return CKaisenButai::BoxesOverlap(unit, at, heading, q, q.position, q.heading, boxA, boxB) != 0;
  });
}

bool CKaisenButaiManager::WouldOverlapReach(const CKaisenButai& unit, IntVec at, IntVec heading,
                                            std::int32_t box, std::int32_t side,
                                            const CKaisenButai* excluded) const {
  IntVec corners[4];
  unit.BoxCornersAtPose(at, heading, box, corners);
  IntVec own[4][2];
  SpacingBoxSides(corners, own);
  return SpacingAnyUnit(*this, side, &unit, excluded, [&](const CKaisenButai& q) {
    if (SpacingCloser(q.position, at, std::int64_t{unit.unitRadius} + q.unitRadius)) return true;
    IntVec reach[4];
    q.ReachBox(q.position, q.heading, reach);
    IntVec theirs[4][2];
    SpacingBoxSides(reach, theirs);
    for (const auto& a : own)
      for (const auto& b : theirs)
        if (CKaisenButai::SegmentsIntersect(a[0], a[1], b[0], b[1], nullptr) != 0) return true;
    return false;
  });
}

bool CKaisenButaiManager::IsNearEnemyTower(IntVec point, std::int32_t r, std::int32_t side) const {
  for (const CKaisenTower* tower = GetSiegeStructures().Towers().Head(); tower != nullptr;
       tower = tower->next) {
    // A tower with no strength left has no reach.
    if (tower->side == side || tower->strength <= 0) continue;
    if (SpacingCloser(tower->position, point, std::int64_t{r} + kSpacingTowerReach)) return true;
  }
  return false;
}

bool CKaisenButaiManager::PathNearEnemyTower(IntVec start, IntVec end,
                                             const CKaisenButai& unit) const {
  const IntVec way{end.x - start.x, end.y - start.y};
  const std::int32_t length = battle_math::IntVecLength(way);
  // Also keeps the divisions by length below from dividing by zero.
  if (length == 0) return false;
  std::int32_t t = 0;
  do {
    // The last step is cut to the full length, so the end is tested but the start is not. A length
    // of 10000 is sampled at 4096, 8192 and 10000; for a way of (6000, 8000) the first offset is
    // (2457, 3276).
    t = std::min(t + kSpacingPathStep, length);
    const IntVec sample{start.x + static_cast<std::int32_t>(std::int64_t{way.x} * t / length),
                        start.y + static_cast<std::int32_t>(std::int64_t{way.y} * t / length)};
    if (IsNearEnemyTower(sample, unit.radius[2], unit.side)) return true;
  } while (t < length);
  return false;
}
