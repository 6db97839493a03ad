// The map data load's first steps on the fixture archives (recording device, shaders on, a
// started stage root): a fresh renderer's stage resources, the strategy terrain file 596,
// Build with its layer files, the second terrain file 597 and its far blocks; beside reading
// the same archive files and nothing more. The goal is 1.5 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

namespace {

// The files the data load's first steps read, in their order.
constexpr std::uint32_t kDataLoadFiles[] = {596, 722, 721, 719, 723, 724, 2423, 597};

// The stage's fixture data set with the synthetic map's two terrain files, and a started
// stage root over it.
class StageBuildBenchData {
 public:
  StageBuildBenchData() {
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_stage_build_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    fixtures::StageFixtureOptions options;
    options.extraEntries[596] = fixtures::SyntheticStrategyFile();
    options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
    if (!host_.Device() || !fixtures::WriteStageFixtureData(folder_.string(), options)) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    manager_ = obgl::CShaderStateManager::Create(host_.Device(), &host_.Heap());
    CreateRenderOptions();
    root_ = SetUpStageRoot();
    root_->SetDeviceRegistry(&registry_);
    ready_ = manager_ != nullptr && root_->Start(false) == 0;
  }
  ~StageBuildBenchData() {
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  StageBuildBenchData(const StageBuildBenchData&) = delete;
  StageBuildBenchData& operator=(const StageBuildBenchData&) = delete;

  bool Ready() const { return ready_; }
  CStageRoot& Root() { return *root_; }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CDeviceObjectRegistry registry_;
  CStageRoot* root_ = nullptr;
  bool ready_ = false;
};

void BM_StageBuildAndDataLoad(benchmark::State& state) {
  StageBuildBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  for (auto _ : state) {
    auto render = std::make_unique<CStageRender>();
    render->SetStageRoot(&data.Root());
    render->CreateStageResources();
    const bool loaded = render->LoadMapData();
    benchmark::DoNotOptimize(loaded);
    state.PauseTiming();
    if (!loaded || render->Built() != 1) state.SkipWithError("the map data did not load");
    render.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageBuildAndDataLoad)->Unit(benchmark::kMillisecond);

// The baseline: the same files read from the archives and nothing more.
void BM_StageBuildFilesReadOnly(benchmark::State& state) {
  StageBuildBenchData data;
  if (!data.Ready()) {
    state.SkipWithError("no stage data");
    return;
  }
  CArchiveStageFileSource archives;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::uint32_t id : kDataLoadFiles) total += archives.Read(id).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StageBuildFilesReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
