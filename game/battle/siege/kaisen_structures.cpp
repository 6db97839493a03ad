// The castle structures' set-up, geometry, contact tests, defensive fire and core display.
#include "game/battle/siege/kaisen_structures.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/core/formula.h"
#include "game/core/param_table.h"
#include "game/world/formula_values.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using battle_math::IntVec;

namespace {

// Turns placed models into fences, towers and cores on the battle plane, then tests them against
// units, lets towers and cores fire, and keeps the cores' numbers and markers on screen. Set-up
// reads the model's pose, moved first to its link's pose for a fence or tower that has one, and
// derives the geometry that the later tests rely on. Towers and cores share one firing routine,
// which refills the structure's own target list and takes troops from the units at once.
// Deactivating a structure drops its model, and a core also lets go of its marker.
constexpr std::int32_t kShortFenceLength = 1024;
constexpr std::int32_t kLongFenceLength = 3072;
constexpr std::int32_t kCoreHalfLength = 2048;
constexpr std::int32_t kCoreRange = 12288;
constexpr std::int32_t kTowerRange = 8192;
constexpr std::int32_t kTowerHalfWidth = 1024;
constexpr std::int32_t kTowerReach = 8192;
constexpr std::int32_t kFormulaCoreFire = 28;
constexpr std::int32_t kFormulaTowerFire = 26;
constexpr std::int32_t kEffectCoreHit = 84;
constexpr std::int32_t kEffectCoreStanding = 123;
constexpr std::int32_t kNoEffect = -1;
// A structure starts with its endurance parameter times this.
constexpr std::int32_t kEnduranceScale = 100;
constexpr std::uint32_t kFormulaNoneValue = 0x80000000u;

Vector4 StructureTerrainPoint(IntVec point) { return GetUnitManager().TerrainPoint(point); }

WorldPoint StructureWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

IntVec StructureAdd(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }

IntVec StructureSub(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }

// 1 when the segment a..b crosses one of the four edges of the unit's box 0.
int StructureSegmentCrossesBox0(const CKaisenButai& unit, IntVec a, IntVec b) {
  const KaisenFootprintBox& box = unit.boxes[0];
  // Both neighbours of the first corner and the far corner come from the two side vectors. A
  // segment lying wholly inside the box crosses no edge and gives 0, so callers settle close units
  // by distance first.
  const IntVec cornerA = StructureAdd(box.corner, box.sideA);
  const IntVec cornerB = StructureAdd(box.corner, box.sideB);
  const IntVec far = StructureAdd(cornerA, box.sideB);
  const IntVec edges[4][2] = {
      {box.corner, cornerA}, {box.corner, cornerB}, {far, cornerA}, {far, cornerB}};
  for (const auto& edge : edges)
    if (CKaisenButai::SegmentsIntersect(a, b, edge[0], edge[1], nullptr) != 0) return 1;
  return 0;
}

// The square of a strictly compared sum of radii, in 64 bits.
std::int64_t StructureSquare(std::int64_t r) { return r * r; }

bool StructureObjectShown(const IKaisenPlacedObjects& objects, std::int32_t object) {
  return object != kNoPlacedObject && objects.IsShown(object);
}

// The units in range of a structure at `at` that fight for another side go on its target
// list, revealed for this update; each then takes the formula's damage scaled by how close
// it stands.
void StructureFire(KaisenTargetList& targets, IntVec at, std::int32_t side, std::int32_t range,
                   std::int32_t formula) {
  const CKaisenButaiManager& manager = GetUnitManager();
  // The first pass only gathers targets and the second deals the damage. The list must arrive
  // empty, or units left from the last firing would be hit again.
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    CKaisenButai* unit = node->payload;
    if (unit->IsOutOfPlay() || unit->side == side) continue;
    if (unit->TouchesFootprint(at, range, 0) == 0) continue;
    KaisenTargetList::Node* entry = targets.Take(true);
    // With no node left the search ends, so units later in list order are neither revealed nor hit
    // by this structure in this update.
    if (entry == nullptr) break;
    entry->payload = unit;
    unit->flags |= kUnitRevealed;
  }
  const std::int64_t rangeSquared = StructureSquare(range);
  FormulaStore& store = GetFormulaStore();
  for (auto* node = targets.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const std::int64_t d = battle_math::SquaredDistance(unit.position, at);
    // Closeness runs from 1024 at the structure down to 0 at the edge of the range, falling with
    // the squared distance: at 4096 of a range of 8192 it is 768. A unit can touch the range with
    // its footprint while its centre lies outside, which would give a negative value without the
    // clamp. The product needs 64 bits.
    const std::int64_t closeness =
        std::clamp<std::int64_t>((rangeSquared - d) * 1024 / rangeSquared, 0, 1024);
    // The argument slots are filled anew for each target, because the second slot refers to the
    // unit and the evaluation reads whatever the slots hold.
    FormulaArg* args = GetFormulaArgs();
    args[kKaisenSlotSubject].ref.Release();
    args[kKaisenSlotSubject].value = static_cast<std::int32_t>(closeness);
    args[kKaisenSlotSecond].ref.SetBattleUnit(&unit);
    args[kKaisenSlotSecond].value = static_cast<std::int32_t>(kFormulaNoneValue);
    args[kKaisenSlotThird].ref.Release();
    args[kKaisenSlotThird].value = FORMULA_NO_VALUE;
    args[kKaisenSlotLighting].ref.Release();
    args[kKaisenSlotLighting].value = manager.lightPreset;
    // A formula index past the end of the store gives no damage; the unit is then revealed but
    // loses nothing.
    const std::int32_t formulaDamage = formula < store.Size() ? store.Evaluate(formula) : 0;
    // Capped at the troops left, so the casualties displayed never exceed what the unit had: a
    // result of 500 against 120 troops counts as 120.
    const std::int32_t damage = std::min(formulaDamage, unit.troops);
    if (damage < 1) continue;
    unit.troops = std::max(unit.troops - damage, 0);
    unit.reserveTroops = std::max(unit.reserveTroops - damage, 0);
    unit.AddCasualtiesForDisplay(damage);
  }
}

}  // namespace

IntVec KaisenPlacedObjectPoint(float worldX, float worldZ, std::int32_t unitScale) {
  const float s = static_cast<float>(unitScale);
  const auto axis = [s](float w) {
    // The cast drops the fraction before the origin is taken off, and the doubling comes last, so
    // coordinates are even numbers. With a unit scale of 1000, a world value of 12 becomes 2400
    // before the origin is subtracted.
    return (static_cast<std::int32_t>(w * s / 5.0f) - kKaisenGridOriginMap) * 2;
  };
  return {axis(worldX), axis(worldZ)};
}

IntVec KaisenModelDirection(float rotation, std::int32_t length) {
  // The sine is negated, so a positive quarter turn points along negative y. Truncation can leave
  // this vector a little shorter than 1024, so it is rescaled by its measured length: rotation 0
  // with length 3072 gives (3072, 0).
  const IntVec d{static_cast<std::int32_t>(1024.0f * std::cos(rotation)),
                 static_cast<std::int32_t>(-1024.0f * std::sin(rotation))};
  const std::int32_t n = battle_math::IntVecLength(d);
  if (n == 0 || length == 0) return {length, 0};
  return {static_cast<std::int32_t>(std::int64_t{d.x} * length / n),
          static_cast<std::int32_t>(std::int64_t{d.y} * length / n)};
}

namespace {

IntVec StructureObjectPoint(const IKaisenPlacedObjects& objects, std::int32_t object) {
  const Vector4 at = objects.PositionOf(object);
  return KaisenPlacedObjectPoint(at.x, at.z, objects.UnitScale());
}

}  // namespace

void LinkFromPlacedObject(const IKaisenPlacedObjects& objects, std::int32_t object,
                          KaisenStructureLink& link) {
  const Vector4 world = objects.PositionOf(object);
  const IntVec at = StructureObjectPoint(objects, object);
  link.type = objects.TypeOf(object);
  // Rotation and height are kept as whole 1024ths; MoveModelToLink divides by 1024 to get them
  // back, so the two must use the same scale.
  link.rotation = static_cast<std::int32_t>(objects.RotationOf(object) * 1024.0f);
  link.x = at.x;
  link.y = at.y;
  // Height is measured from the terrain under the model, not from zero: a model 1.5 above the
  // ground is stored as 1536.
  link.height = static_cast<std::int32_t>((world.y - StructureTerrainPoint(at).y) * 1024.0f);
}

void MoveModelToLink(IKaisenPlacedObjects& objects, std::int32_t object,
                     const KaisenStructureLink& link) {
  // The ground height is looked up again at the link's point, so the model keeps its offset from
  // the terrain there.
  const Vector4 ground = StructureTerrainPoint({link.x, link.y});
  const Vector4 world{ground.x, ground.y + static_cast<float>(link.height) / 1024.0f, ground.z,
                      1.0f};
  objects.MoveObject(object, world, static_cast<float>(link.rotation) / 1024.0f);
}

// ---- fences

void CKaisenFence::SetUp(IKaisenPlacedObjects& objects, std::int32_t object,
                         KaisenLinkPool::Node* linkNode) {
  placedObject = object;
  link = linkNode;
  // The move must come before the geometry, which is read back from the model's pose. Without a
  // link the model stays where it was placed.
  if (link != nullptr) MoveModelToLink(objects, object, link->payload);
  ComputeGeometry(objects);
  strength = GetParam(ParamId::KSN_FENSE_ENDURANCE) * kEnduranceScale;
  pendingDamage = 0;
  randomByte = static_cast<std::uint8_t>(RandomInt(255));
  // Assigning the whole byte also drops any other flag left from an earlier use of the record.
  flags = kStructureActive;
}

void CKaisenFence::ComputeGeometry(const IKaisenPlacedObjects& objects) {
  // The model's position is one end of the fence, not its middle; the other end lies a full fence
  // length along the model's direction.
  position = StructureObjectPoint(objects, placedObject);
  const std::int32_t length =
      objects.TypeOf(placedObject) == kStructureLongFence ? kLongFenceLength : kShortFenceLength;
  const IntVec e = KaisenModelDirection(objects.RotationOf(placedObject), length);
  segmentEnd = StructureAdd(position, e);
  // The same as the position plus half of e: a position of 100 and an e of 3072 give 1636.
  centre = {(2 * position.x + e.x) / 2, (2 * position.y + e.y) / 2};
  radius = battle_math::IntVecLength(StructureSub(position, segmentEnd)) / 2;
  worldCentre = StructureTerrainPoint(centre);
}

int CKaisenFence::TouchesUnit(const CKaisenButai& unit) const {
  const std::int64_t d = battle_math::SquaredDistance(unit.position, centre);
  // Two circles settle the clear cases and only the band between them needs the box edges. With a
  // fence radius of 1536 and unit radii of 1000 and 400, a distance above 2536 is a miss, one
  // below 1936 is a touch, and the rest depends on the edges.
  if (d > StructureSquare(std::int64_t{unit.radius[0]} + radius)) return 0;
  if (d < StructureSquare(std::int64_t{unit.radius[2]} + radius)) return 1;
  return StructureSegmentCrossesBox0(unit, position, segmentEnd);
}

void CKaisenFence::Deactivate() {
  flags = static_cast<std::uint8_t>(flags & ~kStructureActive);
  placedObject = kNoPlacedObject;
  // The link node is only forgotten here, not returned to its pool, so a caller that means to
  // return it must fetch it before this call.
  link = nullptr;
}

// ---- towers

void CKaisenTower::SetUp(IKaisenPlacedObjects& objects, std::int32_t object,
                         KaisenLinkPool::Node* linkNode, std::int32_t towerSide) {
  // Without a model nothing is written, so the record is not marked active by this call.
  if (object == kNoPlacedObject) return;
  placedObject = object;
  link = linkNode;
  if (link != nullptr) MoveModelToLink(objects, object, link->payload);
  ComputeGeometry(objects);
  strength = GetParam(ParamId::KSN_TOWER_ENDURANCE) * kEnduranceScale;
  pendingDamage = 0;
  side = static_cast<std::uint8_t>(towerSide);
  randomByte = static_cast<std::uint8_t>(RandomInt(255));
  flags = kStructureActive;
  shotCountdown = kStructureShotCountdown;
}

void CKaisenTower::ComputeGeometry(const IKaisenPlacedObjects& objects) {
  position = StructureObjectPoint(objects, placedObject);
  worldCentre = StructureTerrainPoint(position);
}

int CKaisenTower::TouchesUnit(const CKaisenButai& unit) const {
  // A fallen tower touches nothing, whatever the distance.
  if (strength <= 0) return 0;
  const std::int64_t d = battle_math::SquaredDistance(unit.position, position);
  if (d > StructureSquare(std::int64_t{unit.radius[2]} + kTowerReach)) return 0;
  if (d < StructureSquare(unit.radius[2])) return 1;
  return StructureSegmentCrossesBox0(unit, {position.x + kTowerHalfWidth, position.y},
                                     {position.x - kTowerHalfWidth, position.y});
}

void CKaisenTower::DefensiveFire(const IKaisenPlacedObjects& objects) {
  // Cleared before the checks, so a fallen or hidden tower does not keep the targets of its last
  // firing.
  targets.Clear();
  if (strength <= 0 || !StructureObjectShown(objects, placedObject)) return;
  StructureFire(targets, position, side, kTowerRange, kFormulaTowerFire);
}

void CKaisenTower::Deactivate() {
  flags = static_cast<std::uint8_t>(flags & ~kStructureActive);
  targets.Clear();
  placedObject = kNoPlacedObject;
}

// ---- castle cores

void CKaisenCastleCore::SetUp(const IKaisenPlacedObjects& objects, std::int32_t object,
                              std::int32_t coreId, IntVec at, std::int32_t coreSide,
                              std::int32_t* strength) {
  if (object == kNoPlacedObject) return;
  placedObject = object;
  // The position comes from the caller; only the rotation is read from the model.
  position = at;
  const IntVec e = KaisenModelDirection(objects.RotationOf(object), kCoreHalfLength);
  // The half length is laid off to both sides, which makes the core a segment about 4096 long
  // centred on its position.
  segmentA = StructureAdd(position, e);
  segmentB = StructureSub(position, e);
  worldCentre = StructureTerrainPoint(position);
  // The pointer is kept, not the value, so strength changes made outside show here at once and the
  // integer must outlive the core's use of it.
  strengthRef = strength;
  id = coreId;
  pendingDamage = 0;
  damageTotal = 0;
  side = static_cast<std::uint8_t>(coreSide);
  popupCountdown = 0;
  shotCountdown = kStructureShotCountdown;
  flags = kStructureActive;
}

// Uses the segment laid down by SetUp and looks at neither strength nor model, so a caller that
// cares about those must check them itself.
int CKaisenCastleCore::SegmentHits(IntVec from, IntVec to, IntVec* out) const {
  return CKaisenButai::SegmentsIntersect(segmentA, segmentB, from, to, out);
}

void CKaisenCastleCore::DefensiveFire(const IKaisenPlacedObjects& objects) {
  targets.Clear();
  if (Strength() <= 0 || !StructureObjectShown(objects, placedObject)) return;
  StructureFire(targets, position, side, kCoreRange, kFormulaCoreFire);
}

void CKaisenCastleCore::ShowDamagePopup() {
  // Shows on the first call after set-up, then once every kCorePopupCountdown calls; a countdown
  // of 3 would skip two calls and show on the third.
  if (popupCountdown > 1) {
    --popupCountdown;
    return;
  }
  popupCountdown = kCorePopupCountdown;
  if (damageTotal / 100 >= 1)
    GetSimBattleView().ShowCasualtyNumber(damageTotal / 100, StructureWorldPoint(worldCentre),
                                          side == 0);
  // Reset even when no number was shown, so remainders do not carry over: 250 shows 2 and drops
  // 50, and 99 shows nothing.
  damageTotal = 0;
}

void CKaisenCastleCore::UpdateMarker(const IKaisenPlacedObjects& objects) {
  const bool standing = IsStanding(objects);
  std::int32_t wanted = kNoEffect;
  // A missing strength reference is treated like a strength of zero.
  if (strengthRef != nullptr && *strengthRef > 0)
    wanted = (flags & kStructureDamagedA) != 0 ? kEffectCoreStanding : kNoEffect;
  else
    wanted = (flags & kStructureDamagedB) != 0 ? kEffectCoreHit : kEffectCoreStanding;
  ISimBattleView& view = GetSimBattleView();
  // An effect that has ended or no longer matches is released before another is started, so the
  // core holds at most one marker.
  if (marker != 0 &&
      (!standing || view.IsEffectFinished(marker) || view.EffectId(marker) != wanted)) {
    view.ReleaseEffect(marker);
    marker = 0;
  }
  if (!standing || wanted == kNoEffect) return;
  Matrix44 m{};
  MatrixTranslation(&m, worldCentre);
  // A marker that still matches is moved rather than restarted, which lets its effect play on.
  if (marker != 0)
    view.MoveEffect(marker, m);
  else
    marker = view.PlayEffect(wanted, m);
}

int CKaisenCastleCore::PickTest(const IKaisenPlacedObjects& objects, const Matrix44& viewProjection,
                                float screenX, float screenY) const {
  if (placedObject == kNoPlacedObject || objects.VariantOf(placedObject) >= 2) return 0;
  Matrix44 turn{};
  MatrixRotationY(&turn, objects.RotationOf(placedObject));
  Matrix44 move{};
  MatrixTranslation(&move, StructureTerrainPoint(position));
  // The vectors are rows, so the product reads left to right: turn the model, move it to its
  // place, then project. Another order would swing the box around the origin.
  const Matrix44 m = MatrixProduct(MatrixProduct(turn, move), viewProjection);
  float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
  // The pick box is 6 wide, 4 high and 2 deep in the model's own axes, with its base at terrain
  // height.
  for (const float x : {-3.0f, 3.0f})
    for (const float y : {0.0f, 4.0f})
      for (const float z : {-1.0f, 1.0f}) {
        const float px = x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0);
        const float py = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
        const float pw = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
        // A corner that cannot be divided through makes the whole test fail rather than give an
        // endless rectangle.
        if (pw == 0.0f) return 0;
        minX = std::min(minX, px / pw);
        maxX = std::max(maxX, px / pw);
        minY = std::min(minY, py / pw);
        maxY = std::max(maxY, py / pw);
      }
  // The test is against the upright rectangle around the eight projected corners, edges included,
  // so it also accepts points just outside the box's outline. The screen point must be in the
  // units of the divided coordinates.
  return screenX >= minX && screenX <= maxX && screenY >= minY && screenY <= maxY ? 1 : 0;
}

bool CKaisenCastleCore::IsStanding(const IKaisenPlacedObjects& objects) const {
  return placedObject != kNoPlacedObject && objects.VariantOf(placedObject) < 2;
}

// Needed before the core can gather targets; on failure the other fields stay as they were. The
// marker is zeroed without being released, so a core with a playing effect must let go of it
// first.
int CKaisenCastleCore::InitTargetList(obgl::IMemoryAllocator* allocator) {
  if (targets.Init(kKaisenTargetNodes, allocator) == 0) return 0;
  placedObject = kNoPlacedObject;
  marker = 0;
  return 1;
}

namespace {

void StructureReleaseMarker(BattleViewHandle& marker) {
  if (marker != 0) GetSimBattleView().ReleaseEffect(marker);
  marker = 0;
}

}  // namespace

void CKaisenCastleCore::Deactivate() {
  flags = static_cast<std::uint8_t>(flags & ~kStructureActive);
  // The list is emptied but keeps its nodes, so the record can be set up again without another
  // InitTargetList.
  targets.Clear();
  placedObject = kNoPlacedObject;
  StructureReleaseMarker(marker);
}

void CKaisenCastleCore::Reset() {
  // Unlike Deactivate, this gives up the list's nodes, so InitTargetList must run again before the
  // core can fire.
  targets.Release();
  StructureReleaseMarker(marker);
  placedObject = kNoPlacedObject;
}
