// The application's stage answers.
#include "game/app/app_stage.h"

#include "engine/gfx/graphics_device.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_stage_load.h"
#include "lib/owinsys/system/process_log.h"

namespace {

class CMapAppStage final : public IAppStage {
 public:
  void InitGraphicsSettings() override { InitStageGraphicsSettings(); }
  bool LoadMapStage() override {
    if (::LoadMapStage() >= 0) return true;
    CProcessLog::Instance().Printf("start-up: LoadMapStage: %s failed\n", MapStageFailedStep());
    return false;
  }
  void ReleaseMapStage() override { ::ReleaseMapStage(); }
  void RenderPictureTarget() override {}
  void DrawStageFrame() override {
    if (CStageRoot* root = GetStageRoot()) root->RenderFrame(obgl::CDX9GraphicsDevice::GetDevice());
  }
};

}  // namespace

IAppStage& GetMapAppStage() {
  static CMapAppStage stage;
  return stage;
}
