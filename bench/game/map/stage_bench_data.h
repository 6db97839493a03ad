// The stage's fixture data set on the recording device, for the stage benchmarks: the data
// set written to a folder of the process's own, the data-file loader over it, a shader state
// manager and the published render options; the teardown destroys the stage root too.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/map_item_files.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/synthetic_strategy_map.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

// What a benchmark needs beyond the plain data set.
struct StageBenchOptions {
  // The synthetic strategy map's two terrain files (596 and 597) in the archives.
  bool syntheticMap = false;
  // The map's item files (599..601) with the demo contents.
  bool mapItems = false;
  // The back buffer (and the smallest depth buffer) reset to this size; 0 keeps the device's.
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class StageBenchData {
 public:
  explicit StageBenchData(const char* name, const StageBenchOptions& bench = {}) {
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("hz_") + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    fixtures::StageFixtureOptions options;
    if (bench.syntheticMap) {
      options.extraEntries[596] = fixtures::SyntheticStrategyFile();
      options.extraEntries[597] = fixtures::WriteStagFile(fixtures::SyntheticSecondTerrain());
    }
    if (bench.mapItems) fixtures::AddMapItemFiles(options.extraEntries);
    obgl::CDX9GraphicsDevice* device = host_.Device();
    if (!device || !fixtures::WriteStageFixtureData(folder_.string(), options)) return;
    if (bench.width != 0) {
      obgl::S_DX9_GD_DISPLAY_SETTINGS settings;
      settings.width = settings.minDepthWidth = bench.width;
      settings.height = settings.minDepthHeight = bench.height;
      if (!device->Reset(settings, true)) return;
    }
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    manager_ = obgl::CShaderStateManager::Create(device, &host_.Heap());
    options_ = CreateRenderOptions();
    ready_ = manager_ != nullptr;
  }
  ~StageBenchData() {
    DestroyStageRoot();
    // The stage's release leaves some layers' device objects (the line layer's declaration)
    // to their destructors: the root is replaced by a fresh one while this device lives.
    SetUpStageRoot();
    DestroyStageRoot();
    ResetRenderOptionsForTest();
    if (manager_) manager_->Release();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  StageBenchData(const StageBenchData&) = delete;
  StageBenchData& operator=(const StageBenchData&) = delete;

  bool Ready() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() const { return host_.Device(); }
  CRenderOptions& Options() { return *options_; }
  CDeviceObjectRegistry& Registry() { return registry_; }

  // The stage root set up on the registry and started; null when the data set is not ready
  // or the start fails.
  CStageRoot* StartRoot() {
    if (!ready_) return nullptr;
    CStageRoot* root = SetUpStageRoot();
    root->SetDeviceRegistry(&registry_);
    return root->Start(false) == 0 ? root : nullptr;
  }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CRenderOptions* options_ = nullptr;
  CDeviceObjectRegistry registry_;
  bool ready_ = false;
};

// Loads the map data (Build and its layer files) into the renderer; true once it is built.
inline bool LoadStageMapData(CStageRender& render) {
  return render.LoadMapData() && render.Built() == 1;
}

// A game view whose camera controller stands where the benchmark puts it.
class StageBenchView final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override { return &controller; }
  std::int32_t RegionAt(float, float) const override { return 0; }
  CMapCameraController controller;
};
