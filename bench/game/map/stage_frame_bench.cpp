// One stage frame on the recording device with the stage started on its fixture data set and
// every member still empty (no queued entries, the renderer not built, recording stand-ins
// for the banners and the placed objects): the reflection pre-pass, the six scene
// passes, the 2D step and the texture unbinding, beside a frame that only clears. The goal
// is at most 0.2 ms more than the clear-only frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/game/map/stage_bench_data.h"
#include "engine/gfx/graphics_device.h"
#include "game/map/stage/stage_root.h"

namespace {

// The stage started on the data set, its environment tables loaded and its lights set up.
class StageFrameBenchData {
 public:
  StageFrameBenchData() : data_("stage_frame_bench") {
    if (!data_.Ready()) return;
    data_.Options().capabilitiesChecked = 1;
    root_ = SetUpStageRoot();
    root_->SetDeviceRegistry(&data_.Registry());
    if (root_->Start(false) != 0) return;
    if (!root_->EnvironmentTable(0).Load(602) || !root_->EnvironmentTable(1).Load(603)) return;
    root_->SetUpPassLights();
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() const { return data_.Device(); }
  CStageRoot& Root() { return *root_; }
  // The stand-ins keep every call; dropped now and then so the frame's cost stays its own.
  void DropSeamCalls() { root_->PlacedObjects().ClearCalls(); }

 private:
  StageBenchData data_;
  CStageRoot* root_ = nullptr;
  bool ready_ = false;
};

void BM_ClearOnlyFrame(benchmark::State& state) {
  StageFrameBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  obgl::CDX9GraphicsDevice* device = data.Device();
  for (auto _ : state) {
    device->BeginFrame(kStageBenchFrameClear, 0xFF000000u, 1.0f, 0);
    device->EndFrame();
  }
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMicrosecond);

void BM_StageFrameWithEmptyMembers(benchmark::State& state) {
  StageFrameBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage");
    return;
  }
  obgl::CDX9GraphicsDevice* device = data.Device();
  uint32_t frames = 0;
  for (auto _ : state) {
    device->BeginFrame(kStageBenchFrameClear, 0xFF000000u, 1.0f, 0);
    data.Root().RenderFrame(device);
    device->EndFrame();
    if (++frames % 256 == 0) data.DropSeamCalls();
  }
}
BENCHMARK(BM_StageFrameWithEmptyMembers)->Unit(benchmark::kMicrosecond);

}  // namespace
