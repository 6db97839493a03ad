// A full map frame of the renderer at 1280 x 720 on the recording device: the stage root
// started on the fixture archives with the synthetic map's terrain files, the map data loaded
// (Build and its layer files), then per frame the update and every pass (reflection, terrain,
// instances, models, map layers). With the camera at rest, and moving at zoom levels 1, 3
// and 4; beside a frame of the same device that only clears. Goals: 0.5 ms at rest and 2 ms
// moving, of the 16.7 ms a frame has at 60 Hz.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/map/stage_bench_data.h"
#include "engine/gfx/graphics_device.h"
#include "game/map/stage/stage_root.h"

namespace {

constexpr std::uint32_t kRenderFrameClear =
    obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil;
constexpr Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
// Over the land of the synthetic map's nodes.
constexpr Vector4 kTarget{1900.0f, 7.0f, 950.0f, 1.0f};

class StageFrameData {
 public:
  StageFrameData()
      : data_("stage_render_frame_bench", {.syntheticMap = true, .width = 1280, .height = 720}) {
    if (!data_.Ready()) return;
    data_.Options().capabilitiesChecked = 1;
    root_ = data_.StartRoot();
    if (root_ == nullptr) return;
    CStageRender& render = root_->Render();
    if (!LoadStageMapData(render)) return;
    render.SetCamera(&camera_);
    render.SetViewQuery(&view_);
    ready_ = true;
  }
  ~StageFrameData() {
    if (root_ == nullptr) return;
    CStageRender& render = root_->Render();
    render.SetCamera(nullptr);
    render.SetViewQuery(nullptr);
  }
  StageFrameData(const StageFrameData&) = delete;
  StageFrameData& operator=(const StageFrameData&) = delete;

  bool Ready() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() const { return data_.Device(); }

  // The camera at the controller's distance of the zoom level, `step` units along x.
  void PlaceCamera(std::int32_t level, float step) {
    view_.controller.SetDistance(view_.controller.GetZoomLevelDistance(level));
    const float distance = float(view_.controller.GetDistance());
    const Vector4 target{kTarget.x + step, kTarget.y, kTarget.z, 1.0f};
    const Vector4 eye{target.x, target.y + distance * 0.8f, target.z - distance * 0.6f, 1.0f};
    camera_.Setup(eye, target, kUp, 0.0f, 0.8f, 1.0f, 8000.0f, 16.0f / 9.0f, 0.0f);
  }

  // Update and every pass of the renderer inside one device frame.
  void Frame() {
    obgl::CDX9GraphicsDevice* device = Device();
    CStageRender& render = root_->Render();
    device->BeginFrame(kRenderFrameClear, 0xFF000000u, 1.0f, 0);
    render.Update();
    render.DrawReflection();
    render.DrawTerrain();
    render.DrawInstances();
    render.DrawModels(0);
    render.Draw();
    device->EndFrame();
  }

 private:
  StageBenchData data_;
  CStageRoot* root_ = nullptr;
  obgl::CCamera camera_;
  StageBenchView view_;
  bool ready_ = false;
};

void BM_MapFrameClearOnly(benchmark::State& state) {
  StageFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no map stage");
    return;
  }
  obgl::CDX9GraphicsDevice* device = data.Device();
  for (auto _ : state) {
    device->BeginFrame(kRenderFrameClear, 0xFF000000u, 1.0f, 0);
    device->EndFrame();
  }
}
BENCHMARK(BM_MapFrameClearOnly)->Unit(benchmark::kMicrosecond);

void BM_MapFrameCameraAtRest(benchmark::State& state) {
  StageFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no map stage");
    return;
  }
  data.PlaceCamera(3, 0.0f);
  data.Frame();
  for (auto _ : state) data.Frame();
}
BENCHMARK(BM_MapFrameCameraAtRest)->Unit(benchmark::kMicrosecond);

// The camera pans one unit a frame, back and forth over 64 units.
void BM_MapFrameCameraMoving(benchmark::State& state) {
  StageFrameData data;
  if (!data.Ready()) {
    state.SkipWithError("no map stage");
    return;
  }
  const std::int32_t level = std::int32_t(state.range(0));
  std::int32_t frame = 0;
  for (auto _ : state) {
    const std::int32_t phase = frame++ % 128;
    data.PlaceCamera(level, float(phase < 64 ? phase : 128 - phase));
    data.Frame();
  }
}
BENCHMARK(BM_MapFrameCameraMoving)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
