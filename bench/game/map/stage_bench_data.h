// The stage's fixture data set on the recording device, for the stage benchmarks: the data
// set written to a folder of the process's own, the data-file loader over it, a shader state
// manager and the published render options; the teardown destroys the stage root too.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/shaders/shader_state_manager.h"
#include "fixtures/gfx/device_host.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/render_options.h"
#include "game/map/stage/stage_root.h"
#include "lib/owinsys/app/device_objects.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"

class StageBenchData {
 public:
  explicit StageBenchData(const char* name) {
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("hz_") + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    if (!host_.Device() || !fixtures::WriteStageFixtureData(folder_.string())) return;
    SetHostFolder(folder_.string());
    if (!CDataFileLoader::Init()) return;
    manager_ = obgl::CShaderStateManager::Create(host_.Device(), &host_.Heap());
    options_ = CreateRenderOptions();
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
  StageBenchData(const StageBenchData&) = delete;
  StageBenchData& operator=(const StageBenchData&) = delete;

  bool Ready() const { return ready_; }
  obgl::CDX9GraphicsDevice* Device() const { return host_.Device(); }
  CRenderOptions& Options() { return *options_; }
  CDeviceObjectRegistry& Registry() { return registry_; }

 private:
  fixtures::RecordingDeviceHost host_;
  std::filesystem::path folder_;
  obgl::CShaderStateManager* manager_ = nullptr;
  CRenderOptions* options_ = nullptr;
  CDeviceObjectRegistry registry_;
  bool ready_ = false;
};
