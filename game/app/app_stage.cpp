// The application's stage answer until the stage exists.
#include "game/app/app_stage.h"

namespace {

class CEmptyAppStage final : public IAppStage {
 public:
  bool LoadMapStage() override { return true; }
  void ReleaseMapStage() override {}
  void RenderPictureTarget() override {}
  void DrawStageFrame() override {}
};

}  // namespace

IAppStage& GetEmptyAppStage() {
  static CEmptyAppStage stage;
  return stage;
}
