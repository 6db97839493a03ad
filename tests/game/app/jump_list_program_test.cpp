// The jump lists in the running program (drawing with OpenGL on EGL, the demo data, a new game
// from the start menu): in the time-running month the castle tray's button puts the player's
// main castle into the first jump slot, and digit key 1 then glides the camera back to it from
// wherever it looks, selecting the slot and targeting the base (a PNG of the frame).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "fixtures/gfx/png/frame_png.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/jump/jump_button.h"
#include "game/screens/hud/jump/jump_lists.h"
#include "game/screens/hud/jump/main_jump_list.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_conversions.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "platform/win/window.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

namespace win = plat::win;

class JumpListProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(JumpListProgram, DigitKey1GlidesTheCameraBackToTheMainCastleTheTrayPutInSlot1) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kMainGame, &drawn));
  CScreenBase* view = RunUntilRootView(CProgressScreen::kTypeId, true);
  ASSERT_NE(view, nullptr) << Describe();
  // The HUD's parts come once the month's start wait is over and time runs.
  auto* progress = static_cast<CProgressScreen*>(view);
  for (int frame = 0; frame < 400 && progress->AreInfoPanelsEnabled(); ++frame) RunPacedFrames(1);
  ASSERT_FALSE(progress->AreInfoPanelsEnabled()) << "time never ran";
  RunPacedFrames(40);
  ASSERT_FALSE(IsModalWindowOpen());

  // The castle tray's button puts the player's main castle into the first free slot.
  CKyoten* own = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(own->IsHonjou());
  CMainHud& hud = GetMainHud();
  ASSERT_TRUE(hud.ShowBaseTray(own));
  hud.UpdateTrayButtons();
  image_button* add = hud.CastleTray()->Button(castle_tray::kJumpListButton);
  ASSERT_TRUE(add->IsEnabled()) << "the jump list has room";
  add->sig_click(add);
  CMainJumpList* list = hud_jump::JumpList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(hud_jump::GetJumpSlotObject(0), own);
  EXPECT_FALSE(list->Button(0)->HasState(widget_state::kHidden));
  hud.CloseTrayAtOnce();

  // The camera looks elsewhere; the key brings it back over its 500 ms glide.
  CMapCameraController& camera = view->GetActiveCamera();
  const MapPoint site = own->GetPosition();
  Vector4 home;
  PointToWorld(&site, &home);
  camera.SetTarget(Vector4{home.x + 120.0f, home.y, home.z + 80.0f, 1.0f});
  RunPacedFrames(2);
  ASSERT_GT(std::hypot(camera.GetTarget().x - home.x, camera.GetTarget().z - home.z), 50.0);
  void* window = app_->GetWindow();
  win::PostMessage(window, win::WM_KEYDOWN, win::WPARAM('1'), 0);
  win::PostMessage(window, win::WM_KEYUP, win::WPARAM('1'), 0);
  RunPacedFrames(3);
  EXPECT_TRUE(camera.IsMoving()) << "the key started no glide";
  RunPacedFrames(40);
  EXPECT_FALSE(camera.IsMoving());
  EXPECT_LT(std::hypot(camera.GetTarget().x - home.x, camera.GetTarget().z - home.z), 1.0)
      << "the camera looks at " << camera.GetTarget().x << ", " << camera.GetTarget().z
      << " and the castle stands at " << home.x << ", " << home.z;
  EXPECT_EQ(list->SelectedIndex(), 0);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), own);

  RunRedrawnFrames(*app_, 2);
  if (drawn) fixtures::WriteFramePng("jump_list_key_1", ReadRootStageFrame(false, true));
}

}  // namespace
}  // namespace app_test
