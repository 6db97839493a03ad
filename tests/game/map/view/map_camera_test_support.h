// What the camera tests share: the engine system on the manual test clock (GetTimeMs reads
// it), the screen size, recording map-view hooks, and the synthetic strategy map registered
// as the stage.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/scene/camera.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/geometry/stage_access.h"
#include "game/map/view/camera_height_grid.h"
#include "game/map/view/map_view_hooks.h"
#include "lib/owinsys/app/config.h"
#include "platform/os/clock.h"
#include "tests/engine/core/aligned_block.h"
#include "tests/game/map/view/view_test_stage.h"

namespace camera_test {

inline constexpr double kMaxPitch = 1.326450228691101;  // 76 degrees
inline constexpr double kFullTurn = 6.283185308;

// Every call the cameras made, in the order they came.
class RecordingMapViewHooks final : public MapViewHooks {
 public:
  void SetOverviewFade(std::uint8_t fade) override { fades.push_back(fade); }
  void RefreshZoomParts() override { ++zoomRefreshes; }
  void SetOverviewHud(bool overview) override { overviewHud.push_back(overview); }
  void ClearSelections() override { ++selectionClears; }
  void SetSceneOverviewFlag(bool overview) override { sceneFlags.push_back(overview); }
  bool IsCommandPanelActive() override { return commandPanel; }
  bool GetPinnedObjectPosition(Vector4* world) override {
    if (!pinned) return false;
    *world = pinnedPosition;
    return true;
  }
  const obgl::CCamera* GetStageCamera() override { return stageCamera; }
  void SetBlurCenter(float x, float y) override { blurCentres.push_back({x, y}); }
  void SetViewElevation(float e, float ratio, float zoom) override {
    elevations.push_back({e, ratio, zoom, 0.0f});
  }
  float GetCameraNear() override { return cameraNear; }
  float GetCameraFar() override { return cameraFar; }
  CPoint GetCursorPosition() override { return cursor; }

  std::vector<std::uint8_t> fades;
  std::int32_t zoomRefreshes = 0;
  std::vector<bool> overviewHud;
  std::int32_t selectionClears = 0;
  std::vector<bool> sceneFlags;
  std::vector<std::array<float, 2>> blurCentres;
  std::vector<Vector4> elevations;  // elevation, ratio, zoom ratio
  bool commandPanel = false;
  bool pinned = false;
  Vector4 pinnedPosition{};
  const obgl::CCamera* stageCamera = nullptr;
  float cameraNear = 1.0f;
  float cameraFar = 3500.0f;
  CPoint cursor{0, 0};
};

// The manual test clock, the engine system reading it, a 1,280 x 720 screen and the
// recording hooks, for one test.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = obgl::testing::MakeAlignedBlock(obgl::testing::kSixMiB);
    constexpr obgl::S_SYSTEM_PARAM kBare{{0, 0, 0, 0, 0, 0}, nullptr};
    system_ = obgl::CDX9System::CreateInPlace(block_.get(), obgl::testing::kSixMiB, &kBare);
    ASSERT_NE(system_, nullptr);
    savedWidth_ = od3d_config::Instance().width;
    savedHeight_ = od3d_config::Instance().height;
    SetScreen(1280, 720);
    previousHooks_ = SetMapViewHooks(&hooks);
  }
  void TearDown() override {
    SetMapViewHooks(previousHooks_);
    od3d_config::Instance().width = savedWidth_;
    od3d_config::Instance().height = savedHeight_;
    if (system_ != nullptr) system_->Release();
  }

  static void SetScreen(std::int32_t width, std::int32_t height) {
    od3d_config::Instance().width = width;
    od3d_config::Instance().height = height;
  }
  static void Step(std::uint64_t ms) { plat::os::AdvanceTestClockMs(ms); }

  // An engine camera as the stage keeps it: up +y, the screen's aspect.
  static obgl::CCamera StageCamera() {
    obgl::CCamera camera;
    camera.Setup({0, 100, 100, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, 0.0f, 0.6108653f, 1.0f, 3500.0f,
                 1280.0f / 720.0f, 0.0f);
    return camera;
  }

  RecordingMapViewHooks hooks;

 private:
  plat::os::ScopedTestClock clock_{plat::os::TestClockMode::Manual, 1'000'000'000};
  obgl::testing::AlignedBlock block_;
  obgl::CDX9System* system_ = nullptr;
  std::int32_t savedWidth_ = 0;
  std::int32_t savedHeight_ = 0;
  MapViewHooks* previousHooks_ = nullptr;
};

// The synthetic strategy map (its ridge's crest along z 960 from x 1,000 to 3,000, top byte
// 200) registered as the process's stage at the game's square size, and the camera height
// grid built from it; both go when it does.
class RegisteredSyntheticMap {
 public:
  RegisteredSyntheticMap() {
    RegisterStageInstances(&map_.Stage(), &map_.Stage().MainTerrain());
    CreateCameraHeightGrid();
    GetCameraHeightGrid()->Build(map_.Stage());
  }
  ~RegisteredSyntheticMap() {
    DestroyCameraHeightGrid();
    RegisterStageInstances(nullptr, nullptr);
  }
  RegisteredSyntheticMap(const RegisteredSyntheticMap&) = delete;
  RegisteredSyntheticMap& operator=(const RegisteredSyntheticMap&) = delete;

  float ExactHeight(float x, float z) { return map_.Stage().GetTriangleHeight({x, 0.0f, z, 1.0f}); }

 private:
  viewtest::StandardSquareSize squareSize_;
  fixtures::SyntheticMapStage map_;
};

}  // namespace camera_test
