// The stage root's Initialize on the fixture data set (recording device, shaders on): the
// scene and its contexts, the queues, the null shadow objects, the sixty material shaders
// from their libraries, the part pool and the modules, with the teardown outside the timing;
// beside reading the same archive files without the stage. The goal is 300 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

class StageBenchData {
 public:
  StageBenchData() {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_stage_initialize_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!host_.Device() || !fixtures::WriteStageFixtureData(folder_.string())) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    manager_ = obgl::CShaderStateManager::Create(host_.Device(), &host_.Heap());
    CreateRenderOptions();
    for (const auto& [id, bytes] : fixtures::StageFixtureEntries())
      if (!bytes.empty()) fileIds_.push_back(id);
    ready_ = manager_ != nullptr;
  }
  ~StageBenchData() {
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool Ready() const { return ready_; }
  CDeviceObjectRegistry& Registry() { return registry_; }
  const std::vector<std::uint32_t>& FileIds() const { return fileIds_; }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  std::vector<std::uint32_t> fileIds_;
  bool ready_ = false;
};

void BM_StageInitialize(benchmark::State& state) {
  StageBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    CStageRoot* root = SetUpStageRoot();
    root->SetDeviceRegistry(&data.Registry());
    const int32_t result = root->Start(false);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    if (result != 0) state.SkipWithError("Initialize failed");
    DestroyStageRoot();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageInitialize)->Unit(benchmark::kMillisecond);

// The baseline: the files the stage reads, read from the archives and nothing more.
void BM_StageFilesReadOnly(benchmark::State& state) {
  StageBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    uint32_t total = 0;
    for (std::uint32_t id : data.FileIds()) {
      void* bytes = nullptr;
      uint32_t size = 0;
      if (CDataFileLoader::LoadFile(id, &bytes, &size)) total += size;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StageFilesReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
