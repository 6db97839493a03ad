// A base selected by a click while the month runs, in the running program played as a player
// plays it (posted input only, the boxes as in a window; drawn with OpenGL on EGL in the release
// build, on the null driver under the sanitizers): a new game of "Demo Battle" as the Sena, the
// command phase ended with the space key; then every point of a 10-pixel grid over the name
// plate of the fort Isawa (whose building the map does not draw), and the fort's node beside the
// plate, each clicked in turn: each click makes the fort the month's base target, and a right
// click on open ground lets it go again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/demo_battle.h"
#include "game/map/view/map_projection.h"
#include "game/month/main_game_scene.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/view/progress_screen.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"
#include "tests/game/app/battle_mouse.h"
#include "tests/game/app/player_walk_fixture.h"
#include "tests/game/app/stage_frame_readback.h"

namespace app_test {
namespace {

// The grid's step over the plate, and how far left of the plate the node is clicked.
constexpr std::int32_t kSelectGridStep = 10;
constexpr std::int32_t kSelectBesidePlate = 6;
// Open ground of the map around the fort: no base, unit or plate.
constexpr CPoint kSelectOpenGround{200, 420};
constexpr std::uint8_t kSelectSpaceKey = 0x20;

class BaseSelectProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoBattleDataTemplate(); }
  void RightClickAt(CPoint at) {
    const auto where = win::LPARAM((std::uint32_t(at.y) << 16) | std::uint32_t(at.x));
    win::PostMessage(app_->GetWindow(), win::WM_MOUSEMOVE, 0, where);
    RunPacedFrames(1);
    win::PostMessage(app_->GetWindow(), win::WM_RBUTTONDOWN, win::MK_RBUTTON, where);
    RunPacedFrames(1);
    win::PostMessage(app_->GetWindow(), win::WM_RBUTTONUP, 0, where);
    RunPacedFrames(2);
  }
  // The screen point of the base's node, on the stage's ground.
  static bool NodePoint(const CKyoten& base, CPoint* point) {
    const Vector4 world = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    return ProjectOnStageFrame(world, size, &point->x, &point->y, 80);
  }
};

TEST_F(BaseSelectProgram, EveryClickOnTheFortsPlateOrNodeSelectsTheFortWhileTheMonthRuns) {
  bool drawn = false;
  ASSERT_TRUE(
      StartAsPlayer("Demo Battle", &drawn, "Sena",
                    BuiltWithSanitizers() ? plat::DriverKind::kNull : plat::DriverKind::kReal));
  CKyoten& isawa = *GetWorld()->GetKyoten(fixtures::kDemoBattlePlayerBase);
  ASSERT_TRUE(isawa.IsPlayerDirectBase()) << "the Sena's lord corps holds the fort";
  win::PostMessage(app_->GetWindow(), win::WM_KEYDOWN, kSelectSpaceKey, 0);
  win::PostMessage(app_->GetWindow(), win::WM_KEYUP, kSelectSpaceKey, 0);
  ASSERT_NE(RunUntilRootView(CProgressScreen::kTypeId, false, 600), nullptr) << Describe();
  plat::os::AdvanceTestClockMs(CMainGameScene::kStartWaitMs);
  RunPacedFrames(2);
  const CStrategyCmdContext& month = CStrategyCmdContext::Instance10();

  CRect plate;
  ASSERT_TRUE(GetMapUiSeams().GetNamePlate(&isawa, &plate)) << "the fort has its name plate";
  std::vector<CPoint> points;
  for (std::int32_t y = plate.top + kSelectGridStep / 2; y < plate.bottom; y += kSelectGridStep)
    for (std::int32_t x = plate.left + kSelectGridStep / 2; x < plate.right; x += kSelectGridStep)
      points.push_back({x, y});
  CPoint node;
  ASSERT_TRUE(NodePoint(isawa, &node));
  if (plate.PtInRect(node)) node.x = plate.left - kSelectBesidePlate;
  points.push_back(node);
  ASSERT_GT(points.size(), 4u);

  for (const CPoint at : points) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ClickAt(at);
    RunPacedFrames(2);
    EXPECT_EQ(month.GetBaseTarget(), &isawa) << "the click selected the fort";
    RightClickAt(kSelectOpenGround);
    EXPECT_EQ(month.GetBaseTarget(), nullptr) << "the right click let it go";
  }
}

}  // namespace
}  // namespace app_test
