// Launching, moving, trailing and drawing the projectiles.
#include "game/units/presentation/projectiles/projectile_manager.h"

#include "engine/math/fast_trig.h"
#include "engine/scene/camera.h"
#include "game/core/vector4_ops.h"
#include "game/map/overlay/geometry_batch.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/map/view/stage_map_view.h"
#include "game/units/presentation/effect_handle_list.h"
#include "game/units/presentation/effect_slot_manager.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/units/presentation/sound_emitter_manager.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/system/system_clock.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

namespace pj = projectiles;

// Flies arrows and cannon shots out of fixed pools and draws the arrows with their trails. A
// launch moves a slot from a pool's free list to its active list, and Retire moves it back. Update
// cuts the elapsed time into slices; in each one the trails age first, then arrows and cannon
// shots move, drop trail points and retire once they have landed and their trail list is empty.
// Drawing only reads the positions, steps and trail points left by that. The view tests use the
// last camera set, so nothing can be launched before there is one.
constexpr float kProjectileQuarterTurn = 1.5707964f;

Matrix44 ProjectileTranslation(const Vector4& p) {
  Matrix44 m{};
  MatrixTranslation(&m, p);
  return m;
}

// Black with the trail alpha of a point of that age.
std::uint32_t ProjectileTrailColour(std::uint16_t age) {
  // The alpha falls in a straight line over the lifetime: age 0 gives 224, age 300 gives 224 * 300
  // / 600 = 112, age 600 gives 0. The multiplication comes first because the integer division
  // would otherwise cut the fraction to 0 or 1.
  const std::int32_t alpha = pj::kTrailAlpha * (pj::kTrailLifetimeMs - age) / pj::kTrailLifetimeMs;
  return std::uint32_t(std::max(alpha, 0)) << 24;
}

MapGeometryVertex ProjectileTrailVertex(const Vector4& p, const Vector4& offset, float lift,
                                        std::uint32_t colour) {
  MapGeometryVertex v;
  v.position[0] = p.x + offset.x;
  v.position[1] = p.y + offset.y + lift;
  v.position[2] = p.z + offset.z;
  v.normal[1] = 1.0f;
  v.colour = colour;
  return v;
}

// The half-width of a ribbon seen from distance f: thin up close, wider far away.
float ProjectileTrailHalfWidth(float f) {
  // The ramp starts at 12 without a jump and meets the cap at 112, where 0.002 + 100 * 0.068 / 100
  // = 0.07. At 62 it gives 0.036.
  if (f < 12.0f) return 0.002f;
  return std::min(0.07f, 0.002f + (f - 12.0f) * 0.068f / 100.0f);
}

bool IsTrailEndMarker(const STrailPoint& p) { return (p.flags & kTrailPointEndMarker) != 0; }

}  // namespace

// ---- The program's effects ---------------------------------------------------------------

CMapEffect* CStageProjectileEffects::StartFlightEffect(std::int32_t id, const Matrix44& transform) {
  return GetEffectHandleList().PlayEffect(id, transform, false, 0);
}

// A held pointer may outlive its effect, so it is looked up in the handle list before the player
// touches it; a stale one is ignored here and reported as finished by IsFlightEffectFinished.
void CStageProjectileEffects::MoveFlightEffect(CMapEffect* effect, const Matrix44& transform) {
  CEffectHandleList& list = GetEffectHandleList();
  if (list.Player() != nullptr && list.Contains(effect))
    list.Player()->SetTransform(effect, transform);
}

// An effect that has left the list counts as finished, as does any effect when there is no player.
// StepCannonShots then drops the pointer and starts a new effect.
bool CStageProjectileEffects::IsFlightEffectFinished(const CMapEffect* effect) {
  CEffectHandleList& list = GetEffectHandleList();
  return list.Player() == nullptr || !list.Contains(effect) || list.Player()->IsFinished(effect);
}

void CStageProjectileEffects::StopFlightEffect(CMapEffect* effect) {
  GetEffectHandleList().StopEffect(effect, false, false);
}

bool CStageProjectileEffects::PlayEffectOnce(std::int32_t id, const Matrix44& transform) {
  return GetEffectHandleList().PlayEffect(id, transform, true, 0) != nullptr;
}

void CStageProjectileEffects::AddCrater(const Vector4& position) {
  GetEffectSlotManager().AddCrater(position);
}

void CStageProjectileEffects::PlaySoundOnce(std::int32_t sound, const Vector4& position) {
  GetSoundEmitterManager().PlaySoundAt(sound, position, false, true);
}

// Without a loaded stage the answer is false, so a shot lands as on dry ground and asks for a
// crater.
bool CStageProjectileEffects::IsWaterAt(const Vector4& position) {
  const CStageRender* stage = GetLoadedStageRender();
  return stage != nullptr && IsWaterAboveGround(*stage, position);
}

bool IsWaterAboveGround(const CStageRender& stage, const Vector4& position) {
  const CTerrainHeightField& terrain = stage.MainTerrain();
  return terrain.GetWaterHeight(position.x, position.z) >
         terrain.GetHeightAt(position.x, position.z);
}

// ---- Pools -------------------------------------------------------------------------------

bool CProjectileManager::TakePool(Pool& pool, std::uint32_t capacity, std::uint32_t firstList) {
  // The pool is emptied first, so a failed allocation leaves one that FreePool can take. A
  // capacity of 0 succeeds without a block, and launches from that pool then return null.
  pool = Pool{};
  if (capacity == 0) return true;
  void* block = allocator_->Allocate(sizeof(SProjectile) * capacity, kManagerPoolTag);
  if (block == nullptr) return false;
  pool.block = static_cast<SProjectile*>(block);
  pool.capacity = capacity;
  for (std::uint32_t i = 0; i < capacity; ++i) {
    SProjectile* p = new (&pool.block[i]) SProjectile{};
    // The list number belongs to the slot for as long as the pool lives. Init passes 0 for the
    // cannon shots and 16 for the arrows, so arrow slot 3 owns list 19 and no two projectiles
    // share a trail.
    p->trailList = firstList + i;
    p->next = i + 1 < capacity ? &pool.block[i + 1] : nullptr;
  }
  pool.freeHead = pool.block;
  return true;
}

void CProjectileManager::FreePool(Pool& pool) {
  if (pool.block != nullptr) allocator_->Free(pool.block);
  pool = Pool{};
}

bool CProjectileManager::Init(obgl::IMemoryAllocator* allocator, std::uint32_t arrows,
                              std::uint32_t trailPoints, float scale) {
  // A second Init first gives the old storage back, while allocator_ still names the allocator it
  // came from.
  Release();
  if (allocator == nullptr) return false;
  // Set before the pools are taken, because Release does nothing while allocator_ is null and
  // could not return a half-finished Init.
  allocator_ = allocator;
  if (!TakePool(cannons_, pj::kCannonShots, 0) || !TakePool(arrows_, arrows, pj::kCannonShots) ||
      trails_.Init(trailPoints, arrows + pj::kCannonShots, allocator, false) == 0) {
    Release();
    return false;
  }
  lastTime_ = std::uint32_t(GetTimeMs());
  clock_ = 0;
  lastSlices_ = 0;
  MatrixScaling(&arrowModel_, {scale, scale, scale, 1.0f});
  MatrixThenRotationY(&arrowModel_, arrowModel_, kProjectileQuarterTurn);
  return true;
}

void CProjectileManager::Release() {
  if (allocator_ == nullptr) return;
  // The flight effects are stopped while the cannon pool still exists, since the pool holds the
  // only pointers to them here.
  for (SProjectile* shot = cannons_.head; shot != nullptr; shot = shot->next) {
    if (shot->flightEffect != nullptr) Effects().StopFlightEffect(shot->flightEffect);
  }
  trails_.Release();
  FreePool(arrows_);
  FreePool(cannons_);
  allocator_ = nullptr;
  clock_ = 0;
}

// Callers must have read projectile->next beforehand, because it is reused here as the free-list
// link. They also wait until the trail list is empty, so that the next projectile in this slot
// does not inherit old points.
void CProjectileManager::Retire(Pool& pool, SProjectile* projectile) {
  if (projectile->flightEffect != nullptr) {
    Effects().StopFlightEffect(projectile->flightEffect);
    projectile->flightEffect = nullptr;
  }
  obgl::IntrusiveList<SProjectile>::Unlink(pool.head, pool.tail, projectile);
  projectile->next = pool.freeHead;
  pool.freeHead = projectile;
  --pool.count;
}

// The pointer is not owned and must stay valid until it is replaced or the manager is released,
// since Release stops flight effects through it. A change while cannon shots fly would hand
// effects started by one implementation to the other.
void CProjectileManager::SetEffects(IProjectileEffects* effects) { effects_ = effects; }

IProjectileEffects& CProjectileManager::Effects() const {
  static CStageProjectileEffects stage;
  return effects_ != nullptr ? *effects_ : stage;
}

// ---- Camera and view ---------------------------------------------------------------------

void CProjectileManager::SetCameraValues(bool nearZoom, bool farZoom, float cameraDistance) {
  // The near flag should not change between ReserveInstances and DrawTrails in a frame: the first
  // reserves the arrow instances under it and the second pushes them under it. The distance caps
  // the value that sets the ribbon width.
  nearZoom_ = nearZoom;
  farZoom_ = farZoom;
  cameraDistance_ = cameraDistance;
}

void CProjectileManager::SetCamera(const obgl::S_CAMERA& camera) {
  hasCamera_ = true;
  eye_ = camera.eye;
  cameraTarget_ = camera.target;
  viewProjection_ = camera.viewProjectionMatrix;
}

// False until a camera has been set, which makes launches fail and trail points be skipped.
bool CProjectileManager::InView(const Vector4& p) const {
  return hasCamera_ && IsPointInView(viewProjection_, {p.x, p.y, p.z, 1.0f});
}

// ---- Launch ------------------------------------------------------------------------------

SProjectile* CProjectileManager::Launch(Pool& pool, const Vector4& start, const Vector4& target,
                                        float speed, float gravity) {
  // One end in view is enough, so a projectile may fly in from outside the view or leave it. An
  // uninitialized manager has no free slot and also ends here.
  if (pool.freeHead == nullptr || (!InView(start) && !InView(target))) return nullptr;
  SProjectile* p = pool.freeHead;
  // The free list moves on before the slot is cleared, because clearing wipes next. The trail list
  // number is carried across the reset for the same reason: it belongs to the slot and not to the
  // flight.
  pool.freeHead = p->next;
  const std::uint32_t list = p->trailList;
  *p = SProjectile{};
  p->trailList = list;
  p->position = p->start = {start.x, start.y, start.z, 1.0f};
  p->target = {target.x, target.y, target.z, 1.0f};
  p->launchTime = clock_;
  p->flying = true;
  p->gravity = gravity;
  const float distance = Vec3Distance(start, target);
  // A speed of 0 or less gives a flight time of 0, and the projectile lands in the next slice.
  // Example: distance 100 at speed 50 gives T = 2; with gravity 5 and a target 10 higher, v = (5 *
  // 4 + 10) / 2 = 15, and 15 * 2 - 5 * 4 = 10 brings it to the target's height.
  p->flightTime = speed > 0.0f ? distance / speed : 0.0f;
  // y returns to the target's height at T under y(t) = S.y + v t - g t^2.
  if (p->flightTime > 0.0f)
    p->verticalSpeed =
        (gravity * p->flightTime * p->flightTime + (target.y - start.y)) / p->flightTime;
  obgl::IntrusiveList<SProjectile>::InsertBefore(pool.head, pool.tail, nullptr, p);
  ++pool.count;
  return p;
}

SProjectile* CProjectileManager::LaunchArrow(const Vector4& start, const Vector4& target,
                                             float speed, float gravity) {
  return Launch(arrows_, start, target, speed, gravity);
}

SProjectile* CProjectileManager::LaunchCannonShot(const Vector4& start, const Vector4& target,
                                                  float speed, float gravity) {
  return Launch(cannons_, start, target, speed, gravity);
}

// Takes no slot from the pools: the effect is started once at `from` and the manager keeps no
// pointer to it.
bool CProjectileManager::LaunchEffect(std::int32_t kind, const Vector4& from, const Vector4& to,
                                      float size) {
  if (!InView(from) && !InView(to)) return false;
  Matrix44 transform{};
  MatrixScaling(&transform, {size, size, size, 1.0f});
  const Vector4 direction{to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
  // A launch straight up or down has no ground direction: the effect keeps its own turn.
  if (direction.x != 0.0f || direction.z != 0.0f) {
    Matrix44 basis{};
    LookAtBasis(&basis, direction, {0.0f, 1.0f, 0.0f, 1.0f});
    transform = MatrixProduct(transform, basis);
  }
  // The move to `from` comes last, so that neither the scale nor the turn acts on the position.
  MatrixPostTranslate(&transform, transform, {from.x, from.y, from.z, 1.0f});
  return Effects().PlayEffectOnce(kind, transform);
}

// ---- Update ------------------------------------------------------------------------------

STrailPoint* CProjectileManager::AddTrailPoint(const Vector4& position, std::uint32_t list) {
  // Points out of view are never stored, so a trail can have gaps, and a landing out of view
  // leaves no end marker.
  if (!InView(position)) return nullptr;
  BucketedPoolNode<STrailPoint>* node =
      trails_.Append(list, STrailPoint{{position.x, position.y, position.z, 1.0f}, 0, 0});
  return node != nullptr ? &node->payload : nullptr;
}

// End markers do not age. A marker goes once no live plain point stands before it in its list, in
// the same pass that drops the last of them. With plain points aged 590 and 410 and then a marker,
// a slice of 64 drops the first, ages the second to 474 and keeps the marker.
void CProjectileManager::AgeTrails(std::uint32_t slice) {
  for (std::uint32_t list = 0; list < trails_.BucketCount(); ++list) {
    bool plainBefore = false;
    for (BucketedPoolNode<STrailPoint>* node = trails_.Head(list); node != nullptr;) {
      // Read before the node can be unlinked below.
      BucketedPoolNode<STrailPoint>* next = node->next;
      STrailPoint& point = node->payload;
      if (IsTrailEndMarker(point)) {
        if (!plainBefore) trails_.Unlink(node, list);
      } else {
        // The sum is formed in 32 bits and capped at 600 before it is narrowed, so the 16-bit age
        // cannot wrap.
        point.age = std::uint16_t(std::min<std::uint32_t>(point.age + slice, pj::kTrailLifetimeMs));
        if (point.age >= pj::kTrailLifetimeMs) {
          point.flags = kTrailPointExpired;
          trails_.Unlink(node, list);
        } else {
          plainBefore = true;
        }
      }
      node = next;
    }
  }
}

// Each position is computed from the start and the time since launch, not added to the previous
// one, so rounding does not build up over the slices. The old position serves only to derive the
// step that ArrowWorldMatrix turns the model along.
void CProjectileManager::MoveProjectile(SProjectile& p) const {
  const float b = float(clock_ - p.launchTime) / 1000.0f;
  // k is the covered share of the flight. At 1 the flight ends, and the clamp keeps x and z from
  // running past the target.
  float k = p.flightTime > 0.0f ? b / p.flightTime : 1.0f;
  if (k >= 1.0f) {
    p.flying = false;
    k = 1.0f;
  }
  const Vector4 next{p.start.x + (p.target.x - p.start.x) * k,
                     p.verticalSpeed * b + p.start.y - p.gravity * b * b,
                     p.start.z + (p.target.z - p.start.z) * k, 1.0f};
  p.step = {next.x - p.position.x, next.y - p.position.y, next.z - p.position.z, 0.0f};
  p.position = next;
}

void CProjectileManager::StepArrows(bool trailDue) {
  for (SProjectile* arrow = arrows_.head; arrow != nullptr;) {
    SProjectile* next = arrow->next;
    // Remembers the state before the move, so that the landing is handled in one slice only and
    // the end marker is added once.
    const bool wasFlying = arrow->flying;
    if (wasFlying) MoveProjectile(*arrow);
    if (!arrow->flying) {
      if (wasFlying) {
        if (STrailPoint* end = AddTrailPoint(arrow->position, arrow->trailList))
          end->flags = kTrailPointEndMarker;
      }
      // A landed arrow keeps its slot until its points have faded. If it has none, for instance
      // because its whole flight was out of view, it retires in the slice it lands in.
      if (trails_.Count(arrow->trailList) == 0) Retire(arrows_, arrow);
    } else if (trailDue) {
      AddTrailPoint(arrow->position, arrow->trailList);
    }
    arrow = next;
  }
}

// The crater is left even when the landing is out of view, and only on dry ground; the impact
// effect and the sounds need the position in view.
void CProjectileManager::LandCannonShot(SProjectile& shot, bool inView) {
  IProjectileEffects& effects = Effects();
  const bool water = effects.IsWaterAt(shot.position);
  if (!water) effects.AddCrater(shot.position);
  if (!inView) return;
  effects.PlayEffectOnce(water ? pj::kWaterImpactEffect : pj::kGroundImpactEffect,
                         ProjectileTranslation(shot.position));
  for (std::int32_t sound : pj::kImpactSounds) effects.PlaySoundOnce(sound, shot.position);
}

void CProjectileManager::StepCannonShots(bool trailDue) {
  IProjectileEffects& effects = Effects();
  for (SProjectile* shot = cannons_.head; shot != nullptr;) {
    SProjectile* next = shot->next;
    const bool wasFlying = shot->flying;
    if (wasFlying) {
      MoveProjectile(*shot);
      const bool inView = InView(shot->position);
      // The flight effect is let go on landing or when it has run out. In the second case the shot
      // is still flying and a new effect starts just below at the new position; if none starts,
      // the pointer stays null and the next slice tries again.
      if (shot->flightEffect != nullptr &&
          (!shot->flying || effects.IsFlightEffectFinished(shot->flightEffect))) {
        effects.StopFlightEffect(shot->flightEffect);
        shot->flightEffect = nullptr;
      }
      if (shot->flying) {
        const Matrix44 at = ProjectileTranslation(shot->position);
        if (shot->flightEffect != nullptr)
          effects.MoveFlightEffect(shot->flightEffect, at);
        else
          shot->flightEffect = effects.StartFlightEffect(pj::kFlightEffect, at);
      } else {
        LandCannonShot(*shot, inView);
      }
    }
    // From here a shot follows the same course as an arrow: one end marker on landing, then a wait
    // until its trail list is empty.
    if (!shot->flying) {
      if (wasFlying) {
        if (STrailPoint* end = AddTrailPoint(shot->position, shot->trailList))
          end->flags = kTrailPointEndMarker;
      }
      if (trails_.Count(shot->trailList) == 0) Retire(cannons_, shot);
    } else if (trailDue) {
      AddTrailPoint(shot->position, shot->trailList);
    }
    shot = next;
  }
}

void CProjectileManager::Update(const obgl::S_CAMERA& camera, std::uint32_t nowMs) {
  SetCamera(camera);
  // A time at or before the last one gives a gap of 0 instead of a huge unsigned difference;
  // nothing moves, and lastTime_ still takes the new value.
  std::uint32_t gap = nowMs > lastTime_ ? nowMs - lastTime_ : 0;
  lastSlices_ = 0;
  while (gap > 0 && IsInitialized()) {
    // A gap of 150 ms runs as slices of 64, 64 and 22.
    const std::uint32_t slice = std::min(gap, pj::kSliceMs);
    gap -= slice;
    const std::uint32_t before = clock_;
    clock_ += slice;
    // Due when the clock crosses a multiple of 180: from 128 to 192 the quotient goes from 0 to 1.
    // A slice is shorter than the period, so it crosses at most one. The clock is shared, so all
    // flying projectiles get their points in the same slices.
    const bool trailDue = before / pj::kTrailPeriodMs != clock_ / pj::kTrailPeriodMs;
    // Ageing comes before the moves: points added in this slice start at age 0, and a landed
    // projectile whose last point has just expired can retire at once.
    AgeTrails(slice);
    StepArrows(trailDue);
    StepCannonShots(trailDue);
    ++lastSlices_;
  }
  lastTime_ = nowMs;
}

// ---- Drawing -----------------------------------------------------------------------------

Matrix44 CProjectileManager::ArrowWorldMatrix(const SProjectile& arrow) const {
  // Before the first update the step is zero, so the pitch is 0 and the heading stays the
  // identity. An arrow moving straight up or down also keeps the identity heading, as it has no
  // ground direction to normalize.
  const Vector4& d = arrow.step;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The length includes the rise, so the pitch stays within 45 degrees.
  const float pitch = std::atan2(d.y, length);
  Matrix44 pitched{};
  MatrixRotationZ(&pitched, -pitch);
  Matrix44 heading = IdentityMatrix44();
  if (d.x != 0.0f || d.z != 0.0f)
    LookAtBasis(&heading, NormalizeDirection({d.x, 0.0f, d.z, 0.0f}), {0.0f, 1.0f, 0.0f, 1.0f});
  Matrix44 world = MatrixProduct(MatrixProduct(pitched, heading), arrowModel_);
  MatrixPostTranslate(&world, world, arrow.position);
  return world;
}

// Has to run after Update and before DrawTrails. The reservation counts every active arrow,
// including landed ones and those out of view, so it covers whatever PushArrowModels pushes for
// the same list.
void CProjectileManager::ReserveInstances() {
  CBattleResources& resources = GetBattleResources();
  if (IsKaisenRunning() && nearZoom_) resources.Reserve(pj::kArrowModelEntry, arrows_.count);
  resources.PrepareModelPool(pj::kArrowInstancePool);
}

// Draws each run of plain points as one strip, two vertices per point, and takes in the end marker
// so that the ribbon reaches the landing point.
void CProjectileManager::DrawTrail(CMapGeometryBatch& batch, const SProjectile& arrow) const {
  const Vector4 eyeDirection =
      hasCamera_ ? NormalizeDirection(Vec4Subtract(eye_, cameraTarget_)) : Vector4{0, 1, 0, 0};
  const float lift = farZoom_ ? pj::kFarTrailLift : 0.0f;
  const BucketedPoolNode<STrailPoint>* node = trails_.Head(arrow.trailList);
  while (node != nullptr) {
    if (IsTrailEndMarker(node->payload)) {
      node = node->next;
      continue;
    }
    // The run of plain points from here and the end marker that closes it, if any.
    const BucketedPoolNode<STrailPoint>* first = node;
    std::uint32_t plain = 0;
    while (node != nullptr && !IsTrailEndMarker(node->payload)) {
      ++plain;
      node = node->next;
    }
    const BucketedPoolNode<STrailPoint>* closing = node;
    // One point gives no direction, so a run needs two. The second one is then plain too, which
    // makes first->next valid below.
    if (plain >= 2) {
      const Vector4& a = first->payload.position;
      const Vector4& b = first->next->payload.position;
      const Vector4 along = NormalizeDirection(Vec4Subtract(b, a));
      const float seen = std::min(Vec3Distance(eye_, b), cameraDistance_);
      // The side is the direction of the first two points turned a quarter about the view axis. It
      // is computed once per run, so the whole ribbon shares one direction and one width.
      const Vector4 side =
          Vec4Scale(Vec3RotateAboutAxis(along, eyeDirection, kProjectileQuarterTurn),
                    ProjectileTrailHalfWidth(seen));
      const Vector4 back = Vec4Scale(side, -1.0f);
      // One past the marker when there is one, so the loop includes it; otherwise null, the end of
      // the list.
      const BucketedPoolNode<STrailPoint>* end = closing != nullptr ? closing->next : nullptr;
      for (const BucketedPoolNode<STrailPoint>* p = first; p != end; p = p->next) {
        const std::uint32_t colour = ProjectileTrailColour(p->payload.age);
        batch.AddStripPair(ProjectileTrailVertex(p->payload.position, side, lift, colour),
                           ProjectileTrailVertex(p->payload.position, back, lift, colour), false);
      }
      // While the arrow flies, the ribbon is extended from the last stored point to the arrow
      // itself at full trail alpha. Without this it would lag by up to a trail period.
      if (arrow.flying && closing == nullptr) {
        const std::uint32_t colour = std::uint32_t(pj::kTrailAlpha) << 24;
        batch.AddStripPair(ProjectileTrailVertex(arrow.position, side, lift, colour),
                           ProjectileTrailVertex(arrow.position, back, lift, colour), false);
      }
      batch.EndStrip();
    }
    node = closing != nullptr ? closing->next : nullptr;
  }
}

void CProjectileManager::PushArrowModels() const {
  if (!IsKaisenRunning() || !nearZoom_) return;
  CBattleResources& resources = GetBattleResources();
  const float white[6] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  // Landed arrows are still drawn here until they retire.
  for (const SProjectile* arrow = arrows_.head; arrow != nullptr; arrow = arrow->next) {
    if (InView(arrow->position))
      resources.PushModel(pj::kArrowModelEntry, ArrowWorldMatrix(*arrow), white);
  }
}

void CProjectileManager::DrawTrails(CMapGeometryBatch& batch) {
  for (const SProjectile* arrow = arrows_.head; arrow != nullptr; arrow = arrow->next) {
    if (trails_.Count(arrow->trailList) != 0) DrawTrail(batch, *arrow);
  }
  PushArrowModels();
}

void CProjectileManager::DrawTrails() {
  // Without an overlay set the arrow models are not pushed either, as that happens in the other
  // overload.
  if (CMapOverlaySet* set = GetMapOverlaySet()) DrawTrails(set->TranslucentGeometry());
}

CProjectileManager& GetProjectileManager() {
  static CProjectileManager manager;
  return manager;
}
