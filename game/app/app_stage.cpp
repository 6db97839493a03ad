// The application's stage answers.
#include "game/app/app_stage.h"

#include <string>

#include "engine/gfx/graphics_device.h"
#include "game/app/program_report.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/event_scene.h"
#include "game/map/view/map_stage_load.h"
#include "game/map/view/screen_base.h"

namespace {

class CMapAppStage final : public IAppStage {
 public:
  void InitGraphicsSettings() override { InitStageGraphicsSettings(); }
  bool LoadMapStage() override {
    if (::LoadMapStage() < 0) {
      ReportProgramFailure(std::string("the map's stage cannot be loaded: ") +
                           GetMapStageLoadHost().FailedStep() + " failed");
      return false;
    }
    // A stage shader that does not build leaves what it draws undrawn; the game goes on.
    if (CStageRoot* root = GetStageRoot())
      for (const std::string& fault : root->MaterialTable().Faults()) ReportProgramNotice(fault);
    return true;
  }
  void ReleaseMapStage() override { ::ReleaseMapStage(); }
  void BeginStageFrame() override {
    if (CStageRoot* root = GetStageRoot())
      root->BeginPostEffect(obgl::CDX9GraphicsDevice::GetDevice());
  }
  void RenderPictureTarget() override { ::RenderPictureTarget(); }
  // One stage frame a frame: the root screen's, when the root is a game view (a screen
  // without the map behind it shows none).
  void DrawStageFrame() override {
    if (CScreenBase* view = GetRootScreenBase()) view->RenderStage();
  }
};

}  // namespace

IAppStage& GetMapAppStage() {
  static CMapAppStage stage;
  return stage;
}
