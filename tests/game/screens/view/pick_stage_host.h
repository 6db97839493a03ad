// A stage host without a stage for the game-view tests and the HUD benchmarks: the stage's
// camera over flat ground, with the game view's picks answered from its fields.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/camera.h"
#include "game/map/view/screen_base.h"

class CButai;
class CShisetsuObj;

namespace game_view_test {

// Holds the stage's camera, answers the game view's picks from its fields and takes the
// stage's drawing as done.
class PickStageHost final : public CScreenStageHost {
 public:
  PickStageHost() {
    camera.SetAspect(1280.0f / 720.0f);
    camera.SetNearFar(1.0f, 3500.0f);
  }
  obgl::CCamera* StageCamera() override { return &camera; }
  void UpdateSeason() override {}
  void UpdateRenderer(bool, bool) override {}
  void UpdateEnvironment(double) override {}
  void RenderFrame() override {}
  void FinishFrame() override {}
  void StepEffects(double, std::int32_t) override {}
  void DrawEffects() override {}
  void SetClearColour(std::uint32_t) override {}
  bool IsWindowActive() override { return true; }
  float GroundHeight(double, double) override { return 0.0f; }
  CShisetsuObj* FacilityAt(CPoint) override { return facility; }
  std::vector<CButai*> UnitsAt(CPoint) override { return units; }
  bool IsUnitShown(const CButai* unit) override {
    for (const CButai* u : hidden)
      if (u == unit) return false;
    return true;
  }
  bool MapCellAt(CPoint, MapCell* out) override {
    if (mapCellValid && out != nullptr) *out = cell;
    return mapCellValid;
  }
  std::int32_t FrameTimeMs() override { return frameMs; }

  obgl::CCamera camera;
  CShisetsuObj* facility = nullptr;
  std::vector<CButai*> units;
  std::vector<const CButai*> hidden;
  bool mapCellValid = true;
  MapCell cell{10, 10};
  std::int32_t frameMs = 16;
};

}  // namespace game_view_test
