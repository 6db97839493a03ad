// What the army-unit display asks of the 3D map around it: world positions and the terrain
// and water tests, the map camera's zoom, the frustum test, the map effects that hang on a
// marker, the dust emitters, the scene kind and the stage's random stream. The running
// program answers from the stage (StageButaiDisplayServices); tests put their own in place.
// Nothing here touches the game's records or its random sequence.
#pragma once

#include "engine/math/matrix_builders.h"
#include "game/core/int_vec.h"

#include <cstdint>

namespace obgl {
struct S_CAMERA;
}
class CMapEffect;

// A dust emitter of the battle resources' particle system, as the display holds it.
struct ButaiDustEmitter;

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
  // 0..n - 1 from the stage's random stream.
  virtual std::int32_t RandomInt(std::int32_t n) = 0;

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

  // The i-th of the 32 tilt matrices (the second sway group's figures) that banners lean by.
  virtual const Matrix44& TiltMatrix(std::int32_t i) = 0;

 protected:
  ~IButaiDisplayServices() = default;
};
