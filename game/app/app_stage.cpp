// The application's stage answers.
#include "game/app/app_stage.h"

#include <string>

#include "engine/gfx/graphics_device.h"
#include "game/app/program_report.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_stage_load.h"

namespace {

class CMapAppStage final : public IAppStage {
 public:
  void InitGraphicsSettings() override { InitStageGraphicsSettings(); }
  bool LoadMapStage() override {
    if (::LoadMapStage() >= 0) return true;
    ReportProgramFailure(std::string("the map's stage cannot be loaded: ") +
                         GetMapStageLoadHost().FailedStep() + " failed");
    return false;
  }
  void ReleaseMapStage() override { ::ReleaseMapStage(); }
  void BeginStageFrame() override {
    if (CStageRoot* root = GetStageRoot())
      root->BeginPostEffect(obgl::CDX9GraphicsDevice::GetDevice());
  }
  void RenderPictureTarget() override {}
  // As the game view draws it: into the post-effect chain's scene targets, then the chain
  // onto the back buffer.
  void DrawStageFrame() override {
    CStageRoot* root = GetStageRoot();
    if (root == nullptr) return;
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    root->BeginFrameTargets(device);
    root->RenderFrame(device);
    root->PostEffect().Resolve(nullptr);
  }
};

}  // namespace

IAppStage& GetMapAppStage() {
  static CMapAppStage stage;
  return stage;
}
