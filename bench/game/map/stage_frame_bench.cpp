// One stage frame on the recording device with the stage started on its fixture data set and
// every member still empty (no queued entries, recording stand-ins for the renderer, the
// banners, the placed objects and the sun flare): the reflection pre-pass, the six scene
// passes, the 2D step and the texture unbinding, beside a frame that only clears. The goal
// is at most 0.2 ms more than the clear-only frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

constexpr uint32_t kFrameClear = obgl::kClearColour | obgl::kClearDepth | obgl::kClearStencil;

class StageFrameBenchData {
 public:
  StageFrameBenchData() {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_stage_frame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!host_.Device() || !fixtures::WriteStageFixtureData(folder_.string())) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    manager_ = obgl::CShaderStateManager::Create(host_.Device(), &host_.Heap());
    CRenderOptions* options = CreateRenderOptions();
    options->capabilitiesChecked = 1;
    root_ = SetUpStageRoot();
    root_->SetDeviceRegistry(&registry_);
    if (manager_ == nullptr || root_->Start(false) != 0) return;
    if (!root_->EnvironmentTable(0).Load(602) || !root_->EnvironmentTable(1).Load(603)) return;
    root_->SetUpPassLights();
    ready_ = true;
  }
  ~StageFrameBenchData() {
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool Ready() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() const { return host_.Device(); }
  CStageRoot& Root() { return *root_; }
  // The stand-ins keep every call; dropped now and then so the frame's cost stays its own.
  void DropSeamCalls() {
    root_->RenderMembers().ClearCalls();
    root_->PlacedObjects().ClearCalls();
    root_->BannerBatch().ClearCalls();
    root_->SunFlare().ClearCalls();
    root_->Pattern().ClearCalls();
  }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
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
    device->BeginFrame(kFrameClear, 0xFF000000u, 1.0f, 0);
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
    device->BeginFrame(kFrameClear, 0xFF000000u, 1.0f, 0);
    data.Root().RenderFrame(device);
    device->EndFrame();
    if (++frames % 256 == 0) data.DropSeamCalls();
  }
}
BENCHMARK(BM_StageFrameWithEmptyMembers)->Unit(benchmark::kMicrosecond);

}  // namespace
