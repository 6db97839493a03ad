// Soldier figures, fallen-figure markers and their pools.
#include "game/battle/units/kaisen_figure.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

using battle_math::IntVec;

namespace {

// 1000 x the tangents of -75, -45, -15, 15, 45 and 75 degrees, then no bound.
constexpr std::array<std::int32_t, 7> kFacingSlopes = {-3732, -1000, -268,   268,
                                                       1000,  3732,  INT_MAX};

// Compared with the difference between the component sums of the two directions, not with an
// angle.
constexpr std::int32_t kFigureTurnDeadBand = 127;
// About a third of 2^30: two Q15 directions more than about 109 degrees apart.
constexpr std::int64_t kFigureReversalDot = -357913941;
constexpr std::int32_t kDustPeriod = 400;
constexpr std::int32_t kWanderPeriod = 143;
constexpr std::int32_t kWanderBrake = 14;

enum FigureEffect : std::int32_t { kDustEffect = 109, kDarkDustEffect = 119, kSplashEffect = 121 };

}  // namespace

// Gives one of twelve 30-degree sectors from the slope y * 1000 / x. Direction (32767, 0) has
// slope 0, first fits the bound 268 and gets 3; (-32767, 0) has the same slope and is moved by 6
// to 9.
std::uint8_t KaisenFacingIndex(IntVec direction) {
  std::int64_t q = 0;
  if (direction.x == 0) {
    // Avoids dividing by zero: straight up in y gives sector 6, straight down gives 0, and so does
    // a zero vector.
    q = direction.y <= 0 ? INT_MIN : INT_MAX;
  } else {
    q = std::int64_t{direction.y} * 1000 / direction.x;
    // Keeps the slope within the last bound, INT_MAX, so that the search below always finds a
    // sector.
    q = std::clamp<std::int64_t>(q, INT_MIN, INT_MAX);
  }
  std::int32_t index = 0;
  for (std::int32_t c = 0; c < 7; ++c) {
    if (q <= kFacingSlopes[static_cast<std::size_t>(c)]) {
      index = c;
      break;
    }
  }
  // Opposite directions share a slope, so the left half is turned by half a circle; steep sector 6
  // wraps to 0 and joins the one straight down.
  if (direction.x < 0) index = (index + 6) % 12;
  return static_cast<std::uint8_t>(index);
}

// A full call looks up ground and height at drawnPosition, which must be set beforehand. Otherwise
// the world point and ground flags stay and only the height offset moves on.
void CKaisenFigure::UpdateTerrain(bool full) {
  if (full) {
    const CKaisenButaiManager& manager = GetUnitManager();
    const Vector4 at = manager.TerrainPoint(drawnPosition);
    world = {at.x, at.y, at.z, 1.0f};
    const KaisenGround ground = manager.GroundAt(drawnPosition);
    flags = static_cast<std::uint16_t>((flags & ~(kKaisenFigureInWater | kKaisenFigureOnRough)) |
                                       (ground.water ? kKaisenFigureInWater : 0) |
                                       (ground.rough ? kKaisenFigureOnRough : 0));
  }
  const float t = (flags & kKaisenFigureInWater) != 0 ? -0.4f : 0.04f;
  // Closes an eighth of the gap to the target on each call, so figures sink into water and rise
  // from it gradually: from 0 in water, -0.05, then about -0.094.
  heightOffset = (heightOffset * 7.0f + t) * 0.125f;
}

// Derives the look bits from divisibility of lookByte. A value of 40 sets even, fifth and eighth;
// as 40 is a multiple of 8 but not of 16, an officer also gets the rare bit and a soldier doesn't.
// Bits are only added, so flags must be reset first.
void CKaisenFigure::SetLookFlags() {
  std::uint16_t look = 0;
  if (lookByte % 2 == 0) look |= kKaisenFigureLookEven;
  if (lookByte % 5 == 0) look |= kKaisenFigureLookFifth;
  if (lookByte % 8 == 0) look |= kKaisenFigureLookEighth;
  if (lookByte % (modelClass == kOfficerModelClass ? 8 : 16) == 0) look |= kKaisenFigureLookRare;
  flags |= look;
}

void CKaisenFigure::TakeAnimationOffset() {
  std::uint32_t& counter = GetFigurePools().AnimationCounter(IsOfficerModel());
  // Successive figures get staggered starts so they don't move in unison: officers alternate 0 and
  // 4, soldiers run 0, 8 up to 72 and start over. With the counter at 13 a soldier gets 24.
  animationOffset =
      static_cast<std::uint8_t>(IsOfficerModel() ? (counter % 2) * 4 : (counter % 10) * 8);
  ++counter;
  // Depends on lookByte, which must be set before: officers get 1 to 3, soldiers 0 to 3.
  variant = static_cast<std::uint8_t>(IsOfficerModel() ? lookByte % 3 + 1 : lookByte & 3);
}

void CKaisenFigure::Init(IntVec at, IntVec heading, std::uint8_t model, std::uint8_t colour) {
  // All positions start equal, so there is no distance to walk or to interpolate on the first
  // step.
  position = previousPosition = targetPoint = drawnPosition = at;
  velocity = {0, 0};
  formationFacing = facing = desiredFacing = heading;
  heightOffset = 0.0f;
  UpdateTerrain(true);
  flags = kKaisenFigureActive;
  phase = static_cast<std::uint16_t>(RandomInt(1024));
  colourIndex = colour;
  pose = wanderStep = holdCountdown = 0;
  modelClass = model;
  if (model == kOfficerModelClass) flags |= kKaisenFigureOfficerModel;
  weaponLook = 0;
  facingIndex = 0;
  lookByte = static_cast<std::uint8_t>(RandomInt(255));
  SetLookFlags();
  TakeAnimationOffset();
  // A reused figure may still hold an effect from its earlier use; it is given back here, so on
  // entry the field must be zero or a handle that is still owned.
  DropEffect();
}

// Takes over the place, motion and look of another figure, for moving a soldier without a visible
// jump. The height offset, wander step and hold countdown start afresh.
void CKaisenFigure::InitFrom(const CKaisenFigure& source) {
  position = previousPosition = drawnPosition = source.position;
  // The source's goal, not where its walk has taken it (it walks only while shown).
  targetPoint = source.targetPoint;
  velocity = source.velocity;
  // The source's wanted direction also becomes the formation facing, so the copy doesn't turn away
  // when it comes to rest.
  formationFacing = desiredFacing = source.desiredFacing;
  facing = source.facing;
  heightOffset = 0.0f;
  UpdateTerrain(true);
  flags = source.flags;
  phase = source.phase;
  pose = source.pose;
  wanderStep = holdCountdown = 0;
  colourIndex = source.colourIndex;
  modelClass = source.modelClass;
  weaponLook = source.weaponLook;
  facingIndex = source.facingIndex;
  lookByte = source.lookByte;
  // Draws a new animation offset from the shared counter; the variant comes out as in the source
  // because lookByte and model are the same.
  TakeAnimationOffset();
  // The source keeps its own effect until it is given back.
  effect = 0;
}

void CKaisenFigure::DropEffect() {
  if (effect != 0) GetSimBattleView().ReleaseEffect(effect);
  effect = 0;
}

// Also clears every flag, the active one included, so the figure is out of use afterwards;
// DropEffect alone leaves it in service.
void CKaisenFigure::ReleaseEffect() {
  DropEffect();
  flags = 0;
}

void CKaisenFigure::StepDust(bool full, const CKaisenSubUnit& subUnit) {
  if (!full) return;
  const bool inWater = (flags & kKaisenFigureInWater) != 0;
  const bool mayShow =
      (flags & kKaisenFigureFalling) == 0 && subUnit.IsVisible() && subUnit.detailLevel <= 2;
  const CKaisenButaiManager& manager = GetUnitManager();
  // Water outranks the light preset, so a figure in water gets the splash under any light.
  const std::int32_t wanted = inWater                    ? kSplashEffect
                              : manager.lightPreset == 2 ? kDarkDustEffect
                                                         : kDustEffect;
  const bool stationary = subUnit.IsStationary();
  ISimBattleView& view = GetSimBattleView();
  // An effect is given up when it may not be shown, has ended, no longer suits the ground or
  // light, or is dust under a block that stands still. Splashes stay on for standing figures.
  if (effect != 0 && (!mayShow || view.IsEffectFinished(effect) ||
                      view.EffectId(effect) != wanted || (stationary && !inWater))) {
    DropEffect();
  }
  if (!mayShow || (stationary && !inWater)) return;
  // A running effect is moved on every full step, but a new one starts only on the figure's own
  // step in 400: phase 100 starts at steps 300, 700 and so on. The phases spread the starts over
  // time.
  if (effect == 0 && (phase + manager.StepCount()) % kDustPeriod != 0) return;
  const float c = static_cast<float>(facing.x) / battle_math::kQ15One;
  const float s = static_cast<float>(facing.y) / battle_math::kQ15One;
  Matrix44 transform = IdentityMatrix44();
  transform(0, 0) = c;
  transform(0, 2) = s;
  transform(2, 0) = -s;
  transform(2, 2) = c;
  transform(3, 0) = world.x;
  transform(3, 1) = world.y + 0.04f;
  transform(3, 2) = world.z;
  if (effect != 0)
    view.MoveEffect(effect, transform);
  else
    effect = view.PlayEffect(wanted, transform);
}

void CKaisenFigure::Turn() {
  if (std::abs((desiredFacing.x + desiredFacing.y) - (facing.x + facing.y)) <= kFigureTurnDeadBand)
    return;
  // The longest change of direction per full step, in Q15 units; officers turn at a quarter of the
  // soldiers' rate.
  const std::int32_t limit = IsOfficerModel() ? 4096 : 16384;
  const std::int64_t dot =
      std::int64_t{desiredFacing.x} * facing.x + std::int64_t{desiredFacing.y} * facing.y;
  // A straight step between nearly opposite directions would pass close to the zero vector, so the
  // figure first aims for the perpendicular nearer its goal. From (32767, 0) towards (-32767, 0)
  // both are equally far and the right one, (0, -32767), is taken.
  if (dot < kFigureReversalDot) {
    const IntVec right{facing.y, -facing.x};
    const IntVec left{-facing.y, facing.x};
    desiredFacing = battle_math::SquaredDistance(right, desiredFacing) <=
                            battle_math::SquaredDistance(left, desiredFacing)
                        ? right
                        : left;
  }
  const IntVec diff{desiredFacing.x - facing.x, desiredFacing.y - facing.y};
  const std::int32_t length = battle_math::IntVecLength(diff);
  if (length > limit) {
    const IntVec step = battle_math::ScaledIntVec(diff, limit, length);
    facing = {facing.x + step.x, facing.y + step.y};
  } else {
    facing = desiredFacing;
  }
  facingIndex = KaisenFacingIndex(facing);
}

void CKaisenFigure::Step(bool full, const CKaisenButai& unit, const CKaisenSubUnit& subUnit) {
  StepDust(full, subUnit);
  // Falling figures are moved on by StepFalling instead; their dust has been dropped by the call
  // above.
  if ((flags & kKaisenFigureFalling) != 0) return;
  if ((flags & kKaisenFigureSnap) != 0) {
    // A snap sets the previous position too, otherwise the figure would be drawn sliding from its
    // old place to the new one.
    previousPosition = position = drawnPosition = targetPoint;
    heightOffset = 0.0f;
    UpdateTerrain(full);
    flags &= static_cast<std::uint16_t>(~kKaisenFigureSnap);
    return;
  }
  if (full) {
    // Kept as the starting point for interpolation until the next full step.
    previousPosition = position;
    const IntVec delta{targetPoint.x - position.x, targetPoint.y - position.y};
    const std::int32_t h = battle_math::IntVecFloatLength(delta);
    const auto setWalking = [this](bool on) {
      flags = static_cast<std::uint16_t>(on ? flags | kKaisenFigureWalking
                                            : flags & ~kKaisenFigureWalking);
    };
    const auto setStanding = [this](bool on) {
      flags = static_cast<std::uint16_t>(on ? flags | kKaisenFigureStanding
                                            : flags & ~kKaisenFigureStanding);
    };
    if (h == 0) {
      desiredFacing = formationFacing;
      setWalking(holdCountdown > 0);
      setStanding(holdCountdown > 0);
    } else {
      // The floor of 8 keeps e / 8, e / 4 and e / 2 above zero for slow or halted units.
      const std::int32_t e = unit.moveSpeed < 9 ? 8 : unit.moveSpeed;
      const std::int32_t f = unit.SubUnitStep(&subUnit, this);
      // 1024 stands for a factor of one. With e = 64 and f = 1024, the speed v is 64, the push a
      // is 16, the braking distance b is 32 and the smallest visible step m is 8.
      const std::int32_t v = e * f / 1024;
      const std::int32_t a = f * (e / 4) / 1024;
      const std::int32_t b = f * (e / 2) / 1024;
      const std::int32_t m = e / 8;
      const std::int32_t c = std::clamp(h, 102, 1536);
      // The speed limit follows the distance: with v = 64, a gap of 512 allows 32, 2048 is clamped
      // to 1536 and allows 96, and 50 is raised to 102 and allows 6. Stragglers catch up and
      // arrivals slow down.
      const std::int32_t w = v * c / 1024;
      std::int32_t step = 0;
      // Blocks that stand still and aren't pushed take a direct path without inertia, at most v
      // per step, and land exactly on the target point when it is within reach.
      if (subUnit.IsStationary() && (subUnit.flags & kSubUnitPushed) == 0) {
        step = std::min(v, w);
        if (step < h) {
          velocity = battle_math::ScaledIntVec(delta, step, h);
          position = {position.x + velocity.x, position.y + velocity.y};
        } else {
          position = targetPoint;
          desiredFacing =
              h > 3 ? battle_math::ScaledIntVec(delta, battle_math::kQ15One, h) : formationFacing;
          step = h;
        }
      } else {
        wanderStep = static_cast<std::uint8_t>((wanderStep + 1) % kWanderPeriod);
        IntVec push{};
        // For 15 of every 143 steps the push is a sixteenth of the velocity backwards; as phase
        // differs between figures, they falter at different times.
        if ((phase + wanderStep) % kWanderPeriod <= kWanderBrake) {
          push = {-velocity.x * 64 / 1024, -velocity.y * 64 / 1024};
        } else if (b < h) {
          push = battle_math::ScaledIntVec(delta, a, h);
        } else {
          // Within the braking distance the figure loses a of its speed per step, and a speed
          // below a is cancelled outright so that it can't reverse.
          const std::int32_t speed = battle_math::IntVecLength(velocity);
          push = speed < a ? IntVec{-velocity.x, -velocity.y}
                           : battle_math::ScaledIntVec(velocity, -a, speed);
        }
        const std::int32_t pushLength = battle_math::IntVecLength(push);
        if (pushLength > v) push = battle_math::ScaledIntVec(push, v, pushLength);
        velocity = {velocity.x + push.x, velocity.y + push.y};
        const std::int32_t speed = battle_math::IntVecLength(velocity);
        if (speed > w) velocity = battle_math::ScaledIntVec(velocity, w, speed);
        step = battle_math::IntVecLength(velocity);
        // Steps of m or less leave the position alone, which keeps nearly halted figures from
        // shuffling; the velocity itself is kept for the next step.
        if (step > m)
          position = {position.x + velocity.x, position.y + velocity.y};
        else
          step = 0;
      }
      if (step > 0) {
        // Holds the walking flag over short stops so the animation doesn't flicker. Since the
        // count drops at the end of this same step, a soldier stays walking for 7 further full
        // steps, an officer for 15.
        holdCountdown = IsOfficerModel() ? 16 : 8;
        setWalking(true);
        if (velocity.x != 0 || velocity.y != 0)
          battle_math::NormalizeIntVec(&desiredFacing, velocity);
      } else {
        setWalking(holdCountdown > 0);
        desiredFacing = formationFacing;
      }
      // A busy block sets the limit to 0, which no step is below, so its moving figures are not
      // marked as standing.
      const std::int32_t still = subUnit.IsBusy() ? 0 : IsOfficerModel() ? 128 : 64;
      setStanding(step < still);
    }
    if (holdCountdown > 0) --holdCountdown;
  }
  // Tiny moves count as none: an offset of (2, 2) gives 8 and is drawn at the old point without a
  // terrain lookup, while (3, 0) gives 9 and is interpolated.
  if (battle_math::SquaredDistance(previousPosition, position) <= 8) {
    drawnPosition = previousPosition;
    UpdateTerrain(false);
  } else {
    const CKaisenButaiManager& manager = GetUnitManager();
    drawnPosition = {manager.Interpolate(previousPosition.x, position.x),
                     manager.Interpolate(previousPosition.y, position.y)};
    UpdateTerrain(true);
  }
  if (full) Turn();
}

void CKaisenFigure::StepFalling(bool full, const CKaisenButai&, const CKaisenSubUnit& subUnit) {
  if (full) {
    StepDust(full, subUnit);
    previousPosition = drawnPosition = position;
  }
  if ((flags & kKaisenFigureFellDown) != 0) return;
  // While a figure falls, phase counts elapsed milliseconds, no longer an offset between figures.
  // It has 16 bits, so the length of the fall must stay below 65536 ms for the end to be reached.
  phase = static_cast<std::uint16_t>(phase + GetUnitManager().LastDelta());
  if (phase >= GetSimBattleView().FallLengthMs(IsOfficerModel())) flags |= kKaisenFigureFellDown;
}

// ---- pools

int CKaisenFigurePools::Init(obgl::IMemoryAllocator* allocator) {
  // Releasing first makes a repeated Init start from empty pools, and means that Release has to
  // cope with pools not yet set up. A failing pool ends Init with 0; the ones before it stay held
  // until Release.
  Release();
  if (standing_.Init(kKaisenFigureCapacity, kKaisenSubUnitCapacity, allocator, false) == 0)
    return 0;
  if (falling_.Init(kKaisenFallenCapacity, kKaisenSubUnitCapacity, allocator, false) == 0) return 0;
  if (markers_.Init(kKaisenFallenCapacity, allocator) == 0) return 0;
  return candidates_.Init(kKaisenCandidateCapacity, kKaisenSubUnitCapacity, allocator, false);
}

void CKaisenFigurePools::Release() {
  candidates_.Release();
  markers_.Release();
  for (FigurePool* pool : {&standing_, &falling_}) {
    // Effects belong to the battle view, not the pool, so each figure gives its own back while its
    // node still exists; the view must therefore outlive this call.
    for (std::uint32_t b = 0; b < pool->BucketCount(); ++b)
      for (Node* node = pool->Head(b); node != nullptr; node = node->next)
        node->payload.ReleaseEffect();
  }
  falling_.Release();
  standing_.Release();
}

void CKaisenFigurePools::AddFallenMarker(const CKaisenFigure& figure) {
  CKaisenGatherPoints& gather = GetGatherPoints();
  // A full ring gives up its head marker to make room. It must be detached first, because the
  // gather points were handed the address of this payload and the node is about to be reused.
  if (markers_.Count() >= markers_.Capacity() && markers_.Head() != nullptr) {
    gather.Detach(&markers_.Head()->payload);
    markers_.Unlink(markers_.Head());
  }
  MarkerRing::Node* node = markers_.Take(true);
  if (node == nullptr) return;
  CKaisenFallenFigure& marker = node->payload;
  // Wipes what a reused node held before, so fields not copied below have their defaults.
  marker = CKaisenFallenFigure{};
  marker.facing = figure.facing;
  marker.world = figure.world;
  marker.world.y += figure.heightOffset;
  marker.colourIndex = figure.colourIndex;
  marker.modelClass = figure.modelClass;
  marker.weaponLook = figure.weaponLook;
  marker.facingIndex = figure.facingIndex;
  marker.lookByte = figure.lookByte;
  marker.variant = figure.variant;
  marker.position = figure.position;
  marker.animationOffset = 0;
  // Attached last, once the position is filled in. The gather points receive the payload's
  // address, so the marker must be detached before its node is freed for reuse.
  gather.Attach(&marker, marker.position, kFigureSize, GetUnitManager().BuiltTerrain());
}

CKaisenFigurePools& GetFigurePools() {
  // Created on first use and shared by all callers; the pools inside hold nothing until
  // InitFigurePools has succeeded.
  static CKaisenFigurePools pools;
  return pools;
}

int InitFigurePools(obgl::IMemoryAllocator* allocator) { return GetFigurePools().Init(allocator); }

void ReleaseFigurePools() { GetFigurePools().Release(); }
