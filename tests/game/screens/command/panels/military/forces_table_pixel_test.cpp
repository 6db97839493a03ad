// The war council's forces table on the OpenGL backend (Mesa's software renderer on EGL
// surfaceless) at 1280 x 720, its frames in the wizard frame's flat colour: with the ally side
// expanded its full frame stands down the table's height at its place, while the collapsed
// target side shows nothing below its header. The frame is written as a PNG.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "fixtures/ui/map_finding_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/ui/wizard_ui_files.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/screens/command/panels/military/gungi_cmd_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/ui/dialogs/screen_layout.h"
#include "tests/game/command/military/plan_world.h"
#include "tests/game/screens/view/game_view_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Channels;
using ui_pixel_test::Near;
namespace fd = forces_display;

constexpr std::uint32_t kForcesPixelClear = 0xFF000000u;

class ForcesTablePixels
    : public ui_pixel_test::UiPixelTest<game_view_test::GameViewTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    const auto entries = fixtures::UiResourceEntries();
    return {{fixtures::kWizardButtonArchive, entries.at(fixtures::kWizardButtonArchive)},
            {fixtures::kPageBackgroundArchive, entries.at(fixtures::kPageBackgroundArchive)},
            {fixtures::kMapFindingArchive, entries.at(fixtures::kMapFindingArchive)}};
  }
  void TearDown() override {
    if (panel_ != nullptr) panel_->SetHidden(true);
    GetMainHud().Teardown();
    ShutdownWidgets();
    UiPixelTest::TearDown();
  }
  CStrategyGungiCmdCtrl* panel_ = nullptr;
};

TEST_F(ForcesTablePixels, TheExpandedSideShowsItsFullFrameAtItsPlaceAndTheCollapsedSideNone) {
  auto* screen = MakeScreen<CMainHudScreen>();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(screen);
  game_view_test::TestSceneType() = 6;
  fixtures::MessageIdPresentation ui;
  plan_test::PlanWorld plan(5);
  plan.Province().SetSoldiers(plan.target, 30000);
  panel_ = new CStrategyGungiCmdCtrl(screen);
  panel_->Initialize();
  CStrategyCmdContext::Instance6().RegisterPanel(panel_);
  CStrategyCmdContext::Instance6().OpenCommand(gungi_panel::kCommand);
  for (std::int32_t i = 0; i < 10 && panel_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
    GameViewTest::Frame(200);
  GameViewTest::Frame(16);
  CEntityRef ref;
  ref.SetMapObject(plan.target);
  screen->Tracker().SetHovered(ref);
  panel_->GetMapInput()->Refresh();
  panel_->GetMapInput()->OnLButtonUp(input_event{});
  ASSERT_EQ(panel_->Council().State().step, GungiStep::Assemble);
  panel_->OnToggle(fd::kAlly);
  GameViewTest::Frame(16);

  const ui_pixel_test::PixelFrame frame = Frame("gungi_forces_table", kForcesPixelClear);
  const CPoint origin(CenteredPanelX2(), TopBarHeight());
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return frame.At(origin.x + x, origin.y + y);
  };
  const auto band = Channels(fixtures::kWizardBarFrameColour);
  // The ally full frame (256, 44, 235, 293) below the progress bar's band, inside its edges
  // and not beyond them.
  EXPECT_TRUE(Near(at(258, 300), band, 8)) << "the expanded ally side's full frame";
  EXPECT_TRUE(Near(at(488, 330), band, 8)) << "its lower right corner";
  EXPECT_FALSE(Near(at(252, 300), band, 8)) << "nothing left of it";
  EXPECT_FALSE(Near(at(258, 342), band, 8)) << "nothing below it";
  // The collapsed target side (517, 44, 235, 29) shows nothing of its full frame.
  EXPECT_FALSE(Near(at(519, 300), band, 8)) << "no full frame on the collapsed side";
  panel_->SetHidden(true);
  panel_ = nullptr;
}

}  // namespace
