// The fixture of the game-view and HUD tests on the toolkit frame: what lies under the mouse
// comes from a test stage host (no stage is built), the time-running scene from its recorder,
// the current scene type from the test, the command panels from the factory's recorder; the
// HUD and the three command contexts are emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/scene/camera.h"
#include "game/command/order_frame.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/run_scene_seams.h"
#include "game/world/sim_presentation.h"
#include "tests/game/screens/view/pick_stage_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace game_view_test {

// The scene type the helpers see, as the test sets it.
inline std::int32_t& TestSceneType() {
  static std::int32_t type = -1;
  return type;
}
inline std::int32_t CurrentTestSceneType() { return TestSceneType(); }

// A widget that counts the frames it was drawn in.
class DrawCounter final : public widget {
 public:
  explicit DrawCounter(widget* parent) : widget(parent, 10, 10, 50, 20, 1) {}
  void Draw() override {
    ++draws;
    widget::Draw();
  }
  int draws = 0;
};

class GameViewTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousStage_ = SetScreenStageHost(&stage_);
    previousRun_ = SetRunSceneSeams(&run_);
    TestSceneType() = -1;
    previousScene_ = SetSceneTypeSource(&CurrentTestSceneType);
    previousPresentation_ = SetSimPresentation(&presentation_);
    CScreenBase::ClearSavedCameraState();
  }
  void TearDown() override {
    for (CStrategyCmdContext* context :
         {&CStrategyCmdContext::Instance6(), &CStrategyCmdContext::Instance8(),
          &CStrategyCmdContext::Instance10()}) {
      context->ClosePanel(nullptr);
      context->ReleaseTarget();
    }
    GetMainHud().Teardown();
    GetMainHud().SetPendingCommand(main_hud::kNoCommand, 0, nullptr, nullptr);
    GetMainHud().TakePendingResult();
    GetMainHud().ClearRefreshRequest();
    ToolkitFrameTest::TearDown();
    CScreenBase::ClearSavedCameraState();
    // A presentation a test installed over the fixture's is gone with the test by now.
    EXPECT_EQ(SetSimPresentation(previousPresentation_), &presentation_)
        << "a presentation installed during the test is still installed";
    SetSceneTypeSource(previousScene_);
    SetRunSceneSeams(previousRun_);
    SetScreenStageHost(previousStage_);
  }
  // A view of the class made the root and initialized.
  template <class Screen, class... Args>
  Screen* MakeScreen(Args&&... args) {
    auto* screen = new Screen(std::forward<Args>(args)...);
    SetRootWidget(screen);
    screen->Initialize();
    return screen;
  }
  void Frame(std::int32_t ms = 16) {
    plat::os::AdvanceTestClockMs(std::uint64_t(ms));
    Pump();
    UpdateWidgets(0);
  }

  PickStageHost stage_;
  CRunSceneRecorder run_;
  CRecordingPresentation presentation_;

 private:
  CScreenStageHost* previousStage_ = nullptr;
  IRunSceneSeams* previousRun_ = nullptr;
  SceneTypeSource previousScene_ = nullptr;
  ISimPresentation* previousPresentation_ = nullptr;
};

}  // namespace game_view_test
