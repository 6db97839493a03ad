// Test doubles of the army-unit display's services: a flat map of 5 world units per 1,024
// map units with everything in view and no water, the stage's random stream, recorded effect
// starts, and a drawing that counts and records what the display pushes.
#pragma once

#include "engine/scene/camera.h"
#include "game/units/presentation/display/butai_display_services.h"
#include "lib/owinsys/system/random.h"

#include <cstdint>
#include <vector>

namespace display_test {

using battle_math::IntVec;

// Sprites, models and figures share one count and one push total, so a test can compare the two
// passes but not tell the kinds apart. The totals run on over several frames until Clear.
class RecordingDisplayDrawing final : public IButaiDisplayDrawing {
 public:
  void CountSprite(std::int32_t) override { ++counted; }
  void CountModel(std::int32_t) override { ++counted; }
  void CountFigure(std::int32_t) override { ++counted; }
  void DrawSprite(std::int32_t, const Vector4&, std::int32_t, std::int32_t, std::int32_t, bool,
                  const Vector4&) override {
    ++pushed;
  }
  void DrawModel(std::int32_t, const Matrix44&, const float[6]) override { ++pushed; }
  // Of the six extra values only the fourth is kept, as the banner's alpha.
  void DrawFigure(std::int32_t, const Matrix44&, const float extra[6]) override {
    ++pushed;
    bannerAlphas.push_back(extra[3]);
  }
  void BeginUnitFrame(std::uint32_t, float) override { ++frames; }
  void PrepareInstances(const obgl::S_CAMERA&, std::uint32_t) override {}
  void DrawMarkerPlate(const ButaiMarkerPlate& plate) override { plates.push_back(plate); }
  void FinishUnitFrame() override {}
  // The two positions are dropped; a test sees how many clashes started and how large each was.
  void LaunchClashEffect(const Vector4&, const Vector4&, float size) override {
    clashSizes.push_back(size);
  }
  void ResetAfterLoad() override { ++resets; }

  // Starts a new measurement between frames. The clash sizes and the reset count are left alone,
  // so they cover the double's whole life.
  void Clear() {
    counted = pushed = frames = 0;
    plates.clear();
    bannerAlphas.clear();
  }

  std::int32_t counted = 0;
  std::int32_t pushed = 0;
  std::int32_t frames = 0;
  std::int32_t resets = 0;
  std::vector<ButaiMarkerPlate> plates;
  std::vector<float> bannerAlphas;
  std::vector<float> clashSizes;
};

// Answers with fixed values, so that what the display does depends on its own state and on the few
// public fields a test sets.
class PlaneDisplayServices final : public IButaiDisplayServices {
 public:
  // Map y becomes world z and the height is always 0: the point (2048, 1024) lands at (10, 0, 5).
  Vector4 MapPointToWorld(IntVec p) override {
    return {float(p.x) * 5.0f / 1024.0f, 0.0f, float(p.y) * 5.0f / 1024.0f, 1.0f};
  }
  bool IsWaterAt(const Vector4&) override { return false; }
  bool TestGroundAt(const Vector4&) override { return false; }
  float MapUnitScale() override { return 1024.0f; }
  // Follows the same field as ZoomLevel, so the two cannot disagree.
  float ZoomValue() override { return float(zoomLevel); }
  std::int32_t ZoomLevel() override { return zoomLevel; }
  float CameraDistance() override { return 20.0f; }
  bool IsInFrustum(const obgl::S_CAMERA&, const Vector4&) override { return true; }
  bool IsFieldBattleRunning() override { return battleRunning; }
  std::int32_t SceneKind() override { return 10; }
  CRandomStream& RandomStream() override { return random; }
  // The id is recorded, but the caller gets no effect to hold; IsEffectFinished accordingly
  // reports true for whatever it is asked.
  CMapEffect* PlayEffect(std::int32_t id, const Matrix44&) override {
    played.push_back(id);
    return nullptr;
  }
  void MoveEffect(CMapEffect*, const Matrix44&) override {}
  bool IsEffectFinished(const CMapEffect*) override { return true; }
  void StopEffect(CMapEffect*) override {}
  // No emitter is handed out, and DustId and IsDustLooping answer as for no dust.
  ButaiDustEmitter* StartDust(std::int32_t, const Vector4&) override { return nullptr; }
  void MoveDust(ButaiDustEmitter*, const Vector4&) override {}
  bool IsDustLooping(const ButaiDustEmitter*) override { return false; }
  std::int32_t DustId(const ButaiDustEmitter*) override { return -1; }
  void ReleaseDust(ButaiDustEmitter*) override {}
  IButaiDisplayDrawing& Drawing() override { return drawing; }
  const Matrix44* TiltMatrices() override { return nullptr; }
  CFigureMotionTables* MotionTables() override { return nullptr; }

  std::int32_t zoomLevel = 2;
  bool battleRunning = false;
  // The fixed seed makes the random draws repeat from run to run.
  CRandomStream random{7};
  std::vector<std::int32_t> played;
  // Held by value: the reference from Drawing is good only while these services live.
  RecordingDisplayDrawing drawing;
};

}  // namespace display_test
