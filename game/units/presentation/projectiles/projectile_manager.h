// The arrows and cannon shots of the field battle and the strategy map: what the battle
// units decide to fire, shown flying. Each projectile follows a ballistic arc timed on the
// manager's own millisecond clock, which advances in slices of at most 64 ms; arrows leave
// a fading trail of points (one every 180 ms of flight) drawn as black ribbons, and are
// drawn as instances of the arrow model when the camera is close. A cannon shot carries a
// flight effect and, on landing, plays its impact, leaves a crater and two sounds. Every
// pool is taken from the allocator at Init; nothing allocates while projectiles fly.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/bucketed_node_pool.h"

#include <cstdint>

namespace obgl {
struct S_CAMERA;
}
class CMapEffect;
class CMapGeometryBatch;
class CStageRender;

// One arrow or cannon shot. Positions carry w = 1.
struct SProjectile {
  Vector4 position;
  Vector4 start;
  Vector4 target;
  // Manager clock of the launch (ms).
  std::uint32_t launchTime;
  // Cleared when the arc reaches its target; the projectile then waits for its trail.
  bool flying;
  // Flight time T (s), vertical speed v and the coefficient g of t squared:
  // y(t) = start.y + v t - g t^2.
  float flightTime;
  float verticalSpeed;
  float gravity;
  // The position change of the last update (the arrow model points along it).
  Vector4 step;
  // A cannon shot's held flight effect; null for arrows and between effects.
  CMapEffect* flightEffect;
  // The trail list of the projectile: 0..15 cannon shots, 16 + n arrow n.
  std::uint32_t trailList;
  SProjectile* next;
  SProjectile* prev;
};

// A trail point; age saturates at the trail's lifetime.
struct STrailPoint {
  Vector4 position;
  std::uint16_t age;
  // 1 expired, 2 end marker (a projectile's landing point, which closes a ribbon).
  std::uint8_t flags;
};

inline constexpr std::uint8_t kTrailPointExpired = 1;
inline constexpr std::uint8_t kTrailPointEndMarker = 2;

// What the cannon shots start and ask of the map around them. The program's answer
// (CStageProjectileEffects) plays through the effect handles, the effect slots, the
// positional sound emitters and the stage renderer.
class IProjectileEffects {
 public:
  // A held flight effect at the transform; null when none starts.
  virtual CMapEffect* StartFlightEffect(std::int32_t id, const Matrix44& transform) = 0;
  virtual void MoveFlightEffect(CMapEffect* effect, const Matrix44& transform) = 0;
  virtual bool IsFlightEffectFinished(const CMapEffect* effect) = 0;
  virtual void StopFlightEffect(CMapEffect* effect) = 0;
  // An effect that plays once and is forgotten; false when it does not start.
  virtual bool PlayEffectOnce(std::int32_t id, const Matrix44& transform) = 0;
  // A crater effect at the position (the slots keep a minimum spacing).
  virtual void AddCrater(const Vector4& position) = 0;
  // A one-shot positional sound.
  virtual void PlaySoundOnce(std::int32_t sound, const Vector4& position) = 0;
  virtual bool IsWaterAt(const Vector4& position) = 0;

 protected:
  ~IProjectileEffects() = default;
};

// Whether the water of the stage's terrain stands above its ground at the position.
bool IsWaterAboveGround(const CStageRender& stage, const Vector4& position);

// The program's answers: effect handles, effect slots, sound emitters and the stage.
class CStageProjectileEffects final : public IProjectileEffects {
 public:
  CMapEffect* StartFlightEffect(std::int32_t id, const Matrix44& transform) override;
  void MoveFlightEffect(CMapEffect* effect, const Matrix44& transform) override;
  bool IsFlightEffectFinished(const CMapEffect* effect) override;
  void StopFlightEffect(CMapEffect* effect) override;
  bool PlayEffectOnce(std::int32_t id, const Matrix44& transform) override;
  void AddCrater(const Vector4& position) override;
  void PlaySoundOnce(std::int32_t sound, const Vector4& position) override;
  // The water of the stage's terrain stands above its ground there (false without a
  // stage).
  bool IsWaterAt(const Vector4& position) override;
};

namespace projectiles {
inline constexpr std::uint32_t kCannonShots = 16;
inline constexpr std::uint32_t kSliceMs = 64;
inline constexpr std::uint32_t kTrailPeriodMs = 180;
inline constexpr std::uint16_t kTrailLifetimeMs = 600;
inline constexpr std::int32_t kTrailAlpha = 224;
// The arrow model of the battle resource tables and its instance pool.
inline constexpr std::uint32_t kArrowModelEntry = 6;
inline constexpr std::uint32_t kArrowInstancePool = 1;
inline constexpr std::int32_t kFlightEffect = 124;
inline constexpr std::int32_t kGroundImpactEffect = 126;
inline constexpr std::int32_t kWaterImpactEffect = 127;
inline constexpr std::int32_t kImpactSounds[2] = {124, 125};
// The far view lifts the trails off the ground by this much.
inline constexpr float kFarTrailLift = 5.0f;
}  // namespace projectiles

class CProjectileManager {
 public:
  CProjectileManager() = default;
  CProjectileManager(const CProjectileManager&) = delete;
  CProjectileManager& operator=(const CProjectileManager&) = delete;
  virtual ~CProjectileManager() { Release(); }

  // Takes `arrows` arrows, 16 cannon shots and `trailPoints` trail points with a trail list
  // per projectile; the clock starts at 0 and the last time at now. The arrow model matrix
  // is a uniform `scale` times a quarter turn about Y. False when an allocation fails
  // (what was taken goes back).
  virtual bool Init(obgl::IMemoryAllocator* allocator, std::uint32_t arrows,
                    std::uint32_t trailPoints, float scale);
  // Stops the cannon shots' flight effects and returns all storage.
  virtual void Release();

  // A projectile from start to target at `speed` units a second; null when its pool is
  // full or neither end is in view of the last camera.
  SProjectile* LaunchArrow(const Vector4& start, const Vector4& target, float speed, float gravity);
  SProjectile* LaunchCannonShot(const Vector4& start, const Vector4& target, float speed,
                                float gravity);
  // A short-lived map effect of id `kind` at `from`, turned toward `to` and scaled by
  // `size` (the sparks where two units clash); false when neither end is in view or
  // nothing starts.
  bool LaunchEffect(std::int32_t kind, const Vector4& from, const Vector4& to, float size);

  // The camera values the battle unit layer publishes every frame before it updates and
  // draws: near zoom (zoom level <= 1), far zoom (level >= 3) and the camera distance.
  void SetCameraValues(bool nearZoom, bool farZoom, float cameraDistance);
  // The camera the view tests and the trails use; Update sets it too.
  void SetCamera(const obgl::S_CAMERA& camera);
  // Advances everything to `nowMs` of the program's clock.
  void Update(const obgl::S_CAMERA& camera, std::uint32_t nowMs);
  // Before drawing: in a running field battle at near zoom, one arrow-model instance per
  // active arrow is reserved; the arrow instance pool is then laid out.
  void ReserveInstances();
  // The trails as ribbons in the overlay set's translucent geometry, and the arrow models
  // in view (running field battle, near zoom).
  void DrawTrails();
  void DrawTrails(CMapGeometryBatch& batch);

  // A trail point at the position in the list; null when the position is out of view, the
  // pool is full or the list does not exist.
  STrailPoint* AddTrailPoint(const Vector4& position, std::uint32_t list);

  // The world matrix of an arrow: turned along its last step, pitched up to 45 degrees.
  Matrix44 ArrowWorldMatrix(const SProjectile& arrow) const;

  // The answers of the cannon shots (null: the program's).
  void SetEffects(IProjectileEffects* effects);

  bool IsInitialized() const { return allocator_ != nullptr; }
  std::uint32_t Clock() const { return clock_; }
  std::uint32_t ActiveArrows() const { return arrows_.count; }
  std::uint32_t ActiveCannonShots() const { return cannons_.count; }
  const SProjectile* FirstArrow() const { return arrows_.head; }
  const SProjectile* FirstCannonShot() const { return cannons_.head; }
  std::uint32_t TrailPointCount(std::uint32_t list) const { return trails_.Count(list); }
  std::uint32_t TrailPointTotal() const { return trails_.Total(); }
  const BucketedPoolNode<STrailPoint>* FirstTrailPoint(std::uint32_t list) const {
    return trails_.Head(list);
  }
  // The slices the last Update ran.
  std::uint32_t LastSliceCount() const { return lastSlices_; }
  const Matrix44& ArrowModelMatrix() const { return arrowModel_; }

 private:
  // A fixed array of projectiles with an active and a free list.
  struct Pool {
    SProjectile* block = nullptr;
    SProjectile* head = nullptr;
    SProjectile* tail = nullptr;
    SProjectile* freeHead = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
  };
  bool TakePool(Pool& pool, std::uint32_t capacity, std::uint32_t firstList);
  void FreePool(Pool& pool);
  SProjectile* Launch(Pool& pool, const Vector4& start, const Vector4& target, float speed,
                      float gravity);
  void Retire(Pool& pool, SProjectile* projectile);
  bool InView(const Vector4& p) const;
  IProjectileEffects& Effects() const;

  void AgeTrails(std::uint32_t slice);
  void MoveProjectile(SProjectile& p) const;
  void StepArrows(bool trailDue);
  void StepCannonShots(bool trailDue);
  void LandCannonShot(SProjectile& shot, bool inView);
  void DrawTrail(CMapGeometryBatch& batch, const SProjectile& arrow) const;
  void PushArrowModels() const;

  obgl::IMemoryAllocator* allocator_ = nullptr;
  IProjectileEffects* effects_ = nullptr;
  Pool arrows_;
  Pool cannons_;
  CBucketedNodePool<STrailPoint> trails_;
  std::uint32_t lastTime_ = 0;
  std::uint32_t clock_ = 0;
  std::uint32_t lastSlices_ = 0;
  Matrix44 arrowModel_ = IdentityMatrix44();
  // The last camera: its eye, target and view-projection matrix.
  bool hasCamera_ = false;
  Vector4 eye_{};
  Vector4 cameraTarget_{};
  Matrix44 viewProjection_ = IdentityMatrix44();
  bool nearZoom_ = false;
  bool farZoom_ = false;
  float cameraDistance_ = 0.0f;
};

// The one manager of the program, created on first use.
CProjectileManager& GetProjectileManager();
