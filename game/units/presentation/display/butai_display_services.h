// What the army-unit display asks of the 3D map around it: world positions and the terrain
// and water tests, the map camera's zoom, the frustum test, the map effects that hang on a
// marker, the dust emitters, the scene kind and the stage's random stream. The running
// program answers from the stage (StageButaiDisplayServices); tests put their own in place.
// Nothing here touches the game's records or its random sequence.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"
#include "game/units/presentation/display/figure_draw.h"

#include <cstdint>

namespace obgl {
struct S_CAMERA;
}
class CMapEffect;
class CRandomStream;

// A dust emitter of the battle resources' particle system, as the display holds it.
struct ButaiDustEmitter;

// A level-0 marker's plate as the display decides it; the drawing picks the colour set of
// the relation (highlighted or not) and blends it toward the highlight by the pulse.
struct ButaiMarkerPlate {
  Matrix44 world{};
  std::int32_t relation = 0;
  std::int32_t alpha = 255;
  bool highlighted = false;
  // Blend toward the highlight colour of the kind (or a third of the clan colour for -1)
  // by the pulse; only for a fully opaque marker of a unit in an engagement or highlighted.
  bool blend = false;
  std::int32_t highlightKind = -1;
  float pulse = 0.0f;
  // Without a player clan the plate takes the clan colour.
  bool clanColoured = false;
  Vector4 clanColour{};
  std::int32_t formationA = 0;
  std::int32_t formationB = 0;
  float strengthRatio = 1.0f;
  float fadeProgress = 1.0f;
  bool inWater = false;
};

// Where a frame of the display goes: the battle resources' instance tables (through the
// figure draw target), the marker plates, the projectiles and the animation clocks.
class IButaiDisplayDrawing : public IFigureDrawTarget {
 public:
  // The start of a pass with visible units: the battle set's per-frame routine and the
  // animation clocks of resources 10..26 at `seconds` + (i - 10) x 0.2.
  virtual void BeginUnitFrame(std::uint32_t deltaMs, float seconds) = 0;
  // After counting: the projectiles' update and reservation, then the instance layout.
  virtual void PrepareInstances(const obgl::S_CAMERA& camera, std::uint32_t nowMs) = 0;
  virtual void DrawMarkerPlate(const ButaiMarkerPlate& plate) = 0;
  // The projectiles' trails, after the units.
  virtual void FinishUnitFrame() = 0;
  // A clash effect (projectile effect kind 4) between two world points.
  virtual void LaunchClashEffect(const Vector4& from, const Vector4& to, float size) = 0;
  // After a load: the instance tables emptied and the map camera refreshed.
  virtual void ResetAfterLoad() = 0;
};

class IButaiDisplayServices {
 public:
  // The world position of a map point on the terrain.
  virtual Vector4 MapPointToWorld(battle_math::IntVec point) = 0;
  virtual bool IsWaterAt(const Vector4& world) = 0;
  // The stage's ground test under a marching column (ground effect 73 instead of 71).
  virtual bool TestGroundAt(const Vector4& world) = 0;
  // Map units per world unit (the marker's lunge and banner offsets are converted by 5 / it).
  virtual float MapUnitScale() = 0;
  // The map camera: its zoom value, its zoom level (at 4 unit displays are culled) and its
  // distance value.
  virtual float ZoomValue() = 0;
  virtual std::int32_t ZoomLevel() = 0;
  virtual float CameraDistance() = 0;
  // Whether the world point lies inside the camera's view frustum.
  virtual bool IsInFrustum(const obgl::S_CAMERA& camera, const Vector4& world) = 0;
  // A field battle runs (every unit display is hidden meanwhile).
  virtual bool IsFieldBattleRunning() = 0;
  // The current scene's kind (march dust only in kind 10).
  virtual std::int32_t SceneKind() = 0;
  // The stage's random stream (never the game's sequence).
  virtual CRandomStream& RandomStream() = 0;

  // Map effects: start one at a matrix (null when none is free), move a running one, test
  // and stop it.
  virtual CMapEffect* PlayEffect(std::int32_t id, const Matrix44& matrix) = 0;
  virtual void MoveEffect(CMapEffect* effect, const Matrix44& matrix) = 0;
  virtual bool IsEffectFinished(const CMapEffect* effect) = 0;
  virtual void StopEffect(CMapEffect* effect) = 0;

  // Dust emitters: start one at a world position (null when none), move it, whether it
  // still loops, and its release.
  virtual ButaiDustEmitter* StartDust(std::int32_t id, const Vector4& at) = 0;
  virtual void MoveDust(ButaiDustEmitter* emitter, const Vector4& at) = 0;
  virtual bool IsDustLooping(const ButaiDustEmitter* emitter) = 0;
  virtual std::int32_t DustId(const ButaiDustEmitter* emitter) = 0;
  virtual void ReleaseDust(ButaiDustEmitter* emitter) = 0;

  virtual IButaiDisplayDrawing& Drawing() = 0;

  // The 32 tilt matrices (a sway group's figures) that banners and boats lean by; null for
  // upright ones. The banners' attachment motions; null for banners at the figure's point.
  virtual const Matrix44* TiltMatrices() = 0;
  virtual CFigureMotionTables* MotionTables() = 0;

 protected:
  ~IButaiDisplayServices() = default;
};
