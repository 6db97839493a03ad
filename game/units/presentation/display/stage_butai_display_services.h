// The army-unit display's services in the running program: the loaded stage's terrain and
// water, the root game view's camera, the stage's map effects (the marker effects and the
// march dust) and random stream, the field-battle state and the scene kind. Without a stage
// every position lies on the ground plane and nothing plays.
#pragma once

#include "game/units/presentation/display/butai_display_services.h"
#include "lib/owinsys/system/random.h"

#include <array>

// A dust emitter: a looping map effect of the stage and the effect id it plays.
struct ButaiDustEmitter {
  CMapEffect* effect = nullptr;
  std::int32_t id = -1;
};

class CStageButaiDisplayServices : public IButaiDisplayServices {
 public:
  static constexpr std::int32_t kDustEmitters = 700;

  explicit CStageButaiDisplayServices(IButaiDisplayDrawing& drawing) : drawing_(drawing) {}

  Vector4 MapPointToWorld(battle_math::IntVec point) override;
  bool IsWaterAt(const Vector4& world) override;
  bool TestGroundAt(const Vector4& world) override;
  float MapUnitScale() override;
  float ZoomValue() override;
  std::int32_t ZoomLevel() override;
  float CameraDistance() override;
  bool IsInFrustum(const obgl::S_CAMERA& camera, const Vector4& world) override;
  bool IsFieldBattleRunning() override;
  std::int32_t SceneKind() override;
  CRandomStream& RandomStream() override;
  CMapEffect* PlayEffect(std::int32_t id, const Matrix44& matrix) override;
  void MoveEffect(CMapEffect* effect, const Matrix44& matrix) override;
  bool IsEffectFinished(const CMapEffect* effect) override;
  void StopEffect(CMapEffect* effect) override;
  ButaiDustEmitter* StartDust(std::int32_t id, const Vector4& at) override;
  void MoveDust(ButaiDustEmitter* emitter, const Vector4& at) override;
  bool IsDustLooping(const ButaiDustEmitter* emitter) override;
  std::int32_t DustId(const ButaiDustEmitter* emitter) override;
  void ReleaseDust(ButaiDustEmitter* emitter) override;
  IButaiDisplayDrawing& Drawing() override { return drawing_; }
  // The second sway group's 32 matrices while the map level's figure tables are up.
  const Matrix44* TiltMatrices() override;
  CFigureMotionTables* MotionTables() override;

 private:
  IButaiDisplayDrawing& drawing_;
  std::array<ButaiDustEmitter, kDustEmitters> dust_{};
  // The stream while no stage exists (its draws never touch the game's sequence).
  CRandomStream fallbackRandom_;
};

// Puts the stage's services (with the battle resources' drawing) under the army-unit display
// and takes them away again.
void InstallButaiDisplayServices();
void RemoveButaiDisplayServices();
